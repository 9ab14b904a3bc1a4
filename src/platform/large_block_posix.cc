// Large blocks on POSIX systems: aligned storage from the C++ allocator; on
// Linux marked for transparent huge pages before anything touches it.
#include "platform/large_block.h"

#include <sys/mman.h>

#include <new>

namespace zolven {

void* allocateLargeBlock(size_t bytes) {
  void* const block = ::operator new(bytes, std::align_val_t{kLargePageBytes},
                                     std::nothrow);
#ifdef MADV_HUGEPAGE
  // Only advice: without huge pages the block is plain memory.
  if (block != nullptr) ::madvise(block, bytes, MADV_HUGEPAGE);
#endif
  return block;
}

void freeLargeBlock(void* block, size_t) {
  ::operator delete(block, std::align_val_t{kLargePageBytes});
}

}  // namespace zolven
