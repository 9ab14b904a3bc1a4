// Number texts of the reports, one writer of each kind that every report
// uses: whole numbers in decimal (grouped by thousands where people read
// them), the single-precision percentage and the fixed-point text that
// rounds exact halves up. None is printf's: a file list may hold millions
// of counts, a format parsed for each; and for the fixed point, "%.0f"
// and "%.1f" round the double's exact binary value, a tie to the even
// digit, so one download of eight (12.5 %) would print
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

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace zolven {

/// The most bytes a 64-bit integer takes in decimal: a sign and 19 digits,
/// or 20 digits.
inline constexpr size_t kWholeBytes = 20;

/// Writes the number in decimal at `out`, which has kWholeBytes of room,
/// and answers where it ends.
template <typename Integer>
char* writeWhole(char* out, Integer value) {
  static_assert(std::is_integral_v<Integer> && sizeof(Integer) <= 8);
  return std::to_chars(out, out + kWholeBytes, value).ptr;
}

/// The most bytes a figure takes: 20 digits and 6 commas.
inline constexpr size_t kFigureBytes = 26;

/// Writes a figure as people read it at `out`, which has kFigureBytes of
/// room, and answers where it ends: decimal, grouped by thousands with
/// commas when it has five digits or more ("9999", "21,026", "1,234,567").
char* writeFigure(char* out, uint64_t value);

/// A number's text with the same grouping: the digits before any point
/// ("12345.6" becomes "12,345.6"); other text as it is.
std::string groupedFigure(std::string_view text);

/// count x 100 / base in double precision, then rounded to single; 0 for a
/// base of 0.
float percentOf(uint64_t count, uint64_t base);

/// The value with `decimals` (0 or 1) decimals, exact halves rounded up.
std::string formatFixed(double value, int decimals);

}  // namespace zolven
