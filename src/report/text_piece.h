// What one byte of a log becomes in the text of a report that holds UTF-8
// (JSON, the web page): its screen character, or an escape of the report's
// own, at most six bytes.
#pragma once

#include <cstddef>
#include <string_view>

#include "report/code_page_437.h"

namespace zolven {

/// The bytes that one code page 437 byte becomes; a writer copies all six
/// and keeps `length` of them.
struct TextPiece {
  char bytes[6] = {};
  unsigned char length = 0;
};

/// The piece of a byte shown as its character on a PC screen, in UTF-8.
constexpr TextPiece screenPiece(unsigned char byte) {
  const Utf8Character character = utf8Of(kScreenCharacters[byte]);
  TextPiece piece;
  for (unsigned char i = 0; i < character.length; ++i) {
    piece.bytes[i] = character.bytes[i];
  }
  piece.length = character.length;
  return piece;
}

/// The piece that is the ASCII text `escape`, made while compiling: a
/// text longer than a piece does not compile.
consteval TextPiece escapePiece(std::string_view escape) {
  TextPiece piece;
  if (escape.size() > sizeof piece.bytes) throw "an escape of over six bytes";
  for (size_t i = 0; i < escape.size(); ++i) piece.bytes[i] = escape[i];
  piece.length = static_cast<unsigned char>(escape.size());
  return piece;
}

}  // namespace zolven
