// Robustness: injected faults through the platform seam and real files:
// files that grow or shrink while read, read and write failures, pipes,
// reports that would overwrite an input, and an input of more than 2 GiB.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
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
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "intake/caller_file_reader.h"
#include "intake/caller_log_parser.h"
#include "intake/memory_input.h"
#include "platform/file_identity.h"
#include "platform/input_file.h"
#include "report/graphic_report.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/plain_report.h"
#include "report/report_stream.h"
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
  for (const FileEntry* entry : store.entries) {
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
  writeFile(path, repeatLine(kGrowLine, 3000));  // 114,000 bytes
  TallyStore store;
  std::string shown;
  const ReadOutcome outcome = readChangingFile(
      path, [](const std::string& name) { fs::resize_file(name, 5000); }, store,
      &shown);
  EXPECT_EQ(outcome.status, ReadStatus::Read);
  // The first read brought 16,384 bytes: 431 lines of 38 bytes, and 6
  // blanks of the next line, which are no transfer.
  EXPECT_EQ(store.transfers.downloadsAttempted, 431u);
  EXPECT_EQ(countOf(store, "GROW.ZIP"), 431);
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
    void (*write)(ReportStream&, const TallyStore&, int16_t);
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
      writer.write(stream, store, 1);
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
      writer.write(stream, store, 1);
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

// A signal while the plain report is written: the graphic report is complete
// in its temporary file and the plain one half written in its own. Both
// temporary files go, both old reports stay, and the run ends by the signal.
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

  for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) {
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
      for (const int reset : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) {
        std::signal(reset, SIG_DFL);
      }
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(error[1], 2);
      ::close(error[0]);
      if (::chdir(dir.file("").c_str()) != 0) _exit(127);
      const char* const binary = std::getenv("ZOLVEN_BINARY");
      std::vector<char*> argv = {
          const_cast<char*>(binary && *binary ? binary : ZOLVEN_BINARY)};
      for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
      }
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      _exit(127);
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
