// Number texts of the reports: the single-precision percentage and the
// fixed-point text that rounds exact halves up.
#pragma once

#include <cstdint>
#include <string>

namespace zolven {

/// count x 100 / base in double precision, then rounded to single; 0 for a
/// base of 0.
float percentOf(uint64_t count, uint64_t base);

/// The value with `decimals` (0 or 1) decimals, exact halves rounded up.
std::string formatFixed(double value, int decimals);

}  // namespace zolven
