// Robustness: injected faults through the platform seam and real files:
// files that grow or shrink while read, read and write failures, pipes,
// reports that would overwrite an input, and an input of more than 2 GiB.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "intake/caller_file_reader.h"
#include "memory_input.h"
#include "platform/file_identity.h"
#include "platform/input_file.h"
#include "record_reading.h"
#include "report/graphic_report.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/output_file.h"
#include "report/plain_report.h"
#include "report/report_stream.h"
#include "report_text_support.h"
#include "run/report_pair.h"
#include "run_binary.h"
#include "tally/popularity_sort.h"
#include "tally/tally_store.h"
#include "test_support.h"

namespace zolven {
namespace {
namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::runBinary;
using testing_support::RunResult;
using testing_support::RunSetup;
using testing_support::writeFile;

constexpr char kStartup[] =
    "\nZOLVEN 2.4 - 10/19/87  - Popular File & Stats. Report - A Corvane BBS "
    "Utility\n";

// In a child after fork: becomes the binary under test with `arguments`.
[[noreturn]] void execZolven(const std::vector<std::string>& arguments) {
  std::vector<char*> argv = {
      const_cast<char*>(testing_support::zolvenBinary())};
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  _exit(127);
}

// The reference report's caller log.
std::string referenceLog() {
  return readFile(std::string(ZOLVEN_CASES_DIR) +
                  "/plain-reference-report/CALLER");
}

std::string repeatLine(const std::string& line, size_t times) {
  std::string bytes;
  for (size_t i = 0; i < times; ++i) bytes += line;
  return bytes;
}

int64_t countOf(TallyStore& store, const std::string& name) {
  for (const FileEntry* entry : entryList(store)) {
    if (entry->name == name) return entry->count;
  }
  return 0;
}

// A real input file that another program changes after the first read.
class ChangedAfterFirstRead : public InputSource {
 public:
  ChangedAfterFirstRead(std::unique_ptr<InputSource> file,
                        void (*change)(const std::string&), std::string path)
      : file_(std::move(file)), change_(change), path_(std::move(path)) {}
  int64_t length() override { return file_->length(); }
  int64_t read(unsigned char* buffer, int64_t capacity) override {
    const int64_t got = file_->read(buffer, capacity);
    if (reads_++ == 0) change_(path_);
    return got;
  }

