// Run control through the real binary, for set-ups that a golden case cannot
// hold: links between the files of a run, file modes, standard input from a
// pipe, a full standard output.
#include "run/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>

#include "platform/report_files.h"
#include "run/command_line.h"
#include "run/report_pair.h"
#include "run_binary.h"
#include "test_support.h"

namespace zolven::testing_support {
namespace {

// All that a run refused before reading writes: the startup line and the
// refusal.
std::string refusal(const std::string& name) {
  return "\nZOLVEN 2.4 - 10/19/87  - Popular File & Stats. Report - A Corvane "
         "BBS Utility\nZOLVEN: can't write to " +
         name + "\n";
}

TEST(RunControl, GraphicFileThatIsTheReportIsRefused) {
  // REPORTG a link to REPORT: the graphic report may not go into REPORT,
  // only for the plain report to be written over it in a run that exits 0.
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    const TempDir scratch;
    const std::filesystem::path dir = scratch.path();
    writeFile((dir / "LOG").string(), "10-01-87 a day\r\n");
    writeFile((dir / "REPORT").string(), "old report\r\n");
    if (symbolic) {
      std::filesystem::create_symlink("REPORT", dir / "REPORTG");
    } else {
      std::filesystem::create_hard_link(dir / "REPORT", dir / "REPORTG");
    }
    RunSetup setup;
    setup.arguments = {(dir / "LOG").string(), (dir / "REPORT").string(), "/G"};
    const RunResult result = runBinary(setup);
    // Refused before the log is read, and the report is left as it was,
    // not emptied.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, refusal((dir / "REPORTG").string()));
    EXPECT_EQ(readFile((dir / "LOG").string()), "10-01-87 a day\r\n");
    EXPECT_EQ(readFile((dir / "REPORT").string()), "old report\r\n");
  }
}

// A report replaces its file through the name's links and keeps the old
// report's permission bits; a new one gets those of any new file. A hard
// link is a name of its own: the other names keep the old report.
TEST(RunControl, ReplacedReportKeepsItsModeAndLinks) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    const char* setUp;   // shell commands in the directory, REPORT named
    const char* report;  // the file that must hold the new report
    const char* kept;    // a file that must still hold "old", or ""
    mode_t mode;         // the new report's permission bits; 0: umask's
  };
  const Case cases[] = {
      {"new report", "", "REPORT", "", 0},
      {"mode kept", "echo old >REPORT; chmod 640 REPORT", "REPORT", "", 0640},
      {"symbolic link followed",
       "mkdir sub; echo old >sub/REAL; chmod 604 sub/REAL;"
       "ln -s sub/REAL REPORT",
       "sub/REAL", "", 0604},
      {"dangling link followed", "mkdir sub; ln -s sub/NEW REPORT", "sub/NEW",
       "", 0},
      {"hard link left", "echo old >REPORT; ln REPORT OTHER", "REPORT", "OTHER",
       0644},
  };
  const mode_t mask = ::umask(022);
  ::umask(mask);
  forEachRow(cases, [&](const Case& c) {
    const TempDir scratch;
    const fs::path dir = scratch.path();
    writeFile((dir / "LOG").string(), "10-01-87 (18:02) DAVE MILLER\r\n");
    const std::string setUp = "cd '" + dir.string() + "' && umask 022 && " +
                              (*c.setUp != '\0' ? c.setUp : "true");
    ASSERT_EQ(std::system(setUp.c_str()), 0);
    RunSetup setup;
    setup.arguments = {(dir / "LOG").string(), (dir / "REPORT").string()};
    const RunResult result = runBinary(setup);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string report = readFile((dir / c.report).string());
    EXPECT_EQ(report.substr(0, 2), "\r\n") << report;
    EXPECT_GT(report.size(), 100u);
    struct stat info;
    ASSERT_EQ(::stat((dir / c.report).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode != 0 ? c.mode : (0666 & ~mask));
    if (*c.kept != '\0') {
      EXPECT_EQ(readFile((dir / c.kept).string()), "old\n");
    }
    EXPECT_EQ(fs::is_symlink(dir / "REPORT"),
              std::string(c.report) != "REPORT");
    // Nothing else is left in the directory.
    size_t entries = 0;
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
      entries += item.is_regular_file() && !item.is_symlink();
    }
    EXPECT_EQ(entries, *c.kept != '\0' ? 3u : 2u);
  });
}

