// The record parsers behind a plain function each, with the store's dating
// chosen per call, and the one-by-one read cycle over a function pointer.
#include "record_reading.h"

#include "intake/caller_log_rules.h"
#include "intake/download_list_parser.h"
#include "intake/read_cycle.h"

namespace zolven {

// The inline parser takes the dating choice as a template argument, so the run-time flag has to
// select one of two instantiations. The flag is read again for each record.
RecordResult parseCallerRecord(unsigned char* record, int64_t available,
                               int64_t recordNumber, TallyStore& store,
                               FileReading& reading, std::FILE* console) {
  if (store.dating.wanted) {
    return parseCallerRecordInline<true>(record, available, recordNumber, store,
                                         reading, console);
  }
  return parseCallerRecordInline<false>(record, available, recordNumber, store,
                                        reading, console);
}

// The record number and the console are left unnamed because the inline parser takes neither. They
// stay in the signature so that this function and parseCallerRecord both fit RecordParser.
RecordResult parseDownloadRecord(unsigned char* record, int64_t available,
                                 int64_t, TallyStore& store,
                                 FileReading& reading, std::FILE*) {
  if (store.dating.wanted) {
    return parseDownloadRecordInline<true>(record, available, store, reading);
  }
  return parseDownloadRecordInline<false>(record, available, store, reading);
}

ReadOutcome readInput(InputSource& source, const std::string& name,
                      TallyStore& store, unsigned char* window,
                      std::FILE* console, RecordParser parser) {
  // OneByOne is fixed here as a template argument, while the parser stays a run-time value, so one
  // instantiation serves either parser.
  return read_cycle_internal::readWith<read_cycle_internal::Taking::OneByOne>(
      source, name, store, window, console, parser);
}

}  // namespace zolven
