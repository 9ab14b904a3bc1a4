// Large blocks on Windows: aligned storage from the C++ allocator. Large
// pages there need a right that a sysop's account does not hold, so the
// blocks are plain memory.
#include "platform/large_block.h"

#include <new>

namespace zolven {

void* allocateLargeBlock(size_t bytes) {
  return ::operator new(bytes, std::align_val_t{kLargePageBytes},
                        std::nothrow);
}

void freeLargeBlock(void* block, size_t) {
  ::operator delete(block, std::align_val_t{kLargePageBytes});
}

}  // namespace zolven
