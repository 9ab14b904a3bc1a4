// Times commands in alternation: round after round, every command once a
// round, so that a slow spell of a busy machine falls on all of them alike.
// Prints, for each command, the median, the fastest and the slowest run.
//
//   alternate [--runs N] [--warmup N] [--cpu-time] NAME "COMMAND ARGS"
//             [NAME "..."]...
//
// A command is split at blanks and run without a shell, its standard output
// and standard error going to /dev/null; one that fails ends the timing.
// Output: one line a command, "NAME MEDIAN MIN MAX" in seconds: wall time,
// or with --cpu-time the processor time the command used (user and
// system), which other work on the same processor disturbs less.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Command {
  std::string name;
  std::vector<std::string> words;
  std::vector<double> seconds;
};

double now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) +
         static_cast<double>(ts.tv_nsec) * 1e-9;
}

double secondsOf(const timeval& time) {
  return static_cast<double>(time.tv_sec) +
         static_cast<double>(time.tv_usec) * 1e-6;
}

// Runs the command once; its wall time (or processor time) in seconds, or
// a negative number when it could not be run or did not exit with status 0.
double runOnce(const Command& command, bool cpuTime) {
  std::vector<char*> argv;
  for (const std::string& word : command.words) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  const double start = now();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) return -1;
  }
  const double took =
      cpuTime ? secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime)
              : now() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

bool parseCount(const char* text, int& value) {
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || number < 0 || number > 100000) {
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  int warmup = 1;
  bool cpuTime = false;
  std::vector<Command> commands;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--cpu-time") {
      cpuTime = true;
      continue;
    }
    if ((option == "--runs" || option == "--warmup") && i + 1 < argc) {
      if (!parseCount(argv[++i], option == "--runs" ? runs : warmup)) {
        std::fprintf(stderr, "alternate: bad count %s\n", argv[i]);
        return 2;
      }
      continue;
    }
    if (i + 1 >= argc) {
      std::fputs(
          "usage: alternate [--runs N] [--warmup N] [--cpu-time] NAME "
          "\"COMMAND\"...\n",
          stderr);
      return 2;
    }
    Command command{option, {}, {}};
    std::istringstream words(argv[++i]);
    for (std::string word; words >> word;) command.words.push_back(word);
    if (command.words.empty()) {
      std::fprintf(stderr, "alternate: empty command for %s\n", option.c_str());
      return 2;
    }
    commands.push_back(std::move(command));
  }
  if (commands.empty() || runs < 1) {
    std::fputs("alternate: nothing to time\n", stderr);
    return 2;
  }

  for (int round = 0; round < warmup + runs; ++round) {
    // Each round starts with the next command, so none is always first.
    for (size_t k = 0; k < commands.size(); ++k) {
      Command& command =
          commands[(k + static_cast<size_t>(round)) % commands.size()];
      const double took = runOnce(command, cpuTime);
      if (took < 0) {
        std::fprintf(stderr, "alternate: %s failed\n", command.name.c_str());
        return 1;
      }
      if (round >= warmup) command.seconds.push_back(took);
    }
  }

  for (Command& command : commands) {
    std::vector<double>& s = command.seconds;
    std::sort(s.begin(), s.end());
    const size_t n = s.size();
    const double median = n % 2 == 1 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    std::printf("%s %.6f %.6f %.6f\n", command.name.c_str(), median, s.front(),
                s.back());
  }
  return 0;
}
