// The caller-log parser record by record: lengths and layouts, the format
// notices, dates, and the tallies of every kind of transfer line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "record_reading.h"
#include "test_support.h"

namespace zolven {
namespace {

constexpr int64_t kRecordNumber = 7;
// A date is eight characters at index 0 to 7, and this mark stands at index 8 of both date fields.
// It has to differ from what a copy one byte too long would leave there, or describe could not
// tell the two apart.
constexpr unsigned char kNinthByte = '!';  // must survive every date copy

// The notices by short names, for summaries.
const struct {
  const char* text;
  // The word that stands inside notices[...] in the expected lines.
  const char* key;
} kNotices[] = {
    {"Processing PC-board version 10 format:", "fixed"},
    {"Warning - format error (line too long)", "long"},
    {"Processing PC-board version 10.0 or 11.x format:", "v11"},
    {"Processing PC-board version 12.0 format:", "v12"},
};

// The notices printed on the console, by their short names; anything not
// in the exact record-notice form shows as "?" and the raw text.
std::string noticeKeys(const std::string& console) {
  // A notice brings its own line feed in front as well as one behind, so two notices in a row have
  // an empty line between them. The prefix includes the leading one, and the loop below relies on
  // that.
  const std::string prefix =
      "\nZOLVEN: (line " + std::to_string(kRecordNumber) + ") ";
  std::string keys;
  size_t at = 0;
  while (at < console.size()) {
    // The search starts one past `at` because the byte at `at` is the notice's own leading line
    // feed. Starting on it would give an empty notice.
    const size_t end = console.find('\n', at + 1);
    // Searching backwards from `at` gives exactly `at` just when the prefix begins there. When it
    // doesn't, or when no closing line feed follows, the text stays empty, matches no entry of the
    // table and is reported as unknown.
    const std::string text =
        console.rfind(prefix, at) == at && end != std::string::npos
            ? console.substr(at + prefix.size(), end - at - prefix.size())
            : std::string();
    const char* key = nullptr;
    for (const auto& notice : kNotices) {
      if (text == notice.text) key = notice.key;
    }
    // The loop can't know where an unknown text ends, so everything from here on is given raw and
    // the reading stops. The keys found so far stay in front of it, which shows how far the output
    // was good.
    if (key == nullptr) return keys + " ?" + console.substr(at);
    // A blank goes between keys and not before the first, as in "fixed v11" for a record that
    // prints both notices.
    keys += keys.empty() ? "" : " ";
    keys += key;
    // `end` is a real position here, since a missing line feed has already led to the return
    // above. One past it stands the leading line feed of the next notice, or the end of the text.
    at = end + 1;
  }
  return keys;
}

// One line of everything a record changed: its length, the tallies, the
// dates and states, the bytes overwritten, and the notices.
std::string describe(const TallyStore& store, const std::string& before,
                     const unsigned char* after, int64_t consumed,
                     const std::string& console) {
  // The parts come in a fixed order: length, tallies with dates and states, the ninth-byte
  // warning, changed bytes by rising index, notices. The cases compare the whole line, so an
  // effect nobody listed fails a case just as a missing one does.
  std::string text =
      "len " + std::to_string(consumed) + " " + describeTally(store);
  // The marks were set before the parse. If either is gone, a date copy ran past its eight
  // characters.
  if (store.dates.firstDate[8] != kNinthByte ||
      store.dates.lastDate[8] != kNinthByte) {
    text += " NINTH-DATE-BYTE-WRITTEN";
  }
  // The walk covers the whole buffer, including bytes beyond the `available` count given to the
  // parser, so a write into those is seen too.
  for (size_t i = 0; i < before.size(); ++i) {
    const unsigned char was = static_cast<unsigned char>(before[i]);
    // A change is found by value alone: a zero written over a byte that was already zero leaves no
    // entry in the line.
    if (after[i] == was) continue;
    // `consumed` is a length, so the last byte of the record has index consumed - 1. For "abc\n"
    // with length 4, index 3 is inside and index 4 would be reported as past the record.
    const bool inside = static_cast<int64_t>(i) < consumed;
    text += inside ? " " : " WRITTEN-PAST-RECORD";
    // Zeros get a short form of their own because ending a text in place is the parser's usual
    // write. Other values are shown escaped, and no case here expects one.
    if (after[i] == 0) {
      text += "nul@" + std::to_string(i);
    } else {
      text += "@" + std::to_string(i) + "=" +
              escapedBytes(std::string(1, static_cast<char>(after[i])));
    }
  }
  // Silence adds nothing to the line, so a case whose expected text has no notices[...] also
  // asserts that nothing was printed.
  if (!console.empty()) text += " notices[" + noticeKeys(console) + "]";
  return text;
}

// Initial states a case can ask for, as words in `setup`.
void applySetup(TallyStore& store, const std::string& setup) {
  // A plain substring search, which works because none of the four words is contained in another.
  // "first last" sets both dates, and an empty setup leaves the store as it was constructed.
  auto has = [&](const char* word) {
    return setup.find(word) != std::string::npos;
  };
  if (has("fixed")) store.recordLayout = RecordLayout::FixedRecords;
  if (has("v11")) store.generation = LogGeneration::Version11;
  // Eight bytes without a terminator, so index 8 is left alone. Both old dates are exactly eight
  // characters long for this reason.
  if (has("first")) std::memcpy(store.dates.firstDate, "OLDFIRST", 8);
  if (has("last")) std::memcpy(store.dates.lastDate, "OLD-LAST", 8);
}

// The bytes of a record in the middle of a file: more than 150 bytes follow
// its start, made up of printable filler with no line feed.
std::string midFile(const std::string& record) {
  // The size test comes before the subtraction because sizes are unsigned: for a record of 201
  // bytes, 200 - 201 would wrap round to a huge count. The filler must be printable, as a control
  // or high byte right after a line feed would be drawn into the record and change its length.
  return record +
         std::string(record.size() < 200 ? 200 - record.size() : 0, 'x');
}

// `text` filled up with full stops to `width` bytes.
std::string padTo(const std::string& text, size_t width, char fill = '.') {
  // Text that is already long enough comes back whole, not cut. Columns count from 0, so padTo("",
  // 62) fills columns 0 to 61 and whatever is appended next starts at column 62.
  return text +
         std::string(width > text.size() ? width - text.size() : 0, fill);
}

// A transfer line: `marker` (such as "(D)") at columns 6 to 8, transfer text
// from column 10.
std::string transfer(const std::string& marker, const std::string& text) {
  // Six blanks put the marker at column 6, and the blank after it fills column 9. With "(D)" and
  // "FOO.ZIP" the name takes columns 10 to 16 and the line is 17 bytes long, which is where the
  // "nul@17" of many cases comes from.
  return "      " + marker + " " + text;
}

// A version 10 record: the line blank-filled to 64 bytes, no line end.
std::string block(const std::string& line) { return padTo(line, 64, ' '); }

// Where a case's bytes are parsed: all of them as they stand, or the
// record once in the middle of a file (through the reader's inline path)
// and once as the last bytes of the data (through the general path).
constexpr int64_t kAll = -1;
// Negative like kAll, so that it can't be mistaken for a byte count. parse reads any negative
// count as "all", so check has to sort this value out before it calls parse.
constexpr int64_t kMidFileAndAtEnd = -2;

// One row of a table: a starting state, the bytes, how to run them, and the exact line that
// describe must give. check runs the rows, and a row depends on no other.
struct Case {
  const char* name;
  const char* setup;
  // A std::string and not a C string, because several cases hold zero bytes, which would end a C
  // string early.
  std::string bytes;
  int64_t available;  // valid bytes, or kAll, or kMidFileAndAtEnd
  // Compared character for character with describe's line. In the tallies "dl" and "ul" stand
  // before attempted/successful counts, so "dl 1/0" is one download that failed.
  const char* expected;
  // Null means that both runs must give `expected`, which is how check demands that the two paths
  // agree.
  const char* atEnd = nullptr;  // when the last bytes read otherwise
};

// parse does one run and returns its description, and check feeds it the rows of a table. They
// share `store`, which parse changes but does not reset, so whoever calls parse must put a new
// store in place first.
class CallerParserTest : public ::testing::Test {
 protected:
  // Parses one record of `bytes`, held in a heap buffer of exactly their
  // size, with `available` valid bytes (-1: all), and describes it.
  std::string parse(const std::string& setup, const std::string& bytes,
                    int64_t available = kAll) {
    // The setup comes before the parse because the outcome depends on it: the same 64 bytes
    // without a line feed are measured by one rule in fixed records and by another in line
    // records.
    applySetup(store, setup);
    store.dates.firstDate[8] = kNinthByte;
    store.dates.lastDate[8] = kNinthByte;
    // With a smaller positive count the buffer still holds the remaining bytes. That is how a case
    // can put a tempting line feed behind the end of the data and show that it is ignored.
    if (available < 0) available = static_cast<int64_t>(bytes.size());
    // The parser writes into its input, so it gets a copy and `bytes` stays unchanged for the
    // comparison in describe. The exact size lets an address sanitizer catch an access past the
    // end.
    const auto buffer = std::make_unique<unsigned char[]>(bytes.size());
    std::memcpy(buffer.get(), bytes.data(), bytes.size());

    RecordResult result;
    FileReading reading = beginFileReading(store);
    const std::string shown = capturedConsole([&](std::FILE* console) {
      // The result goes out through the captured reference, because capturedConsole itself returns
      // the printed text.
      result = parseCallerRecord(buffer.get(), available, kRecordNumber, store,
                                 reading, console);
    });
    EXPECT_TRUE(completeCounts(store));

    // None of the cases makes the parser stop the reading, so any other value is a failure even
    // when the description matches.
    EXPECT_EQ(result.stop, RecordStop::None);
    // A caller steps forward by this length, so a record of zero bytes would be read again without
    // end.
    EXPECT_GE(result.consumed, 1);
    // 65 only for a line of CR CR LF.
    EXPECT_LE(result.consumed, std::min<int64_t>(65, available));
    return describe(store, bytes, buffer.get(), result.consumed, shown);
  }

