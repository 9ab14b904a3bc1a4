// Tests of caller log parser: filled in with its implementation.
#include <gtest/gtest.h>
