// The pair's lock through real processes: a name changed while a run waits
// for another run's lock, files planted in the lock files' names, and a
// graphic report another user owns in a sticky directory.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "run_binary.h"
#include "test_support.h"

namespace zolven::testing_support {
namespace {
namespace fs = std::filesystem;

constexpr char kStartup[] =
    "\nZOLVEN 2.4 - 10/19/87  - Popular File & Stats. Report - A Corvane BBS "
    "Utility\n";

const std::string kLog =
    "10-01-87 (18:02) DAVE MILLER\r\n      (D) GAMES.ZIP Completed using Z\r\n";

// Shell commands, run before the run, that have something hold the lock
// file LOCK until the run says it waits for it, then run CHANGE and let go;
// they return once the lock is held. The holder is `flock` or a real run
// of the binary writing the same report, which reads a FIFO and is ended
// by a signal once CHANGE is done (so that it replaces nothing itself).
// The run's standard error is ../stderr (run_binary.cc); the holder gives
// up waiting after ten seconds.
std::string holdTheLock(const std::string& lock, const std::string& report,
                        const std::string& change, bool realRun) {
  std::string script =
      "cat >../change.sh <<'END'\n"
      "n=0\n"
      "until grep -q 'waiting for another run' ../stderr 2>/dev/null; do\n"
      "  n=$((n+1)); [ $n -lt 1000 ] || break; sleep 0.01\n"
      "done\n" +
      change + "\nEND\n";
  if (realRun) {
    script += "mkfifo ../fifo\n\"" + std::string(zolvenBinary()) +
              "\" ../fifo " + report +
              " >/dev/null 2>&1 &\n"
              "first=$!\n"
              "(sh ../change.sh; kill $first) >/dev/null 2>&1 &\n";
  } else {
    script += ": >" + lock + "\nflock " + lock +
              " sh ../change.sh >/dev/null 2>&1 &\n";
  }
  return script + "n=0\nwhile flock -n " + lock +
         " true 2>/dev/null; do\n"
         "  n=$((n+1)); [ $n -lt 1000 ] || exit 1; sleep 0.01\n"
         "done\n";
}

// A run that waits for another run's lock looks at its names when it has
// the lock: a report name made a link to an input, to a series member not
// there yet, or the graphic report's made a link to the report, meanwhile,
// is refused, and the input is left as it was.
void checkNamesChangedWhileWaiting(bool realRun) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* change;   // shell commands while the run waits
    const char* refused;  // the name refused
  };
  const Case cases[] = {
      {"report made a link to the log", {"LOG", "R"}, "rm R; ln -s LOG R", "R"},
      {"report made a link to the log, /G",
       {"LOG", "R", "/G"},
       "rm R; ln -s LOG R",
       "R"},
      {"graphic report made a link to the log",
       {"LOG", "R", "/G"},
       "ln -s LOG RG",
       "RG"},
      {"graphic report made a link to the report",
       {"LOG", "R", "/G"},
       "ln -s R RG",
       "RG"},
      {"report made a link to a series member",
       {"C", "R", "/N"},
       "rm R; ln -s C1 R",
       "R"},
      {"report made a link to a series member not there yet",
       {"C", "R", "/N"},
       "rm R; ln -s C5 R",
       "R"},
  };
  forEachRow(cases, [&](const Case& c) {
    RunSetup setup;
    setup.arguments = c.arguments;
    setup.files = {{"LOG", kLog}, {"C1", kLog}, {"R", "OLDR"}};
    setup.setupScript = holdTheLock("R.zolven-lock", "R", c.change, realRun);
    const RunResult result = runBinary(setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, std::string(kStartup) +
                              "ZOLVEN: waiting for another run writing R\n"
                              "ZOLVEN: can't write to " +
                              c.refused + "\n");
    EXPECT_EQ(result.files.at("LOG"), kLog);
    EXPECT_EQ(result.files.at("C1"), kLog);
    EXPECT_EQ(result.files.count("C5"), 0u);
    for (const auto& [name, bytes] : result.files) {
      EXPECT_EQ(name.find(".zolven-"), name.find(".zolven-lock")) << name;
    }
  });
}

TEST(ReportLock, NamesChangedWhileFlockHoldsTheLockAreChecked) {
  if (std::getenv("ZOLVEN_LAUNCHER")) GTEST_SKIP() << "runs under a launcher";
  checkNamesChangedWhileWaiting(false);
}

