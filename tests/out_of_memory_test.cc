// Memory running out at each taking of a whole run in turn, in the program
// built to fail the one chosen (failing_memory.cc). Each run either ends
// with "Out of memory!" and status 1, the old reports as they were and no
// temporary or lock file left, or had a way round that failure and wrote
// what a run without it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "run_binary.h"
#include "test_support.h"

namespace zolven::testing_support {
namespace {

// Sets an environment variable for the life of the object, then puts back
// what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* const old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

RunResult runFailingTaking(const RunSetup& setup, uint64_t nth) {
  const ScopedVariable failing("ZOLVEN_FAIL_TAKING", std::to_string(nth));
  return runBinary(setup);
}

// The outcome of the run whose `nth` taking failed, against the run
// without a failure.
::testing::AssertionResult endedSoundly(const RunSetup& setup,
                                        const RunResult& whole,
                                        const RunResult& run, uint64_t nth) {
  const std::string taking = "taking " + std::to_string(nth) + ": ";
  if (run.status == 0) {
    if (run.files == whole.files && run.out == whole.out &&
        normalizeElapsed(run.err) == normalizeElapsed(whole.err)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << taking << "status 0 but not the whole run's outputs; err:\n"
           << escapedBytes(run.err);
  }
  const std::string message = "\nZOLVEN: Out of memory!\n";
  const bool saidLastAndOnce =
      run.err.size() >= message.size() &&
      run.err.find(message) == run.err.size() - message.size();
  if (run.status != 1 || !saidLastAndOnce) {
    return ::testing::AssertionFailure()
           << taking << "status " << run.status << ", err:\n"
           << escapedBytes(run.err);
  }
  if (run.files != setup.files || !run.out.empty()) {
    std::string names;
    for (const auto& [name, bytes] : run.files) names += " " + name;
    return ::testing::AssertionFailure()
           << taking << "left the files" << names << " and the output "
           << escapedBytes(run.out);
  }
  return ::testing::AssertionSuccess();
}

TEST(OutOfMemory, EveryTakingOfARunInTurn) {
  if (std::getenv("ZOLVEN_LAUNCHER") != nullptr) {
    GTEST_SKIP() << "the failing-memory program is a build of this system";
  }
  const std::string log = readFile(std::string(ZOLVEN_CASES_DIR) +
                                   "/json-period-and-months/CALLER");
  ASSERT_FALSE(log.empty());
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    bool oldReports;  // the reports' files are there before the run
  };
  const Row rows[] = {
      {"plain and graphic, a period, uploads",
       {"CALLER", "R", "/G", "/F11-87", "/T01-88", "/U"},
       true},
      {"JSON and graphic from a month on",
       {"CALLER", "R", "/J", "/G", "/from:11-87"},
       true},
      {"web page and graphic of every month, no old reports",
       {"CALLER", "R", "/H", "/G"},
       false},
      {"the callers' bulletin in the plain report and JSON, uploads",
       {"CALLER", "R", "/C", "/J", "/U"},
       true},
  };
  const TempDir scratch;
  const std::string takingsFile = scratch.file("takings");
  const ScopedVariable counted("ZOLVEN_TAKINGS_FILE", takingsFile);
  forEachRow(rows, [&](const Row& row) {
    RunSetup setup;
    setup.arguments = row.arguments;
    setup.files = {{"CALLER", log}};
    if (row.oldReports) {
      setup.files["R"] = "the old report\r\n";
      setup.files["RG"] = "the old graphic report\r\n";
    }
    const RunResult reference = runBinary(setup);
    RunResult whole;
    {
      const ScopedVariable binary("ZOLVEN_BINARY",
                                  ZOLVEN_FAILING_MEMORY_BINARY);
      whole = runBinary(setup);
    }
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_EQ(whole.files, reference.files);
    ASSERT_EQ(normalizeElapsed(whole.err), normalizeElapsed(reference.err));
    const uint64_t takings = std::stoull(readFile(takingsFile));
    ASSERT_GT(takings, 0u);

    const ScopedVariable binary("ZOLVEN_BINARY", ZOLVEN_FAILING_MEMORY_BINARY);
    uint64_t outOfMemory = 0;
    for (uint64_t nth = 1; nth <= takings; ++nth) {
      const RunResult run = runFailingTaking(setup, nth);
      ASSERT_TRUE(endedSoundly(setup, whole, run, nth));
      if (run.status != 0) ++outOfMemory;
    }
    EXPECT_GT(outOfMemory, 0u);
  });
}

}  // namespace
}  // namespace zolven::testing_support
