// One run of the program, from the startup line to the elapsed time.
#pragma once

#include <string>
#include <vector>

#include "platform/report_files.h"

namespace zolven {

/// Runs the program on its arguments (its own path excluded) and returns
/// the exit status: 0 for a complete run, 1 after any error. The report
/// files, and the checks of their names, go through `files`.
int runZolven(const std::vector<std::string>& arguments,
              ReportFileSystem& files = systemReportFiles());

}  // namespace zolven