// A report, or a graphic report, that may not be written is refused before
// reading, and is never replaced behind the user's back (as the directory
// would allow). Root may write any file: the faulty file system of
// robustness_test.cc covers this for root.
TEST(RunControl, ReadOnlyReportIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  struct Case {
    const char* name;
    const char* readOnly;  // the report that may not be written
    bool graphic;          // with /G
  };
  const Case cases[] = {{"report", "REPORT", false},
                        {"graphic report", "REPORTG", true}};
  forEachRow(cases, [](const Case& c) {
    const TempDir scratch;
    const std::filesystem::path dir = scratch.path();
    writeFile((dir / "LOG").string(), "10-01-87 (18:02) DAVE MILLER\r\n");
    writeFile((dir / c.readOnly).string(), "old\n");
    ::chmod((dir / c.readOnly).c_str(), 0444);
    RunSetup setup;
    setup.arguments = {(dir / "LOG").string(), (dir / "REPORT").string()};
    if (c.graphic) setup.arguments.push_back("/G");
    const RunResult result = runBinary(setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, refusal((dir / c.readOnly).string()));
    EXPECT_EQ(readFile((dir / c.readOnly).string()), "old\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              2);
  });
}

// A caller log of `calls` calls in 64-byte lines, each call a date line and
// one download of GAMES.ZIP.
std::string callerLog(int calls) {
  const std::string date = "10-01-87 (18:02) A CALLER";
  const std::string download = "      (D) GAMES.ZIP Completed using Z";
  std::string log;
  for (int k = 0; k < calls; ++k) {
    log += date + std::string(62 - date.size(), ' ') + "\r\n";
    log += download + std::string(62 - download.size(), ' ') + "\r\n";
  }
  return log;
}

// From a pipe "-" reads to the end, showing 100% alone, as for any input of
// unknown length; the log is longer than the window, so a file would show
// percentages on the way.
TEST(RunControl, StandardInputFromAPipe) {
  RunSetup setup;
  setup.arguments = {"-", "/J"};
  setup.standardInput = callerLog(300);
  setup.stdinPipe = true;
  const RunResult result = runBinary(setup);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.err.find("-: Percentage of file processed -------------->\n"
                            "100%\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.out.find("{\"name\": \"GAMES.ZIP\", \"count\": 300}"),
            std::string::npos)
      << result.out;
}

// A file whose length reads as 0 though it has content is read to its end,
// as the same bytes through a pipe are.
TEST(RunControl, FileOfLengthZeroWithContentIsReadLikeAPipe) {
  const char* const file = "/proc/filesystems";
  const std::string bytes = readFile(file);
  if (bytes.empty()) GTEST_SKIP() << file << " cannot be read";
  RunSetup fromFile;
  fromFile.arguments = {file, "/D", "/J"};
  RunSetup fromPipe;
  fromPipe.arguments = {"-", "/D", "/J"};
  fromPipe.standardInput = bytes;
  fromPipe.stdinPipe = true;
  const RunResult read = runBinary(fromFile);
  const RunResult piped = runBinary(fromPipe);
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.out, piped.out);
  EXPECT_EQ(read.out.find("\"total\": 0,"), std::string::npos) << read.out;
  EXPECT_NE(read.err.find(std::string(file) +
                          ": Percentage of file processed -------------->\n"
                          "100%\n"),
            std::string::npos)
      << read.err;
}

