// Report streams: CR LF for every line feed, the lent buffer, and failures
// that stick until the run asks.
#include "report/report_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "report_text_support.h"
#include "test_support.h"

namespace zolven {
namespace {

// A plain function pointer is enough because the lambdas passed in capture nothing. The capacity
// is the size of the stream's buffer, which sets how often it drains.
std::string writeThrough(size_t capacity, void (*write)(ReportStream&)) {
  return capturedReport(write, capacity);
}

TEST(ReportStream, EveryLineFeedBecomesCrLf) {
  EXPECT_EQ(writeThrough(16384,
                         [](ReportStream& s) {
                           streamPuts(s, "\nab\n\ncd");
                           // The line feed inside the argument is translated as well as the one in
                           // the format.
                           streamPrintf(s, "%s %d\n", "x\ny", 7);
                           // A CR already in front of the line feed is not taken into account, so
                           // these two bytes come out as "\r\r\n".
                           streamWrite(s, "\r\n", 2);
                         }),
            "\r\nab\r\n\r\ncdx\r\ny 7\r\n\r\r\n");
}

TEST(ReportStream, TinyBufferLosesNothing) {
  EXPECT_EQ(writeThrough(3,
                         [](ReportStream& s) {
                           streamPuts(s, "abcdefg\nhij\n");
                           // One formatted piece of 600 characters, 599 zeros and a 1, is far
                           // larger than the three-byte buffer.
                           streamPrintf(s, "%0600d", 1);
                         }),
            "abcdefg\r\nhij\r\n" + std::string(599, '0') + "1");
}

TEST(ReportStream, WriteFailureSticks) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  unsigned char buffer[16384];
  ReportStream stream = makeReportStream(full, buffer, sizeof buffer);
  // 40,000 bytes exceed the 16,384-byte buffer, so a write reaches the device before the close.
  streamPuts(stream, std::string(40000, 'x').c_str());  // fails midway
  streamPuts(stream, "tail");
  EXPECT_FALSE(closeReportStream(stream));
}

TEST(ReportStream, FailureAtTheFinalFlushIsReported) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  unsigned char buffer[16384];
  ReportStream stream = makeReportStream(full, buffer, sizeof buffer);
  streamPuts(stream, "fits in the buffer\n");
  // The text takes 20 bytes with its CR and stays in the buffer, so no write has failed yet.
  EXPECT_FALSE(stream.failed);
  EXPECT_FALSE(flushReportStream(stream));
  EXPECT_FALSE(closeReportStream(stream));
}

}  // namespace
}  // namespace zolven
