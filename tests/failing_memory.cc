// Memory that runs out at one chosen taking, for the program built to test
// how a run ends then. Every operator new of the process is counted from
// its start, and the one that ZOLVEN_FAIL_TAKING names (1: the first)
// fails as memory running out does: the throwing forms throw
// std::bad_alloc, the nothrow forms answer nullptr. Every other taking
// succeeds. With ZOLVEN_TAKINGS_FILE set, the count of takings is written
// to that file as the process ends.
#include "failing_memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

uint64_t takings = 0;
uint64_t failing = 0;  // the taking that fails; 0: none
bool configured = false;

// True if this taking is the one chosen to fail.
bool failsNow() {
  if (!configured) {
    configured = true;
    if (const char* const chosen = std::getenv("ZOLVEN_FAIL_TAKING")) {
      failing = std::strtoull(chosen, nullptr, 10);
    }
  }
  return ++takings == failing;
}

void* take(size_t bytes) {
  if (failsNow()) return nullptr;
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void* takeAligned(size_t bytes, std::align_val_t alignment) {
  if (failsNow()) return nullptr;
  const size_t align = static_cast<size_t>(alignment);
  const size_t rounded = (bytes + align - 1) / align * align;
  return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

void* takeOrThrow(void* block) {
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// Writes the count of takings as the process ends.
struct TakingsReport {
  ~TakingsReport() {
    const char* const path = std::getenv("ZOLVEN_TAKINGS_FILE");
    if (path == nullptr) return;
    if (std::FILE* const file = std::fopen(path, "w")) {
      std::fprintf(file, "%llu\n", static_cast<unsigned long long>(takings));
      std::fclose(file);
    }
  }
} takingsReport;

}  // namespace

uint64_t zolven::testing_support::processTakings() { return takings; }

void* operator new(size_t bytes) { return takeOrThrow(take(bytes)); }
void* operator new[](size_t bytes) { return takeOrThrow(take(bytes)); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
  return take(bytes);
}
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept {
  return take(bytes);
}
void* operator new(size_t bytes, std::align_val_t alignment) {
  return takeOrThrow(takeAligned(bytes, alignment));
}
void* operator new[](size_t bytes, std::align_val_t alignment) {
  return takeOrThrow(takeAligned(bytes, alignment));
}
void* operator new(size_t bytes, std::align_val_t alignment,
                   const std::nothrow_t&) noexcept {
  return takeAligned(bytes, alignment);
}
void* operator new[](size_t bytes, std::align_val_t alignment,
                     const std::nothrow_t&) noexcept {
  return takeAligned(bytes, alignment);
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t,
                     const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t,
                       const std::nothrow_t&) noexcept {
  std::free(block);
}
