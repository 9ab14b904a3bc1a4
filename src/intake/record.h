// What a record parser answers for one record: how many bytes it took, or
// why the run has to stop there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "intake/file_reading.h"
#include "tally/tally_store.h"

namespace zolven {

/// A record is handed over only while more than this many bytes follow its
/// start, so a parser may look this far ahead without an end test.
inline constexpr int64_t kLookahead = 150;

/// Offset of the first `byte` in [from, to) of `record`, or -1; reads no
/// byte outside that range.
inline int64_t findByte(const unsigned char* record, unsigned char byte,
                        int64_t from, int64_t to) {
  if (from >= to) return -1;
  const void* found =
      std::memchr(record + from, byte, static_cast<size_t>(to - from));
  return found == nullptr ? -1
                          : static_cast<const unsigned char*>(found) - record;
}

/// Why a record ends the run; None for every record that does not.
enum class RecordStop { None, LineTooLong, OutOfMemory };

/// A parser's answer: `consumed` is 1..available unless `stop` is set.
struct RecordResult {
  int64_t consumed = 0;
  RecordStop stop = RecordStop::None;
};

/// The shape of both record parsers: the record's first byte in the window,
/// the valid bytes from there, its number within the file, the tallies, the
/// reading of the file it belongs to, and where record-level notices go.
using RecordParser = RecordResult (*)(unsigned char* record, int64_t available,
                                      int64_t recordNumber, TallyStore& store,
                                      FileReading& reading, std::FILE* console);

/// Writes a record-level message: a line feed (none in a quiet run, which
/// has no progress row to break), the program name, the line.
void writeRecordNotice(std::FILE* console, int64_t recordNumber,
                       const char* text, bool quiet = false);

}  // namespace zolven
