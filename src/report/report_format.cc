// Placeholder until the plain report lands.
#include "report/report_format.h"

namespace zolven {

const char* const kBannerLogo[3] = {
    "                              ",
    "                              ",
    "                              ",
};

float percentOf(uint64_t count, uint64_t base) {
  if (base == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(count) * 100.0 /
                            static_cast<double>(base));
}

std::string formatFixed(double, int) { return std::string(); }

void writeProtocolLine(ReportStream&, const TallyStore&, Direction) {}

}  // namespace zolven
