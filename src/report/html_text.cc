// What code page 437 bytes become in the web page's text (the screen
// characters in UTF-8, and references for the bytes HTML gives a meaning),
// and the page's figures grouped by thousands.
#include "report/html_text.h"

#include <array>
#include <charconv>
#include <cstring>

#include "report/code_page_437.h"

namespace zolven {
namespace {

// The piece of one byte: its reference, or its screen character.
constexpr HtmlPiece pieceOf(unsigned char byte) {
  switch (byte) {
    case '&':
      return escapePiece("&amp;");
    case '<':
      return escapePiece("&lt;");
    case '>':
      return escapePiece("&gt;");
    case '"':
      return escapePiece("&quot;");
    case '\'':
      return escapePiece("&#39;");
    default:
      return screenPiece(byte);
  }
}

// Whether the byte's piece is the byte itself.
constexpr bool isPlain(unsigned char byte) {
  const HtmlPiece piece = pieceOf(byte);
  return piece.length == 1 && piece.bytes[0] == static_cast<char>(byte);
}

// Writes `count` digits at `out`, with a comma before each group of three
// from the right when there are five or more.
char* writeGrouped(char* out, const char* digits, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (count >= 5 && i != 0 && (count - i) % 3 == 0) *out++ = ',';
    *out++ = digits[i];
  }
  return out;
}

}  // namespace

constinit const std::array<HtmlPiece, 256> kHtmlPieces = tableOfBytes(pieceOf);
constinit const std::array<bool, 256> kHtmlPlainBytes = tableOfBytes(isPlain);

void appendHtmlText(std::string& out, const unsigned char* bytes,
                    size_t length) {
  const size_t start = out.size();
  out.resize(start + htmlTextRoom(length));
  const char* const end = writeHtmlText(out.data() + start, bytes, length);
  out.resize(static_cast<size_t>(end - out.data()));
}

char* writeFigure(char* out, uint64_t value) {
  char digits[GatheredText::kIntegerBytes];
  const std::to_chars_result end =
      std::to_chars(digits, digits + sizeof digits, value);
  return writeGrouped(out, digits, static_cast<size_t>(end.ptr - digits));
}

void appendFigure(std::string& out, uint64_t value) {
  char figure[kFigureBytes];
  out.append(figure, static_cast<size_t>(writeFigure(figure, value) - figure));
}

std::string groupedFigure(std::string_view text) {
  size_t whole = 0;
  while (whole < text.size() && text[whole] >= '0' && text[whole] <= '9') {
    ++whole;
  }
  std::string out(whole + whole / 3, '\0');
  const char* const end = writeGrouped(out.data(), text.data(), whole);
  out.resize(static_cast<size_t>(end - out.data()));
  out.append(text.substr(whole));
  return out;
}

}  // namespace zolven
