// Sharing test for Windows: plays a board that keeps its caller log open
// for writing (sharing read and write) and runs zolven.exe beside it; then
// the names that Windows resolves in its own way.
//
//   zolven_share_test PATH\zolven.exe
//
// Works in a fresh directory below the current one; prints one line a check
// and a closing "N passed, N failed"; exits 1 if any check failed.
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "windows_test_support.h"

namespace {

using namespace zolven::windows_test;

constexpr DWORD kBoardSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kWaitMillis = 30000;

// One call, downloading `file`: a date line, the transfer, the logoff.
std::string callRecords(const std::string& file) {
  return "10-01-87 (18:02) DAVE MILLER (OAK PARK, IL)\r\n"
         "      (D) " +
         file +
         " Completed using X\r\n"
         "      Logoff (18:31)\r\n";
}

std::string lastError() { return "error " + std::to_string(::GetLastError()); }

bool writeAll(HANDLE file, const std::string& bytes) {
  DWORD wrote = 0;
  return ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()),
                     &wrote, nullptr) &&
         wrote == bytes.size();
}

std::string utf8(const std::wstring& wide) {
  const int count = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(),
                                          static_cast<int>(wide.size()),
                                          nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(count > 0 ? count : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                        bytes.data(), count, nullptr, nullptr);
  return bytes;
}

// zolven.exe started with `arguments`, standard error on `errorHandle`.
class Zolven {
 public:
  Zolven(const std::wstring& program,
         const std::vector<std::wstring>& arguments, HANDLE errorHandle) {
    std::wstring line = L"\"" + program + L"\"";
    for (const std::wstring& argument : arguments) {
      line += L" \"" + argument + L"\"";
    }
    const HANDLE input = inheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE output =
        inheritableFile(L"zolven.out", GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errorHandle;
    started_ = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr,
                                TRUE, 0, nullptr, nullptr, &startup, &process_);
    ::CloseHandle(input);
    ::CloseHandle(output);
  }
  ~Zolven() {
    if (!started_) return;
    if (::WaitForSingleObject(process_.hProcess, kWaitMillis) !=
        WAIT_OBJECT_0) {
      ::TerminateProcess(process_.hProcess, 99);
    }
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
  }
  Zolven(const Zolven&) = delete;
  Zolven& operator=(const Zolven&) = delete;

