// The buffer of the reports' text: whatever the sizes of the pieces and
// wherever its bounds fall, the stream gets the committed bytes in order,
// line feeds as CR LF or as they are.
#include "report/gathered_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"

namespace zolven {
namespace {

TEST(GatheredText, PiecesOfEverySizeArriveInOrder) {
  constexpr size_t kBytes = GatheredText::kBytes;
  // Reserved and committed sizes: empty, a line feed at the bound, pieces
  // that just fit, just do not, and ones larger than the buffer.
  struct Piece {
    size_t reserved;
    size_t committed;
  };
  const std::vector<Piece> pieces = {{0, 0},
                                     {1, 1},
                                     {kBytes - 2, kBytes - 2},
                                     {3, 1},
                                     {kBytes, kBytes},
                                     {kBytes + 1, kBytes + 1},
                                     {kBytes + 1, 5},
                                     {7, 0},
                                     {kBytes - 1, kBytes - 1},
                                     {2, 2},
                                     {3 * kBytes, 2 * kBytes}};
  for (const LineEnds lineEnds : {LineEnds::CrLf, LineEnds::AsTheyAre}) {
    std::string expected;
    const std::string written = capturedReport(
        [&](ReportStream& stream) {
          GatheredText text(stream, lineEnds);
          char next = 'a';
          for (const Piece& piece : pieces) {
            char* const at = text.reserve(piece.reserved);
            for (size_t i = 0; i < piece.reserved; ++i) at[i] = '#';
            for (size_t i = 0; i < piece.committed; ++i) {
              // A line feed every so often, the first byte of many pieces.
              at[i] = (i % 97 == 0) ? '\n' : next;
              expected += at[i];
            }
            text.commit(piece.committed);
            next = next == 'z' ? 'a' : static_cast<char>(next + 1);
          }
          text.integer(INT64_MIN);
          text.integer(UINT64_MAX);
          text.integer(0);
          text.fill(' ', 3);
          text.puts("end|");
          text.integer(-7);
          text.puts("|");
          text.fixed(0.15, 1);
          expected +=
              "-9223372036854775808"
              "18446744073709551615"
              "0"
              "   end|-7|0.2";
        },
        100);
    const std::string wanted =
        lineEnds == LineEnds::CrLf ? withCrLf(expected) : expected;
    // Where they part, not the megabytes of both.
    const auto parted = std::mismatch(written.begin(), written.end(),
                                      wanted.begin(), wanted.end());
    EXPECT_TRUE(written == wanted)
        << "sizes " << written.size() << " and " << wanted.size()
        << ", first difference at " << (parted.first - written.begin());
  }
}

}  // namespace
}  // namespace zolven
