// The JSON report from tallies: the reference report of both input kinds,
// the date fields, the cut of the file list, and the text of a name byte
// by byte (code page 437 to UTF-8, JSON escapes).
#include "report/json_report.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "report/json_text.h"
#include "report_text_support.h"
#include "test_support.h"
#include "upload_test_support.h"

namespace zolven {
namespace {

class JsonReportTest : public ::testing::Test {
 protected:
  std::string report(int16_t minimumCount = 1) const {
    return report(ReportChoice{minimumCount});
  }

  std::string report(const ReportChoice& choice) const {
    return capturedReport(
        [&](ReportStream& stream) { writeJsonReport(stream, store_, choice); });
  }

  // The one line of the report that begins with `key` in quotes.
  std::string field(const std::string& key) const {
    const std::string all = report();
    const size_t at = all.find("  \"" + key + "\": ");
    EXPECT_NE(at, std::string::npos) << all;
    if (at == std::string::npos) return all;
    return all.substr(at, all.find('\n', at) - at);
  }

  TallyStore store_;
};

const char kExampleFiles[] =
    "  \"files\": [\n"
    "    {\"name\": \"GAMES.ZIP\", \"count\": 4},\n"
    "    {\"name\": \"UTIL.ARC\", \"count\": 2},\n"
    "    {\"name\": \"NEWS.TXT\", \"count\": 1},\n"
    "    {\"name\": \"TEXT.TXT\", \"count\": 1}\n"
    "  ],\n"
    "  \"uploadedFiles\": [],\n"
    "  \"callers\": null\n"
    "}\n";

TEST_F(JsonReportTest, ReferenceReportOfACallerLog) {
  setUpWorkedExample(store_, InputKind::CallerLog);
  EXPECT_EQ(report(),
            std::string("{\n"
                        "  \"input\": \"caller log\",\n"
                        "  \"board\": null,\n"
                        "  \"dates\": {\"first\": \"10-01-87\", \"last\": "
                        "\"10-15-87\"},\n"
                        "  \"period\": null,\n"
                        "  \"downloads\": {\"attempted\": 10, \"successful\": "
                        "8, \"protocols\": {\"X\": 5, \"Z\": 3}},\n"
                        "  \"uploads\": {\"attempted\": 2, \"successful\": 2, "
                        "\"protocols\": {\"Z\": 2}},\n"
                        "  \"distinctFiles\": 4,\n"
                        "  \"excludedFiles\": 0,\n"
                        "  \"minimumCount\": 1,\n"
                        "  \"listLength\": null,\n"
                        "  \"months\": [],\n") +
                kExampleFiles);
}

// A download list knows no dates and no uploads; its total is the count
// of its lines.
TEST_F(JsonReportTest, ReferenceReportOfADownloadList) {
  setUpWorkedExample(store_, InputKind::DownloadList);
  EXPECT_EQ(report(), std::string("{\n"
                                  "  \"input\": \"download list\",\n"
                                  "  \"board\": null,\n"
                                  "  \"dates\": null,\n"
                                  "  \"period\": null,\n"
                                  "  \"downloads\": {\"total\": 8, "
                                  "\"protocols\": {\"X\": 5, \"Z\": 3}},\n"
                                  "  \"uploads\": null,\n"
                                  "  \"distinctFiles\": 4,\n"
                                  "  \"excludedFiles\": 0,\n"
                                  "  \"minimumCount\": 1,\n"
                                  "  \"listLength\": null,\n"
                                  "  \"months\": [],\n") +
                          kExampleFiles);
}

TEST_F(JsonReportTest, NothingTalliedStillGivesEveryField) {
  EXPECT_EQ(report(),
            "{\n"
            "  \"input\": \"caller log\",\n"
            "  \"board\": null,\n"
            "  \"dates\": {\"first\": null, \"last\": null},\n"
            "  \"period\": null,\n"
            "  \"downloads\": {\"attempted\": 0, \"successful\": 0, "
            "\"protocols\": {}},\n"
            "  \"uploads\": {\"attempted\": 0, \"successful\": 0, "
            "\"protocols\": {}},\n"
            "  \"distinctFiles\": 0,\n"
            "  \"excludedFiles\": 0,\n"
            "  \"minimumCount\": 1,\n"
            "  \"listLength\": null,\n"
            "  \"months\": [],\n"
            "  \"files\": [],\n"
            "  \"uploadedFiles\": [],\n"
            "  \"callers\": null\n"
            "}\n");
}

// Each date as the plain report shows it: its bytes up to the first zero,
// null when it shows none (a time line cut short has an empty date text).
TEST_F(JsonReportTest, DatesAreTheirTextsOrNull) {
  struct Case {
    const char* first;
    const char* last;
    const char* expected;
  };
  const Case cases[] = {
      {"", "10-15-87", R"(  "dates": {"first": null, "last": "10-15-87"},)"},
      {"10-01-87", "", R"(  "dates": {"first": "10-01-87", "last": null},)"},
      {"1-2", "\"\\-\x1b",
       R"(  "dates": {"first": "1-2", "last": "\"\\-\u001b"},)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    setDateTexts(store_, c.first, c.last);
    EXPECT_EQ(field("dates"), c.expected);
  }
}

// The period as ISO dates, null for a side not given, with the transfers
// it could not place; null without a period.
TEST_F(JsonReportTest, PeriodGivesItsEndsAndTheUndatedTransfers) {
  struct Case {
    ReportPeriod period;
    uint64_t undated;
    const char* expected;
  };
  const Case cases[] = {
      {{}, 0, R"(  "period": null,)"},
      {{CalendarDate{1987, 10, 1}, std::nullopt},
       3,
       R"(  "period": {"from": "1987-10-01", "to": null, "undated": 3},)"},
      {{std::nullopt, CalendarDate{2000, 2, 29}},
       0,
       R"(  "period": {"from": null, "to": "2000-02-29", "undated": 0},)"},
      {{CalendarDate{1, 1, 1}, CalendarDate{9999, 12, 31}},
       UINT64_MAX,
       R"(  "period": {"from": "0001-01-01", "to": "9999-12-31", )"
       R"("undated": 18446744073709551615},)"},
  };
  for (const InputKind kind : {InputKind::CallerLog, InputKind::DownloadList}) {
    store_.input = kind;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.expected);
      store_.period = c.period;
      store_.undatedTransfers = c.undated;
      EXPECT_EQ(field("period"), c.expected);
    }
  }
}

