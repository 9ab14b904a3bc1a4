// Whether bytes hold a line that only a log writes: a caller log's transfer
// or logon line, or a transfer summary line of a download list.
#pragma once

#include <cstddef>

namespace zolven {

/// True when one of the lines of the `size` bytes at `bytes` (the bytes from
/// the start or after a line feed up to the next line feed or the end) is a
/// transfer line ("(D)", "(U)", "[D]" or "[U]" at columns 6 to 8 between
/// blanks), a logon line ("MM-DD-YY (HH:MM) " of digits) or a transfer
/// summary line ("(D)," or "(U),"); bytes without a line feed are also
/// looked at as fixed 64-byte records, each a line.
bool holdsLogLine(const unsigned char* bytes, size_t size);

}  // namespace zolven
