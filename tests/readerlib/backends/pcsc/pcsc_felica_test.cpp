// What the PC/SC reader makes of a card's answers, on answers no virtual
// card gives: ATRs that are nearly a FeliCa card's, and session answers
// that are malformed.
#include "readerlib/backends/pcsc/pcsc_felica.h"

#include <gtest/gtest.h>

namespace {

const apdu felica_atr = {0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00,
                         0x03, 0x06, 0x11, 0x00, 0x3B, 0x00, 0x00, 0x00, 0x00, 0x42};

// `felica_atr` with byte `at` set to `value`, the check byte kept right
// unless `fix_check` is false.
apdu atr_with(size_t at, uint8_t value, bool fix_check = true) {
  apdu atr = felica_atr;
  atr[at] = value;
  if (fix_check) {
    atr[19] = 0;
    for (size_t i = 1; i < 19; ++i) atr[19] ^= atr[i];
  }
  return atr;
}

struct atr_case {
  const char* name;
  apdu atr;
  bool felica;
};
void PrintTo(const atr_case& c, std::ostream* out) { *out << c.name; }

class atr_check : public testing::TestWithParam<atr_case> {};

TEST_P(atr_check, only_a_contactless_felica_card_counts) {
  EXPECT_EQ(is_felica_atr(GetParam().atr.data(), GetParam().atr.size()), GetParam().felica);
}

INSTANTIATE_TEST_SUITE_P(
    cases, atr_check,
    testing::Values(atr_case{"felica_card", felica_atr, true},
                    atr_case{"other_reserved_bytes", atr_with(16, 0x12), true},
                    atr_case{"wrong_check_byte", atr_with(16, 0x12, false), false},
                    atr_case{"iso15693_standard", atr_with(12, 0x0B), false},
                    atr_case{"iso14443a_standard", atr_with(12, 0x03), false},
                    atr_case{"other_card_name", atr_with(14, 0x3C), false},
                    atr_case{"other_registered_provider", atr_with(11, 0x07), false},
                    atr_case{"one_byte_short", apdu(felica_atr.begin(), felica_atr.end() - 1), false},
                    atr_case{"empty", apdu{}, false}),
    [](const auto& info) { return info.param.name; });

struct session_answer_case {
  const char* name;
  apdu answer;
  bool accepted;
  bool has_frame;
};
void PrintTo(const session_answer_case& c, std::ostream* out) { *out << c.name; }

class session_answers : public testing::TestWithParam<session_answer_case> {};

TEST_P(session_answers, are_read_only_when_well_formed) {
  const session_answer_case& c = GetParam();
  EXPECT_EQ(session_accepted(c.answer), c.accepted);
  EXPECT_EQ(card_frame_of(c.answer).has_value(), c.has_frame);
}

INSTANTIATE_TEST_SUITE_P(
    cases, session_answers,
    testing::Values(
        session_answer_case{"done", {0xC0, 0x03, 0x00, 0x90, 0x00, 0x90, 0x00}, true, false},
        session_answer_case{"with_a_frame",
                            {0xC0, 0x03, 0x00, 0x90, 0x00, 0x97, 0x03, 0x03, 0x01, 0x02, 0x90, 0x00},
                            true, true},
        session_answer_case{"frame_in_the_long_length_form",
                            {0xC0, 0x03, 0x00, 0x90, 0x00, 0x97, 0x81, 0x02, 0x02, 0x01, 0x90, 0x00},
                            true, true},
        session_answer_case{"frame_length_byte_disagrees",
                            {0xC0, 0x03, 0x00, 0x90, 0x00, 0x97, 0x03, 0x05, 0x01, 0x02, 0x90, 0x00},
                            true, false},
        session_answer_case{"object_longer_than_the_answer",
                            {0xC0, 0x03, 0x00, 0x90, 0x00, 0x97, 0x10, 0x03, 0x01, 0x90, 0x00},
                            false, false},
        session_answer_case{"two_byte_tag_cut_off", {0xC0, 0x03, 0x00, 0x90, 0x00, 0x5F, 0x90, 0x00},
                            false, false},
        session_answer_case{"no_generic_status", {0x97, 0x01, 0x01, 0x90, 0x00}, false, false},
        session_answer_case{"an_error_status", {0xC0, 0x03, 0x01, 0x64, 0x01, 0x90, 0x00}, false, false},
        session_answer_case{"refused", {0x6A, 0x81}, false, false},
        session_answer_case{"one_byte", {0x90}, false, false},
        session_answer_case{"empty", {}, false, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
