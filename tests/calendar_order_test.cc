// A series in the calendar's order: the span's texts by their days, and the
// uploaded files by their earliest dated upload, the index kept right.
#include "tally/calendar_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tally/upload_table.h"
#include "tally_lookups.h"
#include "test_support.h"

namespace zolven {
namespace {

std::string text(const unsigned char* date) {
  return reinterpret_cast<const char*>(date);
}

// The texts in the order met, the span as a series gives it after them.
TEST(CalendarOrder, SpanRunsFromTheEarliestDayToTheLatest) {
  const struct {
    const char* name;
    std::vector<const char*> texts;
    const char* first;
    const char* last;
  } rows[] = {
      {"in order", {"12-28-95", "01-02-96"}, "12-28-95", "01-02-96"},
      {"backwards",
       {"01-15-96", "01-20-96", "12-28-95", "01-02-96"},
       "12-28-95",
       "01-20-96"},
      {"the first met among equal days, the last met",
       {"01-2-96", "01-02-96", "1-2-96"},
       "01-2-96",
       "1-2-96"},
      {"slashes as /F reads them",
       {"1/20/96", "01-02-96"},
       "01-02-96",
       "1/20/96"},
      {"texts that are no date passed over",
       {"GLITCH", "01-02-96", "99-99-99", "02-30-96", "01-20-96", "01-21-9"},
       "01-02-96",
       "01-20-96"},
      {"shapes /F does not read as M-D-YY",
       {"01-02-96", "1-2/96", "001-2-96", "1-2-1996", "96-1-2", "1-2-96 ",
        "1--2-96", "12-96"},
       "01-02-96",
       "01-02-96"},
      {"no text a date: as met", {"GLITCH", "99-99-99"}, "GLITCH", "99-99-99"},
      {"two-digit years across the century",
       {"01-01-00", "12-31-99"},
       "12-31-99",
       "01-01-00"},
  };
  forEachRow(rows, [](const auto& row) {
    TallyStore store;
    watchCalendarOrder(store);
    DateRange& dates = store.dates;
    for (const char* date : row.texts) {
      unsigned char padded[9] = {};
      std::memcpy(padded, date, std::strlen(date));
      // As the reading keeps the span: the first and the last met.
      if (dates.firstDate[0] == 0) std::memcpy(dates.firstDate, padded, 8);
      std::memcpy(dates.lastDate, padded, 8);
      watchSpanDate(dates, padded);
    }
    ASSERT_TRUE(followCalendarOrder(store));
    EXPECT_EQ(text(dates.firstDate), row.first);
    EXPECT_EQ(text(dates.lastDate), row.last);
  });
}

// Uploads of names short and long, dated and not, some counted again: the
// files by their earliest dated upload, undated first, ties in the order
// first uploaded, and each name still found at its own file.
TEST(CalendarOrder, UploadedFilesByTheirEarliestDatedUpload) {
  TallyStore store;
  store.uploads.wanted = true;
  watchCalendarOrder(store);
  const std::string longName = "A-VERY-LONG-NAME-OF-AN-UPLOAD.ZIP";
  const struct {
    std::string name;
    std::optional<CalendarDate> date;
  } uploads[] = {
      {"NODE1.ZIP", CalendarDate{1996, 1, 15}},
      {"SHARED.ZIP", CalendarDate{1996, 1, 15}},
      {"LATER.ZIP", std::nullopt},
      {longName, CalendarDate{1996, 1, 3}},
      {"EARLY.ZIP", std::nullopt},
      {"NODE2.ZIP", CalendarDate{1995, 12, 28}},
      {"SHARED.ZIP", CalendarDate{1996, 1, 2}},
      {"LATER.ZIP", CalendarDate{1996, 1, 15}},
      {longName, CalendarDate{1996, 1, 20}},
      {"SHARED.ZIP", std::nullopt},
  };
  for (const auto& upload : uploads) {
    const auto* bytes =
        reinterpret_cast<const unsigned char*>(upload.name.data());
    // A name at its home slot goes to the table's call with its date.
    EXPECT_FALSE(countUploadAtHome(store.uploads, bytes, upload.name.size()));
    ASSERT_TRUE(countUploadedFile(store.uploads, bytes, upload.name.size(),
                                  upload.date));
  }
  completeUploads(store.uploads);
  ASSERT_TRUE(followCalendarOrder(store));

  std::string order;
  for (const UploadedFile& file : uploadedFiles(store.uploads)) {
    order += file.name + "=" + std::to_string(file.uploads) + "@" +
             (file.first ? isoDate(*file.first) : "none") + " ";
    const UploadedFile* found = findUploadedFile(
        store.uploads, reinterpret_cast<const unsigned char*>(file.name.data()),
        file.name.size());
    EXPECT_EQ(found, &file) << file.name;
  }
  EXPECT_EQ(order,
            "EARLY.ZIP=1@none NODE2.ZIP=1@1995-12-28 SHARED.ZIP=3@1996-01-02 " +
                longName +
                "=2@1996-01-03 NODE1.ZIP=1@1996-01-15 "
                "LATER.ZIP=2@1996-01-15 ");
}

}  // namespace
}  // namespace zolven
