// percent_text writes what printf's "%.2f%%" writes for the clamped value,
// byte for byte, so the report's page keeps its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "report/percent_text.h"

namespace {

std::string printf_percent(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", std::clamp(value, 0.0, 100.0));
  return text;
}

TEST(percent_text, writes_what_printf_writes) {
  // Every hundredth, every tie between two of them and its neighbours.
  for (int k = -400; k <= 20400; ++k) {
    const double tie = k / 200.0;
    for (const double v : {tie, std::nextafter(tie, -1e9), std::nextafter(tie, 1e9)})
      ASSERT_EQ(percent_text(v), printf_percent(v)) << v;
  }
  // The chart's positions: seconds of a day over the hours it shows.
  for (int64_t range = 3600; range <= 30 * 3600; range += 1800)
    for (int64_t s = 0; s <= range; s += 7) {
      const double v = 100.0 * static_cast<double>(s) / static_cast<double>(range);
      ASSERT_EQ(percent_text(v), printf_percent(v)) << s << "/" << range;
    }
  std::mt19937_64 random(24);
  std::uniform_real_distribution<double> any(-10.0, 110.0);
  for (int i = 0; i < 1000000; ++i) {
    const double v = any(random);
    ASSERT_EQ(percent_text(v), printf_percent(v)) << v;
  }
  for (const double v : {0.0, -0.0, 100.0, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::denorm_min(), 99.995, 99.994999999999, 0.005, 0.015, 0.025})
    EXPECT_EQ(percent_text(v), printf_percent(v)) << v;
}

}  // namespace