// One month a line in calendar order, right before the files; a download
// list's month is its total.
TEST_F(JsonReportTest, MonthsOneALineBeforeTheFiles) {
  store_.months = monthsOf({{1987, 12, {5, 4, 2, 1}}, {1988, 1, {1, 0, 0, 0}}});
  const std::string caller = report();
  EXPECT_NE(
      caller.find("  \"months\": [\n"
                  R"(    {"month": "1987-12", "downloads": {"attempted": 5, )"
                  R"("successful": 4}, "uploads": {"attempted": 2, )"
                  R"("successful": 1}},)"
                  "\n"
                  R"(    {"month": "1988-01", "downloads": {"attempted": 1, )"
                  R"("successful": 0}, "uploads": {"attempted": 0, )"
                  R"("successful": 0}})"
                  "\n  ],\n  \"files\": [],\n"),
      std::string::npos)
      << caller;
  store_.input = InputKind::DownloadList;
  store_.months = monthsOf({{2079, 1, {7, 7, 0, 0}}});
  EXPECT_NE(
      report().find("  \"months\": [\n"
                    R"(    {"month": "2079-01", "downloads": {"total": 7}, )"
                    R"("uploads": null})"
                    "\n  ],\n"),
      std::string::npos);
}

// All 26 letters, and counts beyond 32 bits, as JSON integers.
TEST_F(JsonReportTest, ProtocolsInLetterOrderWithFullCounts) {
  for (int letter = 0; letter < kProtocolLetters; ++letter) {
    store_.protocols[0][letter] = static_cast<uint64_t>(letter + 1);
  }
  store_.protocols[1]['Q' - 'A'] = UINT64_MAX;
  store_.transfers = {UINT64_MAX, UINT64_MAX - 1, 1, 1};
  std::string letters;
  for (int letter = 0; letter < kProtocolLetters; ++letter) {
    if (letter > 0) letters += ", ";
    letters += std::string("\"") + static_cast<char>('A' + letter) +
               "\": " + std::to_string(letter + 1);
  }
  EXPECT_EQ(field("downloads"),
            "  \"downloads\": {\"attempted\": 18446744073709551615, "
            "\"successful\": 18446744073709551614, \"protocols\": {" +
                letters + "}},");
  EXPECT_EQ(field("uploads"),
            "  \"uploads\": {\"attempted\": 1, \"successful\": 1, "
            "\"protocols\": {\"Q\": 18446744073709551615}},");
}

