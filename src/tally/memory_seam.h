// The seam through which the tallies (their tables and the month history)
// take memory, so that a test can make any one taking fail as memory
// running out would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "platform/large_block.h"

namespace zolven {

/// Counts the takings of memory of one table, or of the month history: each
/// passes here first. A
/// test chooses one to fail, the Nth from then on, which then throws
/// std::bad_alloc as memory running out does, and so runs each branch that
/// handles it; the program never chooses one.
class MemorySeam {
 public:
  /// The `nth` taking from now on fails (1: the next); 0: none does.
  void failTaking(uint64_t nth) { left_ = nth; }
  /// True while the taking chosen to fail has not come.
  bool failurePending() const { return left_ != 0; }
  /// The takings that passed here, the failed one included: a test holds
  /// them against the allocations the table made.
  uint64_t takings() const { return takings_; }

  /// Before each taking of memory: throws std::bad_alloc if it is the one
  /// chosen to fail.
  void take() {
    ++takings_;
    if (left_ != 0 && --left_ == 0) [[unlikely]] {
      throw std::bad_alloc();
    }
  }
  /// Before a std::string is made of a name of `length` bytes: a taking
  /// when the string keeps the bytes apart from itself, longer than the
  /// room inside it that an empty string's capacity shows.
  void takeForName(size_t length) {
    if (length > std::string().capacity()) take();
  }
  /// A table's memory (TableMemory(bytes, largePages)), taken through the
  /// seam; throws std::bad_alloc.
  TableMemory table(size_t bytes, bool largePages = true) {
    take();
    return TableMemory(bytes, largePages);
  }

 private:
  uint64_t left_ = 0;  // takings until the one that fails, that one counted
  uint64_t takings_ = 0;
};

}  // namespace zolven
