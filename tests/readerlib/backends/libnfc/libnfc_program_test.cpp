// The whole program on the libnfc backend: the reader library drives the
// emulated PN532 through the real libnfc, the card being the emulated
// reader's (put_card, remove_card). The virtual clock starts at 2026-04-01
// 09:00:00 UTC; the poll timer ticks at 3.5 s, 6.5 s, 9.5 s ...
#include <gtest/gtest.h>
#include <time.h>

#include <functional>
#include <memory>

#include "tests/headless/headless.h"
#include "tests/app/program_fixture.h"
#include "tests/readerlib/backends/libnfc/emulated_pn532.h"

namespace {

constexpr int64_t start = scenario_start;
const std::string card_a = "012E000AFF109B7C";
const std::string card_b = "0101010101010101";

// Seconds on the machine's steady clock (this file's text is Shift-JIS,
// which <chrono>'s unit names do not survive).
double steady_seconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class libnfc_program : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    headless::set_wall_clock(start);
    chip = std::make_unique<emulated_pn532>();
    point_libnfc_at(*chip);
    root->set_env("PORTELIA_READER", "libnfc");
  }
  void TearDown() override {
    chip.reset();
    program_test::TearDown();
  }

  std::unique_ptr<emulated_pn532> chip;
};

TEST_F(libnfc_program, registers_a_card_and_records_a_b_a_byte_for_byte) {
  register_two_and_send_the_first_out(card_a, card_b);
  EXPECT_EQ(dialog_opened_ms, (std::vector<int64_t>{3500, 21500}));
}

// A fault from `at` seconds on; the card a lies on the reader from the start
// and card b from 8 s. Card a's registration dialog is answered "山田".
struct program_fault {
  const char* what;
  double at;
  std::function<void(emulated_pn532&)> break_it;
  bool a_registered;  // a was read before the fault
};

const program_fault& program_fault_at(int i) {
  static const std::vector<program_fault> cases = {
      {"the device is gone at the start", 0.0, [](emulated_pn532& c) { c.unplug(); }, false},
      {"the device is pulled out while running", 5.0, [](emulated_pn532& c) { c.unplug(); }, true},
      {"the chip stays silent", 0.0, [](emulated_pn532& c) { c.set_fault(pn532_fault::silent); },
       false},
      {"the chip acknowledges and answers nothing", 5.0,
       [](emulated_pn532& c) { c.set_fault(pn532_fault::acknowledges_only); }, true},
      {"a malformed poll answer", 0.0,
       [](emulated_pn532& c) {
         c.set_answer_filter([](uint8_t command, std::vector<uint8_t>& data) {
           if (command == 0x4A && data.size() == 22) data[3] = 0x05;
         });
       },
       false},
      {"the card leaves in the middle of the answer", 5.0,
       [](emulated_pn532& c) { c.set_fault(pn532_fault::cut_answers); }, true},
  };
  return cases[static_cast<size_t>(i)];
}

class libnfc_program_fault : public libnfc_program, public ::testing::WithParamInterface<int> {};

TEST_P(libnfc_program_fault, records_nothing_it_did_not_read_and_keeps_running) {
  const program_fault& c = program_fault_at(GetParam());
  SCOPED_TRACE(c.what);
  put_card(card_a);
  answer_next_dialog("山田");
  answer_next_dialog("佐藤");
  if (c.at == 0.0)
    c.break_it(*chip);
  else
    at(c.at, [&] { c.break_it(*chip); });
  at(8.0, [&] { put_card(card_b); });
  quit_at(11.0);
  const double began = steady_seconds();
  EXPECT_EQ(run_program(), 0);
  // Three ticks, each opening the device and polling once: libnfc's opening
  // gives up on a chip that does not answer within 1.5 s (readerlib/README.md).
  EXPECT_LT(steady_seconds() - began, 3 * 2.0);

  if (c.a_registered) {
    EXPECT_EQ(dialog_opened_ms, std::vector<int64_t>{3500});
    EXPECT_EQ(file("idm_list.txt"), roster_line(card_a, tick_second(1), "山田"));
    EXPECT_EQ(file("in_out.txt"), log_line(tick_second(1), "in__入室", "山田"));
    EXPECT_EQ(file(card_a + "_inf.txt"), "state 1\r\n");
  } else {
    EXPECT_TRUE(dialog_opened_ms.empty());
    EXPECT_FALSE(file_exists("idm_list.txt"));
    EXPECT_FALSE(file_exists("in_out.txt"));
    EXPECT_FALSE(file_exists(card_a + "_inf.txt"));
  }
  EXPECT_FALSE(file_exists(card_b + "_inf.txt"));
}

INSTANTIATE_TEST_SUITE_P(faults, libnfc_program_fault, ::testing::Range(0, 6));

}  // namespace
