// The shared test helpers: the tally summary and the captures.
#include "test_support.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "report_text_support.h"
#include "tally/popularity_sort.h"
#include "tally_lookups.h"

namespace zolven {
namespace {

// A date field's 8 bytes, zero bytes shown as "_"; "" when all are zero.
std::string dateText(const unsigned char* field) {
  std::string text;
  bool any = false;
  for (int i = 0; i < 8; ++i) {
    // One byte that is not zero is enough to show the whole field: "10-01" and three zero bytes
    // give "10-01___".
    any = any || field[i] != 0;
    text.push_back(field[i] == 0 ? '_' : static_cast<char>(field[i]));
  }
  return any ? text : "";
}

// A FILE* whose bytes stay in memory; bytes() is complete once the file is
// closed, by close() or by the code under test.
struct MemoryFile {
  char* text = nullptr;
  size_t size = 0;
  // open_memstream writes through the addresses of text and size, so both are declared and set to
  // null and 0 before it runs. They are sure to be current only after a flush or a close.
  std::FILE* file = open_memstream(&text, &size);

  MemoryFile() = default;
  // A copy would free the same buffer twice, and the open stream would go on updating the first
  // object's members.
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  // Frees the buffer alone, so the file has to be closed before the object goes.
  ~MemoryFile() { std::free(text); }
  std::string bytes() const { return std::string(text, size); }
};

}  // namespace

// A CR already in the text is not looked at: "a\r\n" becomes "a\r\r\n".
std::string withCrLf(const std::string& text) {
  std::string out;
  for (const char byte : text) {
    if (byte == '\n') out += '\r';
    out += byte;
  }
  return out;
}

std::string escapedBytes(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    // Where char is signed, 0xe9 would be negative and print as "\xffffffe9"; as an unsigned byte
    // it gives "\xe9".
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\r') {
      text += "\\r";
    } else if (byte == '\n') {
      text += "\\n";
    } else if (byte < 0x20 || byte > 0x7e || byte == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      text += hex;
    } else {
      text += static_cast<char>(byte);
    }
  }
  return text;
}

std::string describeTally(const TallyStore& store) {
  const TransferCounts& t = store.transfers;
  std::string text = "dl " + std::to_string(t.downloadsAttempted) + "/" +
                     std::to_string(t.downloadsSuccessful) + " ul " +
                     std::to_string(t.uploadsAttempted) + "/" +
                     std::to_string(t.uploadsSuccessful);
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < kProtocolLetters; ++i) {
      if (store.protocols[row][i] == 0) continue;
      text += row == 0 ? " " : " u";
      text += static_cast<char>('A' + i);
      text += ":" + std::to_string(store.protocols[row][i]);
    }
  }
  for (const FileEntry* entry : entryList(store)) {
    text +=
        " " + escapedBytes(entry->name) + "=" + std::to_string(entry->count);
  }
  const std::string first = dateText(store.dates.firstDate);
  const std::string last = dateText(store.dates.lastDate);
  if (!first.empty()) text += " first[" + first + "]";
  if (!last.empty()) text += " last[" + last + "]";
  if (store.recordLayout == RecordLayout::FixedRecords) text += " fixed";
  if (store.generation == LogGeneration::Version11) text += " v11";
  if (store.input == InputKind::DownloadList) text += " list";
  const CallerTable& callers = store.callers;
  // Callers appear only when wanted: the calls, the counts by hour and by weekday, each counted
  // caller as [name]=calls/downloads/uploads, then each speed as (name)=calls.
  if (callers.wanted) {
    text += " calls " + std::to_string(callers.calls) + " h";
    for (const uint64_t count : callers.byHour) {
      text += ":" + std::to_string(count);
    }
    text += " w";
    for (const uint64_t count : callers.byWeekday) {
      text += ":" + std::to_string(count);
    }
    for (const Caller* caller : countedCallers(callers)) {
      text += " [" + escapedBytes(caller->name) +
              "]=" + std::to_string(caller->calls) + "/" +
              std::to_string(caller->downloads) + "/" +
              std::to_string(caller->uploads);
    }
    for (const ConnectSpeed& speed : callers.speeds.list) {
      text +=
          " (" + escapedBytes(speed.name) + ")=" + std::to_string(speed.calls);
    }
  }
  return text;
}

