// Decimal numbers in the data files: the short path (up to 18 digits) and
// the long one (where a number may overflow) agree at every bound.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "storage/text_scan.h"

namespace {

struct decimal_case {
  std::string text;
  int64_t min;
  int64_t max;
  bool read;
  int64_t value;  // when read
};

const decimal_case decimal_cases[] = {
    {"", INT64_MIN, INT64_MAX, false, 0},
    {"+", INT64_MIN, INT64_MAX, false, 0},
    {"-", INT64_MIN, INT64_MAX, false, 0},
    {"12a", INT64_MIN, INT64_MAX, false, 0},
    {" 12", INT64_MIN, INT64_MAX, false, 0},
    {"0", INT64_MIN, INT64_MAX, true, 0},
    {"-0", INT64_MIN, INT64_MAX, true, 0},
    {"+1700000000", INT64_MIN, INT64_MAX, true, 1700000000},
    {"999999999999999999", INT64_MIN, INT64_MAX, true, 999999999999999999},
    {"-999999999999999999", INT64_MIN, INT64_MAX, true, -999999999999999999},
    {"9223372036854775807", INT64_MIN, INT64_MAX, true, INT64_MAX},
    {"9223372036854775808", INT64_MIN, INT64_MAX, false, 0},
    {"-9223372036854775808", INT64_MIN, INT64_MAX, true, INT64_MIN},
    {"-9223372036854775809", INT64_MIN, INT64_MAX, false, 0},
    {"99999999999999999999999", INT64_MIN, INT64_MAX, false, 0},
    {"000000000000000000000012", INT64_MIN, INT64_MAX, true, 12},
    {"00000000000000000000001x", INT64_MIN, INT64_MAX, false, 0},
    {"2147483647", INT32_MIN, INT32_MAX, true, INT32_MAX},
    {"2147483648", INT32_MIN, INT32_MAX, false, 0},
    {"-2147483648", INT32_MIN, INT32_MAX, true, INT32_MIN},
    {"-2147483649", INT32_MIN, INT32_MAX, false, 0},
    {"-1", 0, INT64_MAX, false, 0},
};

TEST(parse_decimal, reads_whole_numbers_within_their_bounds_and_nothing_else) {
  for (const decimal_case& c : decimal_cases) {
    SCOPED_TRACE(c.text);
    int64_t value = 77;
    EXPECT_EQ(parse_decimal(c.text.data(), c.text.data() + c.text.size(), c.min, c.max, &value), c.read);
    EXPECT_EQ(value, c.read ? c.value : 77);
  }
}

}  // namespace
