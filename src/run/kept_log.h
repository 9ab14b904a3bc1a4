// A log is never replaced by a report: the report file named on the command
// line is looked at before the run writes anything.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zolven {

/// How much of an existing report file is looked at.
inline constexpr size_t kLookedAtBytes = 65536;

/// When the report file `name`, found at `path` (where its links led when
/// it was checked), is a regular file whose first kLookedAtBytes hold a
/// line of a log, says so on standard error and answers the exit status,
/// 1: the names were swapped or mistyped, and the log stays as it is. None
/// for anything else.
std::optional<int> keepLogInPlace(const std::string& name,
                                  const std::string& path);

}  // namespace zolven
