// The RC-S380 backend against the device model with a FeliCa card on it:
// what each entry point's work finds on the card, and what the backend does
// when the device misbehaves, goes away or is held by another program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "readerlib/backends/rcs380/rcs380_backend.h"
#include "tests/readerlib/backends/rcs380/rcs380_device_model.h"
#include "tests/support/temp_folder.h"

namespace {

const card_identifier card_idm = {0x01, 0x2E, 0x00, 0x0A, 0xFF, 0x10, 0x9B, 0x7C};
const card_identifier card_pmm = {0x03, 0x01, 0x4B, 0x02, 0x4F, 0x49, 0x93, 0xFF};
// Opening, a poll and closing together never wait longer than this.
constexpr int64_t whole_poll_bound_ms =
    rcs380_open_budget_ms + rcs380_poll_budget_ms + rcs380_close_budget_ms;

class rcs380_backend_test : public testing::Test {
 protected:
  void SetUp() override {
    device.card.emplace(default_card(card_idm, card_pmm));
    backend = make_rcs380_backend([this] { return device.open(); });
  }

  // Closing leaves the device released with its RF off.
  void TearDown() override {
    backend->close_reader();
    EXPECT_FALSE(device.claimed);
    if (device.plugged) {
      EXPECT_FALSE(device.rf_on);
    }
    EXPECT_EQ(device.violations, std::vector<std::string>{});
  }

  block_request request(std::vector<uint16_t> services, std::vector<block_element> blocks) {
    return block_request{card_idm, std::move(services), std::move(blocks)};
  }

  rcs380_device_model device;
  std::unique_ptr<reader_backend> backend;
};

TEST_F(rcs380_backend_test, a_poll_finds_the_card_and_the_system_asked_for) {
  ASSERT_TRUE(backend->open_reader());
  std::optional<polled_card> card = backend->poll(0xFFFF, 0);
  ASSERT_TRUE(card.has_value());
  EXPECT_EQ(card->idm, card_idm);
  EXPECT_EQ(card->pmm, card_pmm);
  EXPECT_TRUE(backend->poll(0xFE00, 0).has_value());
  EXPECT_TRUE(backend->poll(0x12FF, 0).has_value());
  EXPECT_FALSE(backend->poll(0x8008, 0).has_value());
}

TEST_F(rcs380_backend_test, a_card_answering_only_at_424_kbits_is_found_there) {
  device.card_at_212 = false;
  ASSERT_TRUE(backend->open_reader());
  EXPECT_TRUE(backend->poll(0xFFFF, 0).has_value());
  device.card_at_424 = false;
  EXPECT_FALSE(backend->poll(0xFFFF, 0).has_value());
}

TEST_F(rcs380_backend_test, the_card_lists_its_systems_and_the_directory_of_the_one_polled) {
  ASSERT_TRUE(backend->open_reader());
  ASSERT_TRUE(backend->poll(0xFFFF, 0).has_value());
  EXPECT_EQ(backend->request_system_codes(card_idm), (std::vector<uint16_t>{0x12FC, 0xFE00}));

  std::optional<card_directory> directory = backend->search_services(card_idm);
  ASSERT_TRUE(directory.has_value());
  EXPECT_EQ(directory->area_codes, std::vector<uint16_t>{0x0000});
  EXPECT_EQ(directory->end_service_codes, std::vector<uint16_t>{0xFFFE});
  EXPECT_EQ(directory->service_codes, (std::vector<uint16_t>{0x1009, 0x100B}));

  ASSERT_TRUE(backend->poll(0xFE00, 0).has_value());
  directory = backend->search_services(card_idm);
  ASSERT_TRUE(directory.has_value());
  EXPECT_EQ(directory->service_codes, std::vector<uint16_t>{0x1009});
}

TEST_F(rcs380_backend_test, another_card_does_not_answer) {
  ASSERT_TRUE(backend->open_reader());
  ASSERT_TRUE(backend->poll(0xFFFF, 0).has_value());
  card_identifier other = card_idm;
  other[7] ^= 0xFF;
  EXPECT_FALSE(backend->request_system_codes(other).has_value());
  EXPECT_FALSE(backend->search_services(other).has_value());
  uint8_t data[16] = {};
  EXPECT_FALSE(backend->read_blocks(block_request{other, {0x1009}, {{0, 0}}}, data).has_value());
}

TEST_F(rcs380_backend_test, blocks_written_are_read_back_and_only_where_the_card_allows) {
  ASSERT_TRUE(backend->open_reader());
  ASSERT_TRUE(backend->poll(0x12FC, 0).has_value());
  uint8_t written[32];
  for (int i = 0; i < 32; ++i) written[i] = static_cast<uint8_t>(0xA0 + i);
  std::optional<block_status> status =
      backend->write_blocks(request({0x1009}, {{0, 3}, {0, 15}}), written);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->status_flag_1, 0);

