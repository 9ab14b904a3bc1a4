// The file table's indexes and what it does with a name's bytes: the slots
// of an open-addressing index, the near slot that holds a short name whole,
// the name's hash, and the comparison and copy of short names in words.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/byte_scan.h"
#include "platform/large_block.h"
#include "tally/memory_seam.h"

namespace zolven {

/// A slot of the near index: the file table's index while the table is
/// small, and the uploaded files' index. A name of 1 to 12 bytes is kept in
/// it whole, so that the slot alone decides a lookup and takes its count:
/// one load from memory, where the entry would be a second one that waits
/// on the first. Any other name keeps its hash and a mark, and its entry
/// decides. All zero is an empty slot.
struct NearSlot {
  uint64_t head;      // name bytes 0-7, zero bytes after the name; or hash
  uint32_t tail;      // name bytes 8-11 likewise; or the mark
  uint32_t newCount;  // transfers counted here and not yet in the entry
};

/// The slots of an open-addressing index (the file table's, the uploaded
/// files'), all 0 when made, their memory taken through the table's seam.
/// An index of a large page or more is a large block.
template <typename Slot>
class IndexSlots {
 public:
  IndexSlots() = default;
  /// `count` is a power of two of at most 2^32. Throws std::bad_alloc.
  IndexSlots(size_t count, MemorySeam& memory)
      : memory_(memory.table(count * sizeof(Slot))),
        count_(count),
        homeShift_(64u - static_cast<unsigned>(std::countr_zero(count))) {
    assert(std::has_single_bit(count));
    std::memset(memory_.data(), 0, count * sizeof(Slot));
  }
  IndexSlots(const IndexSlots&) = delete;
  IndexSlots& operator=(const IndexSlots&) = delete;
  IndexSlots(IndexSlots&& other) noexcept { swap(other); }
  IndexSlots& operator=(IndexSlots&& other) noexcept {
    IndexSlots(std::move(other)).swap(*this);
    return *this;
  }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Slot& operator[](size_t at) const {
    return static_cast<Slot*>(memory_.data())[at];
  }
  /// The slot where the probe for `hash` starts: its highest bits, so that
  /// a slot's tag (the high half of the hash) gives it as well. Not empty.
  size_t home(uint64_t hash) const {
    assert(!empty());
    return static_cast<size_t>(hash >> homeShift_);
  }
  void swap(IndexSlots& other) noexcept {
    memory_.swap(other.memory_);
    std::swap(count_, other.count_);
    std::swap(homeShift_, other.homeShift_);
  }

