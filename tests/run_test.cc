// Run control through the real binary, for set-ups that a golden case cannot
// hold: links between the files of a run.
#include <gtest/gtest.h>

#include <unistd.h>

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

}  // namespace
}  // namespace zolven::testing_support
