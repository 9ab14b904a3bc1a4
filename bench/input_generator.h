// Realistic caller logs and download lists for the benchmark, made from a
// seed: the same options always give the same bytes, of any size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zolven::bench {

/// What to write: caller logs of the three board generations, or a list.
enum class InputKind { Version12, Version11, Version10, DownloadList };

/// Most distinct names: downloads and uploads together then use ranks below
/// 36 to the 5th, where every rank has a name of its own.
inline constexpr uint64_t kMaxNames = 30000000;

struct GeneratorOptions {
  InputKind kind = InputKind::Version12;
  uint64_t size = 1 << 20;   // bytes wanted: whole records, never more
  uint64_t names = 5000;     // distinct names downloaded, at most kMaxNames
  int transferPercent = 30;  // caller logs: share of lines that are transfers
  int paddedPercent = 75;    // line logs: share padded to 62 characters
  // Caller logs: 0 gives each logon line one of 256 names; N gives the
  // first N logon lines N distinct names, and every later one any of them.
  uint64_t callers = 0;
  uint64_t seed = 1;
};

/// Writes the input record by record. Every successful download names one
/// of `names` files with Zipf-like popularity; names not yet used are
/// brought in often enough that all of them appear when the size allows.
class InputGenerator {
 public:
  explicit InputGenerator(const GeneratorOptions& options);

  /// Writes whole records into `out` (at least 256 bytes of room) and
  /// returns the bytes written; 0 once the size is reached.
  size_t fill(unsigned char* out, size_t capacity);

  /// Distinct names downloaded successfully so far.
  uint64_t distinctNames() const { return distinct_; }

 private:
  uint64_t random();
  uint64_t below(uint64_t bound) { return random() % bound; }
  bool chance(int percent) {
    return below(100) < static_cast<uint64_t>(percent);
  }
  uint64_t pickName(bool successful);
  size_t appendName(unsigned char* at, uint64_t rank) const;
  size_t makeCallerLine(unsigned char* line);
  size_t makeTransfer(unsigned char* line);
  size_t makeCallStart(unsigned char* line);
  size_t makeListLine(unsigned char* line);
  size_t finishLine(unsigned char* line, size_t length);
  void advanceClock();

  GeneratorOptions options_;
  uint64_t state_;
  uint64_t written_ = 0;
  std::vector<double> popularity_;  // cumulative Zipf weights by rank
  std::vector<bool> used_;          // by rank: downloaded successfully yet
  uint64_t distinct_ = 0;
  uint64_t freshCursor_ = 0;  // no unused rank lies below it
  uint64_t successes_ = 0;    // successful downloads written
  int linesLeftInCall_ = 0;
  uint64_t callersNamed_ = 0;     // distinct callers written so far
  int day_ = 0;                   // days since the log's first date
  int minute_ = 0;                // minute of the day of the current call
  uint64_t shortStarts_[8] = {};  // starts of recent short lines
  int shortCount_ = 0;
};

/// Reads "v12", "v11", "v10" or "list".
bool parseInputKind(const std::string& text, InputKind& kind);

/// The whole input in memory, for the parser benchmark.
std::string generateInput(const GeneratorOptions& options);

}  // namespace zolven::bench
