// The whole program on the PC/SC reader: a pcscd of the test's own with
// vpcd's virtual reader, virtual FeliCa cards put on it and taken off while
// the program runs headless. People register and come and go as on the
// emulated reader; faults of pcscd and of cards never stop the window's
// ticks for longer than the reader's bound, and write nothing.
//
// The virtual clock jumps from tick to tick while pcscd and the cards live
// in real time: where a fault lasts, the test paces the clock at three
// virtual seconds per real second, so one poll tick comes each real second,
// and measures how late the window's loop came back to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "tests/headless/headless.h"
#include "tests/app/program_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/readerlib/backends/pcsc/private_pcscd.h"
#include "tests/readerlib/backends/pcsc/virtual_felica_card.h"

namespace {

using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

constexpr int64_t start = 1775034000;  // 2026-04-01 09:00:00 UTC
const std::string reader_name = "Portelia Test PCD";
const std::string card_a = "012E000AFF109B7C";
const std::string card_b = "0101010101010101";
// The reader's bound on a tick, with room for a busy machine.
constexpr double held_at_most = 1.4;
constexpr double virtual_per_real = 3.0;

std::array<uint8_t, 8> identifier_of(const std::string& hex) {
  std::array<uint8_t, 8> idm{};
  for (size_t i = 0; i < 8; ++i) idm[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return idm;
}

virtual_card_setup card(const std::string& idm) {
  virtual_card_setup setup;
  setup.idm = identifier_of(idm);
  return setup;
}

class pcsc_program : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    headless::set_wall_clock(start);
    ASSERT_FALSE(pcscd_folder.path().empty());
    pcscd = std::make_unique<private_pcscd>(pcscd_folder.path(), reader_name);
    root->set_env("PORTELIA_READER", "pcsc");
  }
  void TearDown() override {
    cards[0].reset();
    cards[1].reset();
    pcscd.reset();
    unsetenv("PCSCLITE_CSOCK_NAME");
    program_test::TearDown();
  }

  static std::string slot_name(int slot) { return reader_name + (slot == 0 ? " 00 00" : " 00 01"); }

  // Puts a card on reader `slot` and waits until pcscd sees it (when it runs).
  void put(virtual_card_setup setup, int slot = 0) {
    cards[slot] = std::make_unique<virtual_felica_card>(pcscd->port() + slot, std::move(setup));
    if (pcscd->running()) {
      EXPECT_TRUE(wait_for_card_state(slot_name(slot), true, 5s)) << "pcscd never saw the card";
    }
  }
  void take_off(int slot = 0) {
    cards[slot].reset();
    if (pcscd->running()) {
      EXPECT_TRUE(wait_for_card_state(slot_name(slot), false, 5s)) << "pcscd still sees the card";
    }
  }

  // From virtual time `from` to `to`, keeps the clock at virtual_per_real
  // times real time, counting the ticks that came and how long the window's
  // loop was held past its due time at most.
  void pace(double from, double to) {
    auto began = std::make_shared<steady::time_point>();
    at(from, [began] { *began = steady::now(); });
    for (double t = from + 0.25; t <= to + 1e-9; t += 0.25) {
      at(t, [this, began, offset = t - from] {
        const steady::time_point due =
            *began + std::chrono::duration_cast<steady::duration>(
                         std::chrono::duration<double>(offset / virtual_per_real));
        const steady::time_point now = steady::now();
        if (now < due)
          std::this_thread::sleep_until(due);
        else
          held_longest = std::max(held_longest, std::chrono::duration<double>(now - due).count());
      });
    }
    // Ticks fall at 3.5, 6.5, 9.5 ... virtual seconds.
    for (double tick = 3.5; tick <= to; tick += 3.0)
      if (tick > from) ++ticks_paced;
  }

  temp_folder pcscd_folder{"portelia-pcsc"};
  std::unique_ptr<private_pcscd> pcscd;
  std::unique_ptr<virtual_felica_card> cards[2];
  double held_longest = 0;
  int ticks_paced = 0;
};

