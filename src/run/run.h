// One run of the program, from the startup line to the elapsed time.
#pragma once

#include <string>
#include <vector>

namespace zolven {

/// Runs the program on its arguments (its own path excluded) and returns
/// the exit status: 0 for a complete run, 1 after any error.
int runZolven(const std::vector<std::string>& arguments);

}  // namespace zolven
