// A run of more than one input file in the calendar's order: the span of
// dates from the earliest day to the latest, and the uploaded files by the
// day each was first uploaded, whichever file told it first.
#pragma once

#include "tally/tally_store.h"

namespace zolven {

/// Before the first input file of a run that may read more than one:
/// the date texts that set the span and the uploads' dates are watched
/// for their days, besides what a run of one file keeps.
void watchCalendarOrder(TallyStore& store);

/// Watches a date text that sets the span (8 bytes, zero bytes after its
/// end, as the span keeps it): read as a date the way /F reads "M-D-YY",
/// it is the earliest when its day is before every earlier one's, and the
/// latest when its day is not before any earlier one's.
void watchSpanDate(DateRange& dates, const unsigned char* text);

/// Once a run of more than one file has read its last: the span runs from
/// the earliest day's text to the latest's (as read when no text was a
/// date), and each uploaded file's first date is the earliest dated upload
/// of its name, the files in that order, undated ones first and ties in
/// the order first uploaded. False when memory runs out (the files then
/// in the order first uploaded, their first dates the earliest).
bool followCalendarOrder(TallyStore& store);

}  // namespace zolven