std::string capturedConsole(const std::function<void(std::FILE*)>& write) {
  MemoryFile console;
  write(console.file);
  // The close brings text and size up to date before bytes() reads them; `write` must therefore
  // leave the file open.
  std::fclose(console.file);
  return console.bytes();
}

std::string capturedReport(const std::function<void(ReportStream&)>& write,
                           size_t bufferBytes) {
  MemoryFile report;
  // The stream works in this buffer, which has to outlive it: the stream is closed below, before
  // the vector goes.
  std::vector<unsigned char> buffer(bufferBytes);
  ReportStream stream =
      makeReportStream(report.file, buffer.data(), buffer.size());
  write(stream);
  // An EXPECT, since gtest's ASSERT macros return without a value and can't be used in a function
  // that returns a string.
  EXPECT_TRUE(closeReportStream(stream));  // closes the file
  return report.bytes();
}

void addCountedFiles(TallyStore& store, const std::vector<CountedFile>& files) {
  for (const CountedFile& file : files) {
    FileEntry* entry = findOrAddFile(
        store, reinterpret_cast<const unsigned char*>(file.name.data()),
        file.name.size());
    // A failure returns from this function only: the store stays unsorted and the caller goes on.
    ASSERT_NE(entry, nullptr);
    entry->count = file.count;
  }
  sortEntries(store);
}

std::map<int32_t, MonthTally> monthsOf(const std::vector<MonthTally>& months) {
  std::map<int32_t, MonthTally> history;
  for (const MonthTally& month : months) {
    // emplace keeps what is there, so of two tallies for the same month the first stays.
    history.emplace(monthKey(month.year, month.month), month);
  }
  return history;
}

void setDateTexts(TallyStore& store, const char* first, const char* last) {
  // Cleared first, so that a shorter text leaves no bytes of an earlier date behind it. A text of
  // 8 bytes fills the field, with no terminator.
  std::memset(store.dates.firstDate, 0, sizeof store.dates.firstDate);
  std::memset(store.dates.lastDate, 0, sizeof store.dates.lastDate);
  std::memcpy(store.dates.firstDate, first,
              std::min<size_t>(8, std::strlen(first)));
  std::memcpy(store.dates.lastDate, last,
              std::min<size_t>(8, std::strlen(last)));
}

void setUpWorkedExample(TallyStore& store, InputKind input,
                        LogGeneration generation) {
  store.input = input;
  store.generation = generation;
  setDateTexts(store, "10-01-87", "10-15-87");
  // The numbers agree with each other: 8 successful downloads are X 5 and Z 3, and also the files'
  // 1 + 2 + 1 + 4. Change one and the others must follow. Other protocol cells and entries are not
  // cleared, so the store should be a new one.
  store.transfers = {10, 8, 2, 2};
  store.protocols[0]['X' - 'A'] = 5;
  store.protocols[0]['Z' - 'A'] = 3;
  store.protocols[1]['Z' - 'A'] = 2;
  addCountedFiles(
      store,
      {{"TEXT.TXT", 1}, {"UTIL.ARC", 2}, {"NEWS.TXT", 1}, {"GAMES.ZIP", 4}});
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base && *base ? base : "/tmp") + "/zolven-test-XXXXXX";
  // mkdtemp puts the name it made in place of the X's, so the pattern must be writable, and it is
  // the directory's path only after success. When this throws, the destructor does not run and
  // nothing is removed.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code, remove_all reports a file system failure here instead of throwing, which
  // would end the program from a destructor. What can't be removed stays, without a message.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace zolven
