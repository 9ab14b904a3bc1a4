// The ranked lists of callers and speeds: most first, ties in the order
// first counted, cut at the count of the last place with its ties kept,
// checked against a sort of every counted caller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "report/callers_section.h"
#include "tally/caller_table.h"

namespace zolven {
namespace {

const unsigned char* bytesOf(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// The names of a ranking, each with its count: "B:3 A:2".
template <typename Item, typename Count>
std::string describe(const std::vector<const Item*>& items, Count count) {
  std::string text;
  for (const Item* item : items) {
    if (!text.empty()) text += ' ';
    text += item->name + ":" + std::to_string(count(*item));
  }
  return text;
}

// Every counted item with a count above 0, stably sorted most first, then
// cut after place `listLength` (0: 10) but for the items tied with it.
template <typename Item, typename Count>
std::vector<const Item*> sortedAndCut(std::vector<const Item*> items,
                                      uint32_t listLength, Count count) {
  std::erase_if(items, [&](const Item* item) { return count(*item) == 0; });
  std::stable_sort(
      items.begin(), items.end(),
      [&](const Item* a, const Item* b) { return count(*a) > count(*b); });
  const size_t places = listLength == 0 ? kDefaultPlaces : listLength;
  if (items.size() > places) {
    const uint64_t lowest = count(*items[places - 1]);
    size_t keep = places;
    while (keep < items.size() && count(*items[keep]) >= lowest) ++keep;
    items.resize(keep);
  }
  return items;
}

// A table of callers whose counts each follow their own pattern of ties,
// with speeds: caller i has (i * 7) % 5 calls, (i * 3) % 4 downloads and an
// upload when i is a multiple of 6, each first counted in the order of i
// (whichever count comes first).
CallerTable tableOf(int callers) {
  CallerTable table;
  table.wanted = true;
  const char* const speeds[] = {"2400", "14400E", "Local", "9600", "28800"};
  for (int i = 0; i < callers; ++i) {
    const std::string name = "CALLER " + std::to_string(i);
    const int64_t place = callerOf(table, bytesOf(name), name.size());
    EXPECT_EQ(place, i);
    for (int d = 0; d < (i * 3) % 4; ++d) {
      EXPECT_TRUE(countCallerTransfer(table, place, false));
    }
    for (int c = 0; c < (i * 7) % 5; ++c) {
      const std::string speed = speeds[(i + c) % 5 % (1 + i % 3)];
      CallFacts facts;
      facts.speed = bytesOf(speed);
      facts.speedLength = speed.size();
      EXPECT_TRUE(countCall(table, place, facts));
    }
    if (i % 6 == 0) {
      EXPECT_TRUE(countCallerTransfer(table, place, true));
    }
  }
  return table;
}

TEST(CallersRanking, AgreesWithASortOfEveryCaller) {
  for (const int callers : {0, 1, 7, 40, 300}) {
    const CallerTable table = tableOf(callers);
    std::vector<const ConnectSpeed*> speeds;
    for (const ConnectSpeed& speed : table.speeds.list) {
      speeds.push_back(&speed);
    }
    const auto calls = [](const ConnectSpeed& speed) { return speed.calls; };
    for (const uint32_t listLength : {0u, 1u, 2u, 3u, 11u, 299u, 100000u}) {
      SCOPED_TRACE(std::to_string(callers) + " callers, /L" +
                   std::to_string(listLength));
      for (const CallerCount which :
           {CallerCount::Calls, CallerCount::Downloads, CallerCount::Uploads}) {
        const auto count = [which](const Caller& caller) {
          return countOf(caller, which);
        };
        EXPECT_EQ(
            describe(rankedCallers(table, which, listLength), count),
            describe(sortedAndCut(countedCallers(table), listLength, count),
                     count));
      }
      EXPECT_EQ(describe(rankedSpeeds(table, listLength), calls),
                describe(sortedAndCut(speeds, listLength, calls), calls));
    }
  }
}

// The cut on small lists whose places are read at a glance: the ties of the
// last place kept, in the order first counted, and no caller with nothing.
TEST(CallersRanking, KeepsTheLastPlacesTies) {
  struct Case {
    const char* name;
    std::vector<int> calls;  // of callers A, B, C, ... in that order
    uint32_t listLength;
    const char* expected;
  };
  const Case cases[] = {
      {"ties of the last place kept", {1, 3, 2, 2, 2, 1}, 2, "B:3 C:2 D:2 E:2"},
      {"a tie above the cut", {5, 5, 1, 4}, 1, "A:5 B:5"},
      {"a higher count last", {1, 1, 1, 9}, 2, "D:9 A:1 B:1 C:1"},
      {"fewer than the places", {0, 2, 0, 1}, 10, "B:2 D:1"},
      {"ten places without a length",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1},
       0,
       "K:11 J:10 I:9 H:8 G:7 F:6 E:5 D:4 C:3 B:2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallerTable table;
    table.wanted = true;
    for (size_t i = 0; i < c.calls.size(); ++i) {
      const std::string name(1, static_cast<char>('A' + i));
      const int64_t place = callerOf(table, bytesOf(name), name.size());
      // Each caller counted in its own order, a download for those without
      // calls, so that the order of the calls' ties is the letters'.
      if (c.calls[i] == 0) {
        ASSERT_TRUE(countCallerTransfer(table, place, false));
      }
      for (int n = 0; n < c.calls[i]; ++n) {
        ASSERT_TRUE(countCall(table, place, CallFacts{}));
      }
    }
    EXPECT_EQ(describe(rankedCallers(table, CallerCount::Calls, c.listLength),
                       [](const Caller& caller) { return caller.calls; }),
              c.expected);
  }
}

}  // namespace
}  // namespace zolven
