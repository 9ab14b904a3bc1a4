// The checks of rules that another module keeps for the tally: assertions
// in a build with them, and the few that hold in every build.
#pragma once

namespace zolven {

/// True in a build whose assertions run (no NDEBUG).
#ifdef NDEBUG
inline constexpr bool kAssertions = false;
#else
inline constexpr bool kAssertions = true;
#endif

/// Ends the program at once with a message that names the broken rule: a
/// fault of the program, never of its input.
[[noreturn]] void ruleBroken(const char* rule);

/// A rule whose breach would make the reports wrong without a sign, checked
/// in every build where its test costs next to nothing beside the work it
/// guards: ends the program (ruleBroken) when it does not hold.
inline void checkRule(bool holds, const char* rule) {
  if (!holds) [[unlikely]] {
    ruleBroken(rule);
  }
}

}  // namespace zolven