 private:
  std::unique_ptr<InputSource> file_;
  void (*change_)(const std::string&);
  std::string path_;
  int reads_ = 0;
};

const std::string kGrowLine = "      (D) GROW.ZIP Completed using X\r\n";
const std::string kLateLine = "      (D) LATE.ZIP Completed using Z\r\n";

// Reads a real file through the platform code and the real parser, with
// `change` applied to the file on disk after the first read.
ReadOutcome readChangingFile(const std::string& path,
                             void (*change)(const std::string&),
                             TallyStore& store, std::string* shown) {
  std::unique_ptr<InputSource> file = openInputFile(path);
  EXPECT_NE(file, nullptr);
  if (!file) return {};
  ChangedAfterFirstRead source(std::move(file), change, path);
  static unsigned char window[kWindowBytes];
  ReadOutcome outcome;
  *shown = capturedConsole([&](std::FILE* console) {
    outcome =
        readInput(source, "LOG", store, window, console, parseCallerRecord);
  });
  return outcome;
}

// Reading goes on until the file's current length is reached, so a log the
// board is still writing is read to its new end.
TEST(RealFile, BytesAppendedWhileReadingAreTallied) {
  TempDir dir;
  const std::string path = dir.file("CALLER");
  writeFile(path, repeatLine(kGrowLine, 1000));  // 38,000 bytes: 3 reads
  TallyStore store;
  std::string shown;
  const ReadOutcome outcome = readChangingFile(
      path,
      [](const std::string& name) {
        std::ofstream(name, std::ios::binary | std::ios::app)
            << repeatLine(kLateLine, 1000);
      },
      store, &shown);
  EXPECT_EQ(outcome.status, ReadStatus::Read);
  EXPECT_EQ(countOf(store, "GROW.ZIP"), 1000);
  EXPECT_EQ(countOf(store, "LATE.ZIP"), 1000);
  EXPECT_EQ(store.transfers.downloadsSuccessful, 2000u);
  EXPECT_EQ(shown.substr(shown.size() - 5), "100%\n");
}

// A log cut short under the reader (rotated, or rewritten from the start)
// ends the reading at the first read of 0 bytes instead of waiting for the
// old length; what was read is tallied.
TEST(RealFile, FileTruncatedWhileReadingEnds) {
  TempDir dir;
  const std::string path = dir.file("CALLER");
  writeFile(path, repeatLine(kGrowLine, 6000));  // 228,000 bytes
  TallyStore store;
  std::string shown;
  const ReadOutcome outcome = readChangingFile(
      path, [](const std::string& name) { fs::resize_file(name, 5000); }, store,
      &shown);
  EXPECT_EQ(outcome.status, ReadStatus::Read);
  // The first read brought one block, 65,536 bytes: 1,724 lines of 38
  // bytes, and 24 bytes of the next, "      (D) GROW.ZIP Compl", which
  // name the file whole.
  static_assert(kReadBlockBytes == 65536);
  EXPECT_EQ(store.transfers.downloadsAttempted, 1725u);
  EXPECT_EQ(countOf(store, "GROW.ZIP"), 1725);
  EXPECT_EQ(shown.substr(shown.size() - 5), "100%\n");
}

// A read that fails in the middle of the file (a disk error, an unattached
// device): the run names the file and fails, and no report is created.
TEST(Binary, ReadErrorNamesTheFile) {
  // An unattached tun device fails every read; it is only there for root.
  const int probe = ::open("/dev/net/tun", O_RDONLY);
  if (probe < 0) GTEST_SKIP() << "no /dev/net/tun to fail reads";
  char byte;
  const bool fails = ::read(probe, &byte, 1) < 0;
  ::close(probe);
  if (!fails) GTEST_SKIP() << "/dev/net/tun can be read here";
  RunSetup setup;
  setup.arguments = {"/dev/net/tun", "REPORT"};
  const RunResult result = runBinary(setup);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, std::string(kStartup) +
                            "\n/dev/net/tun: Percentage of file processed "
                            "-------------->\n"
                            "ZOLVEN: Error reading /dev/net/tun\n");
  EXPECT_TRUE(result.files.empty());
}

// A FILE* that takes `accept` bytes and then fails every write; its close
// fails when `failClose` is set.
struct FailingSink {
  size_t accept = static_cast<size_t>(-1);
  bool failClose = false;
  std::string received;
};

std::FILE* openFailingSink(FailingSink& sink) {
  cookie_io_functions_t functions = {};
  functions.write = [](void* cookie, const char* bytes,
                       size_t size) -> ssize_t {
    auto& sink = *static_cast<FailingSink*>(cookie);
    const size_t room = sink.accept - sink.received.size();
    if (room == 0) {
      errno = ENOSPC;
      return -1;
    }
    const size_t taken = size < room ? size : room;
    sink.received.append(bytes, taken);
    return static_cast<ssize_t>(taken);
  };
  functions.close = [](void* cookie) -> int {
    return static_cast<FailingSink*>(cookie)->failClose ? -1 : 0;
  };
  std::FILE* file = fopencookie(&sink, "w", functions);
  std::setvbuf(file, nullptr, _IONBF, 0);  // every drain reaches the sink
  return file;
}

// The reference log's tallies, read through the memory seam.
void tallyReferenceLog(TallyStore& store) {
  MemoryInput input(referenceLog());
  static unsigned char window[kWindowBytes];
  std::FILE* console = std::fopen("/dev/null", "w");
  ASSERT_EQ(
      readInput(input, "CALLER", store, window, console, parseCallerRecord)
          .status,
      ReadStatus::Read);
  std::fclose(console);
  sortEntries(store);
}

// Every failed write, wherever it falls, is reported by the close: on the
// first byte, in the middle (a small buffer drains often), in the one write
// of the final flush (the report fits the window), and at the close itself.
// After the failure nothing more is written. A stream that fails its first
// write but only sets its error flag (glibc's cookie streams answer fwrite
// and fflush as if all went well) counts as failed too.
TEST(ReportStreamFailure, EveryWriterReportsAFailedWriteAnywhere) {
  TallyStore store;
  tallyReferenceLog(store);
  struct Writer {
    const char* name;
    void (*write)(ReportStream&, const TallyStore&, const ReportChoice&);
  };
  const Writer writers[] = {{"plain", writePlainReport},
                            {"graphic", writeGraphicReport},
                            {"json", writeJsonReport},
                            {"html", writeHtmlReport}};
  forEachRow(writers, [&](const Writer& writer) {
    std::string whole;
    {
      FailingSink sink;
      unsigned char buffer[kWindowBytes];
      ReportStream stream =
          makeReportStream(openFailingSink(sink), buffer, sizeof buffer);
      writer.write(stream, store, {});
      ASSERT_TRUE(closeReportStream(stream));
      whole = sink.received;
    }
    ASSERT_GT(whole.size(), 100u);
    struct Case {
      const char* name;
      size_t accept;
      size_t capacity;
      bool failClose;
    };
    const Case cases[] = {
        {"first byte", 0, kWindowBytes, false},
        {"first byte, small buffer", 0, 7, false},
        {"middle, small buffer", whole.size() / 2, 7, false},
        {"last byte, small buffer", whole.size() - 1, 7, false},
        {"final flush", whole.size() / 2, kWindowBytes, false},
        {"close", whole.size(), kWindowBytes, true},
    };
    forEachRow(cases, [&](const Case& c) {
      FailingSink sink;
      sink.accept = c.accept;
      sink.failClose = c.failClose;
      unsigned char buffer[kWindowBytes];
      ReportStream stream =
          makeReportStream(openFailingSink(sink), buffer, c.capacity);
      writer.write(stream, store, {});
      EXPECT_FALSE(closeReportStream(stream));
      EXPECT_EQ(sink.received, whole.substr(0, c.accept));
    });
  });
}

TEST(Binary, FullStandardOutputFailsTheRun) {
  RunSetup setup;
  setup.arguments = {"CALLER"};
  setup.files["CALLER"] = referenceLog();
  setup.standardOutput = "/dev/full";
  const RunResult result = runBinary(setup);
  EXPECT_EQ(result.status, 1);
  const std::string tail = "ZOLVEN: can't write to standard output\n";
  ASSERT_GE(result.err.size(), tail.size());
  EXPECT_EQ(result.err.substr(result.err.size() - tail.size()), tail);
}

// A disk that fills up in the middle of a report: the file size limit lets
// the first 300 bytes through and fails the rest of the write. The graphic
// report is written first, so with /G it is the one that fails. Both old
// reports stay as they were and no temporary file is left: no 300-byte
// fragment in the report's place.
TEST(Binary, ReportFileFullInTheMiddleFailsTheRun) {
  if (std::getenv("ZOLVEN_LAUNCHER")) GTEST_SKIP() << "runs under a launcher";
  if (std::system("prlimit --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no prlimit";
  }
  struct Case {
    bool graphic;
    const char* failing;
    bool ignoredByCaller;  // SIGXFSZ ignored by whoever started the run
  };
  // SIGXFSZ at its default action as well as ignored: the limit must not
  // kill the run in the middle of its write and leave the temporary file.
  for (const Case& c :
       {Case{false, "REPORT", true}, Case{true, "REPORTG", true},
        Case{false, "REPORT", false}, Case{true, "REPORTG", false}}) {
    SCOPED_TRACE(std::string(c.failing) +
                 (c.ignoredByCaller ? " ignored" : " default"));
    // Ignored, SIGXFSZ stays ignored through exec: the write fails (EFBIG).
    const auto previous =
        std::signal(SIGXFSZ, c.ignoredByCaller ? SIG_IGN : SIG_DFL);
    ::setenv("ZOLVEN_LAUNCHER", "prlimit --fsize=300", 1);
    RunSetup setup;
    setup.arguments = {"CALLER", "REPORT"};
    if (c.graphic) setup.arguments.push_back("/G");
    setup.files["CALLER"] = referenceLog();
    setup.files["REPORT"] = "old report\r\n";
    setup.files["REPORTG"] = "old graphic report\r\n";
    const RunResult result = runBinary(setup);
    ::unsetenv("ZOLVEN_LAUNCHER");
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result.status, 1);
    const std::string tail =
        std::string("ZOLVEN: can't write to ") + c.failing + "\n";
    ASSERT_GE(result.err.size(), tail.size());
    EXPECT_EQ(result.err.substr(result.err.size() - tail.size()), tail);
    EXPECT_EQ(result.files, setup.files);
  }
}

// The files of a directory after a run, by name.
std::map<std::string, std::string> filesOf(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::directory_iterator(directory)) {
    files[item.path().filename().string()] = readFile(item.path().string());
  }
  return files;
}

// Every signal whose default action ends the process, but SIGKILL (and
// SIGXFSZ, which the run ignores so that a write fails instead).
const std::vector<int> kEndingSignals = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGILL,   SIGTRAP,      SIGABRT,
    SIGBUS,  SIGFPE,    SIGUSR1, SIGSEGV,  SIGUSR2,      SIGPIPE,
    SIGALRM, SIGTERM,   SIGXCPU, SIGSYS,   SIGVTALRM,    SIGPROF,
    SIGPOLL, SIGSTKFLT, SIGPWR,  SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};

