// Large blocks of memory for tables that outgrow the processor's caches.
// Where the system can back memory with large pages, these blocks ask for
// them: a table read in no order of memory then costs far fewer address
// translations, and taking its memory far fewer page faults.
#pragma once

#include <cstddef>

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

}  // namespace zolven
