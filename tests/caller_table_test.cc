// The callers: the logon line's rule, the callers' table with its speeds
// and order, and the weekday of a date.
#include "tally/caller_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "intake/caller_log_rules.h"
#include "test_support.h"

namespace zolven {
namespace {

// Runs the logon rule, the callers' table and the weekday rule on fixed inputs and compares what
// they give with written or recorded answers. The rule's offsets are turned into one line of text,
// so a whole result is checked at once. The table tests first take a caller's place from callerOf,
// then count calls and transfers at that place or look the caller up again by name. One of them
// repeats its whole run with a different memory taking failing each time, the other keeps record
// addresses and checks them as the table grows and moves.
const unsigned char* bytesOf(const std::string& text) {
  // The pointer is into the string's own buffer, so it holds only while that string lives
  // unchanged, and the length has to be passed beside it.
  return reinterpret_cast<const unsigned char*>(text.data());
}

// A logon line's name, speed and hour as the rule reads them from a line
// of text, or "none".
std::string readLogon(const std::string& line) {
  // The rule may read past the text end, as in the reader's window.
  std::string record = line;
  record.resize(line.size() + caller_log_internal::kTextReadAhead, '\0');
  // The length is that of the line without its padding, so the added zero bytes are readable but
  // not part of the text.
  const auto logon = caller_log_internal::readLogonLine(
      bytesOf(record), static_cast<int64_t>(line.size()));
  if (!logon) return "none";
  // The rule's offsets count from the line's start and each end is one past the last byte, so
  // equal offsets give an empty text.
  const auto part = [&record](int64_t from, int64_t to) {
    return record.substr(static_cast<size_t>(from),
                         static_cast<size_t>(to - from));
  };
  // The speed's range leaves out its parentheses, which are put back here; a logon without a speed
  // therefore reads "()".
  return "[" + part(logon->nameStart, logon->nameEnd) + "] (" +
         part(logon->speedStart, logon->speedEnd) + ") " +
         std::to_string(logon->hour);
}

TEST(LogonLine, NameSpeedAndHour) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    // A std::string, so that rows with a zero byte keep what follows it; as a plain C string they
    // would be cut there.
    std::string line;
    const char* expected;
  };
  // The name starts at byte 17 when there is no node group. After ABCDEFG the blank is byte 7 of
  // the name and the ( byte 8, so the pair lies across two words of 8; after 15 letters they are
  // bytes 15 and 16, across two blocks of 16.
  const Case cases[] = {
      {"node group and speed",
       "09-06-93 (12:32) (3) RAY COOK (14400E) (G) JACKSON, TN",
       "[RAY COOK] (14400E) 12"},
      {"no node group", "09-06-93 (12:32) RAY COOK (Local)",
       "[RAY COOK] (Local) 12"},
      {"trailing blanks dropped", "09-06-93 (00:01) (123) RAY COOK   (2400) X",
       "[RAY COOK] (2400) 0"},
      {"four digits are the name's", "09-06-93 (12:32) (1234) RAY (2400)",
       "[(1234) RAY] (2400) 12"},
      {"no digits are the name's", "09-06-93 (12:32) () RAY (2400)",
       "[() RAY] (2400) 12"},
      {"hour 24", "09-06-93 (24:10) X (2400)", "[X] (2400) 24"},
      {"hour 99", "09-06-93 (99:99) X (2400)", "[X] (2400) 99"},
      {"a speed of 12 bytes", "09-06-93 (12:32) X (123456789012)",
       "[X] (123456789012) 12"},
      {"a speed of 13 bytes is none", "09-06-93 (12:32) X (1234567890123)",
       "[X] () 12"},
      {"no ) no speed", "09-06-93 (12:32) X (2400", "[X] () 12"},
      {"an empty speed", "09-06-93 (12:32) X ()", "[X] () 12"},
      {"( at the text end", "09-06-93 (12:32) X (", "[X] () 12"},
      {"the first ( ends the name", "09-06-93 (12:32) A (B) (C)", "[A] (B) 12"},
      {"the blank and ( in two words", "09-06-93 (12:32) ABCDEFG (2400)",
       "[ABCDEFG] (2400) 12"},
      {"the blank and ( in two blocks of 16",
       "09-06-93 (12:32) ABCDEFGHIJKLMNO (2400)",
       "[ABCDEFGHIJKLMNO] (2400) 12"},
      {"a long name, a ( without a blank in it",
       "09-06-93 (12:32) (7) RAY(9600) COOK OF THE FAR HILLS (9600) X",
       "[RAY(9600) COOK OF THE FAR HILLS] (9600) 12"},
      {"an empty name after the node group", "09-06-93 (12:32) (3)  (Local)",
       "none"},
      {"an empty name", "09-06-93 (12:32)  (Local)", "none"},
      {"a logoff", "09-06-93 (12:32) (3) RAY COOK Off Normally", "none"},
      {"no (", "09-06-93 (12:32) RAY COOK", "none"},
      {"nothing after the time", "09-06-93 (12:32) ", "none"},
      {"one digit of hour", "09-06-93 (1:32) RAY (2400)", "none"},
      {"no colon", "09-06-93 (12.32) RAY (2400)", "none"},
      {"no (", "09-06-93 12:32) RAY (2400)", "none"},
      {"no blank after the time", "09-06-93 (12:32)RAY (2400)", "none"},
      {"a zero byte ends the text", "09-06-93 (12:32) RAY\0 (2400)"s, "none"},
      {"hostile bytes", "09-06-93 (12:32) R\xff<\"\x1b (2\0)"s,
       "[R\xff<\"\x1b] () 12"},
  };
  forEachRow(cases,
             [](const Case& c) { EXPECT_EQ(readLogon(c.line), c.expected); });
}

