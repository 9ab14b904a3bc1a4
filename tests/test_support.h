// What many tests share: a one-line summary of a tally, the capture of what
// code under test writes to a console or a report, and the table loop.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_stream.h"
#include "tally/tally_store.h"

namespace zolven {

/// Bytes as readable text: CR as "\r", LF as "\n", other control bytes,
/// bytes above 0x7e and the backslash as "\xNN".
std::string escapedBytes(std::string_view bytes);

/// The text with a CR before each LF, as a report stream writes it.
std::string withCrLf(const std::string& text);

/// Everything a tally holds, on one line, e.g.
/// "dl 3/2 ul 1/1 X:1 uZ:1 FOO.ZIP=2 first[06-02-88] last[06-09-88] v11":
/// the counters; each protocol cell that is not 0 (an upload's letter after
/// "u"); the entries in list order with their counts (names escaped); the
/// dates that are set, zero bytes shown as "_"; and the format states that
/// differ from a new store's ("fixed", "v11", "list"). Downloads still
/// waiting are not counted here.
std::string describeTally(const TallyStore& store);

/// What `write` printed to the console it is handed.
std::string capturedConsole(const std::function<void(std::FILE*)>& write);

/// The bytes `write` sent through a report stream over a buffer of
/// `bufferBytes`; the stream is closed after it and must close without a
/// failure.
std::string capturedReport(const std::function<void(ReportStream&)>& write,
                           size_t bufferBytes = 16384);

/// A downloaded file and the count to give it.
struct CountedFile {
  std::string name;
  int64_t count;
};

/// Adds the files with their counts and sorts the entries, as the parsers
/// and sortEntries leave a store before reporting.
void addCountedFiles(TallyStore& store, const std::vector<CountedFile>& files);

/// The month history of these months, each once, as the store keeps it.
std::map<int32_t, MonthTally> monthsOf(const std::vector<MonthTally>& months);

/// Sets the two date texts: up to 8 bytes each, zero bytes after them.
void setDateTexts(TallyStore& store, const char* first, const char* last);

/// The tallies of the reports' worked example: dates 10-01-87 to 10-15-87,
/// downloads 10/8 (X 5, Z 3), uploads 2/2 (Z 2), GAMES.ZIP 4, UTIL.ARC 2,
/// NEWS.TXT 1 and TEXT.TXT 1.
void setUpWorkedExample(TallyStore& store, InputKind input,
                        LogGeneration generation = LogGeneration::Version12);

/// A directory of its own, under $TMPDIR (or /tmp), for the files a test
/// makes; removed with all it holds when the object goes. Throws
/// std::runtime_error when it cannot be made.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  /// The path of `name` in the directory.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// Runs `check` on every row of a table, each under a SCOPED_TRACE of the
/// row's `name`.
template <typename Rows, typename Check>
void forEachRow(const Rows& rows, const Check& check) {
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    check(row);
  }
}

}  // namespace zolven
