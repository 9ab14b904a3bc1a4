// Pieces both reports share: the code page 437 box bytes, the block-letter
// logo, the statistics lines' indent, date and success texts, and the
// protocol-share line.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "report/gathered_text.h"
#include "tally/tally_store.h"

namespace zolven {

/// Code page 437 double-line box-drawing bytes, named after where they sit
/// in a frame.
inline constexpr char kBoxHorizontal = '\xCD';   // ═
inline constexpr char kBoxVertical = '\xBA';     // ║
inline constexpr char kBoxTopLeft = '\xC9';      // ╔
inline constexpr char kBoxTopRight = '\xBB';     // ╗
inline constexpr char kBoxBottomLeft = '\xC8';   // ╚
inline constexpr char kBoxBottomRight = '\xBC';  // ╝
inline constexpr char kBoxLeftTee = '\xCC';      // ╠
inline constexpr char kBoxRightTee = '\xB9';     // ╣
inline constexpr char kBoxTopTee = '\xCB';       // ╦
inline constexpr char kBoxBottomTee = '\xCA';    // ╩

/// Width of each logo row in bytes (code page 437, one byte a character).
inline constexpr int kBannerLogoWidth = 30;

/// The three rows of the ZOLVEN block letters, 30 bytes each.
extern const char* const kBannerLogo[3];

/// What the date and transfer lines of the statistics start with.
inline constexpr char kStatisticsIndent[] = "              ";  // 14 blanks

/// A date as the log wrote it: its bytes up to the first zero byte (the
/// ninth byte always is one).
inline const char* dateText(const unsigned char (&date)[9]) {
  return reinterpret_cast<const char*>(date);
}

/// Writes a log date as the reports that give it a field of its own (JSON,
/// the web page) show it: `text(bytes, length)` with its bytes up to the
/// first zero byte, or `none()` where the plain report shows none.
template <typename Text, typename None>
void writeLogDate(const unsigned char (&date)[9], Text&& text, None&& none) {
  const size_t length = std::strlen(dateText(date));
  if (length == 0) {
    none();
  } else {
    text(static_cast<const unsigned char*>(date), length);
  }
}

/// The success percentage of a transfer line: whole, halves rounded up.
std::string successText(uint64_t successful, uint64_t attempted);

/// Successful downloads per successful upload, one decimal, halves rounded
/// up; only for a count with a successful upload.
std::string ratioText(const TransferCounts& counts);

/// The share of protocol `letter` (0 for A) in the successful transfers of
/// its direction, in percent: what the protocol line shows, one decimal.
float protocolShare(const TallyStore& store, Direction direction, int letter);

/// Writes the protocol-share line of one direction, wrapped 6 then 7.
void writeProtocolLine(GatheredText& text, const TallyStore& store,
                       Direction direction);

}  // namespace zolven
