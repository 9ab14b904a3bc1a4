// The web page's building blocks: sections, tables, rows, cells and the
// lines of figures, each written whole, so that the code of a section reads
// as the section does. The words given here are the page's own and hold no
// markup; a name or a date of the log goes through HtmlText::text, the one
// place that escapes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "report/html_text.h"

namespace zolven {

/// What stands for a date the log did not give: a dash, no character of
/// code page 437, so that no name or date of a log can look like it.
inline constexpr std::string_view kNoDate = "\u2014";

/// The head of a bar column: read out as "Bar", not shown.
inline constexpr std::string_view kBarHead =
    "<span class=\"hidden\">Bar</span>";

/// Opens a section titled by its heading: `<section aria-labelledby=ID>`
/// (with the class, when given) and `<h2 id=ID>`.
void openSection(HtmlText& page, std::string_view id, std::string_view heading,
                 std::string_view className = {});

/// Ends a section.
void closeSection(HtmlText& page);

/// Opens a table of the class, with its id and caption when given.
void openTable(HtmlText& page, std::string_view className,
               std::string_view id = {}, std::string_view caption = {});

/// The row of column heads.
void columnHeads(HtmlText& page, std::initializer_list<std::string_view> heads);

/// Opens the table's body (a group of rows).
void openBody(HtmlText& page);

/// Ends the last body and the table.
void closeTable(HtmlText& page);

/// Opens a row with its row head.
void openRow(HtmlText& page, std::string_view head);

/// A cell of a figure, grouped by thousands.
void figureCell(HtmlText& page, uint64_t value);

/// A cell of a percentage: the number's text (grouped) and `%`.
void percentCell(HtmlText& page, std::string_view number);

/// The bar cell of a count of 0: empty, so that no sliver is drawn.
void noBarCell(HtmlText& page);

/// An empty cell that the style fills as a bar `percent` % long.
void barCell(HtmlText& page, std::string_view percent);
void barCell(HtmlText& page, int percent);

/// Ends a row.
void closeRow(HtmlText& page);

/// A row of one cell across the table's `columns`, for a note.
void noteRow(HtmlText& page, int columns, std::string_view note);

/// Opens a paragraph with its first words, and ends one.
void openParagraph(HtmlText& page, std::string_view lead);
void closeParagraph(HtmlText& page);

/// A paragraph of words alone, with its id when given.
void paragraph(HtmlText& page, std::string_view words,
               std::string_view id = {});

/// A sentence around a figure: `lead`, the figure, `tail`.
void sentence(HtmlText& page, std::string_view lead, uint64_t figure,
              std::string_view tail);

/// A line of words and a figure: `lead`, the figure (yellow; given the id,
/// when there is one, for the tests that read it back) and `tail`.
void figureLine(HtmlText& page, std::string_view lead, std::string_view id,
                std::string_view figure, std::string_view tail = {});
void figureLine(HtmlText& page, std::string_view lead, std::string_view id,
                uint64_t figure, std::string_view tail = {});

/// The opening and the end of a date (green) inside a line.
void openDate(HtmlText& page);
void closeDate(HtmlText& page);

}  // namespace zolven
