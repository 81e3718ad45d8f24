// The reader layer on the libnfc backend: the real libnfc talking to an
// emulated PN532 on a pseudo-terminal, whose card is the emulated reader's.
#include "tests/readerlib/backends/libnfc/libnfc_fixture.h"

namespace {

TEST_F(libnfc_reader, a_poll_finds_the_card_only_for_a_system_it_has) {
  connect();
  const struct {
    uint16_t system_code;
    bool found;
  } cases[] = {
      {0xFFFF, true}, {0x12FC, true}, {0xFE00, true}, {0x12FF, true},
      {0xFFFC, true}, {0x0003, false}, {0x12FD, false}, {0x8008, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system_code);
    card_ptr polled(card_poll(bound.get(), c.system_code, 0));
    ASSERT_EQ(polled != nullptr, c.found);
    if (!polled) continue;
    EXPECT_EQ(std::memcmp(polled->idm, card_idm.data(), 8), 0);
    EXPECT_EQ(std::memcmp(polled->pmm, card_pmm.data(), 8), 0);
  }
}

TEST_F(libnfc_reader, a_card_that_answers_only_at_424_kbits_is_found_there) {
  chip->answer_only_at_424();
  connect();
  card_ptr polled(card_poll(bound.get(), 0x12FC, 0));
  ASSERT_NE(polled, nullptr);
  EXPECT_EQ(std::memcmp(polled->idm, card_idm.data(), 8), 0);
  uint8_t data[16];
  ASSERT_EQ(card_read_block(polled.get(), 0x1009, 3, data), 0);
  EXPECT_EQ(data[0], 0x33);
}

TEST_F(libnfc_reader, the_card_tells_its_systems_and_directory) {
  connect();
  card_ptr systems(card_list_system_codes(bound.get()));
  ASSERT_NE(systems, nullptr);
  ASSERT_EQ(systems->system_code_count, 2);
  EXPECT_EQ(systems->system_codes[0][0], 0x12);
  EXPECT_EQ(systems->system_codes[0][1], 0xFC);
  EXPECT_EQ(systems->system_codes[1][0], 0xFE);
  EXPECT_EQ(systems->system_codes[1][1], 0x00);

  card_ptr listed(card_list_services(bound.get(), 0x12FC));
  ASSERT_NE(listed, nullptr);
  ASSERT_EQ(listed->area_count, 1);
  EXPECT_EQ(listed->area_codes[0][0] | listed->area_codes[0][1] << 8, 0x0000);
  EXPECT_EQ(listed->end_service_codes[0][0] | listed->end_service_codes[0][1] << 8, 0xFFFE);
  ASSERT_EQ(listed->service_count, 2);
  EXPECT_EQ(listed->service_codes[0][0] | listed->service_codes[0][1] << 8, 0x1009);
  EXPECT_EQ(listed->service_codes[1][0] | listed->service_codes[1][1] << 8, 0x100B);

  card_ptr other(card_list_services(bound.get(), 0xFE00));
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->service_count, 1);
  EXPECT_EQ(other->service_codes[0][0] | other->service_codes[0][1] << 8, 0x1009);
}

TEST_F(libnfc_reader, a_block_written_is_read_back_and_kept_on_the_card) {
  connect();
  card_ptr polled(card_poll(bound.get(), 0x12FC, 0));
  ASSERT_NE(polled, nullptr);
  uint8_t data[16];
  ASSERT_EQ(card_read_block(polled.get(), 0x1009, 3, data), 0);
  EXPECT_EQ(data[0], 0x33);
  EXPECT_EQ(data[15], 0x33);

  const uint8_t written[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xFF};
  ASSERT_EQ(card_write_block(polled.get(), 0x1009, 7, written), 0);
  uint8_t back[16] = {};
  ASSERT_EQ(card_read_block(polled.get(), 0x1009, 7, back), 0);
  EXPECT_EQ(std::memcmp(back, written, 16), 0);
  EXPECT_EQ(std::memcmp(stored_block(7).data(), written, 16), 0);
}

