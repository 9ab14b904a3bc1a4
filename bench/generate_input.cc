// Writes a benchmark input: a caller log of one board generation or a
// download list, of the given size, from a seed.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "input_generator.h"

namespace {

// Turns option and value pairs into GeneratorOptions, then streams the generator's records in
// chunks to a file or standard output. Bad arguments end the run with status 2 before any output
// is opened; a failed open, write or close gives status 1. The summary comes last, since the byte
// total and the distinct names are final only once the generator has run dry.
const char kUsage[] =
    "usage: generate_input [--kind v12|v11|v10|list] [--size BYTES[K|M|G]]\n"
    "         [--names N (at most 30000000)] [--transfers PERCENT]\n"
    "         [--padded PERCENT] [--callers N] [--seed N] [-o FILE]\n"
    "Sizes count in units of 1024. The input goes to FILE or to standard\n"
    "output; a summary line goes to standard error.\n";

// A decimal number with an optional K, M or G suffix (powers of 1024).
bool parseCount(const char* text, uint64_t& value) {
  // strtoull reports overflow only through errno and leaves it alone on success, so an old value
  // must be cleared first.
  errno = 0;
  char* end = nullptr;
  const unsigned long long number = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *text == '-') return false;
  uint64_t scale = 1;
  if (*end == 'K' || *end == 'k') scale = 1ull << 10;
  if (*end == 'M' || *end == 'm') scale = 1ull << 20;
  if (*end == 'G' || *end == 'g') scale = 1ull << 30;
  // Steps over the suffix so that the end check below rejects anything after it: "4K" gives 4 *
  // 1024 = 4096, "4KB" fails at the B.
  if (scale != 1) ++end;
  // Dividing the limit tests for overflow before the multiplication could wrap.
  if (*end != '\0' || number > UINT64_MAX / scale) return false;
  value = number * scale;
  return true;
}

bool parsePercent(const char* text, int& percent) {
  uint64_t value = 0;
  // The range check comes before the narrowing to int, and percent stays untouched on failure.
  if (!parseCount(text, value) || value > 100) return false;
  percent = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  zolven::bench::GeneratorOptions options;
  const char* outputName = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Every option needs a value, so a last argument standing alone is refused.
    bool good = value != nullptr;
    if (good && option == "--kind") {
      good = zolven::bench::parseInputKind(value, options.kind);
    } else if (good && option == "--size") {
      good = parseCount(value, options.size);
    } else if (good && option == "--names") {
      good = parseCount(value, options.names) && options.names > 0 &&
             options.names <= zolven::bench::kMaxNames;
    } else if (good && option == "--transfers") {
      good = parsePercent(value, options.transferPercent);
    } else if (good && option == "--padded") {
      good = parsePercent(value, options.paddedPercent);
    } else if (good && option == "--callers") {
      good = parseCount(value, options.callers);
    } else if (good && option == "--seed") {
      good = parseCount(value, options.seed);
    } else if (good && option == "-o") {
      outputName = value;
    } else {
      good = false;
    }
    if (!good) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    ++i;
  }

  std::FILE* out = outputName ? std::fopen(outputName, "wb") : stdout;
  if (out == nullptr) {
    std::fprintf(stderr, "generate_input: cannot create %s\n", outputName);
    return 1;
  }
  zolven::bench::InputGenerator generator(options);
  std::vector<unsigned char> chunk(1 << 20);
  uint64_t total = 0;
  bool written = true;
  // fill() returns 0 at the end of the input, but also when the buffer lacks room for one record,
  // so the chunk must stay well above that.
  for (size_t n;
       written && (n = generator.fill(chunk.data(), chunk.size())) != 0;) {
    written = std::fwrite(chunk.data(), 1, n, out) == n;
    total += n;
  }
  // Buffered bytes may fail to reach the disk only here, so this result counts as part of the
  // writing.
  const bool closed =
      outputName ? std::fclose(out) == 0 : std::fflush(out) == 0;
  if (!written || !closed) {
    std::fputs("generate_input: write failed\n", stderr);
    return 1;
  }
  std::fprintf(stderr,
               "generate_input: %" PRIu64 " bytes, %" PRIu64
               " distinct names downloaded\n",
               total, generator.distinctNames());
  return 0;
}
