// Pieces both reports share: the block-letter logo, the success percentage
// and the protocol-share line with its wrapping.
#include "report/report_format.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>

#include "report/number_text.h"

namespace zolven {
namespace {

// The logo is drawn below in ASCII: '=' and '|' are the strokes, and the
// corners and tees sit where they would on a numeric keypad (7 = top left,
// 9 = top right, 1 = bottom left, 3 = bottom right, 4 and 6 = left and right
// tees, 8 and 2 = top and bottom tees).
constexpr char boxByteOf(char sketch) {
  switch (sketch) {
    case '=':
      return kBoxHorizontal;
    case '|':
      return kBoxVertical;
    case '7':
      return kBoxTopLeft;
    case '9':
      return kBoxTopRight;
    case '1':
      return kBoxBottomLeft;
    case '3':
      return kBoxBottomRight;
    case '4':
      return kBoxLeftTee;
    case '6':
      return kBoxRightTee;
    case '8':
      return kBoxTopTee;
    case '2':
      return kBoxBottomTee;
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

// The logo row drawn by the sketch, in box bytes, with its terminator.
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

// Protocol lines: the label, then "A(12.5%)  " entries, six on the first
// line and seven on each continuation, which starts under the first entry.
const char* const kProtocolLabel[2] = {
    "   Download protocol: ",
    "     Upload protocol: ",
};
const char kProtocolShareEnd[] = "%)  ";
const char kProtocolContinuation[] = "\n                      ";
const char kProtocolEnd[] = "\n";
constexpr int kEntriesBeforeBreak = 6;

}  // namespace

const char* const kBannerLogo[3] = {kLogoRow1.data(), kLogoRow2.data(),
                                    kLogoRow3.data()};

std::string successText(uint64_t successful, uint64_t attempted) {
  return formatFixed(percentOf(successful, attempted), 0);
}

std::string ratioText(const TransferCounts& counts) {
  assert(counts.uploadsSuccessful != 0);
  return formatFixed(static_cast<double>(counts.downloadsSuccessful) /
                         static_cast<double>(counts.uploadsSuccessful),
                     1);
}

float protocolShare(const TallyStore& store, Direction direction, int letter) {
  const uint64_t base = direction == Direction::Download
                            ? store.transfers.downloadsSuccessful
                            : store.transfers.uploadsSuccessful;
  return percentOf(store.protocols[static_cast<int>(direction)][letter], base);
}

void writeProtocolLine(GatheredText& text, const TallyStore& store,
                       Direction direction) {
  const int row = static_cast<int>(direction);
  text.puts(kProtocolLabel[row]);
  int entries = 0;
  for (int letter = 0; letter < kProtocolLetters; ++letter) {
    const uint64_t cell = store.protocols[row][letter];
    if (cell == 0) continue;
    // The counter restarts at 0 after a break, so later lines hold seven.
    if (++entries > kEntriesBeforeBreak) {
      text.puts(kProtocolContinuation);
      entries = 0;
    }
    const char entry[2] = {static_cast<char>('A' + letter), '('};
    text.append(entry, sizeof entry);
    text.fixed(protocolShare(store, direction, letter), 1);
    text.puts(kProtocolShareEnd);
  }
  text.puts(kProtocolEnd);
}

}  // namespace zolven
