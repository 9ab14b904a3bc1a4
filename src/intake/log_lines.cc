// The lines that tell a log from a report: the marker of a transfer line
// and the start of a summary line are the record rules' own; the logon
// line is the date line as the board writes it at a logon.
#include "intake/log_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "intake/caller_log_rules.h"
#include "intake/download_list_parser.h"

namespace zolven {
namespace {

bool isDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

// Columns 0 to 5 blanks, the transfer marker at 6 to 8, a blank at 9.
bool isBlankedTransferLine(const unsigned char* line, size_t length) {
  if (length < 10 || std::memcmp(line, "      ", 6) != 0 || line[9] != ' ') {
    return false;
  }
  return caller_log_internal::isTransferMarker(
      caller_log_internal::markerAt(line));
}

// "dd-dd-dd (dd:dd) ": the date and the time of a logon, in digits.
bool isLogonLine(const unsigned char* line, size_t length) {
  static const char kShape[] = "00-00-00 (00:00) ";
  constexpr size_t kShapeBytes = sizeof kShape - 1;
  if (length < kShapeBytes) return false;
  for (size_t at = 0; at < kShapeBytes; ++at) {
    const bool fits =
        kShape[at] == '0' ? isDigit(line[at]) : line[at] == kShape[at];
    if (!fits) return false;
  }
  return true;
}

bool isSummaryLine(const unsigned char* line, size_t length) {
  return download_list_internal::lineKind(line, static_cast<int64_t>(length)) !=
         download_list_internal::LineKind::List;
}

// A log of fixed 64-byte records has no line feed at all: each of its
// records is looked at as a line of its own.
bool holdsLogRecord(const unsigned char* bytes, size_t size) {
  constexpr auto kBlock =
      static_cast<size_t>(caller_log_internal::kRecordBytes);
  for (size_t start = 0; start < size; start += kBlock) {
    const size_t length = std::min(kBlock, size - start);
    const unsigned char* const record = bytes + start;
    if (isBlankedTransferLine(record, length) || isLogonLine(record, length)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool holdsLogLine(const unsigned char* bytes, size_t size) {
  if (size > 0 && std::memchr(bytes, '\n', size) == nullptr &&
      holdsLogRecord(bytes, size)) {
    return true;
  }
  size_t start = 0;
  while (start < size) {
    const void* found = std::memchr(bytes + start, '\n', size - start);
    const size_t end =
        found == nullptr
            ? size
            : static_cast<size_t>(static_cast<const unsigned char*>(found) -
                                  bytes);
    const unsigned char* const line = bytes + start;
    const size_t length = end - start;
    if (isBlankedTransferLine(line, length) || isLogonLine(line, length) ||
        isSummaryLine(line, length)) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace zolven
