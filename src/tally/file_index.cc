// The hash of a name that no near slot holds, and a near index grown.
#include "tally/file_index.h"

namespace zolven {
namespace {

// Spreads every bit of the word over the whole of it.
uint64_t mix(uint64_t h) {
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  h ^= h >> 32;
  return h;
}

}  // namespace

// Up to 16 bytes as two words that may overlap, never past the name's end;
// a longer name eight bytes at a time.
uint64_t hashOther(const unsigned char* name, size_t length) {
  uint64_t first = 0;
  uint64_t last = 0;
  if (length > 16) {
    uint64_t h = 0x9e3779b97f4a7c15ull ^ length;
    const unsigned char* const end = name + length;
    for (; end - name > 8; name += 8) {
      h = mix(h ^ load8(name)) * 0x9e3779b97f4a7c15ull;
    }
    first = h;
    last = load8(end - 8);
  } else if (length >= 8) {
    first = load8(name);
    last = load8(name + length - 8);
  }
  return hashWords(first, last ^ length);
}

NearIndex regrownNearIndex(const NearIndex& old, size_t slots,
                           MemorySeam& memory) {
  NearIndex index{IndexSlots<NearSlot>(slots, memory),
                  IndexSlots<uint32_t>(slots, memory)};
  const size_t mask = slots - 1;
  for (size_t from = 0; from < old.slots.size(); ++from) {
    const NearSlot& slot = old.slots[from];
    if (isEmpty(slot)) continue;
    size_t at = index.slots.home(hashOfSlot(slot));
    while (!isEmpty(index.slots[at])) at = (at + 1) & mask;
    index.slots[at] = slot;
    index.entries[at] = old.entries[from];
  }
  return index;
}

}  // namespace zolven
