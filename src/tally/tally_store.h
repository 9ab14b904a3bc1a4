// The statistics of one run: every downloaded file name with its count, the
// transfer counters, protocol letters, date span and the two format states.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/large_block.h"
#include "tally/period.h"

namespace zolven {

/// Record format of the input; the numbers are the ones the log versions use.
enum class LogFormat : int { DownloadList = 1, Version11 = 11, Version12 = 12 };

/// Layout of caller-log records: line-ended, or fixed 64-byte blocks.
enum class RecordLayout { LineRecords, FixedRecords };

/// Row of the protocol table.
enum class Direction : int { Download = 0, Upload = 1 };

/// One distinct downloaded file name. The name holds every byte of it as
/// received (never a zero byte), with no case folding and no length cut.
struct FileEntry {
  std::string name;   // the name's bytes
  int64_t count = 0;  // successful downloads counted so far
  uint64_t hash = 0;  // internal: the file table's hash of the name
};

/// Date texts as the log wrote them, never parsed. Each is 8 bytes padded
/// with zero bytes, and the ninth byte is always the terminator.
struct DateRange {
  unsigned char firstDate[9] = {};  // first date met in the whole run
  unsigned char lastDate[9] = {};   // last date met in the whole run
};

inline constexpr int kProtocolLetters = 26;  // A to Z

/// A successful download not yet counted: its name, in the caller's
/// buffer, and the file table's hash of it.
struct PendingDownload {
  const unsigned char* name = nullptr;
  size_t length = 0;
  uint64_t hash = 0;
};

/// internal: where the file entries live, in chunks that never move. An
/// entry is made when its name is added; chunk memory that holds no entry
/// yet is only reserved. The chunks start at kPiece entries and double up
/// to kChunk, so that a small table stays small; from then on each chunk
/// holds kChunk. A table of more than kChunk entries is a large one, read in
/// no order of memory: its later chunks are large blocks. Every chunk is
/// a whole number of pieces of kPiece entries, found by the piece's number.
class FileStorage {
 public:
  static constexpr size_t kPiece = size_t{1} << 10;  // entries, a power of 2
  static constexpr size_t kChunk = size_t{1} << 17;  // entries, a power of 2

  FileStorage() = default;
  FileStorage(const FileStorage&) = delete;
  FileStorage& operator=(const FileStorage&) = delete;
  FileStorage(FileStorage&& other) noexcept;
  FileStorage& operator=(FileStorage&& other) noexcept;
  ~FileStorage() { clear(); }

  size_t size() const { return count_; }
  FileEntry& operator[](size_t slot) const {
    return pieces_[slot / kPiece][slot % kPiece];
  }
  /// Makes the entry of the name, with count 0, after the last one; throws
  /// std::bad_alloc, and then holds what it held.
  FileEntry& add(const unsigned char* name, size_t length, uint64_t hash);
  /// Takes back the last entry made.
  void dropLast();
  void clear();

 private:
  std::vector<TableMemory> chunks_;
  std::vector<FileEntry*> pieces_;  // the first entry of each piece
  size_t count_ = 0;
};

/// internal: a slot of the near index, the file table's index while the
/// table is small. A name of 1 to 12 bytes is kept in it whole, so that
/// the slot alone decides a lookup and takes its count: one load from
/// memory, where the entry would be a second one that waits on the first.
/// Any other name keeps its hash and a mark, and its entry decides. All
/// zero is an empty slot.
struct NearSlot {
  uint64_t head;      // name bytes 0-7, zero bytes after the name; or hash
  uint32_t tail;      // name bytes 8-11 likewise; or the mark
  uint32_t newCount;  // downloads counted here and not yet in the entry
};

/// internal: the slots of one of the file table's indexes, all 0 when
/// made. An index of a large page or more is a large block.
template <typename Slot>
class IndexSlots {
 public:
  IndexSlots() = default;
  /// `count` is a power of two of at most 2^32. Throws std::bad_alloc.
  explicit IndexSlots(size_t count);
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

/// internal: the near index, and beside it, for each of its slots, the
/// storage slot + 1 of the entry it stands for (0 = empty): needed only to
/// add a name, to bring counts into the entries and to check a name that
/// is not in its slot.
struct NearIndex {
  IndexSlots<NearSlot> slots;
  IndexSlots<uint32_t> entries;
};

/// All statistics of one run. `entries` holds every FileEntry exactly once:
/// in order of first appearance while input is read, in popularity order
/// after sortEntries. The entries themselves never move.
struct TallyStore {
  std::vector<FileEntry*> entries;  // the entry list; its size is entryCount
  TransferCounts transfers;
  uint64_t protocols[2][kProtocolLetters] = {};  // [Direction][letter - 'A']
  DateRange dates;
  ReportPeriod period;  // what /F and /T ask for; open sides when absent
  uint64_t undatedTransfers = 0;   // transfers a period could not place
  std::vector<MonthTally> months;  // calendar order, once the input is read
  DateTracker dating;  // internal: the current date of the records read
  LogFormat logFormat = LogFormat::Version12;
  RecordLayout recordLayout = RecordLayout::LineRecords;

  // internal: the entries in first-appearance order, by storage slot, and
  // the open-addressing index over them: the near index while the table is
  // small, then the far one (and the near one is empty)
  FileStorage files;
  NearIndex nearIndex;
  IndexSlots<uint64_t> fileIndex;  // 0 = empty, else hash tag | (slot + 1)

