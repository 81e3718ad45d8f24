// The positions and widths of the page's chart bars as CSS percentages.
#pragma once
#include <string>

// `value` clamped to 0..100 as printf's "%.2f%%" writes it, byte for byte
// (rounded to the nearest hundredth, a tie to even), without printf: a
// month's page writes hundreds of thousands of them, and printf's
// floating-point path was two thirds of the page's cost.
std::string percent_text(double value);
