// The file table alone, in nanoseconds per download: the names of a
// generated download list counted by the tally store, and, for scale, by the
// standard library's hash map. A caller log or list costs at least one such
// lookup for every successful download, whatever the parsing costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "input_generator.h"
#include "tally/tally_store.h"

namespace {

using zolven::bench::GeneratorOptions;
using zolven::bench::InputKind;

// Times two tables on the same sequence of names, once with 5,000 and once with 1,000,000 distinct
// names. Each benchmark function builds its list before the timed loop; every iteration then
// counts the whole list into a new table, with the clock stopped while that table is made and
// destroyed. perDownload() finally turns the time of an iteration into a cost per name.
constexpr uint64_t kInputBytes = 32u << 20;

// The names of every line of a generated download list, in list order,
// pointing into `text`.
std::vector<std::string_view> listNames(const std::string& text) {
  std::vector<std::string_view> names;
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    const char* lineEnd = static_cast<const char*>(
        std::memchr(at, '\n', static_cast<size_t>(end - at)));
    if (lineEnd == nullptr) lineEnd = end;
    // The search stops at the line's end, so a line without a comma cannot borrow one from the
    // next line and is taken whole.
    const char* comma = static_cast<const char*>(
        std::memchr(at, ',', static_cast<size_t>(lineEnd - at)));
    if (comma == nullptr) comma = lineEnd;
    names.emplace_back(at, static_cast<size_t>(comma - at));
    at = lineEnd + 1;
  }
  return names;
}

// The names of a generated list of `distinct` names; `text` keeps them.
std::vector<std::string_view> namesOf(uint64_t distinct,
                                      std::unique_ptr<std::string>& text) {
  GeneratorOptions options;
  options.kind = InputKind::DownloadList;
  options.size = kInputBytes;
  options.names = distinct;
  options.seed = 1;
  // The caller owns the string because the returned views point into its buffer; they would dangle
  // if it were a local here.
  text = std::make_unique<std::string>(zolven::bench::generateInput(options));
  return listNames(*text);
}

// The rate flag multiplies by the iterations and divides by the time, and kInvert flips the result
// into seconds per download: 10 iterations of 2,000,000 names in one second give 50 nanoseconds.
void perDownload(benchmark::State& state, size_t downloads) {
  state.counters["per_download"] =
      benchmark::Counter(static_cast<double>(downloads),
                         benchmark::Counter::kIsIterationInvariantRate |
                             benchmark::Counter::kInvert);
}

void tallyStore(benchmark::State& state, uint64_t distinct) {
  std::unique_ptr<std::string> text;
  const std::vector<std::string_view> names = namesOf(distinct, text);
  for (auto _ : state) {
    state.PauseTiming();
    auto store = std::make_unique<zolven::TallyStore>();
    state.ResumeTiming();
    for (const std::string_view name : names) {
      zolven::countDownload(*store,
                            reinterpret_cast<const unsigned char*>(name.data()),
                            name.size());
    }
    zolven::completeCounts(*store);
    benchmark::DoNotOptimize(zolven::entryList(*store).data());
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  perDownload(state, names.size());
}

// Together with std::equal_to<>, is_transparent lets find() take a string_view, so that a lookup
// builds no temporary std::string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};

void standardMap(benchmark::State& state, uint64_t distinct) {
  std::unique_ptr<std::string> text;
  const std::vector<std::string_view> names = namesOf(distinct, text);
  for (auto _ : state) {
    state.PauseTiming();
    auto counts = std::make_unique<
        std::unordered_map<std::string, int64_t, NameHash, std::equal_to<>>>();
    state.ResumeTiming();
    for (const std::string_view name : names) {
      const auto found = counts->find(name);
      if (found == counts->end()) {
        // Only the first sight of a name pays for a std::string key; repeats just raise the count.
        counts->emplace(std::string(name), 1);
      } else {
        ++found->second;
      }
    }
    benchmark::DoNotOptimize(counts->size());
    state.PauseTiming();
    counts.reset();
    state.ResumeTiming();
  }
  perDownload(state, names.size());
}

}  // namespace

int main(int argc, char** argv) {
  for (const uint64_t distinct : {uint64_t{5000}, uint64_t{1000000}}) {
    // Appended piece by piece: gcc 12 misreads a text put before a string
    // (-Wrestrict) in an optimised build.
    std::string suffix = "/";
    suffix += std::to_string(distinct);
    suffix += "_names";
    benchmark::RegisterBenchmark((std::string("tally_store") + suffix).c_str(),
                                 tallyStore, distinct);
    benchmark::RegisterBenchmark(
        (std::string("std_unordered_map") + suffix).c_str(), standardMap,
        distinct);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
