// Robustness: injected faults through the platform seam and real files.
#include <gtest/gtest.h>
