// The first bytes of a file that is already there, read before the run
// decides to replace it: only a regular file, and never more than asked.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zolven {

/// The first `limit` bytes of the file `name` (fewer when it is shorter),
/// its links followed, when it is a regular file that opens for reading;
/// none for anything else (missing, a directory, a device, a FIFO, a file
/// that cannot be read). A FIFO is never waited for.
std::optional<std::string> regularFileHead(const std::string& name,
                                           size_t limit);

}  // namespace zolven
