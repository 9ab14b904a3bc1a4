// Number texts of the reports: the single-precision percentage and the
// fixed-point text that rounds exact halves up.
//
// Not printf: "%.0f" and "%.1f" round the double's exact binary value, a
// tie to the even digit, so one download of eight (12.5 %) would print
// "12", a quarter at one decimal "0.2", and 0.15, held as 0.14999999...,
// "0.1"; and C libraries differ in how they round. The reports cut the
// value to its first 16 significant digits and round that half up: "13",
// "0.3", "0.2", the same on every platform. The percentages are single
// precision on purpose: count x 100 / base is rounded to a float before it
// is printed, as the reports' figures have always been, so 7 of 2,000
// shows 0.3 % (the float 0.34999999...), where the double 0.35 would give
// 0.4 %; the same counts must give the same figures as every earlier
// report a board has printed.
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
