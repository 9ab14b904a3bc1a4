// Pieces both reports share: the block-letter logo, the percentage rule, the
// half-up number text and the protocol-share line with its wrapping.
#include "report/report_format.h"

#include <array>
#include <cassert>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zolven {
namespace {

// Code page 437 double-line box-drawing bytes.
constexpr char kDoubleHorizontal = '\xCD';      // ═
constexpr char kDoubleVertical = '\xBA';        // ║
constexpr char kDoubleDownRight = '\xC9';       // ╔
constexpr char kDoubleDownLeft = '\xBB';        // ╗
constexpr char kDoubleUpRight = '\xC8';         // ╚
constexpr char kDoubleUpLeft = '\xBC';          // ╝
constexpr char kDoubleVerticalRight = '\xCC';   // ╠
constexpr char kDoubleVerticalLeft = '\xB9';    // ╣
constexpr char kDoubleHorizontalDown = '\xCB';  // ╦
constexpr char kDoubleHorizontalUp = '\xCA';    // ╩

// The logo is drawn below in ASCII: '=' and '|' are the strokes, and the
// corners and tees sit where they would on a numeric keypad (7 = top left,
// 9 = top right, 1 = bottom left, 3 = bottom right, 4 and 6 = left and right
// tees, 8 and 2 = top and bottom tees).
constexpr char boxByteOf(char sketch) {
  switch (sketch) {
    case '=':
      return kDoubleHorizontal;
    case '|':
      return kDoubleVertical;
    case '7':
      return kDoubleDownRight;
    case '9':
      return kDoubleDownLeft;
    case '1':
      return kDoubleUpRight;
    case '3':
      return kDoubleUpLeft;
    case '4':
      return kDoubleVerticalRight;
    case '6':
      return kDoubleVerticalLeft;
    case '8':
      return kDoubleHorizontalDown;
    case '2':
      return kDoubleHorizontalUp;
    default:
      return ' ';
  }
}

using LogoRow = std::array<char, kBannerLogoWidth + 1>;

// Letter cells are four columns wide at columns 1, 6, 11, 16 and 21 and five
// wide at 26; the columns between them stay blank.
constexpr bool isLetterGap(int column) {
  return column % 5 == 4 && column < 25;
}

constexpr LogoRow logoRow(const char (&sketch)[kBannerLogoWidth + 1]) {
  LogoRow row{};
  for (int i = 0; i < kBannerLogoWidth; ++i) {
    row[static_cast<size_t>(i)] = boxByteOf(sketch[i]);
  }
  row[kBannerLogoWidth] = '\0';
  return row;
}

// True if the sketch has the logo's width, blank gaps and known strokes.
constexpr bool isLogoSketch(const char (&sketch)[kBannerLogoWidth + 1]) {
  for (int i = 0; i < kBannerLogoWidth; ++i) {
    if (isLetterGap(i) && sketch[i] != ' ') return false;
    if (sketch[i] != ' ' && boxByteOf(sketch[i]) == ' ') return false;
  }
  return sketch[kBannerLogoWidth] == '\0';
}

//                               Z    O    L    V    E    N
constexpr char kLogoSketch1[] = "===9 7==9 |    |  | 7=== 79  |";
constexpr char kLogoSketch2[] = "7==3 |  | |    1973 4==  |19 |";
constexpr char kLogoSketch3[] = "1=== 1==3 1===  13  1=== | 1=3";
static_assert(isLogoSketch(kLogoSketch1) && isLogoSketch(kLogoSketch2) &&
              isLogoSketch(kLogoSketch3));

constexpr LogoRow kLogoRow1 = logoRow(kLogoSketch1);
constexpr LogoRow kLogoRow2 = logoRow(kLogoSketch2);
constexpr LogoRow kLogoRow3 = logoRow(kLogoSketch3);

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

// Protocol lines: the label, then "%c(%.1f%%)  " entries, six on the first
// line and seven on each continuation, which starts under the first entry.
const char* const kProtocolLabel[2] = {
    "   Download protocol: ",
    "     Upload protocol: ",
};
const char kProtocolEntry[] = "%c(%s%%)  ";
const char kProtocolContinuation[] = "\n                      ";
const char kProtocolEnd[] = "\n";
constexpr int kEntriesBeforeBreak = 6;

}  // namespace