  // Runs each case where it asks to be run, in a store of its own.
  template <size_t N>
  void check(const Case (&cases)[N]) {
    // The trace carries the case's name into a failure message, as the expected lines of
    // neighbouring cases often look alike.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Cases with a byte count or kAll run once, just as they stand. Adding filler to them would
      // take away what they test, such as data that ends without a line feed.
      if (c.available != kMidFileAndAtEnd) {
        store = TallyStore();
        EXPECT_EQ(parse(c.setup, c.bytes, c.available), c.expected);
        continue;
      }
      // The second run needs a new store as well. Without it the tallies would double, the first
      // date would already be set, and a switch of layout or log format would have happened before
      // the record was read.
      store = TallyStore();
      // midFile brings the data to at least 200 bytes, so more than 150 are available. The
      // expected line is the same as without filler, so the filler may not influence length,
      // tallies or notices.
      EXPECT_EQ(parse(c.setup, midFile(c.bytes)), c.expected) << "mid-file";
      store = TallyStore();
      // Here the record's last byte is the last byte of the buffer, so looking one byte past a
      // line feed without checking the count would leave the data.
      EXPECT_EQ(parse(c.setup, c.bytes), c.atEnd ? c.atEnd : c.expected)
          << "at the end of the data";
    }
  }

  // Holds the state left by the latest run. The checks replace it as a whole instead of clearing
  // single fields, so nothing can carry over from one case to the next.
  TallyStore store;
};

// Example of the 63-byte line: 61 stops, CR at column 61, LF at column 62. The byte after it is a
// printable "A", so the record ends at the LF with length 63 and the LF becomes the zero at 62.
// With 0x1a in place of "A" that byte joins the record, which makes 64 bytes with nothing
// overwritten.
TEST_F(CallerParserTest, RecordLengthAndLayout) {
  // An expected line names the layout just when it is "fixed". The cases that start with "fixed"
  // and switch back show this by the word's absence.
  const Case cases[] = {
      // Line end at columns 62/63: 64 bytes, nothing overwritten.
      {"LF at 63 (CR LF)", "", padTo("", 62) + "\r\n", kMidFileAndAtEnd,
       "len 64 dl 0/0 ul 0/0"},
      {"LF at 62 (LF CR)", "", padTo("", 62) + "\n\r", kMidFileAndAtEnd,
       "len 64 dl 0/0 ul 0/0"},
      // A line record ends at its first line feed: a line feed at column
      // 62 ends a 63-byte line unless a control or high byte joins it.
      {"63-byte line (CR LF) ends at its LF", "", padTo("", 61) + "\r\nAB\n",
       kMidFileAndAtEnd, "len 63 dl 0/0 ul 0/0 nul@62"},
      {"LF at 62 then printable", "", padTo("", 62) + "\nA", kMidFileAndAtEnd,
       "len 63 dl 0/0 ul 0/0 nul@62"},
      {"LF at 62 then 0x1a", "", padTo("", 62) + "\n\x1a", kMidFileAndAtEnd,
       "len 64 dl 0/0 ul 0/0"},
      {"LF at 62 then 0x80", "", padTo("", 62) + "\n\x80", kMidFileAndAtEnd,
       "len 64 dl 0/0 ul 0/0"},
      {"LF at 61 before one at 63", "", padTo("", 61) + "\nx\n",
       kMidFileAndAtEnd, "len 62 dl 0/0 ul 0/0 nul@61"},
      {"short line before a line ending at column 62", "",
       midFile("06-02-88\r\n" + padTo("", 52) + "\n"), kAll,
       "len 10 dl 0/0 ul 0/0 first[06-02-88] last[06-02-88] nul@9"},
      {"short line before a line ending at column 63", "",
       midFile("06-02-88\r\n" + padTo("", 53) + "\n"), kAll,
       "len 10 dl 0/0 ul 0/0 first[06-02-88] last[06-02-88] nul@9"},
      {"short LF CR line before a line ending at column 62", "",
       midFile("abc\n\r" + padTo("", 57) + "\n"), kAll,
       "len 5 dl 0/0 ul 0/0 nul@4"},
      {"LF at 62 switches back from fixed records", "fixed",
       padTo("", 62) + "\n\r", kMidFileAndAtEnd, "len 64 dl 0/0 ul 0/0"},
      {"LF at 63 switches back from fixed records", "fixed",
       padTo("", 62) + "\r\n", kMidFileAndAtEnd, "len 64 dl 0/0 ul 0/0"},
      // In fixed records those two columns alone decide, as they always did.
      {"LF at 62 then printable switches back from fixed records", "fixed",
       padTo("", 62) + "\nA", kMidFileAndAtEnd, "len 64 dl 0/0 ul 0/0"},
      {"fixed record with an early LF and one at 63", "fixed",
       padTo("abc\n", 63) + "\n", kMidFileAndAtEnd, "len 64 dl 0/0 ul 0/0"},
      // Short lines: through the line feed, and one more byte when that is
      // a control or high byte; the last byte taken becomes the terminator.
      {"CR LF then printable", "", "abc\r\nd", kMidFileAndAtEnd,
       "len 5 dl 0/0 ul 0/0 nul@4"},
      {"LF CR", "", "abc\n\rd", kMidFileAndAtEnd, "len 5 dl 0/0 ul 0/0 nul@4"},
      {"LF then 0x1f", "", "abc\n\x1f", kMidFileAndAtEnd,
       "len 5 dl 0/0 ul 0/0 nul@4"},
      {"LF then blank", "", "abc\n ", kMidFileAndAtEnd,
       "len 4 dl 0/0 ul 0/0 nul@3"},
      {"LF then 0x7f", "", "abc\n\x7f", kMidFileAndAtEnd,
       "len 4 dl 0/0 ul 0/0 nul@3"},
      {"LF then 0x80", "", "abc\n\x80", kMidFileAndAtEnd,
       "len 5 dl 0/0 ul 0/0 nul@4"},
      {"LF then 0xff", "", "abc\n\xff", kMidFileAndAtEnd,
       "len 5 dl 0/0 ul 0/0 nul@4"},
      {"empty line", "", "\nx", kMidFileAndAtEnd, "len 1 dl 0/0 ul 0/0 nul@0"},
      {"empty line with CR after", "", "\n\r", kMidFileAndAtEnd,
       "len 2 dl 0/0 ul 0/0 nul@1"},
      {"LF at 61", "", padTo("", 61) + "\nx", kMidFileAndAtEnd,
       "len 62 dl 0/0 ul 0/0 nul@61"},
      {"LF at 61, CR at 62", "", padTo("", 61) + "\n\rx", kMidFileAndAtEnd,
       "len 63 dl 0/0 ul 0/0 nul@62"},
      // Line ends converted twice: 62 bytes of text, CR CR LF, is one
      // 65-byte record whose text ends at column 62. Only the first line
      // feed at column 64 after CRs at 62 and 63 makes one.
      {"CR CR LF", "", padTo("", 62) + "\r\r\n", kMidFileAndAtEnd,
       "len 65 dl 0/0 ul 0/0 nul@62"},
      {"CR CR LF after a download", "",
       padTo(transfer("(D)", "A.ZIP Completed using Z"), 62, ' ') + "\r\r\n",
       kMidFileAndAtEnd, "len 65 dl 1/1 ul 0/0 Z:1 A.ZIP=1 nul@15 nul@62"},
      {"CR CR LF after an earlier LF", "", padTo("abc\n", 62) + "\r\r\n",
       kMidFileAndAtEnd, "len 4 dl 0/0 ul 0/0 nul@3"},
      {"byte CR LF at 62", "", padTo("", 63) + "\r\n", kMidFileAndAtEnd,
       "len 64 dl 0/0 ul 0/0 nul@30 notices[long]"},
      {"CR byte LF at 62", "", padTo("", 62) + "\r.\n", kMidFileAndAtEnd,
       "len 64 dl 0/0 ul 0/0 nul@30 notices[long]"},
      {"CR CR CR LF", "", padTo("", 62) + "\r\r\r\n", kMidFileAndAtEnd,
       "len 64 dl 0/0 ul 0/0 nul@30 notices[long]"},
      {"CR CR LF in fixed records", "fixed", padTo("", 62) + "\r\r\n",
       kMidFileAndAtEnd, "len 64 dl 0/0 ul 0/0 fixed nul@30"},
      // Overlong lines: 64 bytes, cut at column 30, layout kept.
      {"LF at 64", "", padTo("", 64) + "\n", kMidFileAndAtEnd,
       "len 64 dl 0/0 ul 0/0 nul@30 notices[long]"},
      {"LF at 100", "", padTo("", 100) + "\n", kMidFileAndAtEnd,
       "len 64 dl 0/0 ul 0/0 nul@30 notices[long]"},
      {"LF at 149", "", padTo("", 149) + "\n", kMidFileAndAtEnd,
       "len 64 dl 0/0 ul 0/0 nul@30 notices[long]"},
      {"LF at 150 is not seen: fixed records", "",
       padTo("", 150) + "\n" + padTo("", 50), -1,
       "len 64 dl 0/0 ul 0/0 fixed nul@30 notices[fixed]"},
      {"no LF in 150 bytes", "", midFile(""), kAll,
       "len 64 dl 0/0 ul 0/0 fixed nul@30 notices[fixed]"},
      // Fixed records stay fixed, whatever line feeds they hold elsewhere.
      {"fixed record", "fixed", midFile(""), kAll,
       "len 64 dl 0/0 ul 0/0 fixed nul@30"},
      {"fixed record with an early LF", "fixed", midFile("abc\r\ndef"), kAll,
       "len 64 dl 0/0 ul 0/0 fixed nul@30"},
      {"fixed record with LF at 64", "fixed", padTo("", 64) + "\n",
       kMidFileAndAtEnd, "len 64 dl 0/0 ul 0/0 fixed nul@30"},
  };
  check(cases);
}

// Without a line feed the amount of data decides. Up to 64 bytes are one last line, 65 to 149
// count as an overlong line, and from 150 on the log is taken for fixed records. The last two
// still give a 64-byte record, ended at column 30.
TEST_F(CallerParserTest, EndOfTheData) {
  // The line is 35 bytes long with its protocol letter at index 34. Cut to 34 bytes it is still a
  // successful download but no protocol is counted, and cut to 9 it is a download with an empty
  // name. At 8 the closing bracket is missing and nothing is counted.
  const std::string download = transfer("(D)", "FOO.ZIP Completed using X");
  // Each case gives a count or -1, so none gets filler behind it. The exact end of the data is the
  // point here, as with the 30-byte fixed record, which has no column 30 to write a zero into.
  const Case cases[] = {
      {"last line without LF", "", "abcdef", -1, "len 6 dl 0/0 ul 0/0"},
      {"64 bytes without LF", "", padTo("", 64), -1, "len 64 dl 0/0 ul 0/0"},
      {"65 bytes without LF: overlong", "", padTo("", 65), -1,
       "len 64 dl 0/0 ul 0/0 nul@30 notices[long]"},
      {"149 bytes without LF: overlong", "", padTo("", 149), -1,
       "len 64 dl 0/0 ul 0/0 nul@30 notices[long]"},
      {"150 bytes without LF: fixed records", "", padTo("", 150), -1,
       "len 64 dl 0/0 ul 0/0 fixed nul@30 notices[fixed]"},
      {"LF as the last byte", "", "abc\n", -1, "len 4 dl 0/0 ul 0/0 nul@3"},
      {"LF at 62 as the last byte", "", padTo("", 62) + "\n", -1,
       "len 63 dl 0/0 ul 0/0 nul@62"},
      {"LF at 62 as the last byte, fixed records", "fixed",
       padTo("", 62) + "\n", -1, "len 63 dl 0/0 ul 0/0"},
      {"LF CR at 62, 64 bytes", "", padTo("", 62) + "\n\r", -1,
       "len 64 dl 0/0 ul 0/0"},
      {"CR CR at 62 as the last bytes", "", padTo("", 62) + "\r\r", -1,
       "len 64 dl 0/0 ul 0/0"},
      {"fixed record cut to 40 bytes", "fixed", padTo("", 40), -1,
       "len 40 dl 0/0 ul 0/0 fixed nul@30"},
      {"fixed record cut to 30 bytes", "fixed", padTo("", 30), -1,
       "len 30 dl 0/0 ul 0/0 fixed"},
      {"fixed record cut to 1 byte", "fixed", "a", -1,
       "len 1 dl 0/0 ul 0/0 fixed"},
      // The bytes past `available` hold a line feed at column 62 and a
      // download: neither is seen, and none of them is written.
      {"line feed past the data is not seen", "",
       padTo(padTo("", 40) + transfer("(D)", "A.ZIP"), 62) + "\n\r", 40,
       "len 40 dl 0/0 ul 0/0"},
      {"download ending with the data", "", transfer("(D)", "FOO.ZIP"), -1,
       "len 17 dl 1/1 ul 0/0 FOO.ZIP=1"},
      {"download with result ending with the data", "", download, -1,
       "len 35 dl 1/1 ul 0/0 X:1 FOO.ZIP=1 nul@17"},
      {"download cut inside its protocol", "", download, 34,
       "len 34 dl 1/1 ul 0/0 FOO.ZIP=1 nul@17"},
      {"download cut before its name", "", download, 10,
       "len 10 dl 1/1 ul 0/0 =1"},
      {"download cut after its marker", "", download, 9,
       "len 9 dl 1/1 ul 0/0 =1"},
      {"download cut inside its marker", "", download, 8,
       "len 8 dl 0/0 ul 0/0"},
      {"time line cut in its date", "", "18:42  06-02", -1,
       "len 12 dl 0/0 ul 0/0 first[06-02___] last[06-02___] v11 notices[v11]"},
  };
  check(cases);
}

// Column 2 picks the kind of line: ":" means a time line with its date at columns 7 to 14, "-" a
// date line with its date at columns 0 to 7. In the time line whose column 6 begins "(D)", the
// date therefore reads "D) FOO.Z" and no transfer is counted.
TEST_F(CallerParserTest, LogFormatAndDates) {
  // Unset dates are left out of the expected line, and a "_" inside one stands for a zero byte.
  // For "18:42  06-02" plus LF the date starts at column 7 and has five characters. It shows as
  // "06-02___", so neither the line feed nor the filler behind it gets into the date.
  const Case cases[] = {
      {"time line switches to 10.0/11.x", "", "18:42  06-02-88 call\r\n",
       kMidFileAndAtEnd,
       "len 22 dl 0/0 ul 0/0 first[06-02-88] last[06-02-88] v11 nul@21 "
       "notices[v11]"},
      {"time line in 10.0/11.x", "v11", "18:42  06-02-88 call\r\n",
       kMidFileAndAtEnd,
       "len 22 dl 0/0 ul 0/0 first[06-02-88] last[06-02-88] v11 nul@21"},
      {"date line switches to 12.0", "v11", "06-02-88 (D)\n", kMidFileAndAtEnd,
       "len 13 dl 0/0 ul 0/0 first[06-02-88] last[06-02-88] nul@12 "
       "notices[v12]"},
      {"date line in 12.0", "", "06-02-88 day\n", kMidFileAndAtEnd,
       "len 13 dl 0/0 ul 0/0 first[06-02-88] last[06-02-88] nul@12"},
      {"other column 2 keeps 10.0/11.x", "v11", "06/02/88\n", kMidFileAndAtEnd,
       "len 9 dl 0/0 ul 0/0 v11 nul@8"},
      {"first date kept, last date replaced", "first last", "06-02-88\n",
       kMidFileAndAtEnd,
       "len 9 dl 0/0 ul 0/0 first[OLDFIRST] last[06-02-88] nul@8"},
      {"time line keeps the first date", "v11 first", "18:42  06-02-88\n",
       kMidFileAndAtEnd,
       "len 16 dl 0/0 ul 0/0 first[OLDFIRST] last[06-02-88] v11 nul@15"},
      {"short date text is filled with NUL", "last", "18:42  06-02\n",
       kMidFileAndAtEnd,
       "len 13 dl 0/0 ul 0/0 first[06-02___] last[06-02___] v11 nul@12 "
       "notices[v11]"},
      {"time line without a date empties the last date", "v11 first last",
       "18:4\n", kMidFileAndAtEnd,
       "len 5 dl 0/0 ul 0/0 first[OLDFIRST] v11 nul@4"},
      {"a zero byte ends the date", "", std::string("06-0\0002-88\n", 10),
       kMidFileAndAtEnd,
       "len 10 dl 0/0 ul 0/0 first[06-0____] last[06-0____] nul@9"},
      // The record kind comes from column 2 alone: zero bytes in columns 0
      // and 1 hide no date or time line.
      {"a zero byte before column 2 is data", "", std::string("0\000:42\n", 6),
       kMidFileAndAtEnd, "len 6 dl 0/0 ul 0/0 v11 nul@5 notices[v11]"},
      {"zero bytes in columns 0 and 1 of a date line", "",
       std::string("\0\0-02-88\n", 9), kMidFileAndAtEnd,
       "len 9 dl 0/0 ul 0/0 nul@8"},
      {"zero bytes in columns 0 and 1 of a time line", "",
       std::string("\0\0:42  06-02-88\n", 16), kMidFileAndAtEnd,
       "len 16 dl 0/0 ul 0/0 first[06-02-88] last[06-02-88] v11 nul@15 "
       "notices[v11]"},
      {"column 2 of a 2-byte text is past its end", "", "0:\n:", kAll,
       "len 3 dl 0/0 ul 0/0 nul@2"},
      {"time line with (D) is no transfer", "v11",
       transfer("(D)", "FOO.ZIP Completed using X").replace(2, 1, ":") + "\n",
       kMidFileAndAtEnd,
       "len 36 dl 0/0 ul 0/0 first[D) FOO.Z] last[D) FOO.Z] v11 nul@35"},
      {"date line with (D) is no transfer", "",
       "06-02-(D) FOO.ZIP Completed using X\n", kMidFileAndAtEnd,
       "len 36 dl 0/0 ul 0/0 first[06-02-(D] last[06-02-(D] nul@35"},
      {"time line in the record that switches to fixed", "",
       midFile("18:42  06-02-88"), kAll,
       "len 64 dl 0/0 ul 0/0 first[06-02-88] last[06-02-88] fixed v11 nul@30 "
       "notices[fixed v11]"},
  };
  check(cases);
}

// Most results show two zeros, one behind the name and one at the line end. For REPORT.ZIP the
// name takes columns 10 to 19, so the blank at 20 becomes a zero. The result starts at 21, its
// letter is at index 16, thus column 37, and the line feed at 39 becomes the second zero.
TEST_F(CallerParserTest, TransferLines) {
  // The line feed is the byte that gets overwritten, since "x" or nothing follows it. The CR
  // before it remains part of the text.
  auto line = [](const std::string& marker, const std::string& text) {
    return transfer(marker, text) + "\r\n";
  };
  // Texts holding a zero byte are built with an explicit length, because a bare literal would end
  // at that byte. The length must be changed along with the text: two blanks, a zero and "Aborted"
  // after "FOO.ZIP" make 17.
  const Case cases[] = {
      {"download", "", line("(D)", "REPORT.ZIP Completed using X"),
       kMidFileAndAtEnd, "len 40 dl 1/1 ul 0/0 X:1 REPORT.ZIP=1 nul@20 nul@39"},
      {"download in square brackets", "",
       line("[D]", "A.ZIP Completed using Z"), kMidFileAndAtEnd,
       "len 35 dl 1/1 ul 0/0 Z:1 A.ZIP=1 nul@15 nul@34"},
      {"mixed brackets ( ]", "", line("(D]", "A.ZIP"), kMidFileAndAtEnd,
       "len 17 dl 0/0 ul 0/0 nul@16"},
      {"mixed brackets [ )", "", line("[U)", "A.ZIP"), kMidFileAndAtEnd,
       "len 17 dl 0/0 ul 0/0 nul@16"},
      {"lower-case d", "", line("(d)", "A.ZIP"), kMidFileAndAtEnd,
       "len 17 dl 0/0 ul 0/0 nul@16"},
      {"lower-case u", "", line("[u]", "A.ZIP"), kMidFileAndAtEnd,
       "len 17 dl 0/0 ul 0/0 nul@16"},
      {"failed upload", "", line("[U]", "NOTES.TXT Aborted"), kMidFileAndAtEnd,
       "len 29 dl 0/0 ul 1/0 nul@19 nul@28"},
      {"upload with protocol", "", line("(U)", "NOTES.TXT Completed using Z"),
       kMidFileAndAtEnd, "len 39 dl 0/0 ul 1/1 uZ:1 nul@19 nul@38"},
      {"Menu Sel is no transfer", "", line("(D)", "Menu Selection 3"),
       kMidFileAndAtEnd, "len 28 dl 0/0 ul 0/0 nul@27"},
      {"Menu Sel upload is no transfer", "", line("(U)", "Menu Sel"),
       kMidFileAndAtEnd, "len 20 dl 0/0 ul 0/0 nul@19"},
      {"MENU SEL is a transfer", "", line("(D)", "MENU SEL"), kMidFileAndAtEnd,
       "len 20 dl 1/1 ul 0/0 MENU=1 nul@14 nul@19"},
      {"aborted download", "", line("(D)", "FOO.ZIP Aborted by caller"),
       kMidFileAndAtEnd, "len 37 dl 1/0 ul 0/0 nul@17 nul@36"},
      {"Abort is other text", "", line("(D)", "FOO.ZIP Abort"),
       kMidFileAndAtEnd, "len 25 dl 1/1 ul 0/0 FOO.ZIP=1 nul@17 nul@24"},
      {"other result text", "", line("(D)", "FOO.ZIP Refused"),
       kMidFileAndAtEnd, "len 27 dl 1/1 ul 0/0 FOO.ZIP=1 nul@17 nul@26"},
      // Later boards: two blanks before the result text, "(B)" after the
      // letter of a batch transfer.
      {"two blanks, batch download", "",
       line("(D)", "SHOWFR11.ZIP  Completed using Z (B)  T/E=1  CPS=1877"),
       kMidFileAndAtEnd, "len 64 dl 1/1 ul 0/0 Z:1 SHOWFR11.ZIP=1 nul@22"},
      {"two blanks, aborted download", "",
       line("(D)", "FILENAME.ZIP  Aborted using Z  T/E=5"), kMidFileAndAtEnd,
       "len 48 dl 1/0 ul 0/0 nul@22 nul@47"},
      {"two blanks, upload", "", line("(U)", "NEWGAME.ZIP  Completed using Y"),
       kMidFileAndAtEnd, "len 42 dl 0/0 ul 1/1 uY:1 nul@21 nul@41"},
      {"five blanks", "", line("[D]", "FOO.ZIP     Aborted"), kMidFileAndAtEnd,
       "len 31 dl 1/0 ul 0/0 nul@17 nul@30"},
      {"blanks up to the line end", "", midFile("      (D) FOO.ZIP   \n\r"),
       kAll, "len 22 dl 1/1 ul 0/0 FOO.ZIP=1 nul@17 nul@21"},
      {"blanks up to the end of the data", "", "      (D) FOO.ZIP   ", kAll,
       "len 20 dl 1/1 ul 0/0 FOO.ZIP=1 nul@17"},
      {"a tab is no blank", "", line("(D)", "FOO.ZIP \tAborted"),
       kMidFileAndAtEnd, "len 28 dl 1/1 ul 0/0 FOO.ZIP=1 nul@17 nul@27"},
      {"a zero byte among the blanks ends the result", "",
       line("(D)", std::string("FOO.ZIP  \0Aborted", 17)), kMidFileAndAtEnd,
       "len 29 dl 1/1 ul 0/0 FOO.ZIP=1 nul@17 nul@28"},
      {"empty result text after the blank", "", line("(D)", "FOO.ZIP "),
       kMidFileAndAtEnd, "len 20 dl 1/1 ul 0/0 FOO.ZIP=1 nul@17 nul@19"},
      {"lower-case protocol letter", "",
       line("(D)", "FOO.ZIP Completed using x"), kMidFileAndAtEnd,
       "len 37 dl 1/1 ul 0/0 FOO.ZIP=1 nul@17 nul@36"},
      {"digit as protocol", "", line("(D)", "FOO.ZIP Completed using 1"),
       kMidFileAndAtEnd, "len 37 dl 1/1 ul 0/0 FOO.ZIP=1 nul@17 nul@36"},
      {"letter at index 16, not 15", "",
       line("(D)", "FOO.ZIP Completed usingYZ"), kMidFileAndAtEnd,
       "len 37 dl 1/1 ul 0/0 Z:1 FOO.ZIP=1 nul@17 nul@36"},
      {"Completed using without a letter", "",
       line("(D)", "FOO.ZIP Completed using"), kMidFileAndAtEnd,
       "len 35 dl 1/1 ul 0/0 FOO.ZIP=1 nul@17 nul@34"},
      {"Completed in other case is other text", "",
       line("(D)", "FOO.ZIP completed using X"), kMidFileAndAtEnd,
       "len 37 dl 1/1 ul 0/0 FOO.ZIP=1 nul@17 nul@36"},
      // With CR LF and a printable byte after, the CR stays in the text, so
      // a name without a result text ends with it.
      {"name up to the line end", "", line("(D)", "FOO.ZIP"), kMidFileAndAtEnd,
       "len 19 dl 1/1 ul 0/0 FOO.ZIP\\r=1 nul@18"},
      {"name up to LF CR", "", transfer("(D)", "FOO.ZIP") + "\n\r",
       kMidFileAndAtEnd, "len 19 dl 1/1 ul 0/0 FOO.ZIP\\n=1 nul@18"},
      {"line ending right after (D)", "", "      (D)\nx", kMidFileAndAtEnd,
       "len 10 dl 1/1 ul 0/0 =1 nul@9"},
      {"empty name", "", line("(D)", " Completed using X"), kMidFileAndAtEnd,
       "len 30 dl 1/1 ul 0/0 X:1 =1 nul@10 nul@29"},
      {"long name kept whole", "",
       line("(D)", "A-VERY-LONG-FILE-NAME.ZIPPED Aborted"), kMidFileAndAtEnd,
       "len 48 dl 1/0 ul 0/0 nul@38 nul@47"},
      {"long name kept whole on success", "",
       line("(D)", "A-VERY-LONG-FILE-NAME.ZIPPED OK"), kMidFileAndAtEnd,
       "len 43 dl 1/1 ul 0/0 A-VERY-LONG-FILE-NAME.ZIPPED=1 nul@38 nul@42"},
      {"name of a 64-byte line runs to its text end", "",
       padTo(transfer("(D)", "N"), 62, 'N') + "\r\n", kMidFileAndAtEnd,
       "len 64 dl 1/1 ul 0/0 "
       "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN\\r\\n=1"},
      {"8-char name", "", line("(D)", "ABCDEFGH Aborted"), kMidFileAndAtEnd,
       "len 28 dl 1/0 ul 0/0 nul@18 nul@27"},
      {"16-char name ending with the data", "",
       transfer("(D)", "ABCDEFGHIJKLMNOP"), -1,
       "len 26 dl 1/1 ul 0/0 ABCDEFGHIJKLMNOP=1"},
      {"a zero byte after eight bytes of the name", "",
       line("(D)", std::string("ABCDEFGHI\0JK Completed using X", 30)),
       kMidFileAndAtEnd, "len 42 dl 1/1 ul 0/0 ABCDEFGHI=1 nul@41"},
      {"a zero byte ends the name", "",
       line("(D)", std::string("FOO\0.ZIP Completed using X", 26)),
       kMidFileAndAtEnd, "len 38 dl 1/1 ul 0/0 FOO=1 nul@37"},
      {"a zero byte ends the result text", "",
       line("(D)", std::string("FOO.ZIP Ab\0orted", 16)), kMidFileAndAtEnd,
       "len 28 dl 1/1 ul 0/0 FOO.ZIP=1 nul@17 nul@27"},
      // The marker counts whatever stands in columns 0 to 5, and column 9
      // may be any byte: zero bytes there hide neither the transfer nor its
      // name.
      {"a zero byte before the marker is data", "",
       line("(D)", "FOO.ZIP").replace(3, 1, std::string(1, '\0')),
       kMidFileAndAtEnd, "len 19 dl 1/1 ul 0/0 FOO.ZIP\\r=1 nul@18"},
      {"zero bytes in columns 0 to 5", "",
       line("(U)", "FOO.ZIP Aborted").replace(0, 6, std::string(6, '\0')),
       kMidFileAndAtEnd, "len 27 dl 0/0 ul 1/0 nul@17 nul@26"},
      {"a zero byte at column 9 is data", "",
       line("(D)", "FOO.ZIP").replace(9, 1, std::string(1, '\0')),
       kMidFileAndAtEnd, "len 19 dl 1/1 ul 0/0 FOO.ZIP\\r=1 nul@18"},
      {"a zero byte at column 8 is no closing bracket", "",
       std::string("      (D\0 FOO.ZIP\r\n", 19), kMidFileAndAtEnd,
       "len 19 dl 0/0 ul 0/0 nul@18"},
      {"marker ending the text is a transfer", "", "      (D)", kAll,
       "len 9 dl 1/1 ul 0/0 =1"},
      {"a zero byte starts the name: an empty name", "",
       line("(D)", std::string("\0FOO Completed using X", 22)),
       kMidFileAndAtEnd, "len 34 dl 1/1 ul 0/0 =1 nul@33"},
  };
  check(cases);
}

// Records read up to column 30: the transfer text is columns 10 to 29.
TEST_F(CallerParserTest, RecordsCutAtColumn30) {
  // Twenty bytes of text remain. "AB Completed using X" fills them exactly, with X at column 29,
  // while one more letter in the name pushes X to column 30 and the protocol is lost. In the same
  // way a 12-character name leaves room for "Aborted", but after 13 characters just "Aborte" is
  // left, which counts as a success.
  const Case cases[] = {
      {"2-char name, protocol counted", "fixed",
       block(transfer("(D)", "AB Completed using X")), kMidFileAndAtEnd,
       "len 64 dl 1/1 ul 0/0 X:1 AB=1 fixed nul@12 nul@30"},
      {"2-char name, aborted", "fixed", block(transfer("(D)", "AB Aborted")),
       kMidFileAndAtEnd, "len 64 dl 1/0 ul 0/0 fixed nul@12 nul@30"},
      {"3-char name, no protocol", "fixed",
       block(transfer("(D)", "ABC Completed using X")), kMidFileAndAtEnd,
       "len 64 dl 1/1 ul 0/0 ABC=1 fixed nul@13 nul@30"},
      {"4-char name, no protocol", "fixed",
       block(transfer("(D)", "ABCD Completed using X")), kMidFileAndAtEnd,
       "len 64 dl 1/1 ul 0/0 ABCD=1 fixed nul@14 nul@30"},
      {"5-char name, result cut short", "fixed",
       block(transfer("(D)", "ABCDE Completed using X")), kMidFileAndAtEnd,
       "len 64 dl 1/1 ul 0/0 ABCDE=1 fixed nul@15 nul@30"},
      {"12-char name, aborted", "fixed",
       block(transfer("(D)", "SUMMARY1.ARC Aborted")), kMidFileAndAtEnd,
       "len 64 dl 1/0 ul 0/0 fixed nul@22 nul@30"},
      {"13-char name, aborted reads as success", "fixed",
       block(transfer("(D)", "SUMMARY12.ARC Aborted")), kMidFileAndAtEnd,
       "len 64 dl 1/1 ul 0/0 SUMMARY12.ARC=1 fixed nul@23 nul@30"},
      {"20-char name, no blank before the cut", "fixed",
       block(transfer("(D)", "ABCDEFGHIJKLMNOPQRST Aborted")), kMidFileAndAtEnd,
       "len 64 dl 1/1 ul 0/0 ABCDEFGHIJKLMNOPQRST=1 fixed nul@30"},
      {"two blanks, cut inside the result", "fixed",
       block(transfer("(D)", "SUMMARY.ARC  Aborted")), kMidFileAndAtEnd,
       "len 64 dl 1/0 ul 0/0 fixed nul@21 nul@30"},
      {"the cut at column 30 inside the blanks", "fixed",
       block(transfer("(D)", "SUMMARY1.ARC       Aborted")), kMidFileAndAtEnd,
       "len 64 dl 1/1 ul 0/0 SUMMARY1.ARC=1 fixed nul@22 nul@30"},
      {"two blanks and a letter past the cut", "fixed",
       block(transfer("(D)", "AB  Completed using X")), kMidFileAndAtEnd,
       "len 64 dl 1/1 ul 0/0 AB=1 fixed nul@12 nul@30"},
      {"upload record", "fixed", block(transfer("[U]", "AB Completed using Z")),
       kMidFileAndAtEnd, "len 64 dl 0/0 ul 1/1 uZ:1 fixed nul@12 nul@30"},
      {"record that switches to fixed", "",
       midFile(transfer("(D)", "AB Completed using X")), kAll,
       "len 64 dl 1/1 ul 0/0 X:1 AB=1 fixed nul@12 nul@30 notices[fixed]"},
      {"first 64 bytes of an overlong line", "",
       padTo(transfer("(D)", "SUMMARY12.ARC Aborted"), 99, ' ') + "\n",
       kMidFileAndAtEnd,
       "len 64 dl 1/1 ul 0/0 SUMMARY12.ARC=1 nul@23 nul@30 notices[long]"},
      {"12-char name in an overlong line", "",
       padTo(transfer("(D)", "SUMMARY1.ARC Aborted"), 99, ' ') + "\n",
       kMidFileAndAtEnd, "len 64 dl 1/0 ul 0/0 nul@22 nul@30 notices[long]"},
      {"fixed record at the end of the data", "fixed",
       block(transfer("(D)", "SUMMARY1.ARC Aborted")), -1,
       "len 64 dl 1/0 ul 0/0 fixed nul@22 nul@30"},
  };
  check(cases);
}

// Parses a whole caller log in one exact-size buffer the way the reader
// hands it over at the end of a file, and lists each record's length.
std::string parseAll(TallyStore& store, const std::string& log,
                     std::string* notices = nullptr) {
  // One buffer for the whole log, so the zeros written into one record stay there while the next
  // is parsed. A write past a record's end would spoil its neighbour and show in the lengths or
  // tallies.
  const auto buffer = std::make_unique<unsigned char[]>(log.size());
  std::memcpy(buffer.get(), log.data(), log.size());
  std::string lengths;
  // Store and reading are carried through all records, as layout, log format and dates found in
  // one record affect those after it.
  FileReading reading = beginFileReading(store);
  const std::string shown = capturedConsole([&](std::FILE* console) {
    int64_t at = 0;
    const int64_t size = static_cast<int64_t>(log.size());
    for (int64_t number = 0; at < size; ++number) {
      // The parser is told just how many bytes remain, which it needs to recognise the last line
      // of the data.
      const RecordResult result = parseCallerRecord(
          buffer.get() + at, size - at, number, store, reading, console);
      EXPECT_GE(result.consumed, 1);
      // The expectation above reports the failure without leaving the loop, so this break is what
      // keeps a zero length from repeating forever.
      if (result.consumed < 1) break;
      // A blank follows the last length too, which is why expected lists end in one, as in "64 37
      // 9 ".
      lengths += std::to_string(result.consumed) + " ";
      at += result.consumed;
    }
  });
  EXPECT_TRUE(completeCounts(store));
  // Null when the caller doesn't care about the notices. They are complete at this point, because
  // the console is captured over the whole log.
  if (notices) *notices = shown;
  return lengths;
}

// Three downloads are attempted and the aborted one is not successful, so two are. The upload has
// the same file name but adds nothing to the file's entry, which must stand at 2 and not 3.
TEST(CallerLog, CountsEveryDownloadOfAFileInOneEntry) {
  TallyStore store;
  parseAll(store,
           "      (D) FOO.ZIP Completed using X\r\n"
           "      (D) FOO.ZIP Aborted by caller\r\n"
           "      [D] FOO.ZIP Completed using Z\r\n"
           "      (U) FOO.ZIP Completed using Z\r\n");
  EXPECT_EQ(store.transfers.downloadsAttempted, 3u);
  EXPECT_EQ(store.transfers.downloadsSuccessful, 2u);
  EXPECT_EQ(store.transfers.uploadsSuccessful, 1u);
  // An assertion that ends the test, because the lines below take element 0 of the list and it has
  // to exist.
  ASSERT_EQ(entryCount(store), 1);
  EXPECT_EQ(entryList(store)[0]->name, "FOO.ZIP");
  EXPECT_EQ(entryList(store)[0]->count, 2);
}

TEST(CallerLog, OverlongLineRestIsTheNextRecord) {
  TallyStore store;
  // 100 bytes and a line feed: 64, then the 37 that remain.
  std::string notices;
  EXPECT_EQ(parseAll(store, padTo("", 100) + "\n" + "06-02-88\n", &notices),
            "64 37 9 ");
  // One notice for two records: the 37 bytes left over have their line feed within reach and are
  // an ordinary line. The layout stays with line records, so the date line after them is measured
  // by its own line feed.
  EXPECT_EQ(notices,
            "\nZOLVEN: (line 0) Warning - format error (line too long)\n");
  EXPECT_EQ(store.recordLayout, RecordLayout::LineRecords);
  // Read as a C string, so this holds just when the ninth byte is zero in a new store and the date
  // copy leaves it so.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(store.dates.lastDate)),
            "06-02-88");
}

