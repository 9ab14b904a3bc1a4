// Tests of plain report: filled in with its implementation.
#include <gtest/gtest.h>
