// Tests of download list parser: filled in with its implementation.
#include <gtest/gtest.h>