// Every taking of the callers' memory failing in turn: the call that meets
// it answers so, and the table holds what it held before that call.
TEST(CallerTableMemory, EachFailedTakingLeavesTheTableAsItWas) {
  // The names are all distinct, so each callerOf makes a new caller and caller i gets place i.
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) {
    names.push_back(i % 3 == 0
                        ? "A CALLER WITH A LONG NAME " + std::to_string(i)
                        : "C" + std::to_string(i));
  }
  const std::string speeds[] = {"14400E", "Local", "A SPEED OF 12"};
  const auto describe = [](const CallerTable& table) {
    std::string text = std::to_string(table.calls);
    for (const Caller& caller : table.callers.list) {
      text += " " + caller.name + "=" + std::to_string(caller.calls) + "/" +
              std::to_string(caller.downloads);
    }
    for (const uint32_t place : table.order)
      text += " #" + std::to_string(place);
    for (const ConnectSpeed& speed : table.speeds.list) {
      text += " " + speed.name + "=" + std::to_string(speed.calls);
    }
    return text;
  };
  bool failed = true;
  // Each round starts with a new table and fails one taking later than the last. The loop ends at
  // the first round that completes, when nth is past the last taking a full run needs.
  for (uint64_t nth = 1; failed; ++nth) {
    SCOPED_TRACE("taking " + std::to_string(nth));
    CallerTable table;
    table.wanted = true;
    table.callers.memory.failTaking(nth);
    failed = false;
    for (size_t i = 0; i < names.size() && !failed; ++i) {
      const std::string before = describe(table);
      const int64_t caller =
          callerOf(table, bytesOf(names[i]), names[i].size());
      if (caller < 0) {
        failed = true;
      } else {
        CallFacts facts;
        facts.speed = bytesOf(speeds[i % 3]);
        facts.speedLength = speeds[i % 3].size();
        // Hours run from 0 to 29, as the logon rule lets hours past 23 through too.
        facts.hour = static_cast<int>(i % 30);
        // The transfer is tried only if the call was counted, so the round stops at the first
        // failure. Even callers get an upload, odd ones a download.
        failed = !countCall(table, caller, facts) ||
                 !countCallerTransfer(table, caller, i % 2 == 0);
      }
      if (failed) {
        // The failure asked for has been used up, so the refusal came from it and not from another
        // cause.
        EXPECT_FALSE(table.callers.memory.failurePending());
        // A caller found or made before the failure stays, uncounted.
        std::string after = describe(table);
        if (caller >= 0 && after != before) {
          // The new caller is the last in the list: at place 4, the list holds 5.
          EXPECT_EQ(table.callers.list.size(), static_cast<size_t>(caller) + 1);
        } else {
          EXPECT_EQ(after, before);
        }
      }
    }
    if (!failed) {
      EXPECT_EQ(table.calls, names.size());
      EXPECT_EQ(table.order.size(), names.size());
      // 60 calls over three speeds taken in turn make 20 each, so the first place has 20 however
      // the ties fall.
      EXPECT_EQ(speedsByCalls(table)[0]->calls, 20u);
    }
  }
}

