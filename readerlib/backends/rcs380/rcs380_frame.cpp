// Building and recognising the RC-S380's frames.
#include "readerlib/backends/rcs380/rcs380_frame.h"

#include <algorithm>

namespace {

constexpr uint8_t preamble[] = {0x00, 0x00, 0xFF};
constexpr size_t preamble_size = sizeof preamble;

}  // namespace

uint8_t rcs380_checksum(std::span<const uint8_t> bytes) {
  unsigned sum = 0;
  for (uint8_t byte : bytes) sum += byte;
  return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

std::vector<uint8_t> rcs380_data_frame(std::span<const uint8_t> data) {
  const uint8_t length[] = {static_cast<uint8_t>(data.size() & 0xFF),
                            static_cast<uint8_t>(data.size() >> 8)};
  std::vector<uint8_t> frame(data.size() + 10);
  std::copy_n(preamble, preamble_size, frame.begin());
  frame[3] = 0xFF;
  frame[4] = 0xFF;
  frame[5] = length[0];
  frame[6] = length[1];
  frame[7] = rcs380_checksum(length);
  std::copy(data.begin(), data.end(), frame.begin() + 8);
  frame[8 + data.size()] = rcs380_checksum(data);
  return frame;  // ending in 00
}

frame_scan scan_rcs380_frame(std::span<const uint8_t> bytes, rcs380_frame& frame, size_t& used) {
  // Every byte that has arrived must agree with a frame; a frame needs
  // `needed` bytes once its header is known.
  for (size_t i = 0; i < preamble_size && i < bytes.size(); ++i)
    if (bytes[i] != preamble[i]) return frame_scan::malformed;
  if (bytes.size() < preamble_size + 2) return frame_scan::incomplete;

  const uint8_t first = bytes[3], second = bytes[4];
  size_t header;  // preamble, length and LCS
  size_t length;
  if (first == 0x00 && second == 0xFF) {
    if (bytes.size() < rcs380_ack.size()) return frame_scan::incomplete;
    if (bytes[5] != 0x00) return frame_scan::malformed;
    frame = rcs380_frame{true, {}};
    used = rcs380_ack.size();
    return frame_scan::complete;
  }
  if (first == 0xFF && second == 0xFF) {
    if (bytes.size() < 8) return frame_scan::incomplete;
    if (rcs380_checksum(bytes.subspan(5, 2)) != bytes[7]) return frame_scan::malformed;
    length = static_cast<size_t>(bytes[5] | bytes[6] << 8);
    header = 8;
  } else {
    if (rcs380_checksum(bytes.subspan(3, 1)) != second) return frame_scan::malformed;
    length = first;
    header = 5;
  }
  if (length == 0 || length > rcs380_data_limit) return frame_scan::malformed;
  const size_t needed = header + length + 2;
  if (bytes.size() < needed) return frame_scan::incomplete;
  std::span<const uint8_t> data = bytes.subspan(header, length);
  if (rcs380_checksum(data) != bytes[header + length] || bytes[header + length + 1] != 0x00)
    return frame_scan::malformed;
  frame = rcs380_frame{false, std::vector<uint8_t>(data.begin(), data.end())};
  used = needed;
  return frame_scan::complete;
}
