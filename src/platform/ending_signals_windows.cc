// Ending signals on Windows: the console's Ctrl+C, Ctrl+Break and close,
// and the end of the session (logoff, shutdown), call a handler on a thread
// of their own, while the run goes on; holding them back is a lock that the
// handler waits for.
#include <windows.h>

#include "platform/ending_signals.h"

namespace zolven {
namespace {

void (*cleanUpAtSignal)() = nullptr;

// Held by the main thread while the ending signals are held back, and by
// the handler from its clean-up to the end of the process.
SRWLOCK heldBack = SRWLOCK_INIT;
int holds = 0;

BOOL WINAPI cleanUpAndEnd(DWORD) {
  // Never released: the run must not make a file after its clean-up.
  ::AcquireSRWLockExclusive(&heldBack);
  cleanUpAtSignal();
  // Ended at once with the status of a console program stopped by Ctrl+C,
  // as the system's own handler does; Wine's would exit with 0. Nothing of
  // the main thread runs after the clean-up.
  ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

void catchEndingSignals(void (*cleanUp)()) {
  cleanUpAtSignal = cleanUp;
  ::SetConsoleCtrlHandler(cleanUpAndEnd, TRUE);
}

void holdEndingSignals() {
  if (holds++ == 0) ::AcquireSRWLockExclusive(&heldBack);
}

void releaseEndingSignals() {
  if (--holds == 0) ::ReleaseSRWLockExclusive(&heldBack);
}

}  // namespace zolven