  bool started() const { return started_; }
  bool running() const {
    return started_ &&
           ::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
  }
  /// The exit status, or -1 if it did not end in time.
  int wait() {
    DWORD status = 0;
    if (!started_ ||
        ::WaitForSingleObject(process_.hProcess, kWaitMillis) !=
            WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(process_.hProcess, &status)) {
      return -1;
    }
    return static_cast<int>(status);
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION process_{};
};

// Runs zolven.exe to its end with standard error in "zolven.err".
int runToEnd(const std::wstring& program,
             const std::vector<std::wstring>& arguments) {
  const HANDLE error =
      inheritableFile(L"zolven.err", GENERIC_WRITE, CREATE_ALWAYS);
  Zolven zolven(program, arguments, error);
  ::CloseHandle(error);
  return zolven.wait();
}

// The board writes its log while zolven.exe reads it: the log is open for
// writing, shared for reading and writing, through both runs.
void readWhileBoardWrites(const std::wstring& program, Checks& checks) {
  const char* const test = "read while the board holds the log";
  const HANDLE board =
      ::CreateFileW(L"CALLER", GENERIC_WRITE, kBoardSharing, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!checks.expect(board != INVALID_HANDLE_VALUE, test,
                     "board creates CALLER", lastError())) {
    return;
  }
  writeAll(board, callRecords("ALPHA.ZIP"));
  const int first = runToEnd(program, {L"CALLER", L"REPORT1"});
  checks.expect(
      first == 0, test, "first run ends with 0",
      "status " + std::to_string(first) + "\n" + readWhole(L"zolven.err"));
  checks.expect(contains(readWhole(L"REPORT1"), "ALPHA.ZIP"), test,
                "first report lists ALPHA.ZIP");

  writeAll(board, callRecords("BETA.ZIP"));
  const int second = runToEnd(program, {L"CALLER", L"REPORT2"});
  const std::string report = readWhole(L"REPORT2");
  checks.expect(
      second == 0, test, "run after the board appended ends with 0",
      "status " + std::to_string(second) + "\n" + readWhole(L"zolven.err"));
  checks.expect(contains(report, "ALPHA.ZIP") && contains(report, "BETA.ZIP"),
                test, "second report lists ALPHA.ZIP and BETA.ZIP");
  ::CloseHandle(board);

  // Another spelling of the log's name is still the log.
  const std::string log = readWhole(L"CALLER");
  const int refused = runToEnd(program, {L"CALLER", L".\\caller"});
  checks.expect(
      refused == 1 &&
          contains(readWhole(L"zolven.err"), "can't write to .\\caller\n") &&
          readWhole(L"CALLER") == log,
      test, "a report named .\\caller is refused, log unchanged");
}

// The board opens its log for writing while zolven.exe has it open. The
// progress header goes to standard error after the open and before the
// first read; a pipe of one byte that is not read holds zolven.exe there
// (a write to a full pipe waits for its reader).
void boardOpensWhileRead(const std::wstring& program, Checks& checks) {
  const char* const test = "board opens the log while it is read";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE errorRead = nullptr;
  HANDLE errorWrite = nullptr;
  if (!checks.expect(::CreatePipe(&errorRead, &errorWrite, &inherit, 1) != 0,
                     test, "pipe for standard error")) {
    return;
  }
  ::SetHandleInformation(errorRead, HANDLE_FLAG_INHERIT, 0);
  Zolven zolven(program, {L"CALLER", L"REPORT3"}, errorWrite);
  ::CloseHandle(errorWrite);
  if (!checks.expect(zolven.started(), test, "zolven.exe starts")) {
    ::CloseHandle(errorRead);
    return;
  }

  // The startup line ("\nZOLVEN ...\n") comes before the log is opened.
  std::string console;
  char byte = 0;
  DWORD got = 0;
  int lineFeeds = 0;
  while (lineFeeds < 2 && ::ReadFile(errorRead, &byte, 1, &got, nullptr) &&
         got == 1) {
    console += byte;
    if (byte == '\n') ++lineFeeds;
  }
  // Whatever follows it is written with the log open.
  DWORD waiting = 0;
  const ULONGLONG deadline = ::GetTickCount64() + kWaitMillis;
  while (::PeekNamedPipe(errorRead, nullptr, 0, nullptr, &waiting, nullptr) &&
         waiting == 0 && ::GetTickCount64() < deadline) {
    ::Sleep(1);
  }
  checks.expect(waiting > 0 && zolven.running(), test,
                "zolven.exe holds the log open, waiting on standard error");

  const HANDLE board =
      ::CreateFileW(L"CALLER", FILE_APPEND_DATA, kBoardSharing, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool opened = board != INVALID_HANDLE_VALUE;
  checks.expect(opened, test, "board opens CALLER for writing",
                opened ? "" : lastError());
  if (opened) {
    checks.expect(writeAll(board, callRecords("GAMMA.ZIP")), test,
                  "board appends a call");
    ::CloseHandle(board);
  }

  while (::ReadFile(errorRead, &byte, 1, &got, nullptr) && got == 1) {
    console += byte;
  }
  ::CloseHandle(errorRead);
  const int status = zolven.wait();
  checks.expect(status == 0, test, "run ends with 0",
                "status " + std::to_string(status) + "\n" + console);
  // Only a log still open and unread when the board wrote has the new call.
  checks.expect(contains(readWhole(L"REPORT3"), "GAMMA.ZIP"), test,
                "report lists the call appended meanwhile, GAMMA.ZIP");
}

// A named pipe has no length: read to the end that the writer's close makes
// (ERROR_BROKEN_PIPE), without a percentage on the way.
void pipeReadToItsEnd(const std::wstring& program, Checks& checks) {
  const char* const test = "named pipe";
  const std::wstring name =
      L"\\\\.\\pipe\\zolven-share-" + std::to_wstring(::GetCurrentProcessId());
  const HANDLE pipe =
      ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND,
                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  if (!checks.expect(pipe != INVALID_HANDLE_VALUE, test, "pipe created",
                     lastError())) {
    return;
  }
  const HANDLE error =
      inheritableFile(L"zolven.err", GENERIC_WRITE, CREATE_ALWAYS);
  Zolven zolven(program, {name, L"REPORT4"}, error);
  ::CloseHandle(error);
  const bool connected = ::ConnectNamedPipe(pipe, nullptr) ||
                         ::GetLastError() == ERROR_PIPE_CONNECTED;
  const bool fed = connected && writeAll(pipe, callRecords("EPSILON.ZIP")) &&
                   writeAll(pipe, callRecords("EPSILON.ZIP"));
  checks.expect(fed, test, "zolven.exe connects and takes two calls",
                fed ? "" : lastError());
  ::CloseHandle(pipe);
  const int status = zolven.wait();
  const std::string console = readWhole(L"zolven.err");
  checks.expect(status == 0, test, "run ends with 0",
                "status " + std::to_string(status) + "\n" + console);
  checks.expect(contains(readWhole(L"REPORT4"),
                         "Files Downloaded 2 Times:\r\n   EPSILON.ZIP"),
                test, "report counts both calls");
  checks.expect(contains(console, "-------------->\n100%\n"), test,
                "no percentage before the end", console);
}

// Names beyond ASCII, one with a character outside the basic plane, reach
// the files and the messages unchanged.
void namesBeyondAscii(const std::wstring& program, Checks& checks) {
  const char* const test = "names beyond ASCII";
  const std::wstring log = L"ANRUFE-\u00c4\u00d6\u00dc-\u65e5\u672c";
  const std::wstring report = L"BERICHT-\u00e9-\U0001F4BE";
  const HANDLE file =
      ::CreateFileW(log.c_str(), GENERIC_WRITE, kBoardSharing, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!checks.expect(file != INVALID_HANDLE_VALUE, test, "log created")) return;
  writeAll(file, callRecords("DELTA.ZIP"));
  ::CloseHandle(file);

  const int status = runToEnd(program, {log, report, L"/G"});
  const std::string console = readWhole(L"zolven.err");
  checks.expect(status == 0, test, "run ends with 0",
                "status " + std::to_string(status) + "\n" + console);
  checks.expect(contains(readWhole(report), "DELTA.ZIP"), test,
                "report written under its name");
  checks.expect(contains(readWhole(report + L"G"), "DELTA.ZIP"), test,
                "graphic report written under its name with G");
  checks.expect(contains(console, utf8(log) + ": Percentage"), test,
                "progress header names the log in UTF-8");

  const std::string before = readWhole(log);
  const int refused = runToEnd(program, {log, log});
  checks.expect(refused == 1 &&
                    contains(readWhole(L"zolven.err"),
                             "can't write to " + utf8(log) + "\n") &&
                    readWhole(log) == before,
                test, "a report named as the log is refused, log unchanged");
}

// True if some file of the current directory matches `pattern`.
bool anyFile(const wchar_t* pattern) {
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  ::FindClose(search);
  return true;
}

// A caller reads the bulletin while the board runs zolven.exe: the old
// report, held open without delete sharing, cannot be replaced. zolven.exe
// tries for about two seconds, then gives up with the old report kept and
// no temporary file left; once the reader is gone the next run replaces it.
void reportHeldOpenIsKept(const std::wstring& program, Checks& checks) {
  const char* const test = "report held open by a reader";
  const std::string old = "old bulletin\r\n";
  for (const auto& [name, bytes] :
       {std::pair{L"CALLER5", callRecords("ZETA.ZIP")}, {L"REPORT5", old}}) {
    const HANDLE file =
        ::CreateFileW(name, GENERIC_WRITE, kBoardSharing, nullptr,
                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!checks.expect(file != INVALID_HANDLE_VALUE && writeAll(file, bytes),
                       test, "files created", lastError())) {
      return;
    }
    ::CloseHandle(file);
  }
  const HANDLE reader =
      ::CreateFileW(L"REPORT5", GENERIC_READ, kBoardSharing, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!checks.expect(reader != INVALID_HANDLE_VALUE, test,
                     "reader opens REPORT5", lastError())) {
    return;
  }
  const ULONGLONG start = ::GetTickCount64();
  const int held = runToEnd(program, {L"CALLER5", L"REPORT5"});
  const ULONGLONG waited = ::GetTickCount64() - start;
  ::CloseHandle(reader);
  const std::string console = readWhole(L"zolven.err");
  checks.expect(held == 1 && contains(console, "can't write to REPORT5\n"),
                test, "run ends with 1 and can't write to REPORT5",
                "status " + std::to_string(held) + "\n" + console);
  checks.expect(waited >= 1500, test, "zolven.exe waited for the reader",
                std::to_string(waited) + " ms");
  checks.expect(readWhole(L"REPORT5") == old, test, "old report kept");
  checks.expect(!anyFile(L"REPORT5*.tmp"), test, "no temporary file left");

  const int free = runToEnd(program, {L"CALLER5", L"REPORT5"});
  checks.expect(
      free == 0 && contains(readWhole(L"REPORT5"), "ZETA.ZIP"), test,
      "report replaced once the reader is gone",
      "status " + std::to_string(free) + "\n" + readWhole(L"zolven.err"));
}

bool writeNewFile(const wchar_t* name, const std::string& bytes) {
  const HANDLE file =
      ::CreateFileW(name, GENERIC_WRITE, kBoardSharing, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = writeAll(file, bytes);
  ::CloseHandle(file);
  return written;
}

// With /N a report must not take the name of a series member that does not
// exist yet, in any spelling that Windows resolves to it: other case, and
// trailing dots and blanks, which the system drops.
void seriesNameSpelledOtherwise(const std::wstring& program, Checks& checks) {
  const char* const test = "series member in another spelling";
  if (!checks.expect(writeNewFile(L"S1", callRecords("ETA.ZIP")) &&
                         writeNewFile(L"S2", callRecords("ETA.ZIP")),
                     test, "series S1 and S2 created", lastError())) {
    return;
  }
  for (const wchar_t* report : {L"S3", L"S3.", L"S3 ", L"s3. .", L"S9..."}) {
    const int status = runToEnd(program, {L"S", report, L"/N"});
    const std::string console = readWhole(L"zolven.err");
    checks.expect(
        status == 1 &&
            contains(console, "can't write to " + utf8(report) + "\n") &&
            !anyFile(L"S3") && !anyFile(L"S9"),
        test, "report \"" + utf8(report) + "\" refused, none made",
        "status " + std::to_string(status) + "\n" + console);
  }
  const int status = runToEnd(program, {L"S", L"S3.TXT", L"/N"});
  checks.expect(
      status == 0 && contains(readWhole(L"S3.TXT"), "ETA.ZIP"), test,
      "report S3.TXT, another name, written",
      "status " + std::to_string(status) + "\n" + readWhole(L"zolven.err"));
}

// A report that is a symbolic link to a file not made yet is written to
// where the link leads, and the link stays.
void danglingLinkIsFollowed(const std::wstring& program, Checks& checks) {
  const char* const test = "dangling link";
  ::CreateSymbolicLinkW(L"REPORT6", L"NEW6",
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(L"REPORT6", &found);
  if (search == INVALID_HANDLE_VALUE) {
    // Wine, and Windows without the right to make links, make none.
    std::printf("[SKIP] %s: this system made no symbolic link\n", test);
    return;
  }
  ::FindClose(search);
  if (!checks.expect(writeNewFile(L"CALLER6", callRecords("THETA.ZIP")), test,
                     "log created", lastError())) {
    return;
  }
  const int status = runToEnd(program, {L"CALLER6", L"REPORT6"});
  checks.expect(
      status == 0 && contains(readWhole(L"NEW6"), "THETA.ZIP"), test,
      "report written to the link's target NEW6",
      "status " + std::to_string(status) + "\n" + readWhole(L"zolven.err"));
  const DWORD attributes = ::GetFileAttributesW(L"REPORT6");
  checks.expect(attributes != INVALID_FILE_ATTRIBUTES &&
                    (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                test, "REPORT6 is still a link");
  ::DeleteFileW(L"REPORT6");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring program = programPath(argc, argv, "zolven_share_test");
  if (program.empty()) return 2;
  const std::wstring directory =
      enterWorkingDirectory(L"zolven-share-", "zolven_share_test");
  if (directory.empty()) return 2;

  Checks checks;
  readWhileBoardWrites(program, checks);
  boardOpensWhileRead(program, checks);
  pipeReadToItsEnd(program, checks);
  namesBeyondAscii(program, checks);
  reportHeldOpenIsKept(program, checks);
  seriesNameSpelledOtherwise(program, checks);
  danglingLinkIsFollowed(program, checks);

  leaveWorkingDirectory(directory);
  return checks.finish();
}
