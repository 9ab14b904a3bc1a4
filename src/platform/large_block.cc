// Large blocks: aligned storage from the C++ allocator. On Linux a block is
// marked for transparent huge pages before anything touches it; large pages
// on Windows need a right that a sysop's account does not hold, so there
// the blocks are plain memory.
#include "platform/large_block.h"

#include <cassert>
#include <new>

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace zolven {

void* allocateLargeBlock(size_t bytes) {
  assert(bytes != 0 && bytes % kLargePageBytes == 0);
  void* const block =
      ::operator new (bytes, std::align_val_t{kLargePageBytes}, std::nothrow);
#ifdef MADV_HUGEPAGE
  // Only advice: without huge pages the block is plain memory.
  if (block != nullptr) ::madvise(block, bytes, MADV_HUGEPAGE);
#endif
  return block;
}

void freeLargeBlock(void* block, size_t) {
  ::operator delete (block, std::align_val_t{kLargePageBytes});
}

}  // namespace zolven
