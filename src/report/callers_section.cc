// The callers' section: a few blocks of fixed columns that fit 80, each
// name written whole (a longer one pushes the rest of its row right, as a
// file name in the file list does).
#include "report/callers_section.h"

#include <algorithm>
#include <functional>
#include <string>

#include "report/gathered_text.h"

namespace zolven {
namespace {

const char kLead[] = "   ";
const char kGap[] = "  ";
constexpr size_t kNameWidth = 16;
constexpr size_t kCountWidth = 6;
const char kNone[] = "none";
constexpr char kBlock = '\xdb';  // a full block in code page 437

// The hour chart: a column of three for each hour, a bar of two blocks.
constexpr int kHourRows = 5;
const char* const kHourLabels[kHours] = {
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11",
    "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23"};
// The weekday bars: at most this many blocks, then the count.
constexpr size_t kWeekdayBar = 30;
const char* const kWeekdayNames[kWeekdays] = {"Mon", "Tue", "Wed", "Thu",
                                              "Fri", "Sat", "Sun"};
// The speeds stand right of the weekday bars.
constexpr size_t kSpeedsColumn = 48;

// The height of a bar of `count` among bars whose highest is `most`, in
// `steps`: a count above 0 shows at least one.
size_t barLength(uint64_t count, uint64_t most, size_t steps) {
  if (count == 0 || most == 0) return 0;
  return static_cast<size_t>((count * steps + most - 1) / most);
}

class Section {
 public:
  Section(GatheredText& text, const CallersStyle& style)
      : text_(text), style_(style) {}

  void title(const char* title) {
    text_.puts(style_.titleLead);
    text_.puts(title);
    text_.puts(style_.titleEnd);
    text_.puts("\n");
  }
  void rowStart() {
    text_.puts(style_.rowLead);
    text_.puts(kLead);
    column_ = sizeof kLead - 1;
  }
  void rowEnd() { text_.puts("\n"); }
  void blank() { text_.puts("\n"); }

  // Text at the column, padded to `width`; a longer one written whole.
  void left(const char* bytes, size_t length, size_t width) {
    text_.append(bytes, length);
    pad(length, width);
  }
  void left(const std::string& name, size_t width) {
    left(name.data(), name.size(), width);
  }
  void right(uint64_t value, size_t width) {
    char digits[kWholeBytes];
    const size_t length =
        static_cast<size_t>(writeWhole(digits, value) - digits);
    pad(length, width);
    text_.append(digits, length);
  }
  void rightText(const char* word, size_t width) {
    const size_t length = std::char_traits<char>::length(word);
    pad(length, width);
    text_.puts(word);
  }
  void gap() { left(kGap, sizeof kGap - 1, sizeof kGap - 1); }
  void toColumn(size_t column) {
    if (column > column_) {
      text_.fill(' ', column - column_);
      column_ = column;
    }
  }
  void bar(size_t blocks, size_t width) {
    text_.puts(style_.barLead);
    text_.fill(kBlock, blocks);
    text_.puts(style_.barEnd);
    column_ += blocks;
    if (blocks < width) {
      text_.fill(' ', width - blocks);
      column_ += width - blocks;
    }
  }

 private:
  void pad(size_t length, size_t width) {
    column_ += length;
    if (length < width) {
      text_.fill(' ', width - length);
      column_ += width - length;
    }
  }