TEST(ReportLock, NamesChangedWhileAnotherRunHoldsTheLockAreChecked) {
  if (std::getenv("ZOLVEN_LAUNCHER")) GTEST_SKIP() << "runs under a launcher";
  checkNamesChangedWhileWaiting(true);
}

// Files planted in the names of the lock files (with content, or a link,
// to a file or to nowhere) do not let a run go on unlocked: it is refused
// with a message that names the planted file, which is left as it was, and
// so are the reports. The graphic report's lock name counts where the
// report itself is written directly (standard output); otherwise the
// report's lock covers the pair.
TEST(ReportLock, PlantedLockFilesRefuseTheRun) {
  struct Case {
    const char* name;
    const char* plant;  // shell commands before the run
    std::vector<std::string> arguments;
    const char* refused;  // the report named, or "" for a run that succeeds
  };
  const Case cases[] = {
      {"content in the report's",
       "echo mine >R.zolven-lock",
       {"LOG", "R", "/G"},
       "R"},
      {"a link in the report's",
       "ln -s LOG R.zolven-lock",
       {"LOG", "R", "/G"},
       "R"},
      {"a link to nowhere in the report's",
       "ln -s NOWHERE R.zolven-lock",
       {"LOG", "R", "/G"},
       "R"},
      {"content in both",
       "echo mine >R.zolven-lock; echo mine >RG.zolven-lock",
       {"LOG", "R", "/G"},
       "R"},
      {"links in both",
       "ln -s LOG R.zolven-lock; ln -s LOG RG.zolven-lock",
       {"LOG", "R", "/G"},
       "R"},
      {"content in the graphic report's, the report written directly",
       "echo mine >OUTG.zolven-lock",
       {"LOG", "OUT", "/G"},
       "OUTG"},
      {"a link in the graphic report's, the report written directly",
       "ln -s NOWHERE OUTG.zolven-lock",
       {"LOG", "OUT", "/G"},
       "OUTG"},
      {"content in the graphic report's alone",
       "echo mine >RG.zolven-lock",
       {"LOG", "R", "/G"},
       ""},
  };
  forEachRow(cases, [](const Case& c) {
    const TempDir scratch;
    const std::string dir = scratch.path();
    writeFile(dir + "/LOG", kLog);
    writeFile(dir + "/R", "old report\r\n");
    writeFile(dir + "/RG", "old graphic\r\n");
    writeFile(dir + "/OUTG", "old graphic\r\n");
    RunSetup setup;
    setup.setupScript = std::string("cd ") + dir + "; " + c.plant;
    for (const std::string& argument : c.arguments) {
      setup.arguments.push_back(argument[0] == '/' ? argument
                                                   : dir + "/" + argument);
    }
    // OUT is standard output itself: the report goes through it.
    setup.standardOutput = dir + "/OUT";
    const std::map<std::string, std::string> before = {
        {"R", "old report\r\n"},
        {"RG", "old graphic\r\n"},
        {"OUTG", "old graphic\r\n"}};
    const RunResult result = runBinary(setup);
    const auto planted = [&](const std::string& name) {
      const fs::path path = dir + "/" + name;
      return fs::is_symlink(path) ? "-> " + fs::read_symlink(path).string()
                                  : readFile(path.string());
    };
    if (*c.refused == '\0') {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(planted("RG.zolven-lock"), "mine\n");
      EXPECT_NE(readFile(dir + "/RG"), "old graphic\r\n");
      return;
    }
    const std::string refused = dir + "/" + c.refused;
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              std::string(kStartup) + "ZOLVEN: can't lock " + refused +
                  ": another file has the name " + refused +
                  ".zolven-lock\nZOLVEN: can't write to " + refused + "\n");
    for (const auto& [name, bytes] : before) {
      EXPECT_EQ(readFile(dir + "/" + name), bytes) << name;
    }
    EXPECT_EQ(readFile(dir + "/LOG"), kLog);
    const std::string plantedName = std::string(c.refused) + ".zolven-lock";
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir + "/" + plantedName)));
    EXPECT_NE(planted(plantedName), "");
    size_t left = 0;
    for (const auto& item : fs::directory_iterator(dir)) {
      left +=
          item.path().filename().string().find(".zolven-") == std::string::npos
              ? 0
              : 1;
    }
    EXPECT_EQ(left, std::string(c.plant).find("RG.zolven") != std::string::npos
                        ? 2u
                        : 1u);  // the planted files alone
  });
}