  // internal: downloads waiting to be counted, oldest first, in a ring
  static constexpr size_t kPendingDownloads = 32;  // a power of two
  PendingDownload pending[kPendingDownloads];
  size_t pendingFirst = 0;  // ring position of the oldest
  size_t pendingCount = 0;
};

/// internal: the entry in storage slot `slot` (below files.size()).
inline FileEntry& entryAt(TallyStore& store, size_t slot) {
  assert(slot < store.files.size());
  return store.files[slot];
}

/// Empties the file table, the entry list and the downloads waiting to be
/// counted, and zeroes the protocol table;
/// counters, dates and format states keep their values.
void clearTallyStore(TallyStore& store);

/// Returns the entry of the name (`length` bytes, no zero byte among them),
/// adding it with count 0 if new; nullptr when memory runs out. Its count
/// holds the downloads of countDownload only after settleDownloads.
FileEntry* findOrAddFile(TallyStore& store, const unsigned char* name,
                         size_t length);

/// internal: how the file table takes a name, shared with the inline
/// countDownload below.
namespace tally_internal {

inline constexpr size_t kNearNameBytes = 12;  // the longest a near slot holds
inline constexpr bool kLittleEndian =
    std::endian::native == std::endian::little;

inline uint64_t load8(const unsigned char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

inline uint64_t load4(const unsigned char* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, 4);
  return word;
}

// The hash of two words that hold a name.
inline uint64_t hashWords(uint64_t first, uint64_t last) {
  uint64_t h = (first ^ 0x9e3779b97f4a7c15ull) * 0xbf58476d1ce4e5b9ull;
  h ^= last * 0x94d049bb133111ebull;
  h ^= h >> 31;
  h *= 0xd6e8feb86659fd93ull;
  return h ^ (h >> 32);
}

// The hash of a name that no near slot holds (empty, or longer than 12
// bytes).
uint64_t hashOther(const unsigned char* name, size_t length);

// The tail of a near slot whose name it does not hold: its first byte is
// zero and a later one is not, which no name of 12 bytes or fewer gives.
inline constexpr uint32_t kHashedTail =
    std::bit_cast<uint32_t>(std::array<unsigned char, 4>{0, 0, 0, 1});

// What the file table takes of a name before it looks: the name as a near
// slot holds it, and the hash. A name of 1 to 12 bytes is its bytes, zero
// bytes after them (a name holds no zero byte, so this tells every such
// name apart), hashed from those two words; any other name is its hash
// and kHashedTail.
struct NameKey {
  uint64_t head;
  uint32_t tail;
  uint64_t hash;
};

[[gnu::always_inline]] inline NameKey keyOf(const unsigned char* name,
                                            size_t length) {
  if (length - 1 >= kNearNameBytes) {  // 0, or more than 12
    const uint64_t hash = hashOther(name, length);
    return {hash, kHashedTail, hash};
  }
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

/// countDownload with the name's key taken: all but a near slot's hit at
/// its home.
bool countDownloadKeyed(TallyStore& store, const unsigned char* name,
                        size_t length, const NameKey& key);

}  // namespace tally_internal

/// Counts a successful download of the name (`length` bytes, no zero byte
/// among them). The count may be settled up to 31 downloads later, in the
/// order the downloads came: the name's bytes must stay where they are,
/// unchanged, until settleNames or settleDownloads. Meanwhile the file
/// table is asked for the names ahead of time, so that the wait for memory
/// overlaps the reading of the records that follow. False when memory runs
/// out for an entry (this download's or an earlier one's); the downloads
/// still waiting are then dropped.
/// Inline: a download of a small table whose name the home slot holds is
/// counted there at once, without a call.
inline bool countDownload(TallyStore& store, const unsigned char* name,
                          size_t length) {
  namespace in = tally_internal;
  assert(length == 0 || std::memchr(name, 0, length) == nullptr);
  const in::NameKey key = in::keyOf(name, length);
  const IndexSlots<NearSlot>& near = store.nearIndex.slots;
  if (!near.empty() && key.tail != in::kHashedTail) {
    NearSlot& slot = near[near.home(key.hash)];
    if (slot.head == key.head && slot.tail == key.tail &&
        slot.newCount != UINT32_MAX) {
      ++slot.newCount;
      return true;
    }
  }
  return in::countDownloadKeyed(store, name, length, key);
}

/// Counts every download still waiting for its name, so that the bytes of
/// the names may change; false when memory runs out (the rest are then
/// dropped). The entries' counts may still lag behind: a small table keeps
/// them in its index until settleDownloads.
bool settleNames(TallyStore& store);

/// settleNames, and brings every count into its entry; false when memory
/// runs out. Entries and counts are complete only after it.
bool settleDownloads(TallyStore& store);

/// Adds 1 to the protocol cell of `letter` when it is 'A'..'Z'. Inline:
/// the parsers call it for every successful transfer.
inline void countProtocol(TallyStore& store, Direction direction,
                          unsigned char letter) {
  if (letter >= 'A' && letter <= 'Z') {
    ++store.protocols[static_cast<int>(direction)][letter - 'A'];
  }
}

/// Number of distinct file names.
inline int64_t entryCount(const TallyStore& store) {
  return static_cast<int64_t>(store.entries.size());
}

}  // namespace zolven