  GatheredText& text_;
  const CallersStyle& style_;
  size_t column_ = 0;
};

struct RankedColumn {
  const char* title;
  const char* countTitle;
  CallerCount which;
  std::vector<const Caller*> callers;
};

void writeSummary(Section& out, GatheredText& text, const CallerTable& table,
                  size_t callers) {
  out.rowStart();
  text.puts("Calls: ");
  text.integer(table.calls);
  text.puts("   Callers: ");
  text.integer(callers);
  out.rowEnd();
}

// The three ranked lists side by side, a row of each at a time; the last
// row without its line end when `endsSection`.
void writeRanked(Section& out, RankedColumn (&columns)[3], bool endsSection) {
  out.rowStart();
  for (int c = 0; c < 3; ++c) {
    if (c != 0) out.gap();
    out.left(columns[c].title, std::char_traits<char>::length(columns[c].title),
             kNameWidth);
    out.rightText(columns[c].countTitle, kCountWidth);
  }
  out.rowEnd();
  size_t rows = 1;
  for (const RankedColumn& column : columns) {
    rows = std::max(rows, column.callers.size());
  }
  for (size_t row = 0; row < rows; ++row) {
    out.rowStart();
    // The last cell of a row is not padded past its count.
    int lastCell = -1;
    for (int c = 0; c < 3; ++c) {
      const auto& callers = columns[c].callers;
      if (row < callers.size() || (row == 0 && callers.empty())) lastCell = c;
    }
    for (int c = 0; c <= lastCell; ++c) {
      if (c != 0) out.gap();
      const auto& callers = columns[c].callers;
      if (row < callers.size()) {
        out.left(callers[row]->name, kNameWidth);
        out.right(countOf(*callers[row], columns[c].which), kCountWidth);
      } else if (row == 0) {
        out.left(kNone, sizeof kNone - 1,
                 c == lastCell ? sizeof kNone - 1 : kNameWidth + kCountWidth);
      } else {
        out.left("", 0, kNameWidth + kCountWidth);
      }
    }
    if (!endsSection || row + 1 < rows) out.rowEnd();
  }
}

// Calls by hour: bars of blocks up from the hours' labels, the highest of
// kHourRows, and its count in the title.
void writeHours(Section& out, GatheredText& text, const CallerTable& table,
                const CallersStyle& style) {
  const uint64_t most = *std::max_element(table.byHour, table.byHour + kHours);
  text.puts(style.titleLead);
  text.puts("Calls by Hour (highest ");
  text.integer(most);
  text.puts(")");
  text.puts(style.titleEnd);
  text.puts("\n");
  size_t heights[kHours];
  for (int h = 0; h < kHours; ++h) {
    heights[h] = barLength(table.byHour[h], most, kHourRows);
  }
  // No bars without an hour to show.
  for (int row = most == 0 ? 0 : kHourRows; row >= 1; --row) {
    out.rowStart();
    int last = -1;
    for (int h = 0; h < kHours; ++h) {
      if (heights[h] >= static_cast<size_t>(row)) last = h;
    }
    for (int h = 0; h <= last; ++h) {
      out.bar(heights[h] >= static_cast<size_t>(row) ? 2 : 0, 2);
      if (h != last) out.left(" ", 1, 1);
    }
    out.rowEnd();
  }
  out.rowStart();
  for (int h = 0; h < kHours; ++h) {
    if (h != 0) text.puts(" ");
    text.puts(kHourLabels[h]);
  }
  out.rowEnd();
}

// Calls by weekday as bars across, and the connect speeds beside them;
// the last line without its line end.
void writeWeekdays(Section& out, GatheredText& text, const CallerTable& table,
                   const CallersStyle& style, uint32_t listLength) {
  const std::vector<const ConnectSpeed*> speeds =
      rankedSpeeds(table, listLength);
  text.puts(style.titleLead);
  text.puts("Calls by Weekday");
  text.puts(style.titleEnd);
  text.fill(
      ' ', kSpeedsColumn - 16 - std::char_traits<char>::length(style.titleEnd));
  text.puts(style.titleLead);
  text.puts("Connect Speeds");
  text.puts(style.titleEnd);
  text.puts("\n");
  const uint64_t most =
      *std::max_element(table.byWeekday, table.byWeekday + kWeekdays);
  const size_t rows =
      std::max<size_t>(kWeekdays, std::max<size_t>(1, speeds.size()));
  for (size_t row = 0; row < rows; ++row) {
    out.rowStart();
    if (row < static_cast<size_t>(kWeekdays)) {
      out.left(kWeekdayNames[row], 3, 4);
      out.bar(barLength(table.byWeekday[row], most, kWeekdayBar), kWeekdayBar);
      out.right(table.byWeekday[row], kCountWidth + 1);
    }
    if (row < speeds.size()) {
      out.toColumn(kSpeedsColumn);
      out.left(speeds[row]->name, 12);
      out.right(speeds[row]->calls, kCountWidth);
    } else if (row == 0) {
      out.toColumn(kSpeedsColumn);
      out.left(kNone, sizeof kNone - 1, sizeof kNone - 1);
    }
    // The section's last line ends where the report's closing starts.
    if (row + 1 < rows) out.rowEnd();
  }
}

}  // namespace

uint64_t countOf(const Caller& caller, CallerCount which) {
  switch (which) {
    case CallerCount::Calls:
      return caller.calls;
    case CallerCount::Downloads:
      return caller.downloads;
    case CallerCount::Uploads:
      return caller.uploads;
  }
  return 0;
}

namespace {

// The member of a caller that `which` names: one load a caller in a
// ranking's walk.
uint64_t Caller::*countField(CallerCount which) {
  switch (which) {
    case CallerCount::Calls:
      return &Caller::calls;
    case CallerCount::Downloads:
      return &Caller::downloads;
    case CallerCount::Uploads:
      return &Caller::uploads;
  }
  return &Caller::calls;
}

// The items at(0) .. at(n - 1) whose count is above 0, most first, ties in
// the order given, cut at the count of place `listLength` (0:
// kDefaultPlaces), those tied with it kept. The places' lowest count is
// found first with a heap of the highest counts seen, and only the items at
// or above it are collected and ordered: the memory is the kept places'.
template <typename At, typename Count>
auto topPlaces(size_t n, uint32_t listLength, At at, Count count) {
  const size_t places = listLength == 0 ? kDefaultPlaces : listLength;
  std::vector<uint64_t> highest;  // a heap, its lowest count first
  highest.reserve(std::min(places, n));
  const auto lower = std::greater<uint64_t>();
  for (size_t i = 0; i < n; ++i) {
    const uint64_t value = count(*at(i));
    if (value == 0) continue;
    if (highest.size() < places) {
      highest.push_back(value);
      std::push_heap(highest.begin(), highest.end(), lower);
    } else if (value > highest.front()) {
      std::pop_heap(highest.begin(), highest.end(), lower);
      highest.back() = value;
      std::push_heap(highest.begin(), highest.end(), lower);
    }
  }
  // Fewer items than places: each one counted is kept.
  const uint64_t lowest = highest.size() < places ? 1 : highest.front();
  std::vector<decltype(at(0))> kept;
  for (size_t i = 0; i < n; ++i) {
    if (count(*at(i)) >= lowest) kept.push_back(at(i));
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [&count](auto a, auto b) { return count(*a) > count(*b); });
  return kept;
}

}  // namespace

std::vector<const Caller*> rankedCallers(const CallerTable& table,
                                         CallerCount which,
                                         uint32_t listLength) {
  return topPlaces(
      table.order.size(), listLength,
      [&table](size_t i) -> const Caller* {
        return &table.callers.list[table.order[i]];
      },
      [field = countField(which)](const Caller& caller) {
        return caller.*field;
      });
}

std::vector<const ConnectSpeed*> rankedSpeeds(const CallerTable& table,
                                              uint32_t listLength) {
  return topPlaces(
      table.speeds.list.size(), listLength,
      [&table](size_t i) -> const ConnectSpeed* {
        return &table.speeds.list[i];
      },
      [](const ConnectSpeed& speed) { return speed.calls; });
}

void writeCallersSection(ReportStream& stream, const CallerTable& table,
                         const ReportChoice& choice,
                         const CallersStyle& style) {
  GatheredText text(stream, LineEnds::CrLf);
  Section out(text, style);
  text.puts("\n\n");
  out.title("Callers");
  writeSummary(out, text, table, table.order.size());
  out.blank();
  RankedColumn columns[3] = {
      {"Top Callers", "Calls", CallerCount::Calls, {}},
      {"Top Downloaders", "Files", CallerCount::Downloads, {}},
      {"Top Uploaders", "Files", CallerCount::Uploads, {}},
  };
  for (RankedColumn& column : columns) {
    column.callers = rankedCallers(table, column.which, choice.listLength);
  }
  // A download list's transfer summaries give callers but no calls.
  writeRanked(out, columns, table.calls == 0);
  if (table.calls == 0) return;
  out.blank();
  writeHours(out, text, table, style);
  out.blank();
  writeWeekdays(out, text, table, style, choice.listLength);
}

}  // namespace zolven
