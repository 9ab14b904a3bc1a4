// The web page's fixed opening and end: the head with its security policy
// and style sheet, the banner with the plain report's title, the last tags.
#pragma once

#include "report/html_text.h"
#include "tally/tally_store.h"

namespace zolven {

/// Writes the page up to its first section: the head, which lets in
/// nothing but the inline style and names what the page covers, and the
/// banner.
void writeHtmlHead(HtmlText& page, const TallyStore& store);

/// Writes the tags that end the page, after its last section.
void writeHtmlEnd(HtmlText& page);

}  // namespace zolven
