// The number texts: figures grouped by thousands, and a double's exact
// decimal expansion, cut to 16 significant digits and rounded half up at
// the printed place.
#include "report/number_text.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zolven {
namespace {

// An unsigned integer of any size, in base 10^9 limbs, lowest first.
class Decimal {
 public:
  explicit Decimal(uint64_t value) {
    do {
      limbs_.push_back(static_cast<uint32_t>(value % kLimbBase));
      value /= kLimbBase;
    } while (value != 0);
  }

  void multiplyBy(uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : limbs_) {
      const uint64_t product = uint64_t{limb} * factor + carry;
      limb = static_cast<uint32_t>(product % kLimbBase);
      carry = product / kLimbBase;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<uint32_t>(carry % kLimbBase));
      carry /= kLimbBase;
    }
  }

  // Multiplies by base^exponent, a few powers at a time.
  void multiplyByPower(uint32_t base, uint32_t chunkPower, int chunk,
                       int exponent) {
    for (; exponent >= chunk; exponent -= chunk) multiplyBy(chunkPower);
    for (; exponent > 0; --exponent) multiplyBy(base);
  }

  // The decimal digits, most significant first, without leading zeros.
  std::string digits() const {
    std::string text;
    for (size_t i = limbs_.size(); i-- > 0;) {
      char piece[9];
      uint32_t limb = limbs_[i];
      for (int k = 8; k >= 0; --k) {
        piece[k] = static_cast<char>('0' + limb % 10);
        limb /= 10;
      }
      text.append(piece, 9);
    }
    const size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : text.substr(first);
  }

 private:
  static constexpr uint32_t kLimbBase = 1000000000;
  std::vector<uint32_t> limbs_;
};

// The exact decimal expansion of a finite, positive double: its digits and
// the number of them that stand before the decimal point (may be negative
// or zero when the value is below 1).
struct Expansion {
  std::string digits;
  long pointPosition = 0;
};

// The exact decimal expansion of the value (finite and above 0).
Expansion expandExactly(double value) {
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);  // [0.5, 1)
  uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  while ((mantissa & 1) == 0) {
    mantissa >>= 1;
    ++exponent;
  }
  Decimal number(mantissa);
  Expansion expansion;
  if (exponent >= 0) {
    number.multiplyByPower(2, uint32_t{1} << 29, 29, exponent);
    expansion.digits = number.digits();
    expansion.pointPosition = static_cast<long>(expansion.digits.size());
  } else {
    // m / 2^k = m * 5^k / 10^k
    number.multiplyByPower(5, 244140625, 12, -exponent);  // 5^12
    expansion.digits = number.digits();
    expansion.pointPosition =
        static_cast<long>(expansion.digits.size()) + exponent;
  }
  return expansion;
}

// Adds one in the last place of a digit string; a carry out of the first
// digit puts a new "1" in front. Returns true when the string grew.
bool incrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

constexpr size_t kSignificantDigits = 16;

// Writes `count` digits at `out`, with a comma before each group of three
// from the right when there are five or more.
char* writeGrouped(char* out, const char* digits, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (count >= 5 && i != 0 && (count - i) % 3 == 0) *out++ = ',';
    *out++ = digits[i];
  }
  return out;
}

}  // namespace

char* writeFigure(char* out, uint64_t value) {
  char digits[kWholeBytes];
  const char* const end = writeWhole(digits, value);
  return writeGrouped(out, digits, static_cast<size_t>(end - digits));
}

std::string groupedFigure(std::string_view text) {
  size_t whole = 0;
  while (whole < text.size() && text[whole] >= '0' && text[whole] <= '9') {
    ++whole;
  }
  std::string out(whole + whole / 3, '\0');
  const char* const end = writeGrouped(out.data(), text.data(), whole);
  out.resize(static_cast<size_t>(end - out.data()));
  out.append(text.substr(whole));
  return out;
}

float percentOf(uint64_t count, uint64_t base) {
  if (base == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(count) * 100.0 /
                            static_cast<double>(base));
}

std::string formatFixed(double value, int decimals) {
  assert(decimals == 0 || decimals == 1);
  if (std::isnan(value)) return "nan";
  std::string sign;
  if (std::signbit(value)) {
    sign = "-";
    value = -value;
  }
  if (std::isinf(value)) return sign + "inf";

  // The value as exact digits, then cut to 16 significant digits, the 16th
  // rounded half up. `digits` x 10^(pointPosition - digits.size()) is it.
  std::string digits = "0";
  long pointPosition = 1;
  if (value != 0.0) {
    Expansion expansion = expandExactly(value);
    digits = std::move(expansion.digits);
    pointPosition = expansion.pointPosition;
    if (digits.size() > kSignificantDigits) {
      const bool up = digits[kSignificantDigits] >= '5';
      digits.resize(kSignificantDigits);
      if (up && incrementDigits(digits)) ++pointPosition;
    }
  }

  // Round half up at the last printed place: `scaled` is the value times
  // 10^decimals as a whole number, in digits.
  const long keep = pointPosition + decimals;
  std::string scaled;
  if (keep < 0) {
    scaled = '0';
  } else if (keep == 0) {
    scaled = digits[0] >= '5' ? '1' : '0';
  } else {
    const size_t kept = static_cast<size_t>(keep);
    if (kept < digits.size()) {
      scaled = digits.substr(0, kept);
      if (digits[kept] >= '5') incrementDigits(scaled);
    } else {
      scaled = digits + std::string(kept - digits.size(), '0');
    }
  }

  const size_t fractionDigits = static_cast<size_t>(decimals);
  if (scaled.size() <= fractionDigits) {
    scaled.insert(0, fractionDigits + 1 - scaled.size(), '0');
  }
  if (fractionDigits > 0) {
    scaled.insert(scaled.size() - fractionDigits, 1, '.');
  }
  return sign + scaled;
}

}  // namespace zolven