// The usage text and the version are output like a report: a full
// standard output fails the run.
TEST(RunControl, HelpAndVersionToAFullStandardOutputFail) {
  struct Case {
    const char* name;  // the request
  };
  const Case cases[] = {{"--help"}, {"--version"}, {"/?"}, {"/help"}};
  forEachRow(cases, [](const Case& c) {
    RunSetup setup;
    setup.arguments = {c.name};
    setup.standardOutput = "/dev/full";
    const RunResult result = runBinary(setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ZOLVEN: can't write to standard output\n");
  });
}

// "Today" is the local calendar date as the run starts: the same moment is
// the 15th in UTC and still the 14th five hours west of it.
TEST(RunControl, TodayIsTheLocalDate) {
  if (std::getenv("ZOLVEN_LAUNCHER")) GTEST_SKIP() << "needs faketime";
  if (!fakeTimeAvailable()) {
    const char* const ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "faketime is not installed";
    GTEST_SKIP() << "needs faketime";
  }
  struct Case {
    const char* name;  // the time zone
    const char* day;   // the date text of the one call counted
  };
  const Case cases[] = {{"UTC0", "01-15-27"}, {"EST5", "01-14-27"}};
  std::string log;
  for (const char* line :
       {"01-14-27 (21:30) AL WEST (CHICAGO, IL)", "      (D) WEST.ZIP Aborted",
        "01-15-27 (01:30) BEA EAST (LONDON)", "      (D) EAST.ZIP Aborted"}) {
    log +=
        std::string(line) + std::string(62 - std::strlen(line), ' ') + "\r\n";
  }
  forEachRow(cases, [&](const Case& c) {
    RunSetup setup;
    setup.files["CALLER"] = log;
    setup.arguments = {"CALLER", "/Ftoday", "/Ttoday"};
    setup.fakeTime = "@1799978400";  // 2027-01-15 02:00:00 UTC
    setup.timeZone = c.name;
    const RunResult result = runBinary(setup);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find(std::string("Statistics from ") + c.day + " to " +
                              c.day),
              std::string::npos)
        << result.out;
  });
}

// A run whose messages cannot be written fails, though its report is
// complete: the writes to standard error are checked at the end, when it is
// closed. A run that has nothing to say (--version) is not failed by it.
TEST(RunControl, FullStandardErrorFailsTheRun) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
  };
  const Case cases[] = {
      {"report to a file", {"LOG", "REPORT"}, 1},
      {"report to standard output", {"LOG"}, 1},
      {"version", {"--version"}, 0},
  };
  forEachRow(cases, [](const Case& c) {
    RunSetup setup;
    setup.arguments = c.arguments;
    setup.files["LOG"] = callerLog(1);
    setup.streams = "2>/dev/full";
    const RunResult result = runBinary(setup);
    EXPECT_EQ(result.status, c.status);
    if (c.arguments.size() == 2) {
      EXPECT_NE(result.files.at("REPORT").find("GAMES.ZIP"), std::string::npos);
    } else {
      EXPECT_FALSE(result.out.empty());
    }
  });
}

// A report named /dev/stdout goes through standard output, also where that
// is a pipe (the name's link then leads to no file).
TEST(RunControl, AReportNamedStandardOutputIntoAPipe) {
  const TempDir dir;
  writeFile(dir.file("LOG"), "10-01-87 (18:02) A CALLER\r\n");
  writeFile(dir.file("run.sh"),
            "cd \"$(dirname \"$0\")\" && \"$1\" LOG /dev/stdout 2>/dev/null "
            "| cat >OUT\nexit ${PIPESTATUS[0]}\n");
  const std::string command =
      "bash '" + dir.file("run.sh") + "' '" + zolvenBinary() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  const std::string out = readFile(dir.file("OUT"));
  EXPECT_NE(out.find("Popular File and Statistics Report"), std::string::npos)
      << out;
}

