// The web page's text as it is written: gathered for the report stream,
// and code page 437 bytes as HTML text in UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "report/gathered_text.h"
#include "report/number_text.h"
#include "report/report_stream.h"
#include "report/text_piece.h"

namespace zolven {

/// What one byte becomes in the page's text: a character reference for the
/// five bytes that HTML gives a meaning ("&quot;" is the longest), else its
/// screen character in UTF-8.
using HtmlPiece = TextPiece;

/// The piece of every byte, made once at compile time: the one table of
/// what a name's bytes become in the page.
extern const std::array<HtmlPiece, 256> kHtmlPieces;

/// Which bytes stand for themselves in the page's text (their piece is the
/// byte itself): the test of every byte of every name.
extern const std::array<bool, 256> kHtmlPlainBytes;

/// The most bytes the HTML text of `length` bytes takes: a whole piece a
/// byte.
constexpr size_t htmlTextRoom(size_t length) {
  return sizeof(HtmlPiece::bytes) * length;
}

/// Writes the `length` code page 437 bytes at `bytes` (never null: a
/// name's or a date's) as HTML text in UTF-8 at `out`, which has
/// htmlTextRoom(length) bytes of room, and answers where it ends: each
/// byte as the character a PC screen shows for it (control bytes as their
/// glyphs), and & < > " ' as character references. The one rule of what a
/// name or a date of the log becomes in the page.
inline char* writeHtmlText(char* out, const unsigned char* bytes,
                           size_t length) {
  // A run of bytes that stand for themselves goes in whole.
  size_t plain = 0;
  for (size_t i = 0; i < length; ++i) {
    if (kHtmlPlainBytes[bytes[i]]) continue;
    std::memcpy(out, bytes + plain, i - plain);
    out += i - plain;
    const HtmlPiece& piece = kHtmlPieces[bytes[i]];
    std::memcpy(out, piece.bytes, sizeof piece.bytes);
    out += piece.length;
    plain = i + 1;
  }
  std::memcpy(out, bytes + plain, length - plain);
  return out + (length - plain);
}

/// writeFigure appended to `out`: the text around a name, made once for
/// the files that share a count.
void appendFigure(std::string& out, uint64_t value);

/// The page as it is written: markup, names and numbers gathered and passed
/// to the stream as they stand.
class HtmlText {
 public:
  explicit HtmlText(ReportStream& stream)
      : gathered_(stream, LineEnds::AsTheyAre) {}

  /// Markup of any length, as it is; an empty view may have no bytes at
  /// all.
  void puts(std::string_view text) { append(text.data(), text.size()); }

  /// `length` bytes from `bytes` as they are: a string's bytes, as the file
  /// rows hand them in.
  void append(const char* bytes, size_t length) {
    gathered_.append(bytes, length);
  }

  /// Code page 437 bytes (never null: a name's or a date's) as HTML text,
  /// as writeHtmlText writes them.
  void text(const unsigned char* bytes, size_t length) {
    char* const start = gathered_.reserve(htmlTextRoom(length));
    const char* const end = writeHtmlText(start, bytes, length);
    gathered_.commit(static_cast<size_t>(end - start));
  }

  /// A number in decimal, as markup takes it (a bar's width).
  template <typename Integer>
  void number(Integer value) {
    gathered_.integer(value);
  }

  /// A figure for people to read, grouped as writeFigure groups it.
  void figure(uint64_t value) {
    char* const start = gathered_.reserve(kFigureBytes);
    const char* const end = writeFigure(start, value);
    gathered_.commit(static_cast<size_t>(end - start));
  }

  /// Passes what is gathered to the stream.
  void flush() { gathered_.flush(); }

 private:
  GatheredText gathered_;
};

}  // namespace zolven
