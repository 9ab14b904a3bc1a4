// Exclusion lists: which bytes of a line make the name, which lines hold
// none, and a list that cannot be read.
#include "intake/exclusion_list.h"

#include <gtest/gtest.h>

namespace zolven {
namespace {

// Brackets mark where each name starts and ends, so a kept blank or a wrong split shows in the
// comparison; no names give "".
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "[" + name + "]";
  return text;
}

TEST(ExclusionList, NamesOfLines) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected;
  };
  // Of "A\rB\r\r\n" only the feed and the one CR before it go, leaving "A\rB\r". A semicolon makes
  // a comment only as the first byte, so " ;X" is a name.
  const Case cases[] = {
      {"lf lines", "AD.TXT\nNEWFILES.ZIP\n", "[AD.TXT][NEWFILES.ZIP]"},
      {"cr lf lines, last without an end", "AD.TXT\r\nDOOR.DAT",
       "[AD.TXT][DOOR.DAT]"},
      {"trailing blanks and tabs, then cr", "AD.TXT \t \r\n", "[AD.TXT]"},
      {"blanks before a name stay", "  AD.TXT\n", "[  AD.TXT]"},
      {"a cr inside a name stays; one before the feed goes", "A\rB\r\r\n",
       "[A\rB\r]"},
      {"blank, blanks-only and comment lines", "\n \t\r\n;AD.TXT\n ;X\n",
       "[ ;X]"},
      {"case kept byte for byte", "ad.txt\nAD.TXT\n", "[ad.txt][AD.TXT]"},
      {"bytes above 127 kept", "\x8e\xfe.ZIP\n", "[\x8e\xfe.ZIP]"},
      {"empty list", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each row, so no row sees an earlier one's names.
    std::vector<std::string> names;
    addListedNames(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                   c.bytes.size(), names);
    EXPECT_EQ(joined(names), c.expected);
  }
}

// Relies on the working directory holding no file of this name.
TEST(ExclusionList, MissingListCannotBeRead) {
  std::vector<std::string> names;
  EXPECT_FALSE(readExclusionList("no-such-exclusion-list", names));
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace zolven