// A drive whose names match in either case and whose driver gives each
// spelling of a name its own file number, as a FAT driver may: the checks
// of the report's names see it only through the file system's seam.
class FoldingNames : public ReportFileSystem {
 public:
  FoldingNames(const std::string& existing, bool folds) : folds_(folds) {
    files_.insert(key(existing));
  }

  std::optional<FileIdentity> identity(const std::string& name) override {
    if (!exists(name)) return std::nullopt;
    return FileIdentity{1, std::hash<std::string>()(name)};
  }
  bool sameEntry(const std::string& first, const std::string& second) override {
    return key(first) == key(second);
  }
  bool isEntryOf(const std::string& entry, const std::string& name) override {
    return key(entry) == key(name);
  }
  bool exists(const std::string& name) override {
    return files_.count(key(name)) != 0;
  }

 private:
  std::string key(const std::string& name) const {
    std::string folded = name;
    if (folds_) {
      for (char& c : folded) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
    }
    return folded;
  }
  bool folds_;
  std::set<std::string> files_;  // the names of the files there, as keys
};

// Names that differ from an input's only in case are that input where the
// names fold: the report, the graphic report, a series member, the lock.
TEST(RunControl, NamesInAnotherCaseAreTheInputWhereNamesFold) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;  // the names relative to the dir
    const char* input;                   // the file there, in its case
    const char* refused;                 // where the names fold
  };
  const Case cases[] = {
      {"the report", {"CALLER", "caller"}, "CALLER", "caller"},
      {"the graphic report", {"RG", "r", "/G"}, "RG", "rG"},
      {"a series member", {"LOG", "log2", "/N"}, "LOG2", "log2"},
      {"the lock", {"r.zolven-lock", "R"}, "r.zolven-lock", "R"},
  };
  forEachRow(cases, [](const Case& c) {
    for (const bool folds : {true, false}) {
      SCOPED_TRACE(folds ? "names fold" : "names exact");
      const TempDir dir;
      std::vector<std::string> arguments;
      for (const std::string& argument : c.arguments) {
        arguments.push_back(argument[0] == '/' ? argument : dir.file(argument));
      }
      const CommandLine line = parseCommandLine(arguments, std::nullopt);
      ASSERT_EQ(line.status, CommandLineStatus::Ok);
      FoldingNames names(dir.file(c.input), folds);
      ReportFiles reports;
      testing::internal::CaptureStderr();
      const std::optional<int> refused =
          openReport(line.options, reports, names);
      const std::string err = testing::internal::GetCapturedStderr();
      if (folds) {
        EXPECT_EQ(refused, std::optional<int>(1));
        const std::string tail = "can't write to " + dir.file(c.refused) + "\n";
        EXPECT_NE(err.find(tail), std::string::npos) << err;
      } else {
        EXPECT_EQ(refused, std::nullopt) << err;
      }
    }
  });
}

// A lock file that the system does not remove is named on standard error;
// the reports are written all the same, and a later run takes the empty
// file as its lock.
TEST(RunControl, ALockFileLeftBehindIsNamed) {
  struct StayingLock : ReportFileSystem {
    bool unlock(FileLock lock, const std::string& path) override {
      ReportFileSystem::unlock(lock, path);
      return false;
    }
  };
  const TempDir dir;
  writeFile(dir.file("LOG"),
            "10-01-87 (18:02) DAVE MILLER\r\n"
            "      (D) GAMES.ZIP Completed using Z\r\n");
  StayingLock files;
  testing::internal::CaptureStderr();
  const int status = runZolven({dir.file("LOG"), dir.file("R"), "/Q"}, files);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0) << err;
  EXPECT_EQ(err, "ZOLVEN: can't remove " + dir.file("R.zolven-lock") + "\n");
  EXPECT_TRUE(std::filesystem::exists(dir.file("R")));
}

}  // namespace
}  // namespace zolven::testing_support
