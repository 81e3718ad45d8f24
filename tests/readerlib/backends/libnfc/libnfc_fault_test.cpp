// What the libnfc backend does when the chip or the card misbehaves: no
// crash, no wait beyond the bound, no card made up, no data made up.
#include <functional>

#include "tests/readerlib/backends/libnfc/libnfc_fixture.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr uint8_t in_list_passive_target = 0x4A;
constexpr uint8_t in_data_exchange = 0x40;

// A rewrite of one command's answers.
pn532_answer_filter rewrite(uint8_t command, std::function<void(std::vector<uint8_t>&)> change) {
  return [command, change](uint8_t answered, std::vector<uint8_t>& data) {
    if (answered == command) change(data);
  };
}

struct poll_fault {
  const char* what;
  std::function<void(emulated_pn532&)> break_it;
  bool mends;  // the card is found again once the chip behaves
};

TEST_F(libnfc_reader, a_poll_that_goes_wrong_finds_no_card_within_the_bound) {
  // A poll answer: NbTg, Tg, length 0x14, answer code 01, IDm, PMm, system code.
  const poll_fault cases[] = {
      {"the chip stays silent", [](emulated_pn532& c) { c.set_fault(pn532_fault::silent); }, true},
      {"the chip acknowledges and answers nothing",
       [](emulated_pn532& c) { c.set_fault(pn532_fault::acknowledges_only); }, true},
      {"the chip cuts its answers short",
       [](emulated_pn532& c) { c.set_fault(pn532_fault::cut_answers); }, true},
      {"the device is pulled out", [](emulated_pn532& c) { c.unplug(); }, false},
      {"an answer without the system code",
       [](emulated_pn532& c) {
         c.set_answer_filter(rewrite(in_list_passive_target, [](std::vector<uint8_t>& d) {
           if (d.size() == 22) d[2] = 0x12, d.resize(20);
         }));
       },
       true},
      {"an answer with another answer code",
       [](emulated_pn532& c) {
         c.set_answer_filter(rewrite(in_list_passive_target, [](std::vector<uint8_t>& d) {
           if (d.size() == 22) d[3] = 0x05;
         }));
       },
       true},
      {"an answer for a system that was not asked for",
       [](emulated_pn532& c) {
         c.set_answer_filter(rewrite(in_list_passive_target, [](std::vector<uint8_t>& d) {
           if (d.size() == 22) d[20] = 0x88, d[21] = 0xB4;
         }));
       },
       true},
      {"an answer cut short after the IDm",
       [](emulated_pn532& c) {
         c.set_answer_filter(rewrite(in_list_passive_target, [](std::vector<uint8_t>& d) {
           if (d.size() == 22) d.resize(12);
         }));
       },
       true},
      {"an answer of a longer length",
       [](emulated_pn532& c) {
         c.set_answer_filter(rewrite(in_list_passive_target, [](std::vector<uint8_t>& d) {
           if (d.size() == 22) d[2] = 0x16, d.push_back(0), d.push_back(0);
         }));
       },
       true},
  };
  for (const poll_fault& c : cases) {
    SCOPED_TRACE(c.what);
    start_afresh();
    connect();
    c.break_it(*chip);
    for (int attempt = 0; attempt < 2; ++attempt) {
      const auto start = clock_type::now();
      card_ptr polled(card_poll(bound.get(), 0x12FC, 0));
      EXPECT_EQ(polled, nullptr);
      EXPECT_LT(clock_type::now() - start, poll_bound);
    }
    if (!c.mends) continue;
    chip->set_fault(pn532_fault::none);
    chip->set_answer_filter(nullptr);
    EXPECT_NE(card_ptr(card_poll(bound.get(), 0x12FC, 0)), nullptr);
  }
}

