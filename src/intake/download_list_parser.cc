// Download-list lines, out of line for callers other than the reader's loop;
// the parser itself is in the header.
#include "intake/download_list_parser.h"

#include <cstdint>
#include <optional>

#include "tally/period.h"
#include "tally/upload_table.h"

namespace zolven {
namespace download_list_internal {

bool keepSummaryUpload(TallyStore& store, const unsigned char* record,
                       int64_t textEnd, const SummaryFields& fields) {
  const DatingAsked& dating = store.dating;
  std::optional<CalendarDate> date;
  if (dating.wanted) {
    date = summaryDate(record, fields);
    if (dating.periodGiven && (!date || !liesInPeriod(dating, *date))) {
      return true;
    }
  }
  return countUploadedFile(
             store.uploads, record + fields.nameStart,
             nameLengthOf(ScanFinder{record}, fields.nameStart, fields.nameEnd),
             date) &&
         countSummaryCaller(store, record, textEnd, true);
}

}  // namespace download_list_internal

}  // namespace zolven
