// The operator new of failing_memory.cc, for the programs built with it.
#pragma once

#include <cstdint>

namespace zolven::testing_support {

/// Every operator new of the process so far, the failed one included.
uint64_t processTakings();

}  // namespace zolven::testing_support
