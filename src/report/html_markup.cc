// The web page's sections, tables, rows and lines, as their markup is.
#include "report/html_markup.h"

namespace zolven {
namespace {

// An attribute, ` name="value"`, when the value is given; the values are
// the page's own words.
void attribute(HtmlText& page, std::string_view name, std::string_view value) {
  // An empty value drops the whole attribute, so callers can pass an optional class or id straight
  // through. The value goes in unescaped, so a double quote in it would end the attribute early.
  if (value.empty()) return;
  page.puts(" ");
  page.puts(name);
  page.puts("=\"");
  page.puts(value);
  page.puts("\"");
}

// The opening of a line of a figure, up to the figure, and its end.
void openFigure(HtmlText& page, std::string_view lead, std::string_view id) {
  // Leaves both the paragraph and the span open; the figure must come next, then closeFigure,
  // which ends them in reverse order.
  page.puts("<p>");
  page.puts(lead);
  page.puts("<span class=\"figure\"");
  attribute(page, "id", id);
  page.puts(">");
}

void closeFigure(HtmlText& page, std::string_view tail) {
  page.puts("</span>");
  page.puts(tail);
  page.puts("</p>\n");
}

}  // namespace

// The id is written twice, on the heading and as the section's label reference, which is how the
// section takes its name from the heading. It must therefore be unique in the page.
void openSection(HtmlText& page, std::string_view id, std::string_view heading,
                 std::string_view className) {
  page.puts("<section");
  attribute(page, "class", className);
  attribute(page, "aria-labelledby", id);
  page.puts(">\n<h2");
  attribute(page, "id", id);
  page.puts(">");
  page.puts(heading);
  page.puts("</h2>\n");
}

void closeSection(HtmlText& page) { page.puts("</section>\n"); }

void openTable(HtmlText& page, std::string_view className, std::string_view id,
               std::string_view caption) {
  page.puts("<table");
  attribute(page, "class", className);
  attribute(page, "id", id);
  page.puts(">\n");
  // The table stays open on either path; the column heads, a body and closeTable are still to
  // come.
  if (caption.empty()) return;
  page.puts("<caption>");
  page.puts(caption);
  page.puts("</caption>\n");
}

// Each head goes in as it stands, which lets kBarHead bring its own span.
void columnHeads(HtmlText& page,
                 std::initializer_list<std::string_view> heads) {
  page.puts("<thead><tr>");
  for (const std::string_view head : heads) {
    page.puts("<th scope=\"col\">");
    page.puts(head);
    page.puts("</th>");
  }
  page.puts("</tr></thead>\n");
}

void openBody(HtmlText& page) { page.puts("<tbody>\n"); }

// Ends just one body, so openBody must have run before. With several bodies, HTML lets the start
// of the next one end the one before.
void closeTable(HtmlText& page) { page.puts("</tbody>\n</table>\n"); }

void openRow(HtmlText& page, std::string_view head) {
  page.puts("<tr><th scope=\"row\">");
  page.puts(head);
  page.puts("</th>");
}

void figureCell(HtmlText& page, uint64_t value) {
  page.puts("<td>");
  page.figure(value);
  page.puts("</td>");
}

void percentCell(HtmlText& page, std::string_view number) {
  page.puts("<td>");
  page.puts(groupedFigure(number));
  page.puts("%</td>");
}

// The text lands in a style value, so it must be a plain CSS number: "42.5" gives a --w of 42.5%.
void barCell(HtmlText& page, std::string_view percent) {
  page.puts("<td style=\"--w:");
  page.puts(percent);
  page.puts("%\"></td>");
}

// Uses number, not figure, because grouped digits would not be a valid CSS value.
void barCell(HtmlText& page, int percent) {
  page.puts("<td style=\"--w:");
  page.number(percent);
  page.puts("%\"></td>");
}

// Still writes a cell, so that later cells of the row stay under their heads.
void noBarCell(HtmlText& page) { page.puts("<td></td>"); }

void closeRow(HtmlText& page) { page.puts("</tr>\n"); }

void noteRow(HtmlText& page, int columns, std::string_view note) {
  page.puts("<tr><td colspan=\"");
  page.number(columns);
  page.puts("\">");
  page.puts(note);
  page.puts("</td></tr>\n");
}

void openParagraph(HtmlText& page, std::string_view lead) {
  page.puts("<p>");
  page.puts(lead);
}

void closeParagraph(HtmlText& page) { page.puts("</p>\n"); }

void paragraph(HtmlText& page, std::string_view words, std::string_view id) {
  page.puts("<p");
  attribute(page, "id", id);
  page.puts(">");
  page.puts(words);
  page.puts("</p>\n");
}

void sentence(HtmlText& page, std::string_view lead, uint64_t figure,
              std::string_view tail) {
  page.puts("<p>");
  page.puts(lead);
  page.figure(figure);
  page.puts(tail);
  page.puts("</p>\n");
}

// Takes a figure already made into text, such as the ratio with its " to 1"; the overload below
// groups a plain count itself.
void figureLine(HtmlText& page, std::string_view lead, std::string_view id,
                std::string_view figure, std::string_view tail) {
  openFigure(page, lead, id);
  page.puts(figure);
  closeFigure(page, tail);
}

void figureLine(HtmlText& page, std::string_view lead, std::string_view id,
                uint64_t figure, std::string_view tail) {
  openFigure(page, lead, id);
  page.figure(figure);
  closeFigure(page, tail);
}

void openDate(HtmlText& page) { page.puts("<span class=\"date\">"); }

void closeDate(HtmlText& page) { page.puts("</span>"); }

}  // namespace zolven
