// Tests of graphic report: filled in with its implementation.
#include <gtest/gtest.h>
