// The reader's entry points: a file or standard input opened, and the read
// cycle run with the parser that the input's kind selects, inlined in it.
#include "intake/caller_file_reader.h"

#include <cassert>
#include <memory>

#include "intake/caller_log_rows.h"
#include "intake/caller_log_rules.h"
#include "intake/download_list_parser.h"
#include "intake/file_reading.h"
#include "intake/read_cycle.h"

namespace zolven {
namespace {

using read_cycle_internal::readWith;
using read_cycle_internal::Taking;

// The caller-log parser, inlined in the hot loop together with its body;
// `kDated` as the store's `dating.wanted`, so that a run without dates has
// no date work in its loop. Mid-window it takes the records in rows.
template <bool kDated>
struct CallerRecords {
  static caller_log_internal::RowsStop tallyRows(
      unsigned char* records, int64_t at, int64_t limit, int64_t dataEnd,
      int64_t recordNumber, TallyStore& store, FileReading& reading,
      std::FILE* console) {
    assert(kDated == store.dating.wanted);
    return caller_log_internal::tallyRecordRows<kDated>(
        records, at, limit, dataEnd, recordNumber, store, reading, console);
  }
  [[gnu::always_inline]] RecordResult operator()(
      unsigned char* record, int64_t available, int64_t recordNumber,
      TallyStore& store, FileReading& reading, std::FILE* console) const {
    assert(kDated == store.dating.wanted);
    return parseCallerRecordInline<kDated>(record, available, recordNumber,
                                           store, reading, console);
  }
};

// The download-list parser, inlined in the hot loop likewise.
template <bool kDated>
struct ListRecords {
  [[gnu::always_inline]] RecordResult operator()(unsigned char* record,
                                                 int64_t available, int64_t,
                                                 TallyStore& store,
                                                 FileReading& reading,
                                                 std::FILE*) const {
    assert(kDated == store.dating.wanted);
    return parseDownloadRecordInline<kDated>(record, available, store, reading);
  }
};

}  // namespace

ReadOutcome readInputInline(InputSource& source, const std::string& name,
                            TallyStore& store, unsigned char* window,
                            std::FILE* console) {
  // Function objects, not pointers, so the hot loop calls the parser
  // directly: both parsers' records are parsed in the loop itself.
  const bool dated = store.dating.wanted;
  if (store.input == InputKind::DownloadList) {
    return dated ? readWith<Taking::OneByOne>(source, name, store, window,
                                              console, ListRecords<true>{})
                 : readWith<Taking::OneByOne>(source, name, store, window,
                                              console, ListRecords<false>{});
  }
  return dated ? readWith<Taking::InRows>(source, name, store, window, console,
                                          CallerRecords<true>{})
               : readWith<Taking::InRows>(source, name, store, window, console,
                                          CallerRecords<false>{});
}

ReadOutcome readInputFile(const std::string& name, TallyStore& store,
                          unsigned char* window, std::FILE* console) {
  const std::unique_ptr<InputSource> source =
      name == kStandardInputName ? openStandardInput() : openInputFile(name);
  if (!source) return {ReadStatus::CannotOpen, RecordStop::None, 0};
  return readInputInline(*source, name, store, window, console);
}

}  // namespace zolven
