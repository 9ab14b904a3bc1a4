// The web page's fixed opening and end: the head with its security policy
// and style sheet, the banner with the plain report's title, the last tags.
#pragma once

#include "report/html_text.h"
#include "report/report_choice.h"
#include "tally/tally_store.h"

namespace zolven {

/// Writes the page up to its first section: the head, which lets in
/// nothing but the inline style and names what the page covers, and the
/// banner, with the board's name when the choice gives one.
void writeHtmlHead(HtmlText& page, const TallyStore& store,
                   const ReportChoice& choice);

/// Writes the end of the page, after its last section: when the choice
/// tells the time the page was made, a foot that says so, then the last
/// tags.
void writeHtmlEnd(HtmlText& page, const ReportChoice& choice);

}  // namespace zolven
