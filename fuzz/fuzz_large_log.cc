// Fuzzes large logs: the input is a recipe of records and repeat counts,
// expanded into a caller log or download list of up to some MiB, so that the
// file table grows through its chunks, downloads are counted ahead and every
// window is read full, with every invariant of the log fuzzers checked.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "intake/download_list_parser.h"
#include "log_fuzzing.h"
#include "record_reading.h"

namespace {

// Enough for more than 131,072 names of either kind of log.
constexpr size_t kMaxLogBytes = size_t{8} << 20;

// Mostly whole windows; a few short reads that still fill them in some
// steps, or hand over about one record a read.
constexpr zolven::fuzzing::ReadSizes kWindowReads = {0,   0,    0,    0,
                                                     151, 1000, 4097, 10000};

// The recipe, after its two leading bytes: steps, each a count byte, a
// length byte and that many bytes of text (fewer at the recipe's end). The
// text is written (1 + low 4 bits of the count) << (high 4 bits) times, and
// in each copy every '#' becomes a digit of the copy's number, counted
// from 0, the last '#' the units.
std::string expandRecipe(const uint8_t* steps, size_t size) {
  std::string log;
  size_t at = 0;
  while (size - at >= 2 && log.size() < kMaxLogBytes) {
    const unsigned count = steps[at];
    const size_t length = std::min<size_t>(steps[at + 1], size - at - 2);
    std::string copy(reinterpret_cast<const char*>(steps + at + 2), length);
    at += 2 + length;
    if (copy.empty()) continue;
    std::vector<size_t> digits;  // positions of '#', units first
    for (size_t i = copy.size(); i-- > 0;) {
      if (copy[i] == '#') digits.push_back(i);
    }
    const uint64_t copies = uint64_t{1 + (count & 15u)} << (count >> 4);
    for (uint64_t number = 0; number < copies && log.size() < kMaxLogBytes;
         ++number) {
      uint64_t rest = number;
      for (const size_t position : digits) {
        copy[position] = static_cast<char>('0' + rest % 10);
        rest /= 10;
      }
      log += copy;
    }
  }
  if (log.size() > kMaxLogBytes) log.resize(kMaxLogBytes);
  return log;
}

}  // namespace

// Byte 0 chooses the reading, as for the other log fuzzers but with the
// window read full most of the time; bit 0 of byte 1 the kind of log (set:
// a download list).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool downloadList = (data[1] & 1u) != 0;
  zolven::fuzzing::fuzzContent(
      zolven::fuzzing::planFrom(data[0], kWindowReads),
      expandRecipe(data + 2, size - 2),
      downloadList ? zolven::InputKind::DownloadList
                   : zolven::InputKind::CallerLog,
      downloadList ? zolven::parseDownloadRecord : zolven::parseCallerRecord,
      downloadList ? zolven::download_list_internal::kMaxSummaryLineBytes
                   : zolven::fuzzing::kLongestCallerRecord,
      zolven::fuzzing::checkedInPlace);
  return 0;
}
