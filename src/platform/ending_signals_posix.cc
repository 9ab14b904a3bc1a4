// Ending signals on POSIX systems: sigaction(2) for every signal whose
// default action ends the process, sigprocmask(2) to hold them back.
#include <signal.h>

#include "platform/ending_signals.h"

namespace zolven {
namespace {

// Every signal whose default action ends the process, but SIGKILL, which
// cannot be caught, and SIGXFSZ, which the run ignores: a file size limit
// then fails the write (EFBIG), and the run says it could not write.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,
    SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,
    SIGALRM,   SIGTERM, SIGXCPU, SIGSYS,  SIGPROF, SIGVTALRM,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

void (*cleanUpAtSignal)() = nullptr;

// The action each caught signal had before, put back to end the process.
constexpr int kMostSignals = 128;
struct sigaction previousActions[kMostSignals];

int holds = 0;

extern "C" void cleanUpAndEnd(int signal) {
  cleanUpAtSignal();
  // The earlier action (the default one, or a sanitizer's report of a
  // crash) takes the signal once this handler returns: a signal sent is
  // pending until then, a fault happens again.
  ::sigaction(signal, &previousActions[signal], nullptr);
  ::raise(signal);
}

// Calls `use` with each ending signal of this system, the real-time ones
// among them.
template <typename Use>
void forEachEndingSignal(const Use& use) {
  for (const int signal : kEndingSignals) use(signal);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) use(signal);
#endif
}

const sigset_t& heldSignals() {
  static const sigset_t set = [] {
    sigset_t signals;
    sigemptyset(&signals);
    forEachEndingSignal([&](int signal) { sigaddset(&signals, signal); });
    return signals;
  }();
  return set;
}

}  // namespace

void catchEndingSignals(void (*cleanUp)()) {
  cleanUpAtSignal = cleanUp;
  ::signal(SIGXFSZ, SIG_IGN);
  forEachEndingSignal([](int signal) {
    if (signal <= 0 || signal >= kMostSignals) return;
    struct sigaction& previous = previousActions[signal];
    if (::sigaction(signal, nullptr, &previous) != 0 ||
        previous.sa_handler == SIG_IGN) {
      return;
    }
    struct sigaction action = {};
    action.sa_handler = cleanUpAndEnd;
    // No other ending signal cuts into the clean-up.
    action.sa_mask = heldSignals();
    ::sigaction(signal, &action, nullptr);
  });
}

void holdEndingSignals() {
  if (holds++ > 0) return;
  ::sigprocmask(SIG_BLOCK, &heldSignals(), nullptr);
}

void releaseEndingSignals() {
  if (--holds > 0) return;
  ::sigprocmask(SIG_UNBLOCK, &heldSignals(), nullptr);
}

}  // namespace zolven
