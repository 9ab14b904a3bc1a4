// The segmented array of file entries: chunks that double, then stay large.
#include "tally/entry_storage.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <utility>

namespace zolven {

EntryStorage::EntryStorage(EntryStorage&& other) noexcept
    : chunks_(std::move(other.chunks_)),
      segments_(std::move(other.segments_)),
      count_(other.count_) {
  other.chunks_.clear();
  other.segments_.clear();
  other.count_ = 0;
}

EntryStorage& EntryStorage::operator=(EntryStorage&& other) noexcept {
  if (this != &other) {
    clear();
    chunks_.swap(other.chunks_);
    segments_.swap(other.segments_);
    count_ = other.count_;
    other.count_ = 0;
  }
  return *this;
}

void EntryStorage::addChunk(MemorySeam& memory) {
  // The storage doubles until it holds kChunkEntries. Those are plain
  // memory: a small table would gain nothing from large pages, and a large
  // page would count in full at once.
  const size_t entries = std::clamp(count_, kSegmentEntries, kChunkEntries);
  const size_t segments = segments_.size() + entries / kSegmentEntries;
  if (segments > segments_.capacity()) {
    memory.take();
    segments_.reserve(std::max(segments, 2 * segments_.capacity()));
  }
  if (chunks_.size() == chunks_.capacity()) {
    memory.take();
    chunks_.reserve(std::max<size_t>(8, 2 * chunks_.capacity()));
  }
  TableMemory chunk =
      memory.table(entries * sizeof(FileEntry), count_ >= kChunkEntries);
  auto* const first = static_cast<FileEntry*>(chunk.data());
  chunks_.push_back(std::move(chunk));  // room made above: it cannot throw
  for (size_t at = 0; at < entries; at += kSegmentEntries) {
    segments_.push_back(first + at);
  }
}

void EntryStorage::dropLast() {
  assert(count_ > 0);
  --count_;
  (*this)[count_].~FileEntry();
}

void EntryStorage::clear() {
  while (count_ != 0) dropLast();
  segments_.clear();
  chunks_.clear();
}

}  // namespace zolven
