// The end of a program that broke one of the tally's rules.
#include "tally/rule_check.h"

#include <cstdio>
#include <cstdlib>

#include "platform/program_name.h"

namespace zolven {

void ruleBroken(const char* rule) {
  std::fprintf(stderr, "%s: internal error: %s\n", kProgramName, rule);
  std::abort();
}

}  // namespace zolven