// The list of a name table grows in chunks that never move: a record made
// stays at its address, whatever comes after it, across the chunks' ends,
// and the list is read back in the order made, by place and in a loop,
// also once the table is moved.
TEST(NameTable, RecordsStayWhereTheyWereMade) {
  CallerTable table;
  std::vector<const Caller*> made;
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) {
    names.push_back(i % 2 == 0
                        ? "C" + std::to_string(i)
                        : "A CALLER WITH A LONG NAME " + std::to_string(i));
    const std::string& name = names.back();
    const int64_t place = callerOf(table, bytesOf(name), name.size());
    ASSERT_EQ(place, i);
    // The address is kept while thousands of records follow; a list that moved its records when
    // growing would leave it stale.
    made.push_back(&table.callers.list[static_cast<size_t>(i)]);
  }
  const auto expectMade = [&](const NameTable<Caller>& callers) {
    ASSERT_EQ(callers.list.size(), names.size());
    size_t place = 0;
    for (const Caller& caller : callers.list) {
      EXPECT_EQ(&caller, made[place]);
      EXPECT_EQ(&callers.list[place], made[place]);
      EXPECT_EQ(caller.name, names[place]);
      EXPECT_EQ(findName(callers, bytesOf(names[place]), names[place].size()),
                static_cast<int64_t>(place));
      ++place;
    }
    // The loop must reach every record, which the size checked above doesn't show by itself.
    EXPECT_EQ(place, names.size());
  };
  expectMade(table.callers);
  // The recorded addresses must still match after the move, so the records themselves have to be
  // handed over, not copied, and lookups by name must work in the new table.
  const NameTable<Caller> moved = std::move(table.callers);
  expectMade(moved);
}

TEST(Weekday, MondayFirst) {
  struct Case {
    const char* name;
    CalendarDate date;
    int weekday;
  };
  // Weekdays run from 0 for Monday to 6 for Sunday. 1900 isn't a leap year, so its March 1
  // directly follows Wednesday, February 28, and is a Thursday, 3; a leap day counted there would
  // give 4. 2000 has its leap day, a Tuesday, 1, which makes March 1 a 2.
  const Case cases[] = {
      {"a Monday", {1993, 10, 4}, 0},
      {"the program's own day", {1987, 10, 19}, 0},
      {"a leap day", {2000, 2, 29}, 1},
      {"after a leap day", {2000, 3, 1}, 2},
      {"a year's first day", {1993, 1, 1}, 4},
      {"a year's last day", {2024, 12, 31}, 1},
      {"no leap day in 1900", {1900, 3, 1}, 3},
      {"a Sunday", {2027, 1, 3}, 6},
      {"the first day", {1, 1, 1}, 0},
      {"the last day", {9999, 12, 31}, 4},
  };
  forEachRow(cases,
             [](const Case& c) { EXPECT_EQ(weekdayOf(c.date), c.weekday); });
}

}  // namespace
}  // namespace zolven
