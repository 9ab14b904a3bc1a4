// One run of the program, from the startup line to the elapsed time.
#pragma once

#include <string>
#include <vector>

#include "platform/report_files.h"

namespace zolven {

/// Runs the program on its arguments (its own path excluded) and returns
/// the exit status: 0 for a complete run, 1 after any error. The report
/// files, and the checks of their names, go through `files`. A
/// std::bad_alloc anywhere in the run ends it through endOutOfMemory.
int runZolven(const std::vector<std::string>& arguments,
              ReportFileSystem& files = systemReportFiles());

/// Ends a run that memory ran out in, or the copy of its arguments before
/// it: says so on standard error (after a line feed that ends the
/// progress row, none in a quiet run) and answers the exit status, 1.
int endOutOfMemory(bool quiet = false);

}  // namespace zolven
