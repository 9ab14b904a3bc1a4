// The web page's bar charts: each protocol letter's share of its direction,
// the month history, and the width of a bar, which the file table uses too.
#pragma once

#include "report/html_text.h"
#include "tally/tally_store.h"

namespace zolven {

/// The width of a bar, in whole percent of the longest, halves rounded up;
/// 0 for a value or a longest that is not above 0.
int htmlBarPercent(double value, double longest);

/// Writes the protocol section: the letters of downloads (and of uploads,
/// for a caller log) with count, share and bar.
void writeHtmlProtocols(HtmlText& page, const TallyStore& store);

/// Writes the month history, when the run kept one: successful downloads
/// per month as bars beside the counts.
void writeHtmlMonths(HtmlText& page, const TallyStore& store);

}  // namespace zolven
