// Pieces both reports share: the block-letter logo, percentages, fixed-point
// number text that rounds halves up, and the protocol-share line.
#pragma once

#include <cstdint>
#include <string>

#include "report/report_stream.h"
#include "tally/tally_store.h"

namespace zolven {

/// Width of each logo row in bytes (code page 437, one byte a character).
inline constexpr int kBannerLogoWidth = 30;

/// The three rows of the ZOLVEN block letters, 30 bytes each.
extern const char* const kBannerLogo[3];

/// count x 100 / base in double precision, then rounded to single; 0 for a
/// base of 0.
float percentOf(uint64_t count, uint64_t base);

/// The value with `decimals` (0 or 1) decimals, exact halves rounded up.
std::string formatFixed(double value, int decimals);

/// Writes the protocol-share line of one direction, wrapped 6 then 7.
void writeProtocolLine(ReportStream& stream, const TallyStore& store,
                       Direction direction);

/// What sets one report's file list apart: the text before each group
/// header, the text after it, and the text at the start of each row.
struct FileListStyle {
  const char* headerLead;
  const char* headerEnd;
  const char* rowLead;
};

/// Writes the popular-file list: entries in popularity order down to the
/// first below `minimumCount`, one header per count, rows of five cells.
void writeFileList(ReportStream& stream, const TallyStore& store,
                   int16_t minimumCount, const FileListStyle& style);

}  // namespace zolven
