// What the file table's lookups and its growth share: the sizes of its
// indexes and how their slots read. Only the file table's files include it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tally/file_index.h"

namespace zolven::file_table_internal {

inline constexpr size_t kInitialIndexSlots = 1024;  // a power of two
inline constexpr uint64_t kSlotMask = 0xffffffffu;  // low half: entry slot + 1
// An index of this many slots or more, with the entries it names, outgrows
// the processor's nearer caches: the table then has the far index, and
// downloads are looked up ahead of time. A smaller one is a near index.
inline constexpr size_t kFarIndexSlots = size_t{1} << 15;
inline constexpr size_t kNotFound = ~size_t{0};

// The high half of a hash, which a far slot keeps beside the entry's slot.
inline uint64_t tagOf(uint64_t hash) { return hash & ~kSlotMask; }

}  // namespace zolven::file_table_internal
