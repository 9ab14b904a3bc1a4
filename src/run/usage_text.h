// The texts that tell how to run the program: the usage text after a
// command line without a caller file, and the help that --help asks for.
#pragma once

#include <cstdio>

namespace zolven {

/// Writes the usage text, each line indented by two blanks.
void writeUsage(std::FILE* console);

/// Writes the help: every option, the forms of a date, examples.
void writeHelp(std::FILE* out);

}  // namespace zolven