// The list stops where the plain report's does: at the first file below
// the minimum count; a minimum of 0 or less lists files counted 0 too.
TEST_F(JsonReportTest, MinimumCountCutsTheFileList) {
  setUpWorkedExample(store_, InputKind::CallerLog);
  addCountedFiles(store_, {{"ZERO.ZIP", 0}});
  struct Case {
    int16_t minimumCount;
    const char* files;
  };
  const Case cases[] = {
      {5,
       "  \"minimumCount\": 5,\n  \"listLength\": null,\n  \"months\": [],\n"
       "  \"files\": [],\n"},
      {2,
       "  \"minimumCount\": 2,\n  \"listLength\": null,\n  \"months\": [],\n"
       "  \"files\": [\n"
       "    {\"name\": \"GAMES.ZIP\", \"count\": 4},\n"
       "    {\"name\": \"UTIL.ARC\", \"count\": 2}\n  ],\n"},
      {-32768,
       "  \"minimumCount\": -32768,\n  \"listLength\": null,\n"
       "  \"months\": [],\n  \"files\": [\n"
       "    {\"name\": \"GAMES.ZIP\", \"count\": 4},\n"
       "    {\"name\": \"UTIL.ARC\", \"count\": 2},\n"
       "    {\"name\": \"NEWS.TXT\", \"count\": 1},\n"
       "    {\"name\": \"TEXT.TXT\", \"count\": 1},\n"
       "    {\"name\": \"ZERO.ZIP\", \"count\": 0}\n  ],\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minimumCount);
    const std::string all = report(c.minimumCount);
    EXPECT_EQ(all.substr(all.find("  \"minimumCount\""),
                         all.find("  \"uploadedFiles\"") -
                             all.find("  \"minimumCount\"")),
              c.files);
    EXPECT_NE(all.find("  \"distinctFiles\": 5,\n"), std::string::npos);
  }
}

// The list length after the minimum count, null without one; the list
// keeps the whole group of the file in its place, and a minimum count cuts
// further only when it is stricter.
TEST_F(JsonReportTest, ListLengthFieldAndItsCut) {
  setUpWorkedExample(store_, InputKind::CallerLog);
  addCountedFiles(store_, {{"ZERO.ZIP", 0}});
  // The two numbers of the choice, not the choice itself: gcc 12 takes the
  // board name of a ReportChoice in an array made at once for read before
  // it is set (-Wmaybe-uninitialized, a false warning at -O2 and above).
  struct Lengths {
    int16_t minimumCount;
    uint32_t listLength;
  };
  struct Case {
    const char* name;
    Lengths choice;
    const char* fields;  // from "minimumCount" to "files" ...
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"tie at the cut stays",
       {1, 3},
       "  \"minimumCount\": 1,\n  \"listLength\": 3,\n",
       {"GAMES.ZIP", "UTIL.ARC", "NEWS.TXT", "TEXT.TXT"}},
      {"cut after a group",
       {1, 2},
       "  \"minimumCount\": 1,\n  \"listLength\": 2,\n",
       {"GAMES.ZIP", "UTIL.ARC"}},
      {"stricter minimum",
       {4, 3},
       "  \"minimumCount\": 4,\n  \"listLength\": 3,\n",
       {"GAMES.ZIP"}},
      {"looser minimum",
       {0, 2},
       "  \"minimumCount\": 0,\n  \"listLength\": 2,\n",
       {"GAMES.ZIP", "UTIL.ARC"}},
      {"largest length",
       {0, UINT32_MAX},
       "  \"minimumCount\": 0,\n  \"listLength\": 4294967295,\n",
       {"GAMES.ZIP", "UTIL.ARC", "NEWS.TXT", "TEXT.TXT", "ZERO.ZIP"}},
      {"no length",
       {1, 0},
       "  \"minimumCount\": 1,\n  \"listLength\": null,\n",
       {"GAMES.ZIP", "UTIL.ARC", "NEWS.TXT", "TEXT.TXT"}},
  };
  forEachRow(cases, [&](const Case& c) {
    ReportChoice choice;
    choice.minimumCount = c.choice.minimumCount;
    choice.listLength = c.choice.listLength;
    const std::string all = report(choice);
    EXPECT_NE(all.find(std::string("  \"distinctFiles\": 5,\n") +
                       "  \"excludedFiles\": 0,\n" + c.fields +
                       "  \"months\": [],\n"),
              std::string::npos)
        << all;
    std::vector<std::string> names;
    for (size_t at = all.find("{\"name\": \""); at != std::string::npos;
         at = all.find("{\"name\": \"", at + 1)) {
      const size_t from = at + 10;
      names.push_back(all.substr(from, all.find('"', from) - from));
    }
    EXPECT_EQ(names, c.files);
  });
}

