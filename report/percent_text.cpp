#include "report/percent_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

std::string percent_text(double value) {
  const double clamped = std::clamp(value, 0.0, 100.0);
  // A double times 100 fits exactly in 64 significant bits (53 + 7), so
  // where long double has them the product is exact, and rounding it to an
  // integer in the default mode (to nearest, a tie to even) is what printf
  // does with the exact value. Elsewhere, and for -0 or NaN, printf itself.
  if constexpr (std::numeric_limits<long double>::digits >= 64) {
    if (clamped == clamped && !std::signbit(clamped)) {
      const long long hundredths = std::llrint(static_cast<long double>(clamped) * 100.0L);
      const long long whole = hundredths / 100;
      const int fraction = static_cast<int>(hundredths % 100);
      std::string text = std::to_string(whole);
      text += '.';
      text += static_cast<char>('0' + fraction / 10);
      text += static_cast<char>('0' + fraction % 10);
      text += '%';
      return text;
    }
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", clamped);
  return text;
}
