// What the command line asks of every report's lists.
#pragma once

#include <cstdint>

namespace zolven {

/// Which files a report lists and what it adds. A listed file has at least
/// `minimumCount` downloads (/#); with a `listLength` (/L) above 0, also at
/// least the count of the file in that place of the popularity order, so
/// that files tied with it stay. `uploadList` (/U) adds the uploaded files
/// to the plain and the graphic report.
struct ReportChoice {
  int16_t minimumCount = 1;
  uint32_t listLength = 0;
  bool uploadList = false;
};

}  // namespace zolven
