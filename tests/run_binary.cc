// Process plumbing for end-to-end tests: a temporary working directory,
// fork and exec with redirected streams, and a walk over what was written.
#include "run_binary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "test_support.h"

namespace zolven::testing_support {
namespace fs = std::filesystem;

namespace {

// Splits at white space only and knows no quoting, so "wine -x" gives two words and a blank text
// gives none.
std::vector<std::string> splitWords(const char* text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Keys are paths relative to `root` with "/" between the parts, such as "sub/REAL". A symbolic
// link to a regular file counts too, under its own name with its target's bytes.
void collectFiles(const fs::path& root,
                  std::map<std::string, std::string>& files) {
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (item.is_regular_file()) {
      files[fs::relative(item.path(), root).generic_string()] =
          readFile(item.path().string());
    }
  }
}

// Runs shell commands in `directory`, stopping at the first that fails.
void runSetupScript(const std::string& script, const std::string& directory) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0) _exit(127);
    ::execl("/bin/sh", "sh", "-ec", script.c_str(),
            static_cast<char*>(nullptr));
    // Reached only if the exec fails. _exit skips the exit handlers and stream buffers copied from
    // the test process, which would otherwise run or be flushed twice.
    _exit(127);
  }
  int wstatus = 0;
  ::waitpid(child, &wstatus, 0);
  // The exit code means something only after a normal exit, so a script killed by a signal is
  // tested for first and also throws.
  if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) {
    throw std::runtime_error("set-up script failed: " + script);
  }
}

// The environment of the run: TZ as asked, and under faketime a sanitized
// build told that the faked clock's library comes first among those it
// loads, which the sanitizer otherwise refuses.
void setRunEnvironment(const RunSetup& setup) {
  if (!setup.timeZone.empty()) ::setenv("TZ", setup.timeZone.c_str(), 1);
  if (!setup.fakeTime.empty()) {
    const char* const options = std::getenv("ASAN_OPTIONS");
    // Options already set are kept, joined by ":": "a=1" becomes "a=1:verify_asan_link_order=0".
    std::string asan = options && *options ? std::string(options) + ":" : "";
    asan += "verify_asan_link_order=0";
    ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
  }
}

}  // namespace

bool fakeTimeAvailable() {
  const char* const path = std::getenv("PATH");
  std::istringstream directories(path ? path : "");
  for (std::string directory; std::getline(directories, directory, ':');) {
    if (!directory.empty() &&
        ::access((directory + "/faketime").c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file and an empty one both give "", so callers that must tell them apart need
  // another check.
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  // A bare file name has an empty parent path, which leaves nothing to create.
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string normalizeElapsed(const std::string& err) {
  static const std::regex kElapsed("ran for [0-9]+ seconds\\.");
  return std::regex_replace(err, kElapsed, "ran for 0 seconds.");
}

const char* zolvenBinary() {
  const char* const binary = std::getenv("ZOLVEN_BINARY");
  return binary && *binary ? binary : ZOLVEN_BINARY;
}

RunResult runBinary(const RunSetup& setup) {
  const TempDir scratch;
  const std::string& root = scratch.path();
  // The program runs in a subdirectory, with the stream files beside it, so that collectFiles does
  // not report them as files of the run.
  const std::string work = root + "/work";
  fs::create_directories(work);
  for (const auto& [name, bytes] : setup.files)
    writeFile(work + "/" + name, bytes);
  const std::string inPath = root + "/stdin";
  const std::string outPath = root + "/stdout";
  const std::string errPath = root + "/stderr";
  writeFile(inPath, setup.standardInput);

  std::vector<std::string> command;
  if (const char* launcher = std::getenv("ZOLVEN_LAUNCHER")) {
    command = splitWords(launcher);
  }
  if (!setup.fakeTime.empty()) {
    // The order becomes launcher, faketime with its time, binary, arguments; each program starts
    // the one after it.
    command.insert(command.end(), {"faketime", setup.fakeTime});
  }
  command.push_back(zolvenBinary());
  command.insert(command.end(), setup.arguments.begin(), setup.arguments.end());
  // The word "sh" after the script becomes $0, so "$@" starts at the real command and no word of
  // it is lost.
  if (!setup.streams.empty()) {
    // The shell applies the redirections, then becomes the program.
    command.insert(command.begin(),
                   {"/bin/sh", "-c", "exec \"$@\" " + setup.streams, "sh"});
  }
  // These pointers lead into the strings of `command`, which must not change from here until the
  // exec.
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (!setup.setupScript.empty()) runSetupScript(setup.setupScript, work);

  // A child that stops reading its pipe must not take the test down with it.
  std::signal(SIGPIPE, SIG_IGN);
  int feed[2] = {-1, -1};
  if (setup.stdinPipe && ::pipe(feed) != 0) throw std::runtime_error("pipe");
  const std::string outTarget =
      setup.standardOutput.empty() ? outPath : setup.standardOutput;

  const pid_t child = ::fork();
  if (child == 0) {
    // The streams are opened before the chdir, so a relative `standardOutput` is taken from the
    // test's own directory, not from `work`.
    int in = setup.stdinPipe ? feed[0] : ::open(inPath.c_str(), O_RDONLY);
    int out = ::open(outTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::chdir(work.c_str()) != 0) _exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // While the child held a write end of its own input pipe, it would never see the end of input.
    if (setup.stdinPipe) ::close(feed[1]);
    // Set after the fork, so the test process and later runs keep their own environment.
    setRunEnvironment(setup);
    ::execvp(argv[0], argv.data());
    _exit(127);
  }
  if (setup.stdinPipe) {
    ::close(feed[0]);
    const char* data = setup.standardInput.data();
    size_t left = setup.standardInput.size();
    // A write may take only part of the data, hence the loop. The child's output goes to files by
    // default, so it does not block on a full output pipe while it is being fed.
    while (left > 0) {
      const ssize_t wrote = ::write(feed[1], data, left);
      if (wrote <= 0) break;  // the child stopped reading
      data += wrote;
      left -= static_cast<size_t>(wrote);
    }
    ::close(feed[1]);
  }
  // Waited for only after the write end is closed, as a program reading to the end of its input
  // would otherwise never exit.
  int wstatus = 0;
  ::waitpid(child, &wstatus, 0);

  RunResult result;
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  // Stays "" when `standardOutput` names another path, since `outPath` is then never created.
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  collectFiles(work, result.files);
  return result;
}

}  // namespace zolven::testing_support