TEST(CallerLog, FixedRecordsUntilALineEndsAtColumn62Or63) {
  TallyStore store;
  // 64 bytes whose text up to column 29 still contains the protocol letter, so each block counts a
  // successful X download even when cut at column 30.
  const std::string fixed = block(transfer("(D)", "AB Completed using X"));
  std::string notices;
  // The first line feed is at byte 255, beyond the first 150, so record 0 switches to fixed
  // records. The fourth record starts at 192 and finds that line feed at its column 63, which
  // switches back to lines.
  EXPECT_EQ(
      parseAll(store,
               fixed + fixed + fixed + padTo("", 62) + "\r\n" + "06-02-88\n",
               &notices),
      "64 64 64 64 9 ");
  // The switch is announced once, by the record that makes it. The two fixed records after it and
  // the switch back print nothing.
  EXPECT_EQ(notices,
            "\nZOLVEN: (line 0) Processing PC-board version 10 format:\n");
  EXPECT_EQ(store.recordLayout, RecordLayout::LineRecords);
  EXPECT_EQ(store.transfers.downloadsSuccessful, 3u);
  // Row 0 counts downloads, and the letter's distance from "A" is the column.
  EXPECT_EQ(store.protocols[0]['X' - 'A'], 3u);
}

// Every prefix of a good record, in a buffer of exactly that size: the
// sanitizer sees any read past the data, and the counts follow the cut.
TEST(CallerLog, EveryPrefixOfAGoodRecord) {
  const std::string download =
      transfer("(D)", "REPORT.ZIP Completed using X") + "\r\n";  // X at 37
  // The record is 40 bytes long. All prefixes but the last lack the line feed, and each must still
  // be taken as one record of its full length.
  for (size_t n = 1; n <= download.size(); ++n) {
    SCOPED_TRACE(n);
    TallyStore store;
    EXPECT_EQ(parseAll(store, download.substr(0, n)), std::to_string(n) + " ");
    // The closing bracket is at column 8, so the transfer counts from nine bytes on, before any of
    // the name is there.
    EXPECT_EQ(store.transfers.downloadsAttempted, n >= 9 ? 1u : 0u);
    // Success starts at the same length, because any result text other than "Aborted", even an
    // empty one, counts as a success.
    EXPECT_EQ(store.transfers.downloadsSuccessful, n >= 9 ? 1u : 0u);
    // The letter X is byte 38 of the record, at index 37. One byte less and the download counts
    // without a protocol.
    EXPECT_EQ(store.protocols[0]['X' - 'A'], n >= 38 ? 1u : 0u);
  }
  // One text for each way a record can be measured: short lines, a 64-byte line, blocks without
  // line ends, an overlong line and 200 bytes without a line feed. Their tallies are not compared
  // here, just the bounds of the first record.
  const std::string others[] = {
      "18:42  06-02-88 call\r\n",
      "06-02-88 day\r\n",
      padTo(transfer("(D)", "A.ZIP Completed using X"), 62) + "\r\n",
      block(transfer("(D)", "SUMMARY1.ARC Aborted")) + block("x"),
      padTo(transfer("(D)", "A.ZIP Completed using X"), 100) + "\n",
      padTo("", 200),
  };
  for (const std::string& record : others) {
    for (size_t n = 1; n <= record.size(); ++n) {
      SCOPED_TRACE(record.substr(0, 20) + " " + std::to_string(n));
      // Each prefix runs in both layouts, because they look at different columns for the line end
      // and a short prefix may lack those columns in either.
      for (const RecordLayout layout :
           {RecordLayout::LineRecords, RecordLayout::FixedRecords}) {
        TallyStore store;
        store.recordLayout = layout;
        FileReading reading = beginFileReading(store);
        // Takes the notices some of these prefixes cause, and is dropped unread.
        std::FILE* console = std::tmpfile();
        // Made anew for each run, as the parser may have written zeros into the last one.
        const auto buffer = std::make_unique<unsigned char[]>(n);
        std::memcpy(buffer.get(), record.data(), n);
        const RecordResult result = parseCallerRecord(
            buffer.get(), static_cast<int64_t>(n), 0, store, reading, console);
        std::fclose(console);
        EXPECT_GE(result.consumed, 1);
        // The limit is 64 here and not 65, since none of these texts has the CR CR LF that makes
        // the longer record.
        EXPECT_LE(result.consumed,
                  std::min<int64_t>(64, static_cast<int64_t>(n)));
      }
    }
  }
}