// The uploaded files after the listed ones, one a line in the order first
// uploaded: the successful uploads of the name and the ISO date of the
// first, null when undated; [] without one. The file list's end gains the
// comma.
TEST_F(JsonReportTest, UploadedFilesOneALineAfterTheFiles) {
  struct Case {
    const char* name;
    std::vector<Upload> uploads;
    const char* expected;  // from the end of the file list
  };
  const CalendarDate first{1987, 10, 3};
  const CalendarDate later{1988, 2, 29};
  const Case cases[] = {
      {"none", {}, "  ],\n  \"uploadedFiles\": [],\n  \"callers\": null\n}\n"},
      {"a name uploaded twice",
       {{"NEW.ZIP", first}, {"OLD.ARC", std::nullopt}, {"NEW.ZIP", later}},
       "  ],\n  \"uploadedFiles\": [\n"
       R"(    {"name": "NEW.ZIP", "uploads": 2, "first": "1987-10-03"},)"
       "\n"
       R"(    {"name": "OLD.ARC", "uploads": 1, "first": null})"
       "\n  ],\n  \"callers\": null\n}\n"},
      {"first undated, then dated",
       {{"A", std::nullopt}, {"A", later}},
       "  ],\n  \"uploadedFiles\": [\n"
       R"(    {"name": "A", "uploads": 2, "first": null})"
       "\n  ],\n  \"callers\": null\n}\n"},
      {"long and hostile names",
       {{"THIRTEEN.ZIP1", CalendarDate{1, 1, 1}},
        {"\"\\\x1b[2J\xcd", CalendarDate{9999, 12, 31}}},
       "  ],\n  \"uploadedFiles\": [\n"
       R"(    {"name": "THIRTEEN.ZIP1", "uploads": 1, "first": "0001-01-01"},)"
       "\n"
       R"(    {"name": "\"\\\u001b[2J)"
       "\xE2\x95\x90"
       R"(", "uploads": 1, "first": "9999-12-31"})"
       "\n  ],\n  \"callers\": null\n}\n"},
  };
  forEachRow(cases, [&](const Case& c) {
    store_ = TallyStore();
    setUpWorkedExample(store_, InputKind::CallerLog);
    addUploads(store_.uploads, c.uploads);
    const std::string all = report();
    const std::string lastFile = "    {\"name\": \"TEXT.TXT\", \"count\": 1}\n";
    const size_t at = all.find(lastFile);
    ASSERT_NE(at, std::string::npos) << all;
    EXPECT_EQ(all.substr(at + lastFile.size()), c.expected);
  });
  // With no file listed the empty list gains the comma.
  store_ = TallyStore();
  addUploads(store_.uploads, {{"NEW.ZIP", first}});
  const std::string all = report();
  EXPECT_EQ(all.substr(all.find("  \"files\"")),
            "  \"files\": [],\n  \"uploadedFiles\": [\n"
            R"(    {"name": "NEW.ZIP", "uploads": 1, "first": "1987-10-03"})"
            "\n  ],\n  \"callers\": null\n}\n");
}