// A graphic report that another user owns, in a sticky directory: the run
// may write it (it is writable by all) but not replace it, so the commit
// fails, both old reports stay, and nothing of the run is left beside
// them. Needs root, to make the other user's file and run as nobody. The
// test has a tree of its own under /tmp, with a copy of the binary, as the
// build tree and the usual temporary directory may be closed to nobody.
TEST(ReportLock, GraphicReportOfAnotherUserInAStickyDirectoryLeavesNothing) {
  if (std::getenv("ZOLVEN_LAUNCHER")) GTEST_SKIP() << "runs under a launcher";
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const struct passwd* const nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
  char made[] = "/tmp/zolven-sticky-XXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  struct Tree {
    std::string path;
    ~Tree() { fs::remove_all(path); }
  } scratch{made};
  const std::string dir = scratch.path + "/sticky";
  fs::create_directory(dir);
  ::chmod(scratch.path.c_str(), 0755);
  const std::string binary = scratch.path + "/zolven";
  fs::copy_file(zolvenBinary(), binary);
  ::chmod(binary.c_str(), 0755);
  ::chmod(dir.c_str(), 01777);
  writeFile(dir + "/LOG", kLog);
  writeFile(dir + "/R", "old report\r\n");
  writeFile(dir + "/RG", "old graphic\r\n");
  ::chmod((dir + "/RG").c_str(), 0666);
  ASSERT_EQ(::chown((dir + "/R").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  // The run as nobody, its standard error in a file of root's directory.
  const std::string err = scratch.path + "/err";
  const pid_t child = ::fork();
  if (child == 0) {
    const int error = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_RDWR);
    if (error < 0 || null < 0 || ::setgroups(0, nullptr) != 0 ||
        ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) {
      _exit(127);
    }
    if (::access(binary.c_str(), X_OK) != 0) _exit(126);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(error, 2);
    const std::string log = dir + "/LOG";
    const std::string report = dir + "/R";
    ::execl(binary.c_str(), binary.c_str(), log.c_str(), report.c_str(), "/G",
            static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 126) {
    GTEST_SKIP() << "nobody cannot enter /tmp, so cannot run the binary";
  }
  const std::string messages = readFile(err);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << messages;
  const std::string tail = "ZOLVEN: can't write to " + dir + "/RG\n";
  ASSERT_GE(messages.size(), tail.size()) << messages;
  EXPECT_EQ(messages.substr(messages.size() - tail.size()), tail) << messages;
  std::map<std::string, std::string> after;
  for (const auto& item : fs::directory_iterator(dir)) {
    after[item.path().filename().string()] = readFile(item.path().string());
  }
  EXPECT_EQ(
      after,
      (std::map<std::string, std::string>{
          {"LOG", kLog}, {"R", "old report\r\n"}, {"RG", "old graphic\r\n"}}));
}

// A lock file's name never meets a file the run needs: a report named as a
// lock file (it could be another run's lock, and a cut name would be its own
// lock), and an input in the report's lock name, are refused, and every
// file is left as it was.
TEST(ReportLock, ALockNameThatMeetsAFileIsRefused) {
  const std::string longName = std::string(200, 'r') + ".zolven-lock";
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::vector<std::string> arguments;
    std::string message;  // on standard error after the startup line
  };
  const Case cases[] = {
      {"an empty input in the report's lock name",
       {{"R.zolven-lock", ""}, {"R", "old report\r\n"}},
       {"R.zolven-lock", "R"},
       "ZOLVEN: can't lock R: its lock file R.zolven-lock would be a report "
       "or an input\nZOLVEN: can't write to R\n"},
      {"a report of 200 bytes and the lock's ending",
       {{"LOG", kLog}},
       {"LOG", longName},
       "ZOLVEN: can't write to " + longName + "\n"},
      {"a report in the lock's ending, in capitals",
       {{"LOG", kLog}},
       {"LOG", "R.ZOLVEN-LOCK", "/G"},
       "ZOLVEN: can't write to R.ZOLVEN-LOCK\n"},
      {"a link to a lock file's name",
       {{"LOG", kLog}, {"R.zolven-lock", ""}},
       {"LOG", "LINK"},
       "ZOLVEN: can't write to LINK\n"},
  };
  forEachRow(cases, [](const Case& c) {
    RunSetup setup;
    setup.files = c.files;
    setup.arguments = c.arguments;
    if (c.arguments[1] == "LINK")
      setup.setupScript = "ln -s R.zolven-lock LINK";
    const RunResult result = runBinary(setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, kStartup + c.message);
    EXPECT_EQ(result.files, c.files);
  });
}

}  // namespace
}  // namespace zolven::testing_support
