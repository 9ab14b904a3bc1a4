// What code page 437 bytes become in the web page's text: the screen
// characters in UTF-8, and references for the bytes HTML gives a meaning.
#include "report/html_text.h"

#include <array>
#include <charconv>

#include "report/code_page_437.h"

namespace zolven {
namespace {

// The piece of one byte: its reference, or its screen character.
constexpr HtmlPiece pieceOf(unsigned char byte) {
  HtmlPiece piece;
  std::string_view reference;
  switch (byte) {
    case '&':
      reference = "&amp;";
      break;
    case '<':
      reference = "&lt;";
      break;
    case '>':
      reference = "&gt;";
      break;
    case '"':
      reference = "&quot;";
      break;
    case '\'':
      reference = "&#39;";
      break;
    default: {
      const Utf8Character character = utf8Of(kScreenCharacters[byte]);
      for (unsigned char i = 0; i < character.length; ++i) {
        piece.bytes[i] = character.bytes[i];
      }
      piece.length = character.length;
      return piece;
    }
  }
  for (size_t i = 0; i < reference.size(); ++i) piece.bytes[i] = reference[i];
  piece.length = static_cast<unsigned char>(reference.size());
  return piece;
}

// The pieces of all 256 bytes, made once at compile time.
constexpr std::array<HtmlPiece, 256> makePieces() {
  std::array<HtmlPiece, 256> pieces{};
  for (int byte = 0; byte < 256; ++byte) {
    pieces[static_cast<size_t>(byte)] =
        pieceOf(static_cast<unsigned char>(byte));
  }
  return pieces;
}

// The bytes whose piece is the byte itself.
constexpr std::array<bool, 256> makePlainBytes() {
  const std::array<HtmlPiece, 256> pieces = makePieces();
  std::array<bool, 256> plain{};
  for (size_t byte = 0; byte < 256; ++byte) {
    plain[byte] = pieces[byte].length == 1 &&
                  pieces[byte].bytes[0] == static_cast<char>(byte);
  }
  return plain;
}

}  // namespace

constinit const std::array<HtmlPiece, 256> kHtmlPieces = makePieces();
constinit const std::array<bool, 256> kHtmlPlainBytes = makePlainBytes();

void appendFigure(std::string& out, uint64_t value) {
  char digits[24];
  const std::to_chars_result end =
      std::to_chars(digits, digits + sizeof digits, value);
  out += groupedFigure(
      std::string_view(digits, static_cast<size_t>(end.ptr - digits)));
}

std::string groupedFigure(std::string_view text) {
  size_t whole = 0;
  while (whole < text.size() && text[whole] >= '0' && text[whole] <= '9') {
    ++whole;
  }
  if (whole < 5) return std::string(text);
  std::string out;
  out.reserve(text.size() + whole / 3);
  for (size_t i = 0; i < whole; ++i) {
    if (i != 0 && (whole - i) % 3 == 0) out += ',';
    out += text[i];
  }
  out.append(text.substr(whole));
  return out;
}

void appendHtmlText(std::string& out, const unsigned char* bytes,
                    size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const HtmlPiece& piece = kHtmlPieces[bytes[i]];
    out.append(piece.bytes, piece.length);
  }
}

}  // namespace zolven
