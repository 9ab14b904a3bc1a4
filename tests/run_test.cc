// Run control through the real binary, for set-ups that a golden case cannot
// hold: links between the files of a run, standard input that is one of
// them or a pipe, a full standard output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "run_binary.h"

namespace zolven::testing_support {
namespace {

TEST(RunControl, GraphicFileThatIsTheReportIsRefused) {
  // Regression: with REPORTG a link to REPORT the graphic report went into
  // REPORT, the plain report was written over it, and the run exited 0.
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("zolven-run-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    writeFile((dir / "LOG").string(), "10-01-87 a day\r\n");
    writeFile((dir / "REPORT").string(), "old report\r\n");
    std::filesystem::remove(dir / "REPORTG");
    if (symbolic) {
      std::filesystem::create_symlink("REPORT", dir / "REPORTG");
    } else {
      std::filesystem::create_hard_link(dir / "REPORT", dir / "REPORTG");
    }
    RunSetup setup;
    setup.arguments = {(dir / "LOG").string(), (dir / "REPORT").string(), "/G"};
    const RunResult result = runBinary(setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("ZOLVEN: can't write to " + (dir / "REPORTG").string() + "\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(readFile((dir / "LOG").string()), "10-01-87 a day\r\n");
    EXPECT_EQ(readFile((dir / "REPORT").string()), "");  // opened, never written
    std::filesystem::remove_all(dir);
  }
}

// A caller log of `calls` calls in 64-byte lines, each call a date line and
// one download of GAMES.ZIP.
std::string callerLog(int calls) {
  const std::string date = "10-01-87 (18:02) A CALLER";
  const std::string download = "      (D) GAMES.ZIP Completed using Z";
  std::string log;
  for (int k = 0; k < calls; ++k) {
    log += date + std::string(62 - date.size(), ' ') + "\r\n";
    log += download + std::string(62 - download.size(), ' ') + "\r\n";
  }
  return log;
}

// Runs with standard input read from `name` in the working directory.
RunResult runWithInputFrom(const std::string& name, RunSetup setup) {
  const std::string script =
      (std::filesystem::temp_directory_path() /
       ("zolven-stdin-" + std::to_string(::getpid()) + ".sh"))
          .string();
  writeFile(script, "exec \"$@\" < " + name + "\n");
  ::setenv("ZOLVEN_LAUNCHER", ("sh " + script).c_str(), 1);
  RunResult result = runBinary(setup);
  ::unsetenv("ZOLVEN_LAUNCHER");
  std::filesystem::remove(script);
  return result;
}

// "-" reads standard input; when that is the report file (or the graphic
// one), writing the report would destroy the log being read.
TEST(RunControl, StandardInputThatIsAReportIsRefused) {
  if (std::getenv("ZOLVEN_LAUNCHER")) GTEST_SKIP() << "runs under a launcher";
  struct Case {
    std::vector<std::string> arguments;
    const char* input;
  };
  const Case cases[] = {{{"-", "REPORT"}, "REPORT"},
                        {{"-", "REPORT", "/J"}, "REPORT"},
                        {{"-", "REPORT", "/G"}, "REPORTG"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    RunSetup setup;
    setup.arguments = c.arguments;
    setup.files[c.input] = callerLog(2);
    const RunResult result = runWithInputFrom(c.input, setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(std::string("ZOLVEN: can't write to ") +
                              c.input + "\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.files.at(c.input), callerLog(2));
  }
}

// From a pipe "-" reads to the end, showing 100% alone, as for any input of
// unknown length; the log is longer than the window, so a file would show
// percentages on the way.
TEST(RunControl, StandardInputFromAPipe) {
  RunSetup setup;
  setup.arguments = {"-", "/J"};
  setup.standardInput = callerLog(300);
  setup.stdinPipe = true;
  const RunResult result = runBinary(setup);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.err.find("-: Percentage of file processed -------------->\n"
                            "100%\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.out.find("{\"name\": \"GAMES.ZIP\", \"count\": 300}"),
            std::string::npos)
      << result.out;
}

// The usage text and the version are output like a report: a full
// standard output fails the run.
TEST(RunControl, HelpAndVersionToAFullStandardOutputFail) {
  for (const char* request : {"--help", "--version", "/?"}) {
    SCOPED_TRACE(request);
    RunSetup setup;
    setup.arguments = {request};
    setup.standardOutput = "/dev/full";
    const RunResult result = runBinary(setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ZOLVEN: can't write to standard output\n");
  }
}

}  // namespace
}  // namespace zolven::testing_support