  uint8_t read[48] = {};
  status = backend->read_blocks(request({0x100B, 0x1009}, {{1, 3}, {1, 15}, {0, 0}}), read);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->status_flag_1, 0);
  EXPECT_EQ(std::vector<uint8_t>(read, read + 32), std::vector<uint8_t>(written, written + 32));
  EXPECT_EQ(std::vector<uint8_t>(read + 32, read + 48), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(device.card->card.systems[0].services[0].blocks[15][0], 0xB0);

  struct refused_case {
    block_request request;
    bool writing;
    uint8_t flag_1, flag_2;
  };
  const refused_case refusals[] = {
      {request({0x100B}, {{0, 0}}), true, 1, 0xA5},            // read-only service
      {request({0x2009}, {{0, 0}}), false, 1, 0xA6},           // no such service
      {request({0x1009}, {{0, 16}}), false, 1, 0xA8},          // past its last block
      {request({0x1009}, {{0, 300}}), false, 1, 0xA8},         // a three-byte element
      {request({0x1009}, {{0, 0}, {1, 0}}), false, 2, 0xA8},   // no second service
      {request({}, {{0, 0}}), false, 0xFF, 0xA1},
      {request({0x1009}, {}), true, 0xFF, 0xA2}};
  for (const refused_case& r : refusals) {
    uint8_t untouched[32];
    std::fill_n(untouched, 32, 0xEE);
    status = r.writing ? backend->write_blocks(r.request, untouched)
                       : backend->read_blocks(r.request, untouched);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->status_flag_1, r.flag_1);
    EXPECT_EQ(status->status_flag_2, r.flag_2);
    EXPECT_EQ(untouched[0], 0xEE) << "data written though refused";
  }
}

TEST_F(rcs380_backend_test, a_request_too_long_for_one_frame_is_not_sent) {
  ASSERT_TRUE(backend->open_reader());
  ASSERT_TRUE(backend->poll(0x12FC, 0).has_value());
  const size_t sent = device.commands.size();
  std::vector<block_element> blocks(15, block_element{0, 1});
  std::vector<uint8_t> data(16 * blocks.size(), 0x55);
  EXPECT_FALSE(backend->write_blocks(request({0x1009}, blocks), data.data()).has_value());
  EXPECT_EQ(device.commands.size(), sent);
  EXPECT_EQ(device.card->card.systems[0].services[0].blocks[1][0], 0x00);
}

TEST_F(rcs380_backend_test, closing_switches_the_rf_off_then_cancels_and_releases) {
  ASSERT_TRUE(backend->open_reader());
  ASSERT_TRUE(backend->poll(0xFFFF, 0).has_value());
  EXPECT_TRUE(device.rf_on);
  backend->close_reader();
  ASSERT_GE(device.commands.size(), 2u);
  EXPECT_EQ(device.commands[device.commands.size() - 2], "06 00");
  EXPECT_EQ(device.commands.back(), "ACK");
  EXPECT_FALSE(device.rf_on);
  EXPECT_FALSE(device.claimed);
  // Closed, it polls nothing and sends nothing.
  const size_t sent = device.commands.size();
  EXPECT_FALSE(backend->poll(0xFFFF, 0).has_value());
  EXPECT_EQ(device.commands.size(), sent);
}

