// The statistics block of both reports: a caller log's dates, transfers,
// protocol shares, file count and ratio, or a download list's totals, in a
// report's own style.
#pragma once

#include <optional>
#include <string>

#include "report/report_stream.h"
#include "tally/tally_store.h"

namespace zolven {

/// What sets one report's statistics block apart: the texts (colours, in
/// the graphic report) put at fixed places of its lines.
struct StatisticsStyle {
  // A caller log's block.
  const char* dateLead;       // after the date line's indent
  const char* downloadsLead;  // after the downloads line's indent
  const char* filesLead;      // before the unique-files line's indent
  const char* noUploads;      // the line that stands for the ratio
  const char* ratioEnd;       // after the ratio
  // A download list's block.
  const char* totalLead;       // before the download total's line
  const char* totalEnd;        // after that line and the empty one
  const char* totalFilesLead;  // after the unique-files line's indent
  const char* totalFilesEnd;   // after the unique-files count
};

/// Writes the board's name, when the report has one, on a line of its own
/// centred in the 80 columns of a caller's screen, between `lead` and
/// `end` (colours, in the graphic report).
void writeBoardLine(ReportStream& stream,
                    const std::optional<std::string>& boardName,
                    const char* lead, const char* end);

/// Writes the statistics block: the totals only of a download list, the
/// whole block of a caller log.
void writeStatisticsBlock(ReportStream& stream, const TallyStore& store,
                          const StatisticsStyle& style);

}  // namespace zolven
