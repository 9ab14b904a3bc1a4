// The lines that tell a log from a report, and the look at an existing
// report file: a log in its place is kept, any report of ours is not one.
#include "intake/log_lines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "run/kept_log.h"
#include "test_support.h"

namespace zolven {
namespace {

bool holds(const std::string& bytes) {
  return holdsLogLine(reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size());
}

// Each shape on both sides of every column it asks for, as a file's first
// line, after a line feed, and as its last bytes.
TEST(LogLines, EachShapeOnBothSidesOfItsColumns) {
  const struct {
    const char* name;
    std::string line;
    bool isLog;
  } rows[] = {
      {"download", "      (D) FOO.ZIP Completed using Z", true},
      {"upload", "      (U) FOO.ZIP Aborted", true},
      {"bracketed download", "      [D] FOO.ZIP", true},
      {"bracketed upload", "      [U] X", true},
      {"transfer line of ten bytes", "      (D) ", true},
      {"transfer line of nine bytes", "      (D)", false},
      {"no blank at column 9", "      (D)FOO.ZIP", false},
      {"a byte among the first six", "x     (D) FOO.ZIP", false},
      {"five blanks", "     (D) FOO.ZIP", false},
      {"seven blanks", "       (D) FOO.ZIP", false},
      {"mixed brackets", "      (D] FOO.ZIP", false},
      {"small letter", "      (d) FOO.ZIP", false},
      {"other letter", "      (X) FOO.ZIP", false},
      {"tab for a blank", "\t     (D) FOO.ZIP", false},
      {"logon", "06-02-88 (19:02) JOHN DOE", true},
      {"logon of 17 bytes", "06-02-88 (19:02) ", true},
      {"logon of 16 bytes", "06-02-88 (19:02)", false},
      {"logon with a slash", "06/02/88 (19:02) JOHN DOE", false},
      {"logon with a letter", "06-02-8x (19:02) JOHN DOE", false},
      {"logon time with a letter", "06-02-88 (19:0x) JOHN DOE", false},
      {"logon without the parenthesis", "06-02-88 19:02  JOHN DOE", false},
      {"logon without the blank after", "06-02-88 (19:02)JOHN DOE", false},
      {"a time line", "18:42  06-02-88 JOHN DOE", false},
      {"download summary", "(D),RAY COOK,09-06-1993,12:32,A.ZIP,Z,1,1877",
       true},
      {"upload summary", "(U),RAY COOK", true},
      {"summary of four bytes", "(D),", true},
      {"summary of three bytes", "(D)", false},
      {"summary with another letter", "(X),RAY COOK", false},
      {"summary with brackets", "[D],RAY COOK", false},
      {"summary after a blank", " (D),RAY COOK", false},
      {"a report's statistics", "   Download protocol: X(33.3%)  Z(66.7%)",
       false},
      {"a report's row", "   REPORT.ZIP     (D),A.ZIP", false},
  };
  forEachRow(rows, [](const auto& row) {
    EXPECT_EQ(holds(row.line), row.isLog) << "alone";
    EXPECT_EQ(holds(row.line + "\r\n"), row.isLog) << "with CR LF";
    EXPECT_EQ(holds("A REPORT\r\n\r\n" + row.line + "\r\nEND"), row.isLog)
        << "between other lines";
    EXPECT_EQ(holds("A REPORT\n" + row.line), row.isLog) << "as the last";
  });
  // A log of fixed 64-byte records, with no line feed: each record is a
  // line, so a transfer record anywhere in it tells the log.
  const std::string timeRecord =
      "18:42  06-02-88 JOHN DOE (ANYTOWN, ST)" + std::string(26, ' ');
  const std::string transferRecord =
      "      (D) AB Completed using X" + std::string(34, ' ');
  ASSERT_EQ(timeRecord.size(), 64u);
  ASSERT_EQ(transferRecord.size(), 64u);
  EXPECT_TRUE(holds(timeRecord + transferRecord));
  EXPECT_TRUE(holds(timeRecord + timeRecord + transferRecord.substr(0, 10)));
  EXPECT_FALSE(holds(timeRecord + timeRecord));
  EXPECT_FALSE(holds(timeRecord + " " + transferRecord));  // off its column
  // With a line feed anywhere the bytes are lines, as a report's are.
  EXPECT_FALSE(holds(timeRecord + transferRecord.substr(0, 63) + "\n"));
  EXPECT_FALSE(holds(""));
  EXPECT_FALSE(holds("\n\n\r\n"));
  // A line is the bytes up to a line feed: a CR ends none.
  EXPECT_FALSE(holds("A REPORT\r      (D) FOO.ZIP"));
}

// Every report and every other output of the golden cases, of every kind
// (plain, graphic, JSON, web page, help), holds no log line: none of ours
// is ever taken for a log.
TEST(LogLines, NoOutputOfOursIsALog) {
  namespace fs = std::filesystem;
  int outputs = 0;
  for (const auto& item : fs::recursive_directory_iterator(ZOLVEN_CASES_DIR)) {
    const fs::path& path = item.path();
    const bool output = path.filename() == "expected.out" ||
                        path.parent_path().filename() == "expected";
    if (!item.is_regular_file() || !output) continue;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)),
                            std::istreambuf_iterator<char>());
    // A file a case leaves as it was (a link to an input) is an input.
    bool input = false;
    for (const auto& file :
         fs::directory_iterator(path.parent_path().parent_path())) {
      if (file.is_regular_file() && fs::file_size(file) == bytes.size()) {
        std::ifstream other(file.path(), std::ios::binary);
        input = input || std::string((std::istreambuf_iterator<char>(other)),
                                     std::istreambuf_iterator<char>()) == bytes;
      }
    }
    if (input && path.filename() != "expected.out") continue;
    EXPECT_FALSE(holds(bytes)) << path;
    ++outputs;
  }
  EXPECT_GT(outputs, 0);
}

