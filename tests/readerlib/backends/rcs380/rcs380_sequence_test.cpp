// The RC-S380 backend replays the reader's known exchanges byte for byte:
// one poll (open, sense at 212 then 424 kbit/s, close) against a scripted
// device, with the answers that are a card, no card, or not right.
#include <gtest/gtest.h>

#include "readerlib/backends/rcs380/rcs380_backend.h"
#include "readerlib/backends/rcs380/rcs380_debug.h"
#include "tests/readerlib/backends/rcs380/rcs380_device_model.h"

namespace {

transfer_script operator+(transfer_script a, const transfer_script& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const transfer_script opening = {
    "> ACK",
    "> D6 2A 01", "< ACK", "< D7 2B 00",        // SetCommandType
    "> D6 20", "< ACK", "< D7 21 11 01",        // GetFirmwareVersion
    "> D6 22", "< ACK", "< D7 23 00 01",        // GetPDDataVersion
    "> D6 06 00", "< ACK", "< D7 07 00"};       // SwitchRF off

const transfer_script protocol = {
    "> D6 02 00 18 01 01 02 01 03 00 04 00 05 00 06 00 07 08 08 00 09 00 0A 00 0B 00 0C 00 0E "
    "04 0F 00 10 00 11 00 12 00 13 06",
    "< ACK", "< D7 03 00",
    "> D6 02 00 18", "< ACK", "< D7 03 00"};
const transfer_script at_212 = transfer_script{"> D6 00 01 01 0F 01", "< ACK", "< D7 01 00"} +
                               protocol;
const transfer_script at_424 = transfer_script{"> D6 00 01 02 0F 02", "< ACK", "< D7 01 00"} +
                               protocol;

const char* const polling = "> D6 04 6E 00 06 00 FF FF 01 00";
const char* const card_answer =
    "< D7 05 00 00 00 00 08 14 01 01 01 07 01 26 0C CA 02 0F 0D 23 04 2F 77 83 FF 12 FC";
const transfer_script card_answers = {polling, "< ACK", card_answer};
const transfer_script no_card = {polling, "< ACK", "< D7 05 80 00 00 00"};

const transfer_script closing = {"> D6 06 00", "< ACK", "< D7 07 00", "> ACK"};

// A Polling sent at 212 kbit/s whose answer is `answer`, which is not the
// card's: the chip is told to cancel.
transfer_script cancelled(transfer_script answer) {
  return transfer_script{polling} + answer + transfer_script{"> ACK"};
}

// The answer with the Polling answer's card frame replaced by `frame`.
std::string polling_answer_of(const std::string& frame) {
  return "< D7 05 00 00 00 00 08 " + frame;
}

struct sequence_case {
  const char* name;
  transfer_script script;
  bool opens;
  const char* idm;  // the card found; "" for none
  const char* pmm;
};

class sequence_replayed : public testing::TestWithParam<sequence_case> {};

TEST_P(sequence_replayed, byte_for_byte) {
  const sequence_case& c = GetParam();
  rcs380_device_model device;
  device.script.emplace(c.script.begin(), c.script.end());
  std::unique_ptr<reader_backend> backend = make_rcs380_backend([&] { return device.open(); });

  ASSERT_EQ(backend->open_reader(), c.opens);
  std::optional<polled_card> card = backend->poll(0xFFFF, 0);
  backend->close_reader();

  EXPECT_EQ(device.violations, std::vector<std::string>{});
  EXPECT_EQ(device.script->size(), 0u) << "first left out: " << device.script->front();
  EXPECT_FALSE(device.claimed);
  if (*c.idm == '\0') {
    EXPECT_FALSE(card.has_value());
    return;
  }
  ASSERT_TRUE(card.has_value());
  EXPECT_EQ(rcs380_hex(card->idm), c.idm);
  EXPECT_EQ(rcs380_hex(card->pmm), c.pmm);
}

const char* const idm = "01 01 07 01 26 0C CA 02";
const char* const pmm = "0F 0D 23 04 2F 77 83 FF";

INSTANTIATE_TEST_SUITE_P(
    polls, sequence_replayed,
    testing::Values(
        sequence_case{"card_at_212", opening + at_212 + card_answers + closing, true, idm, pmm},
        sequence_case{"card_at_424", opening + at_212 + no_card + at_424 + card_answers + closing,
                      true, idm, pmm},
        sequence_case{"no_card", opening + at_212 + no_card + at_424 + no_card + closing, true, "",
                      ""},
        // Answers that are not the card's: at 212 kbit/s, then no card at 424.
        sequence_case{"missing_ack",
                      opening + at_212 + cancelled({card_answer}) + at_424 + no_card + closing,
                      true, "", ""},
        sequence_case{"second_ack",
                      opening + at_212 + cancelled({"< ACK", "< ACK"}) + at_424 + no_card + closing,
                      true, "", ""},
        sequence_case{"wrong_answer_code",
                      opening + at_212 + cancelled({"< ACK", "< D7 07 00"}) + at_424 + no_card +
                          closing,
                      true, "", ""},
        sequence_case{"answer_not_from_the_chip",
                      opening + at_212 + cancelled({"< ACK", "< D6 05 80 00 00 00"}) + at_424 +
                          no_card + closing,
                      true, "", ""},
        sequence_case{"bad_length_checksum",
                      opening + at_212 +
                          cancelled({"< ACK", "< raw 00 00 FF FF FF 06 00 FB D7 05 80 00 00 00 A4 00"}) +
                          at_424 + no_card + closing,
                      true, "", ""},
        sequence_case{"bad_data_checksum",
                      opening + at_212 +
                          cancelled({"< ACK", "< raw 00 00 FF FF FF 06 00 FA D7 05 80 00 00 00 A5 00"}) +
                          at_424 + no_card + closing,
                      true, "", ""},
        sequence_case{"error_frame",
                      opening + at_212 + cancelled({"< ACK", "< raw 00 00 FF 01 FF 7F 81 00"}) +
                          at_424 + no_card + closing,
                      true, "", ""},
        sequence_case{"receive_time_out",
                      opening + at_212 + cancelled({"< ACK", "< nothing"}) + at_424 + no_card +
                          closing,
                      true, "", ""},
        sequence_case{"no_ack_at_all",
                      opening + at_212 + cancelled({"< nothing"}) + at_424 + no_card + closing,
                      true, "", ""},
        // A card's answer to Polling that is not right is no card.
        sequence_case{"polling_answer_too_short",
                      opening + at_212 +
                          transfer_script{polling, "< ACK",
                                          polling_answer_of("11 01 01 01 07 01 26 0C CA 02 0F 0D "
                                                            "23 04 2F 77 83 FF")} +
                          at_424 + no_card + closing,
                      true, "", ""},
        sequence_case{"polling_answer_length_disagrees",
                      opening + at_212 +
                          transfer_script{polling, "< ACK",
                                          polling_answer_of("13 01 01 01 07 01 26 0C CA 02 0F 0D "
                                                            "23 04 2F 77 83 FF 12 FC")} +
                          at_424 + no_card + closing,
                      true, "", ""},
        sequence_case{"polling_answer_code_wrong",
                      opening + at_212 +
                          transfer_script{polling, "< ACK",
                                          polling_answer_of("14 02 01 01 07 01 26 0C CA 02 0F 0D "
                                                            "23 04 2F 77 83 FF 12 FC")} +
                          at_424 + no_card + closing,
                      true, "", ""},
        sequence_case{"chip_refuses_the_command_type",
                      transfer_script{"> ACK", "> D6 2A 01", "< ACK", "< D7 2B 07"} + closing,
                      false, "", ""},
        sequence_case{"chip_silent_at_opening",
                      transfer_script{"> ACK", "> D6 2A 01", "< nothing", "> ACK"} + closing,
                      false, "", ""},
        sequence_case{"rf_setting_refused",
                      opening + transfer_script{"> D6 00 01 01 0F 01", "< ACK", "< D7 01 01"} +
                          closing,
                      true, "", ""}),
    [](const testing::TestParamInfo<sequence_case>& info) { return info.param.name; });

}  // namespace
