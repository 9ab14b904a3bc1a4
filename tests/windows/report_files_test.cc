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

// The report held open past the two seconds while the graphic report is
// free: the graphic report's replacement is undone, both old reports stay,
// and nothing else is left.
void secondRenameFailsKeepsBothOld(const std::wstring& program,
                                   Checks& checks) {
  const char* const test = "report's rename fails after the graphic one";
  writeWhole(L"CALLER2", kLog);
  writeWhole(L"REPORT2", "old bulletin\r\n");
  writeWhole(L"REPORT2G", "old graphic\r\n");
  const std::string before = fileNames();
  const HANDLE reader = ::CreateFileW(
      L"REPORT2", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  checks.expect(reader != INVALID_HANDLE_VALUE, test, "reader opens");
  const int status = runToEnd(program, L"CALLER2 REPORT2 /G");
  ::CloseHandle(reader);
  const std::string console = readWhole(L"zolven.err");
  checks.expect(status == 1 && contains(console, "can't write to REPORT2\n"),
                test, "run ends with 1 and can't write to REPORT2",
                std::to_string(status) + "\n" + console);
  checks.expect(readWhole(L"REPORT2") == "old bulletin\r\n", test,
                "old report kept");
  checks.expect(readWhole(L"REPORT2G") == "old graphic\r\n", test,
                "old graphic report kept", readWhole(L"REPORT2G"));
  checks.expect(fileNames() == before, test, "no other file left", fileNames());
}

// The graphic report held past the two seconds by a reader that allows
// writing but not deleting: it can be neither replaced nor given a second
// name that goes again, so the commit fails before either is renamed, both
// old reports stay, and nothing else is left (no old file kept aside).
void graphicHeldWithoutDeleteSharingLeavesNothing(const std::wstring& program,
                                                  Checks& checks) {
  const char* const test = "graphic report held without delete sharing";
  writeWhole(L"CALLER3", kLog);
  writeWhole(L"REPORT3", "old bulletin\r\n");
  writeWhole(L"REPORT3G", "old graphic\r\n");
  const std::string before = fileNames();
  const HANDLE reader = ::CreateFileW(
      L"REPORT3G", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  checks.expect(reader != INVALID_HANDLE_VALUE, test, "reader opens");
  const int status = runToEnd(program, L"CALLER3 REPORT3 /G");
  ::CloseHandle(reader);
  const std::string console = readWhole(L"zolven.err");
  checks.expect(status == 1 && contains(console, "can't write to REPORT3G\n"),
                test, "run ends with 1 and can't write to REPORT3G",
                std::to_string(status) + "\n" + console);
  checks.expect(readWhole(L"REPORT3") == "old bulletin\r\n", test,
                "old report kept");
  checks.expect(readWhole(L"REPORT3G") == "old graphic\r\n", test,
                "old graphic report kept", readWhole(L"REPORT3G"));
  checks.expect(fileNames() == before, test, "no other file left", fileNames());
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
  secondRenameFailsKeepsBothOld(program, checks);
  graphicHeldWithoutDeleteSharingLeavesNothing(program, checks);

  leaveWorkingDirectory(directory);
  return checks.finish();
}
