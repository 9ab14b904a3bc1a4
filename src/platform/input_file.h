// The platform side of reading an input file: opened with every kind of
// sharing allowed to other programs, and every byte read as it stands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zolven {

/// A source of input bytes: a real file, or a test's stand-in.
class InputSource {
 public:
  virtual ~InputSource() = default;
  /// The current length in bytes, or -1 when it cannot be known (a pipe).
  virtual int64_t length() = 0;
  /// Reads up to `capacity` bytes; returns the count, 0 at the end, -1 on
  /// a read error.
  virtual int64_t read(unsigned char* buffer, int64_t capacity) = 0;
};

/// Opens a file for reading without denying others any access; nullptr if
/// it cannot be opened or is a directory.
std::unique_ptr<InputSource> openInputFile(const std::string& name);

/// Standard input as a source of its own, which leaves standard input open
/// when it goes; nullptr if standard input is closed or a directory.
std::unique_ptr<InputSource> openStandardInput();

}  // namespace zolven
