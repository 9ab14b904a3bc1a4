// What code page 437 bytes become in a JSON string: UTF-8, and the escapes
// of the bytes a string may not hold as they are.
#include "report/json_text.h"

#include <array>
#include <cstring>

namespace zolven {
namespace {

// The Unicode characters of code page 437's upper half, 0x80 to 0xFF. The
// lower half is ASCII, its control bytes included.
constexpr char16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

// What one byte becomes inside a JSON string: its UTF-8 bytes, or its
// escape. At most six bytes ("\u001b").
struct JsonPiece {
  char bytes[6] = {};
  unsigned char length = 0;
};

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
  JsonPiece piece;
  if (byte < 0x80) {
    piece.bytes[0] = static_cast<char>(byte);
    piece.length = 1;
    return piece;
  }
  // Every character of the upper half lies below U+10000: two or three
  // bytes of UTF-8.
  const char16_t code = kUpperHalf[byte - 0x80];
  if (code < 0x800) {
    piece.bytes[0] = static_cast<char>(0xC0 | (code >> 6));
    piece.bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
    piece.length = 2;
  } else {
    piece.bytes[0] = static_cast<char>(0xE0 | (code >> 12));
    piece.bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    piece.bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
    piece.length = 3;
  }
  return piece;
}

// The pieces of all 256 bytes, made once at compile time.
constexpr std::array<JsonPiece, 256> makePieces() {
  std::array<JsonPiece, 256> pieces{};
  for (int byte = 0; byte < 256; ++byte) {
    pieces[static_cast<size_t>(byte)] =
        pieceOf(static_cast<unsigned char>(byte));
  }
  return pieces;
}

constexpr std::array<JsonPiece, 256> kPieces = makePieces();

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

void appendJsonString(std::string& out, const unsigned char* bytes,
                      size_t length) {
  const size_t start = out.size();
  out.resize(start + jsonStringRoom(length));
  const char* const end = writeJsonString(out.data() + start, bytes, length);
  out.resize(static_cast<size_t>(end - out.data()));
}

}  // namespace zolven
