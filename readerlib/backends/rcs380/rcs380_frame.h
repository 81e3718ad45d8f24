// The frames that carry the RC-S380's commands and answers over USB:
//   data  00 00 FF FF FF LEN(2, low first) LCS DATA DCS 00
//   ACK   00 00 FF 00 FF 00
// and the short form 00 00 FF LEN LCS DATA DCS 00, in which the chip sends
// its error frame (DATA 7F). LCS makes the length bytes sum to 0 (mod 256),
// DCS the DATA bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The largest DATA of one command or answer.
inline constexpr size_t rcs380_data_limit = 290;
// The largest frame: DATA and ten bytes around it.
inline constexpr size_t rcs380_frame_limit = rcs380_data_limit + 10;

inline constexpr std::array<uint8_t, 6> rcs380_ack = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00};

// The checksum that makes `bytes` sum to 0 modulo 256.
uint8_t rcs380_checksum(std::span<const uint8_t> bytes);

// The data frame carrying `data`, in the long form.
// REQUIRES: data.size() <= rcs380_data_limit.
std::vector<uint8_t> rcs380_data_frame(std::span<const uint8_t> data);

struct rcs380_frame {
  bool ack;                   // an ACK frame; else a data frame
  std::vector<uint8_t> data;  // a data frame's DATA
};

enum class frame_scan {
  complete,    // `frame` holds the frame at the start, `used` its size
  incomplete,  // the bytes begin a frame that has not all arrived yet
  malformed,   // not a frame: preamble, checksum, postamble or length wrong
};

// Looks for one frame at the start of `bytes`.
frame_scan scan_rcs380_frame(std::span<const uint8_t> bytes, rcs380_frame& frame, size_t& used);
