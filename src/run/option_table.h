// The slash options, one row each: the character after the slash, how the
// rest of the argument is read, and the option's lines in the help.
#pragma once

#include <cstddef>
#include <span>

#include "run/command_line.h"

namespace zolven {

/// How an option reads the rest of its argument. Switch, Count, ListLength
/// and Date options may be glued into one argument ("/G/U", "/L20/U"), but
/// only in their exact forms; a name takes the whole rest of its argument,
/// so it is never glued; it holds a slash only after a ':' or '='.
enum class OptionValue {
  Switch,      // whatever follows the letter is ignored
  Count,       // the minimum count: the digits from the one after the slash
  ListLength,  // 1 to 9 digits after any letters and an optional ':' or '='
  Date,        // a date, or one counted from today (/F from, /T to)
  BoardName,   // the rest, after an optional ':' or '='
  FileName,    // the rest, after an optional ':' or '='; none: unknown
  Help,        // ends the reading with the help
  Version      // no slash form: --version in the place of the caller file
};

/// One option. `key` is the character after the slash, folded to lower
/// case; '0' stands for every digit, and '\0' marks a row that has no slash
/// form and is only shown in the help. `set` switches a Switch option on.
/// `form` is the option as the help and its synopsis show it, and `help`
/// its text there, lines separated by '\n'.
struct OptionRow {
  char key;
  OptionValue value;
  void (*set)(RunOptions&);
  const char* form;
  const char* help;
};

/// Every option, in the order the help lists them.
std::span<const OptionRow> optionTable();

/// The row of the character after the slash (either case; any digit for
/// the minimum count), or none.
const OptionRow* findOption(unsigned char key);

}  // namespace zolven