// Arbitrary bytes rich in the ones the parser looks for: every record stays
// within its data and writes nothing past itself.
TEST(CallerLog, ArbitraryBytesStayInsideTheirRecords) {
  // Line ends, both kinds of brackets, the marker letters, the two bytes that decide the kind of
  // line, and a zero, a control and a high byte that can follow a line feed. Purely random bytes
  // would seldom form any of these sequences.
  const unsigned char alphabet[] = {'\n', '\r', ' ', '(', ')', '[', ']',  'D',
                                    'U',  ':',  '-', 'A', 'Z', 0,   0x80, 0x1a};
  // A fixed seed gives the same bytes in every run, so a failing round can be repeated.
  std::mt19937 random(20250101);
  std::FILE* console = std::tmpfile();
  for (int round = 0; round < 400; ++round) {
    // From 1 to 400 bytes, which covers data shorter than a record and data on either side of the
    // 150-byte limit.
    const size_t size = 1 + random() % 400;
    std::string bytes(size, '\0');
    for (char& c : bytes) {
      // About one byte in three comes from the alphabet and the others are small letters, so line
      // ends are mixed with stretches of plain text.
      c = static_cast<char>(random() % 3 == 0
                                ? alphabet[random() % sizeof alphabet]
                                : 'a' + random() % 26);
    }
    // Each round starts from line records, and within the round the store carries any switch of
    // layout on to later records.
    TallyStore store;
    FileReading reading = beginFileReading(store);
    const auto buffer = std::make_unique<unsigned char[]>(size);
    std::memcpy(buffer.get(), bytes.data(), size);
    int64_t at = 0;
    const int64_t total = static_cast<int64_t>(size);
    while (at < total) {
      const RecordResult result = parseCallerRecord(
          buffer.get() + at, total - at, 0, store, reading, console);
      // An assertion that ends the test, since going on with a length of zero would keep the loop
      // at the same place.
      ASSERT_GE(result.consumed, 1);
      // Checked before `at` moves. A length beyond the data would make total - at negative, and as
      // a size for the comparison below that would be enormous.
      ASSERT_LE(result.consumed, std::min<int64_t>(64, total - at));
      at += result.consumed;
      // `at` already stands behind the record just parsed, so this compares the untouched rest
      // with what was generated. It has to happen after each record, because later records write
      // zeros of their own and would hide where a stray write came from. After the last record the
      // rest is empty and compares equal.
      ASSERT_EQ(std::memcmp(buffer.get() + at, bytes.data() + at,
                            static_cast<size_t>(total - at)),
                0);
    }
  }
  std::fclose(console);
}

}  // namespace
}  // namespace zolven
