// Large blocks of memory for tables that outgrow the processor's caches.
// Where the system can back memory with large pages, these blocks ask for
// them: a table read in no order of memory then costs far fewer address
// translations, and taking its memory far fewer page faults.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace zolven {

/// The size and alignment of a large page where the system has them; a
/// large block is a whole number of them.
inline constexpr size_t kLargePageBytes = size_t{2} << 20;

/// A block of `bytes` bytes (a multiple of kLargePageBytes), aligned to
/// kLargePageBytes, its content unset; nullptr when memory runs out.
/// Memory no one has written to yet need not count as used.
void* allocateLargeBlock(size_t bytes);

/// Gives back a block of allocateLargeBlock(bytes).
void freeLargeBlock(void* block, size_t bytes);

/// Memory for a table of `bytes` bytes, its content unset: a large block
/// when the table fills a large page or more and rounding it up to whole
/// large pages adds at most a quarter (and `largePages` allows it), else
/// plain memory. Throws std::bad_alloc.
class TableMemory {
 public:
  TableMemory() = default;
  explicit TableMemory(size_t bytes, bool largePages = true) {
    const size_t pages = (bytes + kLargePageBytes - 1) / kLargePageBytes;
    if (largePages && bytes >= kLargePageBytes &&
        pages * kLargePageBytes - bytes <= bytes / 4) {
      blockBytes_ = pages * kLargePageBytes;
      data_ = allocateLargeBlock(blockBytes_);
    } else {
      data_ = ::operator new(bytes, std::nothrow);
    }
    if (data_ == nullptr) throw std::bad_alloc();
  }
  TableMemory(const TableMemory&) = delete;
  TableMemory& operator=(const TableMemory&) = delete;
  TableMemory(TableMemory&& other) noexcept { swap(other); }
  TableMemory& operator=(TableMemory&& other) noexcept {
    TableMemory(std::move(other)).swap(*this);
    return *this;
  }
  ~TableMemory() {
    if (blockBytes_ != 0) {
      freeLargeBlock(data_, blockBytes_);
    } else {
      ::operator delete(data_);
    }
  }

  void* data() const { return data_; }
  void swap(TableMemory& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(blockBytes_, other.blockBytes_);
  }

 private:
  void* data_ = nullptr;
  size_t blockBytes_ = 0;  // 0 when the memory is not a large block
};

}  // namespace zolven
