// Report files on Windows: a reader that holds a report open while
// zolven.exe starts or renames, played beside it.
//
//   zolven_report_files_test PATH\zolven.exe
//
// Works in a fresh directory below the current one; prints one line a check
// and a closing "N passed, N failed"; exits 1 if any check failed.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "windows_test_support.h"

namespace {

using namespace zolven::windows_test;

constexpr DWORD kWaitMillis = 30000;

bool writeWhole(const wchar_t* name, const std::string& bytes) {
  const HANDLE file =
      ::CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  const bool written =
      ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote,
                  nullptr) &&
      wrote == bytes.size();
  ::CloseHandle(file);
  return written;
}

// The names of the directory's files, one a line.
std::string fileNames() {
  std::string names;
  WIN32_FIND_DATAA found;
  const HANDLE search = ::FindFirstFileA("*", &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      names += std::string(found.cFileName) + "\n";
    }
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return names;
}

// Runs zolven.exe to its end, standard output and error in "zolven.out"
// and "zolven.err"; its exit status, or -1.
int runToEnd(const std::wstring& program, const std::wstring& arguments) {
  std::wstring line = L"\"" + program + L"\" " + arguments;
  const HANDLE input = inheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
  const HANDLE output =
      inheritableFile(L"zolven.out", GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE error =
      inheritableFile(L"zolven.err", GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION process{};
  const bool started =
      ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                       nullptr, nullptr, &startup, &process);
  for (const HANDLE handle : {input, output, error}) ::CloseHandle(handle);
  if (!started) return -1;
  DWORD status = 0;
  if (::WaitForSingleObject(process.hProcess, kWaitMillis) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 99);
    status = static_cast<DWORD>(-1);
  } else {
    ::GetExitCodeProcess(process.hProcess, &status);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

// Closes a handle after a pause, on a thread of its own.
struct LateClose {
  HANDLE handle;
  DWORD millis;
};

DWORD WINAPI closeLater(void* argument) {
  const LateClose* const late = static_cast<LateClose*>(argument);
  ::Sleep(late->millis);
  ::CloseHandle(late->handle);
  return 0;
}

const char kLog[] =
    "10-01-87 (18:02) DAVE MILLER\r\n"
    "      (D) GAMES.ZIP Completed using X\r\n";

// A reader that denies writing when the run starts, and lets go after a
// second: the run waits for it, as it does at the rename.
void readerDenyingWritesAtTheStart(const std::wstring& program,
                                   Checks& checks) {
  const char* const test = "reader denying writes at the start";
  writeWhole(L"CALLER1", kLog);
  writeWhole(L"REPORT1", "old bulletin\r\n");
  LateClose late{
      ::CreateFileW(L"REPORT1", GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
      1000};
  checks.expect(late.handle != INVALID_HANDLE_VALUE, test, "reader opens");
  const HANDLE thread =
      ::CreateThread(nullptr, 0, closeLater, &late, 0, nullptr);
  const int status = runToEnd(program, L"CALLER1 REPORT1");
  ::WaitForSingleObject(thread, kWaitMillis);
  ::CloseHandle(thread);
  checks.expect(status == 0, test, "run ends with 0",
                std::to_string(status) + "\n" + readWhole(L"zolven.err"));
  checks.expect(contains(readWhole(L"REPORT1"), "GAMES.ZIP"), test,
                "report replaced");
}

// A reader holds one report of a pair past the two seconds, allowing
// writing but not deleting, so that it can be neither replaced nor given a
// second name: the commit fails, both old reports stay, and nothing else
// is left (no old file kept aside).
struct HeldReport {
  const char* test;
  const wchar_t* caller;  // the log, and the names of the pair's files
  const wchar_t* report;
  const wchar_t* graphic;
  const wchar_t* arguments;
  bool graphicHeld;     // else the report is held
  const char* refused;  // the message of the file that could not be replaced
};

void heldReportKeepsBothOld(const std::wstring& program, Checks& checks,
                            const HeldReport& c) {
  writeWhole(c.caller, kLog);
  writeWhole(c.report, "old bulletin\r\n");
  writeWhole(c.graphic, "old graphic\r\n");
  const std::string before = fileNames();
  const HANDLE reader =
      ::CreateFileW(c.graphicHeld ? c.graphic : c.report, GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  checks.expect(reader != INVALID_HANDLE_VALUE, c.test, "reader opens");
  const int status = runToEnd(program, c.arguments);
  ::CloseHandle(reader);
  const std::string console = readWhole(L"zolven.err");
  checks.expect(status == 1 && contains(console, c.refused), c.test,
                std::string("run ends with 1 and ") + c.refused,
                std::to_string(status) + "\n" + console);
  checks.expect(readWhole(c.report) == "old bulletin\r\n", c.test,
                "old report kept");
  checks.expect(readWhole(c.graphic) == "old graphic\r\n", c.test,
                "old graphic report kept", readWhole(c.graphic));
  checks.expect(fileNames() == before, c.test, "no other file left",
                fileNames());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring program =
      programPath(argc, argv, "zolven_report_files_test");
  if (program.empty()) return 2;
  const std::wstring directory = enterWorkingDirectory(
      L"zolven-report-files-", "zolven_report_files_test");
  if (directory.empty()) return 2;
  // The run's own console files are made before any check counts files.
  runToEnd(program, L"--version");

  Checks checks;
  readerDenyingWritesAtTheStart(program, checks);
  // The report held while the graphic report is free: the graphic
  // report's replacement is undone.
  heldReportKeepsBothOld(
      program, checks,
      {"report's rename fails after the graphic one", L"CALLER2", L"REPORT2",
       L"REPORT2G", L"CALLER2 REPORT2 /G", false, "can't write to REPORT2\n"});
  heldReportKeepsBothOld(
      program, checks,
      {"graphic report held without delete sharing", L"CALLER3", L"REPORT3",
       L"REPORT3G", L"CALLER3 REPORT3 /G", true, "can't write to REPORT3G\n"});

  leaveWorkingDirectory(directory);
  return checks.finish();
}
