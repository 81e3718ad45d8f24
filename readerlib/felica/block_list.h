// The elements of a block list, as FeliCa frames and the reader library's
// records carry them: two bytes (0x80 | service index, block) for a block
// below 256, else three (service index, block low byte, high byte).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "readerlib/felica/felica.h"

// The size of the element whose first byte is `first`.
inline size_t block_element_size(uint8_t first) { return (first & 0x80) != 0 ? 2 : 3; }

// The element at `bytes`, which hold block_element_size(bytes[0]) bytes.
inline block_element block_element_at(const uint8_t* bytes) {
  const uint8_t index = bytes[0] & 0x0F;
  if ((bytes[0] & 0x80) != 0) return {index, bytes[1]};
  return {index, static_cast<uint16_t>(bytes[1] | bytes[2] << 8)};
}

inline void append_block_element(std::vector<uint8_t>& bytes, const block_element& element) {
  const uint8_t index = element.service_index & 0x0F;
  if (element.block < 0x100) {
    bytes.push_back(static_cast<uint8_t>(0x80 | index));
    bytes.push_back(static_cast<uint8_t>(element.block));
  } else {
    bytes.push_back(index);
    bytes.push_back(static_cast<uint8_t>(element.block & 0xFF));
    bytes.push_back(static_cast<uint8_t>(element.block >> 8));
  }
}