TEST_F(pcsc_program, cards_on_a_pcsc_reader_register_and_come_and_go) {
  ASSERT_TRUE(pcscd->start());
  put(card(card_a));
  answer_next_dialog("Yamada");
  at(5.0, [&] {
    take_off();
    put(card(card_b));
  });
  answer_next_dialog("Sato");
  at(8.0, [&] {
    take_off();
    put(card(card_a));
  });
  at(10.0, [&] { EXPECT_EQ(listed_names(), std::vector<std::string>{"Sato"}); });
  quit_at(11.0);
  EXPECT_EQ(run_program(), 0);

  ASSERT_EQ(dialog_opened_ms, (std::vector<int64_t>{3500, 6500}));
  EXPECT_EQ(file("idm_list.txt"),
            roster_line(card_a, start + 3, "Yamada") + roster_line(card_b, start + 6, "Sato"));
  EXPECT_EQ(file("in_out.txt"), log_line(start + 3, in_label, "Yamada") +
                                    log_line(start + 6, in_label, "Sato") +
                                    log_line(start + 9, out_label, "Yamada"));
  EXPECT_EQ(file(card_a + "_inf.txt"), "state 0\r\n");
  EXPECT_EQ(file(card_b + "_inf.txt"), "state 1\r\n");
}

enum class fault { pcscd_absent, pcscd_killed, pcscd_stopped, card_never_answers,
                   card_leaves_mid_exchange, empty_reader, non_felica_card };

struct fault_case {
  const char* name;
  fault kind;
};
void PrintTo(const fault_case& c, std::ostream* out) { *out << c.name; }

class pcsc_program_fault : public pcsc_program, public testing::WithParamInterface<fault_case> {};

// While the fault lasts (virtual 2 to 14 s, four ticks, four real seconds)
// no card is registered, nothing is written and every tick comes back
// within the bound; once it ends, card B is registered at the next tick.
TEST_P(pcsc_program_fault, the_window_keeps_ticking_writes_nothing_and_reads_cards_after) {
  const fault_case& c = GetParam();
  if (c.kind != fault::pcscd_absent) {
    ASSERT_TRUE(pcscd->start());
  }
  switch (c.kind) {
    case fault::pcscd_absent:
    case fault::empty_reader:
      break;
    case fault::pcscd_killed:
      pcscd->kill_now();
      break;
    case fault::pcscd_stopped:
      put(card(card_a));
      pcscd->pause();
      break;
    case fault::card_never_answers: {
      virtual_card_setup setup = card(card_a);
      setup.silent_from_command = 1;
      put(setup);
      break;
    }
    case fault::card_leaves_mid_exchange: {
      virtual_card_setup setup = card(card_a);
      setup.leaves_at_command = 1;
      put(setup);
      break;
    }
    case fault::non_felica_card: {
      virtual_card_setup setup = card(card_a);
      setup.atr = iso15693_tag_atr;
      put(setup);
      break;
    }
  }
  pace(2.0, 14.0);
  bool written_during_fault = true;
  at(14.5, [&] {
    // Only the lock of the running program lies in the folder.
    written_during_fault = folder_names() != std::vector<std::string>{"portelia.lock"};
    switch (c.kind) {
      case fault::pcscd_stopped:
        pcscd->resume();
        take_off();
        break;
      case fault::pcscd_absent:
      case fault::pcscd_killed:
        ASSERT_TRUE(pcscd->start());
        break;
      default:
        if (cards[0]) take_off();
        break;
    }
    put(card(card_b), 1);  // and on the second reader
  });
  answer_next_dialog("Sato");
  quit_at(22.0);
  EXPECT_EQ(run_program(), 0);

  RecordProperty("held_longest_ms", static_cast<int>(held_longest * 1000));
  EXPECT_FALSE(written_during_fault);
  EXPECT_EQ(ticks_paced, 4);
  EXPECT_LT(held_longest, held_at_most) << "a tick held the window";
  // B at the first tick after the fault, or the one after when a stuck
  // call was still finishing.
  ASSERT_EQ(dialog_opened_ms.size(), 1u);
  const int64_t t = start + dialog_opened_ms[0] / 1000;
  EXPECT_LE(dialog_opened_ms[0], 18500);
  EXPECT_EQ(file("idm_list.txt"), roster_line(card_b, t, "Sato"));
  EXPECT_EQ(file("in_out.txt"), log_line(t, in_label, "Sato"));
  EXPECT_EQ(file(card_b + "_inf.txt"), "state 1\r\n");
  EXPECT_FALSE(file_exists(card_a + "_inf.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    cases, pcsc_program_fault,
    testing::Values(fault_case{"pcscd_absent_at_start", fault::pcscd_absent},
                    fault_case{"pcscd_killed_and_restarted", fault::pcscd_killed},
                    fault_case{"pcscd_stopped_then_continued", fault::pcscd_stopped},
                    fault_case{"card_never_answers", fault::card_never_answers},
                    fault_case{"card_leaves_mid_exchange", fault::card_leaves_mid_exchange},
                    fault_case{"empty_reader_then_card_in_the_second", fault::empty_reader},
                    fault_case{"non_felica_card", fault::non_felica_card}),
    [](const auto& info) { return info.param.name; });

}  // namespace
