// The name the program gives itself in every message, on every platform;
// the one constant that each layer may print.
#pragma once

namespace zolven {

/// The program name that every message starts with.
inline constexpr char kProgramName[] = "ZOLVEN";

}  // namespace zolven
