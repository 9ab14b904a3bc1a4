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

void EntryStorage::addChunk() {
  // The storage doubles until it holds kChunkEntries. Those are plain
  // memory: a small table would gain nothing from large pages, and a large
  // page would count in full at once.
  const size_t entries = std::clamp(count_, kSegmentEntries, kChunkEntries);
  const size_t segments = segments_.size() + entries / kSegmentEntries;
  if (segments > segments_.capacity()) {
    segments_.reserve(std::max(segments, 2 * segments_.capacity()));
  }
  auto* const first = static_cast<FileEntry*>(
      chunks_.emplace_back(entries * sizeof(FileEntry), count_ >= kChunkEntries)
          .data());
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
