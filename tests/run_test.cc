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
    // Refused before the log is read, and the report is left as it was.
    // Regression: refused only after reading, with REPORT already emptied.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "\nZOLVEN 2.4 - 10/19/87  - Popular File & Stats. "
                          "Report - A Corvane BBS Utility\n"
                          "ZOLVEN: can't write to " +
                              (dir / "REPORTG").string() + "\n");
    EXPECT_EQ(readFile((dir / "LOG").string()), "10-01-87 a day\r\n");
    EXPECT_EQ(readFile((dir / "REPORT").string()), "old report\r\n");
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace zolven::testing_support
