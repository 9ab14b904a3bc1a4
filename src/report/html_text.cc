// What code page 437 bytes become in the web page's text (the screen
// characters in UTF-8, and references for the bytes HTML gives a meaning).
#include "report/html_text.h"

#include <array>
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

}  // namespace

constinit const std::array<HtmlPiece, 256> kHtmlPieces = tableOfBytes(pieceOf);
constinit const std::array<bool, 256> kHtmlPlainBytes = tableOfBytes(isPlain);

void appendFigure(std::string& out, uint64_t value) {
  char figure[kFigureBytes];
  out.append(figure, static_cast<size_t>(writeFigure(figure, value) - figure));
}

}  // namespace zolven