TEST_F(rcs380_backend_test, the_debug_switch_logs_every_frame) {
  temp_folder environment("portelia-rcs380");  // puts the switch back
  environment.set_env("PORTELIA_READER_DEBUG", "1");
  testing::internal::CaptureStderr();
  ASSERT_TRUE(backend->open_reader());
  backend->poll(0xFFFF, 0);
  backend->close_reader();
  std::string log = testing::internal::GetCapturedStderr();
  environment.unset_env("PORTELIA_READER_DEBUG");
  EXPECT_NE(log.find("rcs380: > 00 00 FF 00 FF 00 (done)\n"), std::string::npos) << log;
  EXPECT_NE(log.find("rcs380: > 00 00 FF FF FF 03 00 FD D6 2A 01 FF 00 (done)\n"),
            std::string::npos);
  EXPECT_NE(log.find("rcs380: < 00 00 FF 00 FF 00\n"), std::string::npos);
  EXPECT_NE(log.find("rcs380: firmware 1.11\n"), std::string::npos);

  // Without it, nothing.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(backend->open_reader());
  backend->close_reader();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(rcs380_backend_test, no_single_bit_flipped_in_an_answer_makes_another_card) {
  // The chip's answer to Polling at 212 kbit/s: 5 + 8 bytes around 27 of DATA.
  const size_t frame_bits = 8 * (27 + 10);
  for (size_t bit = 0; bit < frame_bits; ++bit) {
    rcs380_device_model flipping;
    flipping.card = device.card;
    flipping.faults = {{0x04, 1, device_fault::flip_bit, bit}};
    std::unique_ptr<reader_backend> reader = make_rcs380_backend([&] { return flipping.open(); });
    ASSERT_TRUE(reader->open_reader());
    // Found at 424 kbit/s, or no card: never another one.
    std::optional<polled_card> card = reader->poll(0xFFFF, 0);
    if (card) {
      EXPECT_EQ(card->idm, card_idm) << "bit " << bit;
      EXPECT_EQ(card->pmm, card_pmm) << "bit " << bit;
    }
    reader->close_reader();
    EXPECT_EQ(flipping.violations, std::vector<std::string>{}) << "bit " << bit;
    // The garbled answer was refused: the chip was told to cancel.
    auto polling = std::find_if(flipping.commands.begin(), flipping.commands.end(),
                                [](const std::string& c) { return c.rfind("04 ", 0) == 0; });
    ASSERT_NE(polling, flipping.commands.end());
    ASSERT_NE(polling + 1, flipping.commands.end());
    EXPECT_EQ(*(polling + 1), "ACK") << "bit " << bit;
  }
}

// What goes wrong, and what then holds: the poll finds the card or not,
// the time waited stays within the bound, nothing stays claimed, and the
// next poll on a sound device finds the card.
struct fault_case {
  const char* name;
  std::vector<fault_at> faults;  // occurrence 0: every one
  bool plugged;
  bool busy;
  bool opens;
  bool finds_card;
};

class rcs380_fault : public rcs380_backend_test, public testing::WithParamInterface<fault_case> {};

TEST_P(rcs380_fault, is_no_card_at_worst_and_the_next_poll_finds_the_card) {
  const fault_case& c = GetParam();
  device.plugged = c.plugged;
  device.busy = c.busy;
  for (const fault_at& f : c.faults) {
    if (f.occurrence != 0) {
      device.faults.push_back(f);
      continue;
    }
    for (int n = 1; n <= 20; ++n) device.faults.push_back({f.code, n, f.fault});
  }
  const int64_t started = device.clock_ms;
  EXPECT_EQ(backend->open_reader(), c.opens);
  std::optional<polled_card> card = backend->poll(0xFFFF, 0);
  backend->close_reader();
  EXPECT_EQ(card.has_value(), c.finds_card);
  if (card) {
    EXPECT_EQ(card->idm, card_idm);
  }
  EXPECT_LE(device.clock_ms - started, whole_poll_bound_ms);
  EXPECT_FALSE(device.claimed);
  if (device.plugged) {
    EXPECT_FALSE(device.rf_on);
  }

  device.faults.clear();
  device.plugged = true;
  device.busy = false;
  ASSERT_TRUE(backend->open_reader());
  card = backend->poll(0xFFFF, 0);
  ASSERT_TRUE(card.has_value());
  EXPECT_EQ(card->idm, card_idm);
}

constexpr uint8_t set_command_type = 0x2A, switch_rf = 0x06, in_set_rf = 0x00, in_comm_rf = 0x04;

INSTANTIATE_TEST_SUITE_P(
    faults, rcs380_fault,
    testing::Values(
        fault_case{"no_device", {}, false, false, false, false},
        fault_case{"held_by_another_program", {}, true, true, false, false},
        fault_case{"unplugged_at_opening", {{set_command_type, 1, device_fault::unplug_at_write}},
                   true, false, false, false},
        fault_case{"unplugged_before_polling", {{in_set_rf, 1, device_fault::unplug_at_write}},
                   true, false, true, false},
        fault_case{"unplugged_mid_exchange", {{in_comm_rf, 1, device_fault::unplug_after_ack}},
                   true, false, true, false},
        fault_case{"unplugged_as_it_closes", {{switch_rf, 2, device_fault::unplug_at_write}},
                   true, false, true, true},
        fault_case{"chip_silent", {{set_command_type, 0, device_fault::no_answer}, {switch_rf, 0, device_fault::no_answer}},
                   true, false, false, false},
        fault_case{"writes_time_out", {{set_command_type, 0, device_fault::write_time_out}, {switch_rf, 0, device_fault::write_time_out}},
                   true, false, false, false},
        fault_case{"command_type_refused", {{set_command_type, 1, device_fault::failure_status}},
                   true, false, false, false},
        // At 212 kbit/s only: the chip is told to cancel, and the card is
        // found at 424.
        fault_case{"card_answer_lost_once", {{in_comm_rf, 1, device_fault::no_answer}}, true,
                   false, true, true},
        fault_case{"no_ack_once", {{in_comm_rf, 1, device_fault::no_ack}}, true, false, true, true},
        fault_case{"second_ack_once", {{in_comm_rf, 1, device_fault::second_ack}}, true, false,
                   true, true},
        fault_case{"corrupted_once", {{in_comm_rf, 1, device_fault::bad_data_sum}}, true, false,
                   true, true},
        // Every time.
        fault_case{"card_answer_always_lost", {{in_comm_rf, 0, device_fault::no_answer}}, true,
                   false, true, false},
        fault_case{"crc_errors", {{in_comm_rf, 0, device_fault::failure_status}}, true, false,
                   true, false},
        fault_case{"data_checksums_wrong", {{in_comm_rf, 0, device_fault::bad_data_sum}}, true,
                   false, true, false},
        fault_case{"length_checksums_wrong", {{in_comm_rf, 0, device_fault::bad_length_sum}}, true,
                   false, true, false},
        fault_case{"wrong_answer_codes", {{in_comm_rf, 0, device_fault::wrong_code}}, true, false,
                   true, false},
        fault_case{"error_frames", {{in_comm_rf, 0, device_fault::error_frame}}, true, false, true,
                   false},
        fault_case{"rf_setting_refused", {{in_set_rf, 0, device_fault::failure_status}}, true,
                   false, true, false},
        // Every answer at the last moment: slow, but within every bound.
        fault_case{"every_answer_late",
                   {{set_command_type, 0, device_fault::late_answer},
                    {0x20, 0, device_fault::late_answer},
                    {0x22, 0, device_fault::late_answer},
                    {switch_rf, 0, device_fault::late_answer},
                    {in_set_rf, 0, device_fault::late_answer},
                    {0x02, 0, device_fault::late_answer},
                    {in_comm_rf, 0, device_fault::late_answer}},
                   true, false, true, true},
        // Harmless ways of delivering answers.
        fault_case{"answers_split", {{in_comm_rf, 0, device_fault::split_answer}}, true, false,
                   true, true},
        fault_case{"ack_and_answer_together", {{in_comm_rf, 0, device_fault::ack_and_answer}},
                   true, false, true, true}),
    [](const testing::TestParamInfo<fault_case>& info) { return info.param.name; });

}  // namespace
