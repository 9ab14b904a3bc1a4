// Tests of report format: filled in with its implementation.
#include <gtest/gtest.h>