const char* const kBannerLogo[3] = {kLogoRow1.data(), kLogoRow2.data(),
                                    kLogoRow3.data()};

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
    scaled = "0";
  } else if (keep == 0) {
    scaled = digits[0] >= '5' ? "1" : "0";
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

void writeProtocolLine(ReportStream& stream, const TallyStore& store,
                       Direction direction) {
  const int row = static_cast<int>(direction);
  const uint64_t base = direction == Direction::Download
                            ? store.transfers.downloadsSuccessful
                            : store.transfers.uploadsSuccessful;
  streamPuts(stream, kProtocolLabel[row]);
  int entries = 0;
  for (int letter = 0; letter < kProtocolLetters; ++letter) {
    const uint64_t cell = store.protocols[row][letter];
    if (cell == 0) continue;
    // The counter restarts at 0 after a break, so later lines hold seven.
    if (++entries > kEntriesBeforeBreak) {
      streamPuts(stream, kProtocolContinuation);
      entries = 0;
    }
    streamPrintf(stream, kProtocolEntry, 'A' + letter,
                 formatFixed(percentOf(cell, base), 1).c_str());
  }
  streamPuts(stream, kProtocolEnd);
}

namespace {

// File list: a header for each group of equal counts, then rows of five
// "   %-12s" cells; a longer name is written whole.
const char kGroupHeaderFormat[] =
    "\n\n%sFiles Downloaded %" PRId64 " Time%s%s";
const char* const kTimeSuffix[2] = {"s", ""};  // [count == 1]
const char kRowStart[] = "\n";
const char kCellLead[] = "   ";
constexpr size_t kCellWidth = 12;
constexpr int kCellsPerRow = 5;

// Rows gather here and go to the stream a few at a time; a name too long
// for the room left is written on its own.
constexpr size_t kListBytes = 4096;
struct ListText {
  char bytes[kListBytes];
  size_t used = 0;
};

void flushListText(ReportStream& stream, ListText& text) {
  streamWrite(stream, text.bytes, text.used);
  text.used = 0;
}

void appendListText(ReportStream& stream, ListText& text, const char* bytes,
                    size_t length) {
  if (length > kListBytes - text.used) {
    flushListText(stream, text);
    if (length > kListBytes) {
      streamWrite(stream, bytes, length);
      return;
    }
  }
  std::memcpy(text.bytes + text.used, bytes, length);
  text.used += length;
}

// One cell: a name of any length and any bytes goes out whole.
void appendCell(ReportStream& stream, ListText& text, const std::string& name) {
  appendListText(stream, text, kCellLead, sizeof kCellLead - 1);
  appendListText(stream, text, name.data(), name.size());
  if (name.size() < kCellWidth) {
    const size_t fill = kCellWidth - name.size();
    if (fill > kListBytes - text.used) flushListText(stream, text);
    std::memset(text.bytes + text.used, ' ', fill);
    text.used += fill;
  }
}

}  // namespace

void writeFileList(ReportStream& stream, const TallyStore& store,
                   int16_t minimumCount, const FileListStyle& style) {
  ListText text;
  const size_t rowLeadLength = std::strlen(style.rowLead);
  bool first = true;
  int64_t previousCount = 0;
  int cellsInRow = 0;
  const size_t entries = store.entries.size();
  for (size_t i = 0; i < entries; ++i) {
    // The sorted list visits the entries in no order of memory; asking for
    // the one some places ahead, on both lines it may straddle, hides the
    // wait for it behind the writing.
    constexpr size_t kAhead = 32;
    if (i + kAhead < entries) {
      const FileEntry* const ahead = store.entries[i + kAhead];
      __builtin_prefetch(ahead);
      __builtin_prefetch(&ahead->count);
    }
    const FileEntry* entry = store.entries[i];
    if (entry->count < minimumCount) break;  // the list is sorted
    if (first || entry->count != previousCount) {
      flushListText(stream, text);
      streamPrintf(stream, kGroupHeaderFormat, style.headerLead, entry->count,
                   kTimeSuffix[entry->count == 1 ? 1 : 0], style.headerEnd);
      first = false;
      previousCount = entry->count;
      cellsInRow = 0;
    }
    if (cellsInRow == 0) {
      appendListText(stream, text, kRowStart, sizeof kRowStart - 1);
      appendListText(stream, text, style.rowLead, rowLeadLength);
    }
    appendCell(stream, text, entry->name);
    cellsInRow = (cellsInRow + 1) % kCellsPerRow;
  }
  flushListText(stream, text);
}

}  // namespace zolven
