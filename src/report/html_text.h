// The web page's text as it is written: a buffer passed to the report
// stream when full, and code page 437 bytes as HTML text in UTF-8.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "report/report_stream.h"

namespace zolven {

/// Appends `length` code page 437 bytes to `out` as HTML text in UTF-8:
/// each byte as the character a PC screen shows for it (control bytes as
/// their glyphs), and & < > " ' as character references.
void appendHtmlText(std::string& out, const unsigned char* bytes,
                    size_t length);

/// Appends a figure as the page shows it to people: decimal, grouped by
/// thousands with commas when it has five digits or more ("9999",
/// "21,026", "1,234,567").
void appendFigure(std::string& out, uint64_t value);

/// A number's text with the same grouping: the digits before any point
/// ("12345.6" becomes "12,345.6"); other text as it is.
std::string groupedFigure(std::string_view text);

/// What one byte becomes in the page's text: a character reference for the
/// five bytes that HTML gives a meaning, else its screen character in UTF-8.
struct HtmlPiece {
  char bytes[6] = {};  // "&quot;" is the longest
  unsigned char length = 0;
};

/// The piece of every byte, made once at compile time: the one table of
/// what a name's bytes become in the page.
extern const std::array<HtmlPiece, 256> kHtmlPieces;

/// Which bytes stand for themselves in the page's text (their piece is the
/// byte itself): the test of every byte of every name.
extern const std::array<bool, 256> kHtmlPlainBytes;

/// The page as it is written: texts, names and numbers gathered and passed
/// to the stream, as they stand, whenever the next one would not fit.
class HtmlText {
 public:
  explicit HtmlText(ReportStream& stream) : stream_(stream) {}
  HtmlText(const HtmlText&) = delete;
  HtmlText& operator=(const HtmlText&) = delete;
  ~HtmlText() { flush(); }

  /// Markup of any length, as it is; an empty view may have no bytes at
  /// all.
  void puts(std::string_view text) {
    if (!text.empty()) append(text.data(), text.size());
  }

  /// `length` bytes from `bytes`, which is never null: a string's bytes, as
  /// the file rows hand them in.
  void append(const char* bytes, size_t length) {
    if (length > sizeof bytes_ - used_) {
      flush();
      if (length > sizeof bytes_) {
        streamWriteRaw(stream_, bytes, length);
        return;
      }
    }
    std::memcpy(bytes_ + used_, bytes, length);
    used_ += length;
  }

  /// Code page 437 bytes (never null: a name's or a date's) as HTML text,
  /// as appendHtmlText writes them; a run of plain bytes goes in whole.
  void text(const unsigned char* bytes, size_t length) {
    const char* const text = reinterpret_cast<const char*>(bytes);
    size_t plain = 0;
    for (size_t i = 0; i < length; ++i) {
      if (kHtmlPlainBytes[bytes[i]]) continue;
      append(text + plain, i - plain);
      const HtmlPiece& piece = kHtmlPieces[bytes[i]];
      append(piece.bytes, piece.length);
      plain = i + 1;
    }
    append(text + plain, length - plain);
  }

  /// A number in decimal, as markup takes it (a bar's width).
  template <typename Integer>
  void number(Integer value) {
    char digits[24];
    const std::to_chars_result end =
        std::to_chars(digits, digits + sizeof digits, value);
    puts(std::string_view(digits, static_cast<size_t>(end.ptr - digits)));
  }

  /// A figure for people to read, grouped as appendFigure groups it.
  void figure(uint64_t value) {
    if (value < 10000) {
      number(value);
      return;
    }
    std::string text;
    appendFigure(text, value);
    puts(text);
  }

  /// Passes what is gathered to the stream.
  void flush() {
    streamWriteRaw(stream_, bytes_, used_);
    used_ = 0;
  }

 private:
  ReportStream& stream_;
  char bytes_[8192];
  size_t used_ = 0;
};

}  // namespace zolven