// An uploaded name is written by the rule of a listed file's name, the
// JSON string of its code page 437 bytes, for every byte.
TEST_F(JsonReportTest, UploadedNamesAreEscapedAsListedNames) {
  std::vector<Upload> uploads;
  std::vector<CountedFile> files;
  // A name never holds a zero byte: the parsers end it there.
  for (int byte = 1; byte < 256; ++byte) {
    const std::string name{'N', static_cast<char>(byte)};
    uploads.push_back({name, std::nullopt});
    files.push_back({name, 1});
  }
  uploads.push_back({std::string(3000, '\x01'), std::nullopt});
  files.push_back({std::string(3000, '\x01'), 1});
  addCountedFiles(store_, files);
  addUploads(store_.uploads, uploads);
  const std::string all = report();
  for (const Upload& upload : uploads) {
    std::string name;
    appendJsonString(name,
                     reinterpret_cast<const unsigned char*>(upload.name.data()),
                     upload.name.size());
    EXPECT_NE(all.find("    {\"name\": " + name + ", \"count\": 1}"),
              std::string::npos);
    EXPECT_NE(all.find("    {\"name\": " + name +
                       ", \"uploads\": 1, \"first\": null}"),
              std::string::npos);
  }
}

TEST(JsonString, CodePage437BytesBecomeUtf8AndControlsEscapes) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"plain", "GAMES.ZIP", R"("GAMES.ZIP")"},
      {"empty", "", R"("")"},
      {"quote and backslash", "A\"B\\C", R"("A\"B\\C")"},
      {"solidus stays", "A/B", R"("A/B")"},
      {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"other controls", std::string("\x01\x1b\x1f", 3),
       R"("\u0001\u001b\u001f")"},
      {"zero byte", std::string("\0", 1), R"("\u0000")"},
      {"delete", "\x7f", R"("\u007f")"},
      {"last ASCII", "~", R"("~")"},
      {"first of the upper half", "\x80", "\"\xC3\x87\""},  // Ç
      {"peseta", "\x9e", "\"\xE2\x82\xA7\""},               // ₧
      {"shade", "\xb0", "\"\xE2\x96\x91\""},                // ░
      {"double horizontal", "\xcd", "\"\xE2\x95\x90\""},    // ═
      {"sharp s", "\xe1", "\"\xC3\x9F\""},                  // ß
      {"square root", "\xfb", "\"\xE2\x88\x9A\""},          // √
      {"no-break space", "\xff", "\"\xC2\xA0\""},
      {"an escape sequence", "\x1b[31mRED", R"("\u001b[31mRED")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "x";
    appendJsonString(out,
                     reinterpret_cast<const unsigned char*>(c.bytes.data()),
                     c.bytes.size());
    EXPECT_EQ(out, std::string("x") + c.expected);
  }
}

// Names of every length, among many files, come through whole in the file
// list: each of a run of bytes that grow sixfold as escapes, or two- and
// three-byte characters, wherever the document's buffer stands.
TEST_F(JsonReportTest, NamesOfAnyLengthAmongManyFiles) {
  struct Piece {
    char byte;
    const char* text;
  };
  const Piece pieces[] = {
      {'\x01', "\\u0001"}, {'"', "\\\""}, {'\xcd', "\xE2\x95\x90"}, {'A', "A"}};
  std::vector<CountedFile> files;
  std::string expected;
  int count = 10000;
  for (const size_t length :
       std::initializer_list<size_t>{0, 1, 511, 512, 513, 700, 5000, 20000}) {
    for (const Piece& piece : pieces) {
      // Counts fall, so the list keeps this order.
      files.push_back(
          {std::string(length, piece.byte) + std::to_string(count), count});
      std::string text;
      for (size_t i = 0; i < length; ++i) text += piece.text;
      expected += "    {\"name\": \"" + text + std::to_string(count) +
                  "\", \"count\": " + std::to_string(count) + "},\n";
      --count;
    }
  }
  expected.resize(expected.size() - 2);  // the last file has no comma
  addCountedFiles(store_, files);
  const std::string all = report();
  EXPECT_EQ(
      all.substr(all.find("  \"files\": [\n") + 13),
      expected + "\n  ],\n  \"uploadedFiles\": [],\n  \"callers\": null\n}\n");
}

// Every byte of the upper half is a character of its own: two or three
// bytes of UTF-8 that no other byte gives.
TEST(JsonString, UpperHalfIsOneToOne) {
  std::vector<std::string> seen;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const auto in = static_cast<unsigned char>(byte);
    std::string out;
    appendJsonString(out, &in, 1);
    ASSERT_GE(out.size(), 4u);
    ASSERT_LE(out.size(), 5u);
    for (const std::string& other : seen) EXPECT_NE(out, other) << byte;
    seen.push_back(out);
  }
}

}  // namespace
}  // namespace zolven
