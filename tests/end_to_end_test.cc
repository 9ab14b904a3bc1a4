// Golden cases: each directory under tests/cases holds the input files of a
// run, its arguments, and the exact bytes it must write and leave behind.
//
//   args             one argument a line (missing or empty: no arguments)
//   stdin            standard input (missing: empty)
//   expected.out     standard output (missing: must be empty)
//   expected.err     standard error; the elapsed seconds compare as 0
//   expected.status  exit status (missing: 0)
//   expected/NAME    a file the run must leave in its directory; every other
//                    file afterwards must be an input, unchanged
//   setup            shell commands run in the working directory after the
//                    inputs are copied (links, modes)
//   streams          shell redirections applied last to the run's standard
//                    streams ("2>&-" closes standard error, ">>LOG" appends
//                    standard output to LOG)
//   faketime         the day and time the run starts, as faketime(1) takes
//                    it ("2027-01-15 12:00:00"), in the time zone UTC
//   anything else    an input file, copied into the working directory
//
// A case with `setup` or `streams` needs a POSIX shell and system, and is
// left out when the binary runs under a launcher (Wine); so is one with
// `faketime`, which also needs faketime(1) (in CI it must be there).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "run_binary.h"

namespace zolven::testing_support {
namespace {
namespace fs = std::filesystem;

// True when the bytes are UTF-8 (no check of overlong forms is needed for
// the arguments of the cases).
bool isUtf8(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xe  ? 3
                          : (lead >> 3) == 0x1e ? 4
                                                : 0;
    if (length == 0 || at + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[at + k]) >> 6) != 0x2) return false;
    }
    at += length;
  }
  return true;
}

const std::set<std::string> kCaseControlFiles = {
    "args",  "stdin",   "expected.out", "expected.err", "expected.status",
    "setup", "streams", "faketime"};

std::vector<std::string> listCases() {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(ZOLVEN_CASES_DIR)) {
    if (item.is_directory()) names.push_back(item.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> readArguments(const std::string& path) {
  std::vector<std::string> arguments;
  std::istringstream in(readFile(path));
  for (std::string line; std::getline(in, line);) arguments.push_back(line);
  return arguments;
}

class GoldenCase : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenCase, MatchesByteForByte) {
  const fs::path dir = fs::path(ZOLVEN_CASES_DIR) / GetParam();
  const bool fakeClock = fs::exists(dir / "faketime");
  const bool posixOnly =
      fs::exists(dir / "setup") || fs::exists(dir / "streams") || fakeClock;
  if (posixOnly && std::getenv("ZOLVEN_LAUNCHER")) {
    GTEST_SKIP() << "needs a POSIX shell and system";
  }
  RunSetup setup;
  if (fakeClock) {
    const char* const ci = std::getenv("CI");
    if (!fakeTimeAvailable()) {
      if (ci && std::string(ci) == "true") {
        FAIL() << "faketime is not installed (it is listed in .ci/packages)";
      }
      GTEST_SKIP() << "needs faketime";
    }
    setup.fakeTime = readFile((dir / "faketime").string());
    setup.fakeTime.erase(setup.fakeTime.find_last_not_of('\n') + 1);
    setup.timeZone = "UTC0";
  }
  setup.arguments = readArguments((dir / "args").string());
  // A Windows command line carries text: an argument of bytes that are no
  // UTF-8 cannot reach the program there as they stand.
  if (std::getenv("ZOLVEN_LAUNCHER") &&
      !std::all_of(setup.arguments.begin(), setup.arguments.end(), isUtf8)) {
    GTEST_SKIP() << "an argument of bytes that are no text";
  }
  setup.setupScript = readFile((dir / "setup").string());
  std::string streams = readFile((dir / "streams").string());
  streams.erase(streams.find_last_not_of('\n') + 1);
  setup.streams = streams;
  setup.standardInput = readFile((dir / "stdin").string());
  for (const auto& item : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(item.path(), dir).generic_string();
    if (!item.is_regular_file() || kCaseControlFiles.count(name) ||
        name.rfind("expected/", 0) == 0) {
      continue;
    }
    setup.files[name] = readFile(item.path().string());
  }

  std::map<std::string, std::string> expectedFiles = setup.files;
  if (fs::is_directory(dir / "expected")) {
    for (const auto& item :
         fs::recursive_directory_iterator(dir / "expected")) {
      if (item.is_regular_file()) {
        expectedFiles[fs::relative(item.path(), dir / "expected")
                          .generic_string()] = readFile(item.path().string());
      }
    }
  }
  int expectedStatus = 0;
  if (fs::exists(dir / "expected.status")) {
    expectedStatus = std::stoi(readFile((dir / "expected.status").string()));
  }

  const RunResult result = runBinary(setup);
  EXPECT_EQ(result.status, expectedStatus);
  EXPECT_EQ(normalizeElapsed(result.err),
            normalizeElapsed(readFile((dir / "expected.err").string())));
  EXPECT_EQ(result.out, readFile((dir / "expected.out").string()));
  for (const auto& [name, bytes] : expectedFiles) {
    const auto found = result.files.find(name);
    if (found == result.files.end()) {
      ADD_FAILURE() << "missing file " << name;
    } else {
      EXPECT_EQ(found->second, bytes) << "file " << name;
    }
  }
  for (const auto& [name, bytes] : result.files) {
    EXPECT_TRUE(expectedFiles.count(name)) << "unexpected file " << name;
  }
}

std::string caseName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenCase, ::testing::ValuesIn(listCases()),
                         caseName);

}  // namespace
}  // namespace zolven::testing_support