 private:
  TableMemory memory_;
  size_t count_ = 0;        // a power of two, at most 2^32
  unsigned homeShift_ = 0;  // 64 - log2(count_)
};

/// The near index, and beside it, for each of its slots, the place + 1 of
/// the entry it stands for (0 = empty): the file table's storage slot, an
/// uploaded file's index. Needed only to add a name, to bring counts into
/// the entries and to check a name that is not in its slot.
struct NearIndex {
  IndexSlots<NearSlot> slots;
  IndexSlots<uint32_t> entries;
};

inline constexpr size_t kNearNameBytes = 12;  // the longest a near slot holds

/// The hash of two words that hold a name: two multiplies that do not wait
/// for each other, so that a lookup waits for only one.
/// Only its high bits place a name (a slot's home, the far index's tag),
/// and the highest bits of a product depend on every bit of the word.
inline uint64_t hashWords(uint64_t first, uint64_t last) {
  return (first * 0x9e3779b97f4a7c15ull) ^ (last * 0xd6e8feb86659fd93ull);
}

/// The hash of a name that no near slot holds (empty, or longer than 12
/// bytes).
uint64_t hashOther(const unsigned char* name, size_t length);

/// The tail of a near slot whose name it does not hold: its first byte is
/// zero and a later one is not, which no name of 12 bytes or fewer gives.
inline constexpr uint32_t kHashedTail =
    std::bit_cast<uint32_t>(std::array<unsigned char, 4>{0, 0, 0, 1});

/// What the file table takes of a name before it looks: the name as a near
/// slot holds it, and the hash. A name of 1 to 12 bytes is its bytes, zero
/// bytes after them (a name holds no zero byte, so this tells every such
/// name apart), hashed from those two words; any other name is its hash
/// and kHashedTail.
struct NameKey {
  uint64_t head;
  uint32_t tail;
  uint64_t hash;
};

/// The key of a name of 1 to 12 bytes: no call, and no stack. Always
/// inline: it is the first step of every download's inline path, which
/// must need no stack frame.
[[gnu::always_inline]] inline NameKey shortNameKey(const unsigned char* name,
                                                   size_t length) {
  assert(length - 1 < kNearNameBytes);
  uint64_t head = 0;
  uint64_t tail = 0;
  if constexpr (kLittleEndian) {
    // Loads that may overlap, never past the name's end, shifted so that
    // each byte lands where it stands in the name.
    if (length >= 8) {
      head = load8(name);
      tail = load4(name + length - 4) >> (8 * (kNearNameBytes - length));
    } else if (length >= 4) {
      head = load4(name) | load4(name + length - 4) >> (8 * (8 - length)) << 32;
    } else {
      head = name[0];
      if (length > 1) head |= uint64_t{name[1]} << 8;
      if (length > 2) head |= uint64_t{name[2]} << 16;
    }
  } else {
    unsigned char bytes[kNearNameBytes] = {};
    std::memcpy(bytes, name, length);
    head = load8(bytes);
    tail = load4(bytes + 8);
  }
  return {head, static_cast<uint32_t>(tail), hashWords(head, tail)};
}

/// The key of any name. Always inline, for the same reason as
/// shortNameKey: a short name's key then costs its caller no call.
[[gnu::always_inline]] inline NameKey keyOf(const unsigned char* name,
                                            size_t length) {
  if (length - 1 >= kNearNameBytes) {  // 0, or more than 12
    const uint64_t hash = hashOther(name, length);
    return {hash, kHashedTail, hash};
  }
  return shortNameKey(name, length);
}

/// True if the `length` bytes at `a` and `b` are the same; a short name is
/// compared in two words that may overlap. Always inline: each lookup's
/// probe calls it, and a call there saves and restores the probe's state.
[[gnu::always_inline]] inline bool sameName(const unsigned char* a,
                                            const unsigned char* b,
                                            size_t length) {
  if (length > 16) return std::memcmp(a, b, length) == 0;
  if (length >= 8) {
    return load8(a) == load8(b) &&
           load8(a + length - 8) == load8(b + length - 8);
  }
  if (length >= 4) {
    return load4(a) == load4(b) &&
           load4(a + length - 4) == load4(b + length - 4);
  }
  for (size_t i = 0; i < length; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

/// True for a near slot that stands for no entry.
inline bool isEmpty(const NearSlot& slot) {
  return (slot.head | slot.tail) == 0;
}

/// The hash of the name in a used near slot.
inline uint64_t hashOfSlot(const NearSlot& slot) {
  return slot.tail == kHashedTail ? slot.head : hashWords(slot.head, slot.tail);
}

/// A near index of `slots` slots (a power of two, more than `old` holds)
/// with every used slot of `old` placed again, its count and its entry
/// with it; its memory taken through `memory`. Throws std::bad_alloc, `old`
/// then as it was.
NearIndex regrownNearIndex(const NearIndex& old, size_t slots,
                           MemorySeam& memory);

/// Copies the `length` bytes of a name (at most 64) to `to`; a name of up
/// to 16 bytes in two moves that may overlap, never past its end.
inline void holdName(unsigned char* to, const unsigned char* from,
                     size_t length) {
  if (length > 16) {
    std::memcpy(to, from, length);
  } else if (length >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + length - 8, from + length - 8, 8);
  } else if (length >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + length - 4, from + length - 4, 4);
  } else {
    for (size_t i = 0; i < length; ++i) to[i] = from[i];
  }
}

}  // namespace zolven
