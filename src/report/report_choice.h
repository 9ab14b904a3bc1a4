// What the command line asks of every report's lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zolven {

/// A local date and time of day, to the minute.
struct MadeAt {
  int32_t year = 0;
  int32_t month = 0;  // 1 to 12
  int32_t day = 0;    // 1 to 31
  int32_t hour = 0;   // 0 to 23
  int32_t minute = 0;
};

/// Which files a report lists and what it adds. A listed file has at least
/// `minimumCount` downloads (/#); with a `listLength` (/L) above 0, also at
/// least the count of the file in that place of the popularity order, so
/// that files tied with it stay. `uploadList` (/U) adds the uploaded files
/// to the plain and the graphic report.
struct ReportChoice {
  int16_t minimumCount = 1;
  uint32_t listLength = 0;
  bool uploadList = false;
  // /K: the plain and graphic reports rank the listed files in two columns
  // instead of a group a count, so that a top 20 fits a caller's screen.
  bool compact = false;
  // /B: the board's name (code page 437, at most kBoardNameBytes), which
  // every report names in its heading; none without /B.
  std::optional<std::string> boardName = std::nullopt;
  // When the run made the web page, in local time, which its foot gives;
  // none when the system cannot tell it.
  std::optional<MadeAt> madeAt = std::nullopt;
};

/// The longest board name /B takes, in bytes.
inline constexpr size_t kBoardNameBytes = 60;

}  // namespace zolven
