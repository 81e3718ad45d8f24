// The RC-S380's frames: what the backend writes for a command's DATA, and
// which bytes it takes for an ACK or an answer.
#include <gtest/gtest.h>

#include "readerlib/backends/rcs380/rcs380_frame.h"
#include "readerlib/backends/rcs380/rcs380_debug.h"
#include "tests/readerlib/backends/rcs380/rcs380_device_model.h"

namespace {

struct built_case {
  const char* data;
  const char* frame;
};

class frame_built : public testing::TestWithParam<built_case> {};

TEST_P(frame_built, carries_its_data_with_both_checksums) {
  EXPECT_EQ(rcs380_hex(rcs380_data_frame(hex_bytes(GetParam().data))), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(
    commands, frame_built,
    testing::Values(
        built_case{"31 32", "00 00 FF FF FF 02 00 FE 31 32 9D 00"},
        built_case{"D6 2A 01", "00 00 FF FF FF 03 00 FD D6 2A 01 FF 00"},
        built_case{"D6 20", "00 00 FF FF FF 02 00 FE D6 20 0A 00"},
        built_case{"D6 06 00", "00 00 FF FF FF 03 00 FD D6 06 00 24 00"},
        // Data summing to a multiple of 256 has a DCS of 00.
        built_case{"80 80", "00 00 FF FF FF 02 00 FE 80 80 00 00"}));

TEST(frame_built, a_long_frame_carries_its_length_in_two_bytes) {
  std::vector<uint8_t> data(290, 0x01);
  std::vector<uint8_t> frame = rcs380_data_frame(data);
  ASSERT_EQ(frame.size(), 300u);
  EXPECT_EQ(rcs380_hex(std::span<const uint8_t>(frame).first(8)), "00 00 FF FF FF 22 01 DD");
  EXPECT_EQ(frame[298], 0xDE);  // 290 mod 256 = 0x22, 0x100 - 0x22
}

struct scan_case {
  const char* bytes;
  frame_scan scan;
  const char* data;  // for a complete data frame; "ACK" for an ACK
  size_t used;
};

class frame_scanned : public testing::TestWithParam<scan_case> {};

TEST_P(frame_scanned, is_taken_only_when_whole_and_sound) {
  const scan_case& c = GetParam();
  rcs380_frame frame{};
  size_t used = 0;
  std::vector<uint8_t> bytes = hex_bytes(c.bytes);
  ASSERT_EQ(scan_rcs380_frame(bytes, frame, used), c.scan);
  if (c.scan != frame_scan::complete) return;
  EXPECT_EQ(used, c.used);
  EXPECT_EQ(frame.ack ? std::string("ACK") : rcs380_hex(frame.data), c.data);
}

INSTANTIATE_TEST_SUITE_P(
    answers, frame_scanned,
    testing::Values(
        scan_case{"00 00 FF 00 FF 00", frame_scan::complete, "ACK", 6},
        scan_case{"00 00 FF FF FF 02 00 FE 31 32 9D 00", frame_scan::complete, "31 32", 12},
        // The chip's error frame, in the short form.
        scan_case{"00 00 FF 01 FF 7F 81 00", frame_scan::complete, "7F", 8},
        // A frame and the start of the next: only the first is taken.
        scan_case{"00 00 FF 00 FF 00 00 00 FF FF", frame_scan::complete, "ACK", 6},
        scan_case{"", frame_scan::incomplete, "", 0},
        scan_case{"00 00", frame_scan::incomplete, "", 0},
        scan_case{"00 00 FF 00 FF", frame_scan::incomplete, "", 0},
        scan_case{"00 00 FF FF FF 02 00 FE 31 32 9D", frame_scan::incomplete, "", 0},
        scan_case{"01 00 FF 00 FF 00", frame_scan::malformed, "", 0},       // preamble
        scan_case{"00 00 FE", frame_scan::malformed, "", 0},
        scan_case{"00 00 FF 00 FF 01", frame_scan::malformed, "", 0},       // ACK's last byte
        scan_case{"00 00 FF FF FF 02 00 FD", frame_scan::malformed, "", 0},  // LCS
        scan_case{"00 00 FF FF FF 02 00 FE 31 32 9C 00", frame_scan::malformed, "", 0},  // DCS
        scan_case{"00 00 FF FF FF 02 00 FE 31 32 9D 01", frame_scan::malformed, "", 0},  // postamble
        scan_case{"00 00 FF 01 FE 7F 81 00", frame_scan::malformed, "", 0},  // short LCS
        scan_case{"00 00 FF FF FF 00 00 00 00 00", frame_scan::malformed, "", 0},  // no DATA
        // 291 bytes of DATA: more than any answer holds.
        scan_case{"00 00 FF FF FF 23 01 DC", frame_scan::malformed, "", 0}));

}  // namespace