TEST_F(libnfc_reader, a_refused_block_reports_the_cards_status_flags_and_changes_nothing) {
  connect();
  card_ptr polled(card_poll(bound.get(), 0x12FC, 0));
  ASSERT_NE(polled, nullptr);
  const struct {
    const char* what;
    bool writing;
    uint16_t service;
    uint8_t block;
    uint8_t status_flag_2;
  } cases[] = {
      {"read past the service's blocks", false, 0x1009, 16, 0xA8},
      {"read a service the system lacks", false, 0x2009, 0, 0xA6},
      {"read a service that needs a key", false, 0x1008, 0, 0xA6},
      {"write a read-only service", true, 0x100B, 0, 0xA5},
      {"write past the service's blocks", true, 0x1009, 16, 0xA8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t data[16];
    std::memset(data, 0x5A, sizeof data);
    status_flag_1 = status_flag_2 = 0xEE;
    const int result = c.writing ? write_block(polled.get(), c.service, c.block, data)
                                 : read_block(polled.get(), c.service, c.block, data);
    EXPECT_EQ(result, 1);  // the card answered
    EXPECT_EQ(status_flag_1, 1);
    EXPECT_EQ(status_flag_2, c.status_flag_2);
    EXPECT_EQ(data[0], 0x5A);
  }
  EXPECT_EQ(stored_block(3)[0], 0x33);
  EXPECT_EQ(stored_block(0)[0], 0x00);
}

TEST_F(libnfc_reader, the_device_named_in_the_setting_is_the_one_opened) {
  folder.set_env("LIBNFC_DEFAULT_DEVICE", "pn532_uart:/dev/portelia-no-such-terminal");
  {
    reader_ptr missing(reader_open());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(reader_connect(missing.get()), -1);
  }
  folder.set_env("PORTELIA_NFC_DEVICE", chip->connection_string());
  connect();
  card_ptr polled(card_poll(bound.get(), 0xFFFF, 0));
  ASSERT_NE(polled, nullptr);
  EXPECT_EQ(std::memcmp(polled->idm, card_idm.data(), 8), 0);
  bound.reset();

  folder.set_env("PORTELIA_NFC_DEVICE", "pn532_uart:" + std::string(2000, 'x'));
  reader_ptr overlong(reader_open());
  ASSERT_NE(overlong, nullptr);
  EXPECT_EQ(reader_connect(overlong.get()), -1);
}

TEST_F(libnfc_reader, a_card_taken_off_and_put_back_is_found_again) {
  connect();
  EXPECT_NE(card_ptr(card_poll(bound.get(), 0xFFFF, 0)), nullptr);
  ASSERT_TRUE(save_emulated_reader(state_path, emulated_reader{}, nullptr));
  EXPECT_EQ(card_ptr(card_poll(bound.get(), 0xFFFF, 0)), nullptr);
  ASSERT_TRUE(save_emulated_reader(state_path, emulated_reader{default_card(card_idm, card_pmm)},
                                   nullptr));
  EXPECT_NE(card_ptr(card_poll(bound.get(), 0xFFFF, 0)), nullptr);
}

TEST_F(libnfc_reader, binding_and_opening_leave_nothing_open_when_done_or_failed) {
  const int before = open_descriptors();
  for (int round = 0; round < 2; ++round) {
    connect();
    EXPECT_NE(card_ptr(card_poll(bound.get(), 0xFFFF, 0)), nullptr);
    bound.reset();
  }
  EXPECT_EQ(open_descriptors(), before);
  chip->unplug();
  reader_ptr failed(reader_open());
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(reader_connect(failed.get()), -1);
  failed.reset();
  EXPECT_EQ(open_descriptors(), before - 1);  // the unplugged terminal's
}

}  // namespace