// In a child about to run the binary: every ending signal at its default
// action and let in, no core file, and no sanitizer's handler of faults in
// the way of the signal's own action.
void prepareChild() {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const int signal : kEndingSignals) std::signal(signal, SIG_DFL);
  const struct rlimit noCore = {0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  const char* const handlers =
      "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
      "handle_abort=0";
  for (const char* const variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* const earlier = std::getenv(variable);
    const std::string options =
        earlier && *earlier ? std::string(earlier) + ":" + handlers : handlers;
    ::setenv(variable, options.c_str(), 1);
  }
}

// A signal while the plain report is written, for each signal that ends the
// process: the graphic report is complete in its temporary file and the
// plain one half written in its own. Both temporary files and the lock file
// go, both old reports stay, and the run ends by the signal.
// The run is held there by standard error: a pipe left with room for exactly
// the messages before the elapsed-time line, which then waits for a reader.
// Neither report is ever left half written in its place.
TEST(Binary, SignalWhileReportsAreWrittenLeavesTheOldReports) {
  if (std::getenv("ZOLVEN_LAUNCHER")) GTEST_SKIP() << "runs under a launcher";
  // 2,000 names: a plain report of more than one window.
  std::string log = "10-01-87 (18:02) DAVE MILLER\r\n";
  for (int k = 0; k < 2000; ++k) {
    log += "      (D) F" + std::to_string(10000 + k) +
           ".ZIP Completed using Z\r\n";
  }
  const std::map<std::string, std::string> before = {
      {"CALLER", log},
      {"REPORT", "old report\r\n"},
      {"REPORTG", "old graphic\r\n"}};
  const std::vector<std::string> arguments = {"CALLER", "REPORT", "/G"};
  RunSetup reference;
  reference.arguments = arguments;
  reference.files = before;
  const RunResult whole = runBinary(reference);
  ASSERT_EQ(whole.status, 0) << whole.err;
  ASSERT_GT(whole.files.at("REPORT").size(), size_t{kWindowBytes});
  const size_t messages = whole.err.find("ZOLVEN ran for");
  ASSERT_NE(messages, std::string::npos);

  for (const int signal : kEndingSignals) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    for (const auto& [name, bytes] : before) writeFile(dir.file(name), bytes);
    int error[2];
    ASSERT_EQ(::pipe(error), 0);
    // A pipe fills page by page; a write that does not fit in the last page
    // waits for a free one.
    const int capacity = ::fcntl(error[1], F_GETPIPE_SZ);
    ASSERT_GT(capacity, static_cast<int>(messages));
    const std::string filler(static_cast<size_t>(capacity) - messages, '.');
    ASSERT_EQ(::write(error[1], filler.data(), filler.size()),
              static_cast<ssize_t>(filler.size()));
    const pid_t child = ::fork();
    if (child == 0) {
      prepareChild();
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(error[1], 2);
      ::close(error[0]);
      if (::chdir(dir.file("").c_str()) != 0) _exit(127);
      execZolven(arguments);
    }
    ::close(error[1]);
    // Wait until every message before the elapsed-time line is in the pipe.
    int waiting = 0;
    for (int tries = 0; tries < 10000 && waiting < capacity; ++tries) {
      ::usleep(1000);
      ASSERT_EQ(::ioctl(error[0], FIONREAD, &waiting), 0);
    }
    EXPECT_EQ(waiting, capacity);
    EXPECT_GT(filesOf(dir.file("")).size(), before.size());  // temporary files
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(error[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    std::map<std::string, std::string> after = filesOf(dir.file(""));
    EXPECT_TRUE(after["CALLER"] == log);  // too long to show
    after.erase("CALLER");
    EXPECT_EQ(after, (std::map<std::string, std::string>{
                         {"REPORT", "old report\r\n"},
                         {"REPORTG", "old graphic\r\n"}}));
  }
}

// How a file system keeps the old report of the first of a pair while the
// second is renamed: both names exchanged in one step (Linux), a second
// name made first (a hard link), or a copy of it made (FAT).
enum class Keeping { Exchange, HardLink, Copy };

// The system's file operations with some of them made to fail, or with an
// ending signal's clean-up run in the middle of one.
struct Faults {
  bool sync = false;           // fsync fails
  bool firstReplace = false;   // the first rename (or exchange) fails
  bool secondReplace = false;  // the second rename fails
  bool permissions = false;    // the old report's bits cannot be set
  bool readOnly = false;       // an existing report does not open to write
  bool signalAtSync = false;   // a signal's clean-up at the first fsync
  bool signalAtSecondReplace = false;  // ... at the second rename
  bool keptRemoval = false;  // an old report kept aside cannot be removed
  bool undo = false;         // an old report cannot be put back
};

class FaultyFiles : public ReportFileSystem {
 public:
  explicit FaultyFiles(const Faults& faults,
                       Keeping keeping = Keeping::HardLink)
      : faults_(faults), keeping_(keeping) {}

  bool mayWrite(const std::string& path) override {
    return !faults_.readOnly && ReportFileSystem::mayWrite(path);
  }
  bool takeOverPermissions(std::FILE* file, const NamedFile& old) override {
    return !faults_.permissions &&
           ReportFileSystem::takeOverPermissions(file, old);
  }
  bool syncToDisk(std::FILE* file) override {
    if (faults_.signalAtSync) removePendingFiles();
    return !faults_.sync && ReportFileSystem::syncToDisk(file);
  }
  bool replace(const std::string& from, const std::string& to) override {
    const int rename = ++renames_;
    if (rename == 2 && faults_.signalAtSecondReplace) removePendingFiles();
    if (rename == 1 && faults_.firstReplace) return false;
    if (rename == 2 && faults_.secondReplace) return false;
    if (rename > 2 && faults_.undo) return false;  // the undo's rename
    return ReportFileSystem::replace(from, to);
  }
  Exchanged exchange(const std::string& from, const std::string& to) override {
    if (keeping_ != Keeping::Exchange) return Exchanged::Unsupported;
    // With no old report, or no new one (a signal's clean-up took it),
    // there is nothing to exchange: no rename yet.
    if (!fs::exists(to) || !fs::exists(from)) {
      return ReportFileSystem::exchange(from, to);
    }
    const int rename = ++renames_;
    if (rename == 1 && faults_.firstReplace) return Exchanged::Failed;
    const Exchanged done = ReportFileSystem::exchange(from, to);
    EXPECT_NE(done, Exchanged::Unsupported) << "the test's file system";
    return done;
  }
  // The system's own copy and its undo run where a link cannot be made.
  LinkMade hardLink(const std::string& path,
                    const std::string& aside) override {
    if (keeping_ != Keeping::Copy) {
      return ReportFileSystem::hardLink(path, aside);
    }
    return LinkMade::Unsupported;
  }
  bool remove(const std::string& path) override {
    if (faults_.keptRemoval && path.find(".old") != std::string::npos) {
      return false;
    }
    return ReportFileSystem::remove(path);
  }

 private:
  Faults faults_;
  Keeping keeping_;
  int renames_ = 0;
};

// Writes `text` into an opened report file and closes it.
bool writeAndClose(OutputFile& output, const std::string& text) {
  std::fputs(text.c_str(), output.file);
  return closeOutputFile(output);
}

const std::map<std::string, std::string> kNewPair = {
    {"REPORT", "new report\r\n"}, {"REPORTG", "new graphic\r\n"}};

// The options of a run that writes REPORT and REPORTG in `dir`.
RunOptions pairOptions(const TempDir& dir) {
  RunOptions options;
  options.callerFile = dir.file("CALLER");
  options.reportFile = dir.file("REPORT");
  options.graphicReport = true;
  return options;
}

// Opens, writes, closes and commits the report pair in `dir` through
// `files`, as a run does; answers what failed ("open", "close", "commit")
// or "" (a failed commit names the report that could not be replaced).
std::string writePair(const TempDir& dir, ReportFileSystem& files) {
  ReportFiles reports;
  if (openReport(pairOptions(dir), reports, files)) return "open";
  if (!writeAndClose(reports.graphic, kNewPair.at("REPORTG")) ||
      !writeAndClose(reports.plain, kNewPair.at("REPORT"))) {
    return "close";
  }
  if (const OutputFile* const failed = commitReports(reports)) {
    return failed == &reports.plain ? "commit REPORT" : "commit REPORTG";
  }
  return "";
}

// The report pair through a file system that fails one step, for each way
// of keeping the first old report: whatever fails, the reports afterwards
// are both new or both the old ones, and no temporary, aside or lock file
// is left.
TEST(OutputFileFault, APairIsReplacedWholeOrNotAtAll) {
  struct Case {
    const char* name;
    Faults faults;
    bool graphicExists;  // an old graphic report is there to keep
    const char* failed;  // the step that fails, or ""
  };
  const Case cases[] = {
      {"no fault", {}, true, ""},
      {"no fault, new graphic report", {}, false, ""},
      {"fsync fails", {.sync = true}, true, "close"},
      {"permission bits cannot be set", {.permissions = true}, true, "open"},
      {"read-only report, also for root", {.readOnly = true}, true, "open"},
      {"first rename fails", {.firstReplace = true}, true, "commit REPORTG"},
      {"first rename fails, new graphic report",
       {.firstReplace = true},
       false,
       "commit REPORTG"},
      {"second rename fails", {.secondReplace = true}, true, "commit REPORT"},
      {"second rename fails, new graphic report",
       {.secondReplace = true},
       false,
       "commit REPORT"},
      {"signal clean-up at fsync",
       {.signalAtSync = true},
       true,
       "commit REPORTG"},
      {"signal clean-up at the second rename",
       {.signalAtSecondReplace = true},
       true,
       "commit REPORT"},
  };
  forEachRow(cases, [](const Case& c) {
    for (const Keeping keeping :
         {Keeping::Exchange, Keeping::HardLink, Keeping::Copy}) {
      SCOPED_TRACE(keeping == Keeping::Exchange   ? "exchange"
                   : keeping == Keeping::HardLink ? "hard link"
                                                  : "copy");
      TempDir dir;
      std::map<std::string, std::string> old = {{"REPORT", "old report\r\n"}};
      if (c.graphicExists) old["REPORTG"] = "old graphic\r\n";
      for (const auto& [name, bytes] : old) writeFile(dir.file(name), bytes);
      FaultyFiles files(c.faults, keeping);
      testing::internal::CaptureStderr();
      EXPECT_EQ(writePair(dir, files), c.failed);
      EXPECT_EQ(testing::internal::GetCapturedStderr(),
                std::string(c.failed) == "open"
                    ? "ZOLVEN: can't write to " + dir.file("REPORT") + "\n"
                    : "");
      EXPECT_EQ(filesOf(dir.file("")), *c.failed == '\0' ? kNewPair : old);
    }
  });
}

// Where the system refuses to remove an old report kept aside, or to put
// one back, the file left is named on standard error: the pair is as the
// message says.
TEST(OutputFileFault, AFileLeftBehindIsNamed) {
  struct Case {
    const char* name;
    Faults faults;
    Keeping keeping;
    const char* failed;
    const char* message;                         // before the file's name
    std::map<std::string, std::string> reports;  // REPORT and REPORTG after
    std::string left;  // the contents of the one file left beside them
  };
  const Case cases[] = {
      {"the kept old report after a failed rename",
       {.firstReplace = true, .keptRemoval = true},
       Keeping::HardLink,
       "commit REPORTG",
       "ZOLVEN: can't remove ",
       {{"REPORT", "old report\r\n"}, {"REPORTG", "old graphic\r\n"}},
       "old graphic\r\n"},
      {"the kept old report after the commit",
       {.keptRemoval = true},
       Keeping::HardLink,
       "",
       "ZOLVEN: can't remove ",
       kNewPair,
       "old graphic\r\n"},
      {"the old report not put back",
       {.secondReplace = true, .undo = true},
       Keeping::HardLink,
       "commit REPORT",
       "ZOLVEN: can't put back the old ",
       {{"REPORT", "old report\r\n"}, {"REPORTG", "new graphic\r\n"}},
       "old graphic\r\n"},
      {"the old report copied aside not put back",
       {.secondReplace = true, .undo = true},
       Keeping::Copy,
       "commit REPORT",
       "ZOLVEN: can't put back the old ",
       {{"REPORT", "old report\r\n"}, {"REPORTG", "new graphic\r\n"}},
       "old graphic\r\n"},
  };
  forEachRow(cases, [](const Case& c) {
    TempDir dir;
    writeFile(dir.file("REPORT"), "old report\r\n");
    writeFile(dir.file("REPORTG"), "old graphic\r\n");
    FaultyFiles files(c.faults, c.keeping);
    testing::internal::CaptureStderr();
    EXPECT_EQ(writePair(dir, files), c.failed);
    const std::string err = testing::internal::GetCapturedStderr();
    std::map<std::string, std::string> after = filesOf(dir.file(""));
    std::string leftName;
    for (const auto& [name, bytes] : after) {
      if (name.find(".old") != std::string::npos) leftName = name;
    }
    ASSERT_FALSE(leftName.empty());
    EXPECT_EQ(after[leftName], c.left);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_NE(err.find(leftName + "\n"), std::string::npos) << err;
    after.erase(leftName);
    EXPECT_EQ(after, c.reports);
  });
}

// A file that is no lock file bears the lock file's name (content, a link
// that leads somewhere or nowhere, a directory): the pair is not written
// unlocked; the run is refused, with a message that names the file, and the
// file is left as it was. One of the graphic report's lock name is no
// concern of a pair whose report takes the lock.
TEST(OutputFileFault, FileNamedAsTheLockRefusesThePair) {
  struct Case {
    const char* name;
    const char* lockName;
    void (*plant)(const std::string& path);
    bool refused;
  };
  const Case cases[] = {
      {"content", "REPORT.zolven-lock",
       [](const std::string& path) {
         writeFile(path, "a file of the user's\n");
       },
       true},
      {"a link to a file", "REPORT.zolven-lock",
       [](const std::string& path) {
         writeFile(path + "-target", "");
         fs::create_symlink(path + "-target", path);
       },
       true},
      {"a link that leads nowhere", "REPORT.zolven-lock",
       [](const std::string& path) { fs::create_symlink("NOWHERE", path); },
       true},
      {"a directory", "REPORT.zolven-lock",
       [](const std::string& path) { fs::create_directory(path); }, true},
      {"content, graphic report's lock", "REPORTG.zolven-lock",
       [](const std::string& path) {
         writeFile(path, "a file of the user's\n");
       },
       false},
  };
  forEachRow(cases, [](const Case& c) {
    TempDir dir;
    writeFile(dir.file("REPORT"), "old report\r\n");
    c.plant(dir.file(c.lockName));
    std::map<std::string, std::string> before;
    for (const auto& item : fs::directory_iterator(dir.path())) {
      const std::string name = item.path().filename().string();
      before[name] = fs::is_symlink(item.path())
                         ? "-> " + fs::read_symlink(item.path()).string()
                     : fs::is_directory(item.path())
                         ? "directory"
                         : readFile(item.path().string());
    }
    FaultyFiles files({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(writePair(dir, files), c.refused ? "open" : "");
    const std::string err = testing::internal::GetCapturedStderr();
    std::map<std::string, std::string> after;
    for (const auto& item : fs::directory_iterator(dir.path())) {
      const std::string name = item.path().filename().string();
      after[name] = fs::is_symlink(item.path())
                        ? "-> " + fs::read_symlink(item.path()).string()
                    : fs::is_directory(item.path())
                        ? "directory"
                        : readFile(item.path().string());
    }
    if (c.refused) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(err, "ZOLVEN: can't lock " + dir.file("REPORT") +
                         ": another file has the name " +
                         dir.file("REPORT.zolven-lock") + "\n" +
                         "ZOLVEN: can't write to " + dir.file("REPORT") + "\n");
    } else {
      std::map<std::string, std::string> expected = kNewPair;
      expected[c.lockName] = before.at(c.lockName);
      EXPECT_EQ(after, expected);
      EXPECT_EQ(err, "");
    }
  });
}

// A temporary name is the report's, the process id and the random number;
// a long report name is cut to 200 bytes, on a UTF-8 character's boundary,
// and further where the whole path would pass the system's limit.
TEST(OutputFileName, TemporaryNameIsCutToFit) {
  const std::string suffix = ".zolven-4711-0123456789abcdef.tmp";
  const std::string chinese = "\xe6\x8a\xa5";  // one letter, three bytes
  std::string sixtySeven;
  for (int k = 0; k < 67; ++k) sixtySeven += chinese;
  // A directory that leaves 100 bytes for the name.
  const std::string deep = "/" + std::string(kLongestPath - 102, 'd') + "/";
  struct Case {
    const char* name;
    std::string target;
    std::string expected;
  };
  const Case cases[] = {
      {"short", "dir/REPORT", "dir/REPORT" + suffix},
      {"300 bytes", "dir/" + std::string(300, 'R'),
       "dir/" + std::string(200, 'R') + suffix},
      {"67 three-byte letters", sixtySeven, sixtySeven.substr(0, 198) + suffix},
      {"at the path limit", deep + std::string(100, 'R'),
       deep + std::string(100 - suffix.size(), 'R') + suffix},
  };
  forEachRow(cases, [&](const Case& c) {
    EXPECT_EQ(temporaryName(c.target, 4711, 0x0123456789abcdefu), c.expected);
  });
}

// While the reports are open, their temporary files and the pair's lock
// file are there, and removePendingFiles (what an ending signal does)
// removes them all, through the file system each lives on.
TEST(OutputFileFault, SignalCleanUpRemovesTheOpenFiles) {
  struct RecordingFiles : ReportFileSystem {
    std::vector<std::string> removed;
    void removeAtSignal(const char* path) override {
      removed.push_back(path);
      ReportFileSystem::removeAtSignal(path);
    }
  };
  TempDir dir;
  writeFile(dir.file("REPORT"), "old report\r\n");
  RecordingFiles files;
  ReportFiles reports;
  ASSERT_FALSE(openReport(pairOptions(dir), reports, files));
  const std::map<std::string, std::string> open = filesOf(dir.file(""));
  EXPECT_EQ(open.size(), 4u);
  removePendingFiles();
  EXPECT_EQ(filesOf(dir.file("")),
            (std::map<std::string, std::string>{{"REPORT", "old report\r\n"}}));
  std::set<std::string> removed;
  for (const std::string& path : files.removed) {
    removed.insert(fs::path(path).filename().string());
  }
  std::set<std::string> made;
  for (const auto& [name, bytes] : open) {
    if (name != "REPORT") made.insert(name);
  }
  EXPECT_EQ(removed, made);
}

// No more files are made than an ending signal can find to remove: one
// opened beyond the pending slots fails and leaves nothing; once one of
// the others is gone, it opens.
TEST(OutputFileFault, AFileBeyondThePendingSlotsIsNotMade) {
  TempDir dir;
  std::vector<OutputFile> outputs(kPendingSlots + 1);
  for (size_t k = 0; k < kPendingSlots; ++k) {
    ASSERT_TRUE(
        openOutputFile(dir.file("REPORT" + std::to_string(k)), outputs[k]));
  }
  EXPECT_FALSE(openOutputFile(dir.file("LAST"), outputs.back()));
  EXPECT_EQ(filesOf(dir.file("")).size(), kPendingSlots);
  discardOutputFile(outputs.front());
  EXPECT_TRUE(openOutputFile(dir.file("LAST"), outputs.back()));
  for (OutputFile& output : outputs) discardOutputFile(output);
  EXPECT_TRUE(filesOf(dir.file("")).empty());
}

// The names a report's files get come through the file system too: where
// its links lead and what its directory is. A report whose name leads
// elsewhere is written there, its lock beside it; one whose links lead
// into a directory that is not there is refused, and nothing is made.
TEST(OutputFileFault, TheReportGoesWhereTheFileSystemSaysItsNameLeads) {
  struct NamingFiles : ReportFileSystem {
    std::string from;       // the report's name
    std::string linkedTo;   // where its links lead, if not empty
    std::string directory;  // its directory, if not empty
    std::vector<std::string> locks;
    std::string linkTarget(const std::string& name) override {
      return name == from && !linkedTo.empty()
                 ? linkedTo
                 : ReportFileSystem::linkTarget(name);
    }
    std::string directoryOf(const std::string& path) override {
      return directory.empty() ? ReportFileSystem::directoryOf(path)
                               : directory;
    }
    LockTaken lock(const std::string& path, void (*waiting)(void*),
                   void* context, FileLock& held) override {
      locks.push_back(path);
      return ReportFileSystem::lock(path, waiting, context, held);
    }
  };
  struct Case {
    const char* name;
    const char* linkedTo;  // in a directory of its own
    bool written;
    std::map<std::string, std::string> there;  // that directory's files after
    const char* lock;
  };
  const Case cases[] = {
      {"links that lead elsewhere",
       "THERE",
       true,
       {{"THERE", "new report\r\n"}},
       "THERE.zolven-lock"},
      {"links into a directory that is not there",
       "missing/THERE",
       false,
       {},
       "missing/THERE.zolven-lock"},
  };
  forEachRow(cases, [&](const Case& c) {
    TempDir dir;
    TempDir elsewhere;
    NamingFiles files;
    files.from = dir.file("REPORT");
    files.linkedTo = elsewhere.file(c.linkedTo);
    RunOptions options = pairOptions(dir);
    options.graphicReport = false;
    {
      ReportFiles reports;
      testing::internal::CaptureStderr();
      const std::optional<int> refused = openReport(options, reports, files);
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(refused.has_value(), !c.written) << err;
      if (c.written) {
        ASSERT_TRUE(writeAndClose(reports.plain, "new report\r\n"));
        EXPECT_EQ(commitReports(reports), nullptr);
      }
    }
    EXPECT_TRUE(filesOf(dir.file("")).empty());
    EXPECT_EQ(filesOf(elsewhere.file("")), c.there);
    EXPECT_EQ(files.locks, std::vector<std::string>{elsewhere.file(c.lock)});
  });
}

// A run of the binary in a directory, driven by the test: its standard
// input is a pipe the test writes to, its standard error goes to a file,
// and it starts only once the test says so (its process id known before).
struct DrivenRun {
  pid_t pid = -1;
  int input = -1;  // the write end of its standard input
  int start = -1;  // a byte written here lets it start
  std::string errorFile;

  void go() {
    ASSERT_EQ(::write(start, "g", 1), 1);
    ::close(start);
  }
  void closeInput() {
    ::close(input);
    input = -1;
  }
  // Waits for the run's end: its exit status, or -1 if a signal ended it.
  int finish() {
    if (input >= 0) closeInput();
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

DrivenRun startRun(const std::string& directory,
                   const std::vector<std::string>& arguments,
                   const std::string& errorFile) {
  int input[2];
  int start[2];
  // Closed at the exec, so that no later run holds this one's input open.
  EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(start, O_CLOEXEC), 0);
  DrivenRun run;
  run.errorFile = errorFile;
  run.pid = ::fork();
  if (run.pid == 0) {
    prepareChild();
    char byte;
    if (::read(start[0], &byte, 1) != 1) _exit(127);
    const int error = ::open(errorFile.c_str(), O_WRONLY | O_CREAT, 0644);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(input[0], 0);
    ::dup2(null, 1);
    ::dup2(error, 2);
    for (const int fd : {input[0], input[1], start[0], start[1], null, error}) {
      ::close(fd);
    }
    if (::chdir(directory.c_str()) != 0) _exit(127);
    execZolven(arguments);
  }
  ::close(input[0]);
  ::close(start[0]);
  run.input = input[1];
  run.start = start[1];
  return run;
}

// Waits up to ten seconds for `done`; false if it never came.
bool waitFor(const std::function<bool()>& done) {
  for (int tries = 0; tries < 10000; ++tries) {
    if (done()) return true;
    ::usleep(1000);
  }
  return false;
}

// A caller log of one call that downloads `name`.
std::string oneDownload(const std::string& name) {
  return "10-01-87 (18:02) DAVE MILLER\r\n      (D) " + name +
         " Completed using Z\r\n";
}

// The reports a run of `log` on standard input with REPORT and /G writes.
std::map<std::string, std::string> reportsOf(const std::string& log) {
  RunSetup setup;
  setup.arguments = {"-", "REPORT", "/G"};
  setup.standardInput = log;
  RunResult result = runBinary(setup);
  EXPECT_EQ(result.status, 0) << result.err;
  return {{"REPORT", result.files["REPORT"]},
          {"REPORTG", result.files["REPORTG"]}};
}

// The graphic report's name is looked at once, before reading: made a
// symbolic link to the first log of a series while the second (a FIFO) is
// read, it is replaced as the name it was, and the log is left as it was.
TEST(Binary, GraphicReportSwappedForALinkToTheLogWhileReadingIsNotFollowed) {
  if (std::getenv("ZOLVEN_LAUNCHER")) GTEST_SKIP() << "runs under a launcher";
  const std::string first = oneDownload("FIRST.ZIP");
  const std::string second = oneDownload("SECOND.ZIP");
  RunSetup reference;
  reference.arguments = {"C", "REPORT", "/G", "/N"};
  reference.files = {{"C1", first}, {"C2", second}};
  const RunResult expected = runBinary(reference);
  ASSERT_EQ(expected.status, 0) << expected.err;
  for (const bool graphicExists : {false, true}) {
    SCOPED_TRACE(graphicExists ? "old graphic report" : "new graphic report");
    TempDir dir;
    TempDir errors;
    writeFile(dir.file("C1"), first);
    ASSERT_EQ(::mkfifo(dir.file("C2").c_str(), 0644), 0);
    if (graphicExists) writeFile(dir.file("REPORTG"), "old graphic\r\n");
    DrivenRun run =
        startRun(dir.file(""), {"C", "REPORT", "/G", "/N"}, errors.file("err"));
    run.go();
    // Once the run has read C1 it opens C2 and waits for its bytes.
    int log = -1;
    EXPECT_TRUE(waitFor([&] {
      log = ::open(dir.file("C2").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      return log >= 0;
    }));
    ASSERT_GE(log, 0);
    ASSERT_EQ(::write(log, second.data(), 10), 10);
    fs::remove(dir.file("REPORTG"));
    fs::create_symlink("C1", dir.file("REPORTG"));
    ASSERT_EQ(::write(log, second.data() + 10, second.size() - 10),
              static_cast<ssize_t>(second.size() - 10));
    ::close(log);
    EXPECT_EQ(run.finish(), 0) << readFile(errors.file("err"));
    EXPECT_FALSE(fs::is_symlink(dir.file("REPORTG")));
    EXPECT_EQ(readFile(dir.file("C1")), first);
    EXPECT_EQ(readFile(dir.file("REPORT")), expected.files.at("REPORT"));
    EXPECT_EQ(readFile(dir.file("REPORTG")), expected.files.at("REPORTG"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("")),
                            fs::directory_iterator()),
              4);  // C1, C2, REPORT, REPORTG: nothing left beside them
  }
}

// A graphic report's name made a link, before the run, to the name the
// report's temporary file would have if it carried only the process id:
// the report still gets the plain report, and the graphic report goes
// where the link leads.
TEST(Binary, GraphicReportLinkedToAGuessedTemporaryNameTakesNoReportsPlace) {
  if (std::getenv("ZOLVEN_LAUNCHER")) GTEST_SKIP() << "runs under a launcher";
  const std::string log = oneDownload("GAMES.ZIP");
  const std::map<std::string, std::string> expected = reportsOf(log);
  TempDir dir;
  TempDir errors;
  writeFile(dir.file("CALLER"), log);
  DrivenRun run =
      startRun(dir.file(""), {"CALLER", "REPORT", "/G"}, errors.file("err"));
  const std::string guessed =
      "REPORT.zolven-" + std::to_string(run.pid) + ".tmp";
  fs::create_symlink(guessed, dir.file("REPORTG"));
  run.go();
  EXPECT_EQ(run.finish(), 0) << readFile(errors.file("err"));
  EXPECT_EQ(filesOf(dir.file("")), (std::map<std::string, std::string>{
                                       {"CALLER", log},
                                       {"REPORT", expected.at("REPORT")},
                                       {"REPORTG", expected.at("REPORTG")},
                                       {guessed, expected.at("REPORTG")}}));
}

// Two runs writing the same pair: the second waits while the first holds
// the pair, says so after a second, and then writes both reports itself.
TEST(Binary, SecondRunOfAPairWaitsForTheFirst) {
  if (std::getenv("ZOLVEN_LAUNCHER")) GTEST_SKIP() << "runs under a launcher";
  const std::string firstLog = oneDownload("FIRST.ZIP");
  const std::string secondLog = oneDownload("SECOND.ZIP");
  const std::map<std::string, std::string> second = reportsOf(secondLog);
  TempDir dir;
  TempDir errors;
  writeFile(dir.file("REPORT"), "old report\r\n");
  DrivenRun first =
      startRun(dir.file(""), {"-", "REPORT", "/G"}, errors.file("first"));
  first.go();
  ASSERT_EQ(::write(first.input, firstLog.data(), 10), 10);
  EXPECT_TRUE(waitFor([&] { return filesOf(dir.file("")).size() == 4; }));
  DrivenRun later =
      startRun(dir.file(""), {"-", "REPORT", "/G"}, errors.file("second"));
  later.go();
  ASSERT_EQ(::write(later.input, secondLog.data(), secondLog.size()),
            static_cast<ssize_t>(secondLog.size()));
  later.closeInput();
  const std::string waiting =
      "ZOLVEN: waiting for another run writing REPORT\n";
  EXPECT_TRUE(waitFor([&] {
    return readFile(errors.file("second")).find(waiting) != std::string::npos;
  })) << readFile(errors.file("second"));
  int status = 0;
  EXPECT_EQ(::waitpid(later.pid, &status, WNOHANG), 0);  // still waiting
  ASSERT_EQ(::write(first.input, firstLog.data() + 10, firstLog.size() - 10),
            static_cast<ssize_t>(firstLog.size() - 10));
  EXPECT_EQ(first.finish(), 0) << readFile(errors.file("first"));
  EXPECT_EQ(later.finish(), 0) << readFile(errors.file("second"));
  EXPECT_EQ(filesOf(dir.file("")), second);
}

// A report path as long as the system takes (4,095 bytes with its last
// part of 60) is replaced: the temporary, aside and lock files' names are
// cut to fit beside it. So is one of 4,094 bytes with its graphic report.
TEST(Binary, ReportPathAtTheLengthLimitIsReplaced) {
  if (std::getenv("ZOLVEN_LAUNCHER")) GTEST_SKIP() << "runs under a launcher";
  struct Case {
    const char* name;
    size_t length;  // of the report's path
    bool graphic;
  };
  const Case cases[] = {{"4,083 bytes", 4083, false},
                        {"4,095 bytes", 4095, false},
                        {"4,094 bytes and /G", 4094, true}};
  forEachRow(cases, [](const Case& c) {
    TempDir dir;
    // Directories of 200 bytes, then one that leaves 60 for the last part.
    const size_t lastPart = 60;
    std::string directory = dir.file("d");
    while (c.length - directory.size() > 201 + lastPart + 2) {
      directory += "/" + std::string(200, 'd');
    }
    directory +=
        "/" + std::string(c.length - directory.size() - lastPart - 2, 'd');
    fs::create_directories(directory);
    const std::string report =
        directory + "/" + std::string(c.length - directory.size() - 1, 'R');
    ASSERT_EQ(report.size(), c.length);
    writeFile(report, "old report\r\n");
    RunSetup setup;
    setup.arguments = {"CALLER", report};
    if (c.graphic) setup.arguments.push_back("/G");
    setup.files["CALLER"] = oneDownload("GAMES.ZIP");
    const RunResult result = runBinary(setup);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(readFile(report).find("GAMES.ZIP"), std::string::npos);
    if (c.graphic) {
      EXPECT_NE(readFile(report + "G").find("GAMES.ZIP"), std::string::npos);
    }
    const size_t left = static_cast<size_t>(std::distance(
        fs::directory_iterator(directory), fs::directory_iterator()));
    EXPECT_EQ(left, c.graphic ? 2u : 1u);
  });
}

// The report file is the input under another name: the identity, not the
// name, decides, and the input is left as it was.
TEST(Binary, ReportThatIsTheInputUnderAnotherNameIsRefused) {
  struct Case {
    const char* name;
    int (*link)(const char*, const char*);
  };
  const Case cases[] = {{"symbolic link", ::symlink}, {"hard link", ::link}};
  forEachRow(cases, [&](const Case& c) {
    TempDir dir;
    const std::string log = dir.file("CALLER");
    const std::string other = dir.file("REPORT");
    writeFile(log, referenceLog());
    ASSERT_EQ(c.link(log.c_str(), other.c_str()), 0);
    for (const bool series : {false, true}) {
      RunSetup setup;
      if (series) {
        // A series member: CALLER1 is the report under the name REPORT.
        ASSERT_EQ(std::rename(log.c_str(), (log + "1").c_str()), 0);
        ASSERT_EQ(::unlink(other.c_str()), 0);
        ASSERT_EQ(c.link((log + "1").c_str(), other.c_str()), 0);
        setup.arguments = {log, other, "/N"};
      } else {
        setup.arguments = {log, other};
      }
      const RunResult result = runBinary(setup);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, std::string(kStartup) + "ZOLVEN: can't write to " +
                                other + "\n");
      EXPECT_EQ(readFile(series ? log + "1" : log), referenceLog());
    }
  });
}

// A pipe has no length: it is read to its end, the row shows 100% alone, and
// the report is the one the same bytes give from a file. The bytes exceed
// a pipe's buffer and the window many times over.
TEST(Binary, PipeAsInputGivesTheFileReport) {
  const std::string log = repeatLine(referenceLog(), 100);
  RunSetup fromFile;
  fromFile.arguments = {"CALLER"};
  fromFile.files["CALLER"] = log;
  const RunResult file = runBinary(fromFile);
  ASSERT_EQ(file.status, 0);

  RunSetup fromPipe;
  fromPipe.arguments = {"/dev/stdin"};
  fromPipe.standardInput = log;
  fromPipe.stdinPipe = true;
  const RunResult pipe = runBinary(fromPipe);
  EXPECT_EQ(pipe.status, 0);
  EXPECT_EQ(pipe.out, file.out);
  EXPECT_NE(pipe.err.find("\n/dev/stdin: Percentage of file processed "
                          "-------------->\n100%\n"),
            std::string::npos)
      << pipe.err;
}

// More than 2 GiB: the reference report, then 2 GiB of zero bytes (a hole, read
// as fixed 64-byte records that count nothing), then a 64-byte download line
// that switches back to line records, two more downloads and a date line.
// Positions and the progress arithmetic need more than 32 bits here.
// The one same-file test: names of one file (another spelling, a hard link,
// a symbolic link) are one file; the file of standard output is found under
// the names that lead to it, whatever its kind.
TEST(FileIdentity, NamesOfOneFileAreOneFile) {
  TempDir dir;
  writeFile(dir.file("LOG"), "log");
  writeFile(dir.file("OTHER"), "log");
  ASSERT_EQ(::link(dir.file("LOG").c_str(), dir.file("HARD").c_str()), 0);
  ASSERT_EQ(::symlink("LOG", dir.file("SOFT").c_str()), 0);
  ASSERT_EQ(::symlink("NEW", dir.file("DANGLING").c_str()), 0);
  struct Case {
    const char* name;
    std::string first;
    std::string second;
    bool sameFile;   // fileIdentity of both, and equal
    bool sameEntry;  // sameDirectoryEntry
  };
  const Case cases[] = {
      {"itself", dir.file("LOG"), dir.file("LOG"), true, true},
      {"another spelling", dir.file("LOG"), dir.file("./LOG"), true, true},
      {"hard link", dir.file("LOG"), dir.file("HARD"), true, false},
      {"symbolic link", dir.file("SOFT"), dir.file("LOG"), true, true},
      {"another file", dir.file("LOG"), dir.file("OTHER"), false, false},
      {"dangling link and its target", dir.file("DANGLING"), dir.file("NEW"),
       false, true},
      {"two free names", dir.file("NEW"), dir.file("NEWER"), false, false},
  };
  forEachRow(cases, [](const Case& c) {
    const std::optional<FileIdentity> first = fileIdentity(c.first);
    EXPECT_EQ(first && first == fileIdentity(c.second), c.sameFile);
    EXPECT_EQ(sameDirectoryEntry(c.first, c.second), c.sameEntry);
  });
  EXPECT_FALSE(fileIdentity(dir.file("")));  // a directory has none
  EXPECT_FALSE(fileExists(dir.file("DANGLING")));
  EXPECT_TRUE(fileExists(dir.file("LOG")));
}

TEST(FileIdentity, StandardOutputIsFoundUnderItsNames) {
  TempDir dir;
  writeFile(dir.file("OUT"), "");
  writeFile(dir.file("OTHER"), "");
  ASSERT_EQ(::symlink("OUT", dir.file("LINK").c_str()), 0);
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int out = ::open(dir.file("OUT").c_str(), O_WRONLY);
  ASSERT_GE(out, 0);
  ::dup2(out, STDOUT_FILENO);
  ::close(out);
  const bool named = namesStandardOutput(dir.file("OUT"));
  const bool linked = namesStandardOutput(dir.file("LINK"));
  const bool other = namesStandardOutput(dir.file("OTHER"));
  const bool free = namesStandardOutput(dir.file("FREE"));
  const std::optional<FileIdentity> identity = standardOutputIdentity();
  const std::optional<FileIdentity> expected = fileIdentity(dir.file("OUT"));
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  EXPECT_TRUE(named);
  EXPECT_TRUE(linked);
  EXPECT_FALSE(other);
  EXPECT_FALSE(free);
  EXPECT_TRUE(identity && identity == expected);

  // A pipe has no identity, yet its names lead to it.
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const int kept = ::dup(STDOUT_FILENO);
  ::dup2(pipeEnds[1], STDOUT_FILENO);
  const bool devStdout = namesStandardOutput("/dev/stdout");
  const bool pipeIdentity = standardOutputIdentity().has_value();
  ::dup2(kept, STDOUT_FILENO);
  ::close(kept);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  EXPECT_TRUE(devStdout);
  EXPECT_FALSE(pipeIdentity);
}

TEST(LargeFile, MoreThanTwoGiBIsTalliedWithTheWholeProgressRow) {
  TempDir dir;
  const std::string path = dir.file("CALLER");
  const std::string head = referenceLog();
  std::string line = "      (D) BIG.ZIP Completed using Z";
  line.resize(62, ' ');
  line += "\r\n";
  const std::string tail = line + "      (D) BIG.ZIP Completed using Z\r\n" +
                           "      (D) BIG.ZIP Completed using Z\r\n" +
                           "12-31-99 (23:59) LAST CALLER\r\n";
  const off_t zeros = (off_t{1} << 31) + 64 * 100;
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0),
              static_cast<ssize_t>(head.size()));
    const off_t at = static_cast<off_t>(head.size()) + zeros;
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), at),
              static_cast<ssize_t>(tail.size()));
    ::close(fd);
  }
  RunSetup setup;
  setup.arguments = {path};
  const RunResult result = runBinary(setup);
  EXPECT_EQ(result.status, 0) << result.err;
  // Every line of the head is a record; the first zero record comes next.
  const std::string zeroRecord =
      std::to_string(std::count(head.begin(), head.end(), '\n'));
  EXPECT_NE(result.err.find(": Percentage of file processed -------------->\n"
                            "\nZOLVEN: (line " +
                            zeroRecord +
                            ") Processing PC-board version 10 format:\n"
                            "5% 10% 15% 20% 25% 30% 35% 40% 45% 50% 55% 60% "
                            "65% 70% 75% 80% 85% 90% 95% 100%\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.out.find("Statistics from 10-01-87 to 12-31-99\r\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("Downloads:  13 attempted, 11 successful: 85%\r\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("Files Downloaded 3 Times:\r\n   BIG.ZIP"),
            std::string::npos)
      << result.out;
}

}  // namespace
}  // namespace zolven