// The look at the report file itself: only a regular file, its links
// followed, and only its first 64 KiB.
TEST(KeptLog, LooksAtTheFirst64KiBOfARegularFile) {
  TempDir dir;
  const auto write = [&dir](const std::string& name, const std::string& bytes) {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
    return dir.file(name);
  };
  const std::string transfer = "      (D) ";
  const std::string filler(kLookedAtBytes - transfer.size() - 1, 'x');
  const struct {
    const char* name;
    std::string path;
    bool kept;
  } rows[] = {
      {"a log", write("LOG", "06-02-88 (19:02) A\r\n"), true},
      {"a report", write("REPORT", "   FOO.ZIP\r\n"), false},
      {"an empty file", write("EMPTY", ""), false},
      {"a transfer line ending at the 65,536th byte",
       write("EDGE", filler + "\n" + transfer), true},
      {"a transfer line cut by the 65,536th byte",
       write("PAST", filler + "x\n" + transfer), false},
      {"a missing file", dir.file("MISSING"), false},
      {"a directory", dir.path(), false},
  };
  ASSERT_EQ(::symlink("LOG", dir.file("LINK").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.file("FIFO").c_str(), 0600), 0);
  forEachRow(rows, [](const auto& row) {
    testing::internal::CaptureStderr();
    const std::optional<int> status = keepLogInPlace(row.path, row.path);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status.has_value(), row.kept);
    if (row.kept) {
      EXPECT_EQ(*status, 1);
      EXPECT_EQ(said, "ZOLVEN: " + row.path +
                          " holds a log, not a report: not replaced\n");
    } else {
      EXPECT_EQ(said, "");
    }
  });
  EXPECT_EQ(keepLogInPlace("LINK", dir.file("LINK")), std::optional<int>(1))
      << "a link to a log";
  // A FIFO is no regular file, and is never waited for.
  EXPECT_EQ(keepLogInPlace("FIFO", dir.file("FIFO")), std::nullopt);
}

}  // namespace
}  // namespace zolven
