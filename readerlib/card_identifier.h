// A FeliCa card's 8-byte identifiers (IDm, PMm) and its 16-byte blocks.
#pragma once

#include <array>
#include <cstdint>

using card_identifier = std::array<uint8_t, 8>;
using block_bytes = std::array<uint8_t, 16>;
