// What code page 437 bytes become in a JSON string: UTF-8, and the escapes
// of the bytes a string may not hold as they are.
#include "report/json_text.h"

#include <array>
#include <cstring>

#include "report/code_page_437.h"
#include "report/text_piece.h"

namespace zolven {
namespace {

// What one byte becomes inside a JSON string: its UTF-8 bytes, or its
// escape. At most six bytes ("\u001b").
using JsonPiece = TextPiece;

// The escape of a byte that a JSON string may not hold as it is: the short
// form of the quote, the backslash and the common controls, else \u00XX.
constexpr JsonPiece escapeOf(unsigned char byte) {
  constexpr char kHex[] = "0123456789abcdef";
  JsonPiece piece;
  char* out = piece.bytes;
  *out++ = '\\';
  switch (byte) {
    case '"':
    case '\\':
      *out++ = static_cast<char>(byte);
      break;
    case '\b':
      *out++ = 'b';
      break;
    case '\f':
      *out++ = 'f';
      break;
    case '\n':
      *out++ = 'n';
      break;
    case '\r':
      *out++ = 'r';
      break;
    case '\t':
      *out++ = 't';
      break;
    default:
      *out++ = 'u';
      *out++ = '0';
      *out++ = '0';
      *out++ = kHex[byte >> 4];
      *out++ = kHex[byte & 0xF];
      break;
  }
  piece.length = static_cast<unsigned char>(out - piece.bytes);
  return piece;
}

// What the code page 437 byte becomes in a JSON string.
constexpr JsonPiece pieceOf(unsigned char byte) {
  if (byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\') {
    return escapeOf(byte);
  }
  // Any other byte is its character on a PC screen, in UTF-8.
  return screenPiece(byte);
}

// The pieces of all 256 bytes.
constexpr std::array<JsonPiece, 256> kPieces = tableOfBytes(pieceOf);

}  // namespace

char* writeJsonString(char* out, const unsigned char* bytes, size_t length) {
  *out++ = '"';
  for (size_t i = 0; i < length; ++i) {
    const JsonPiece& piece = kPieces[bytes[i]];
    if (piece.length == 1) {
      *out++ = piece.bytes[0];
    } else {
      std::memcpy(out, piece.bytes, sizeof piece.bytes);
      out += piece.length;
    }
  }
  *out++ = '"';
  return out;
}

}  // namespace zolven