TEST_F(libnfc_reader, opening_a_chip_that_goes_wrong_fails_within_its_bound_leaving_nothing_open) {
  const struct {
    const char* what;
    pn532_fault fault;
  } cases[] = {
      {"the chip stays silent", pn532_fault::silent},
      {"the chip acknowledges and answers nothing", pn532_fault::acknowledges_only},
      {"the chip cuts its answers short", pn532_fault::cut_answers},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start_afresh();
    const int before = open_descriptors();
    chip->set_fault(c.fault);
    const auto start = clock_type::now();
    {
      reader_ptr failed(reader_open());
      ASSERT_NE(failed, nullptr);
      EXPECT_EQ(reader_connect(failed.get()), -1);
      EXPECT_EQ(card_ptr(card_poll(failed.get(), 0xFFFF, 0)), nullptr);
    }
    EXPECT_LT(clock_type::now() - start, open_bound);
    EXPECT_EQ(open_descriptors(), before);
  }
}

struct command_fault {
  const char* what;
  std::function<void(emulated_pn532&)> break_it;
  bool before_poll = false;  // broken before the poll that finds the card
};

TEST_F(libnfc_reader, a_command_that_goes_wrong_fails_and_gives_no_data_within_the_bound) {
  // An exchange answer: status, then the card's frame: length, answer code,
  // IDm, status flags, block count, the block.
  const command_fault cases[] = {
      {"the card stays silent", [](emulated_pn532& c) { c.set_fault(pn532_fault::card_silent); }},
      {"the card leaves after the poll",
       [](emulated_pn532& c) { c.set_fault(pn532_fault::card_leaves_after_poll); }, true},
      {"the chip stays silent", [](emulated_pn532& c) { c.set_fault(pn532_fault::silent); }},
      {"the chip acknowledges and answers nothing",
       [](emulated_pn532& c) { c.set_fault(pn532_fault::acknowledges_only); }},
      {"the chip cuts its answers short",
       [](emulated_pn532& c) { c.set_fault(pn532_fault::cut_answers); }},
      {"the device is pulled out", [](emulated_pn532& c) { c.unplug(); }},
      {"a length byte that is not the frame's",
       [](emulated_pn532& c) {
         c.set_answer_filter(rewrite(in_data_exchange, [](std::vector<uint8_t>& d) { d[1] += 1; }));
       }},
      {"the answer to another command",
       [](emulated_pn532& c) {
         c.set_answer_filter(rewrite(in_data_exchange, [](std::vector<uint8_t>& d) { d[2] = 0x09; }));
       }},
      {"the answer of another card",
       [](emulated_pn532& c) {
         c.set_answer_filter(rewrite(in_data_exchange, [](std::vector<uint8_t>& d) { d[3] ^= 0xFF; }));
       }},
      {"a block cut short",
       [](emulated_pn532& c) {
         c.set_answer_filter(rewrite(in_data_exchange, [](std::vector<uint8_t>& d) {
           d.pop_back();
           d[1] -= 1;
         }));
       }},
      {"a block count that is not the one asked for",
       [](emulated_pn532& c) {
         c.set_answer_filter(rewrite(in_data_exchange, [](std::vector<uint8_t>& d) { d[13] = 2; }));
       }},
      {"the card's answer lost by the chip",
       [](emulated_pn532& c) {
         c.set_answer_filter(rewrite(in_data_exchange, [](std::vector<uint8_t>& d) { d = {0x01}; }));
       }},
  };
  for (const command_fault& c : cases) {
    SCOPED_TRACE(c.what);
    start_afresh();
    connect();
    if (c.before_poll) c.break_it(*chip);
    card_ptr polled(card_poll(bound.get(), 0x12FC, 0));
    ASSERT_NE(polled, nullptr);
    if (!c.before_poll) c.break_it(*chip);
    uint8_t data[16];
    std::memset(data, 0x5A, sizeof data);
    const auto start = clock_type::now();
    EXPECT_EQ(read_block(polled.get(), 0x1009, 3, data), 0);
    EXPECT_LT(clock_type::now() - start, poll_bound);
    EXPECT_EQ(data[0], 0x5A);
    EXPECT_EQ(data[15], 0x5A);
  }
}

}  // namespace
