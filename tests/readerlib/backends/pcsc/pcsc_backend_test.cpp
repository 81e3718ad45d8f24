// The library's PC/SC reader against a pcscd of the test's own, with vpcd's
// virtual reader and a virtual FeliCa card: which cards count, PMm and
// system codes through a transparent session or without one, blocks and
// status words, and that no stuck pcscd or card holds a call past its bound.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "readerlib/interface/reader_library.h"
#include "tests/support/reader_module.h"
#include "tests/support/temp_folder.h"
#include "tests/readerlib/backends/pcsc/private_pcscd.h"
#include "tests/readerlib/backends/pcsc/virtual_felica_card.h"

namespace {

using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;
using identifier = std::array<uint8_t, 8>;

const std::string reader_name = "Portelia Test PCD";
const identifier card_idm = {0x01, 0x2E, 0x00, 0x0A, 0xFF, 0x10, 0x9B, 0x7C};
const identifier card_pmm = {0x01, 0x20, 0x22, 0x04, 0x27, 0x67, 0x77, 0xFF};
const identifier zeros{};

// The bound a call may wait (1 s in the library), with room for a busy machine.
constexpr auto call_bound_with_slack = 1400ms;
// What "at once" means for a call that does not wait.
constexpr auto at_once = 300ms;

double seconds_since(steady::time_point start) {
  return std::chrono::duration<double>(steady::now() - start).count();
}

int threads_of_this_process() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks))
      if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
  }
  return count;
}

struct poll_result {
  bool found = false;
  identifier idm{};
  identifier pmm{};
  double seconds = 0;  // the whole cycle: initialise, open, poll, close, dispose
};

class pcsc_library : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path().empty());
    folder.unset_env("PCSCLITE_CSOCK_NAME");  // saved: the private pcscd sets it
    pcscd = std::make_unique<private_pcscd>(folder.path(), reader_name);
    folder.set_env("PORTELIA_READER", "pcsc");
    folder.unset_env("PORTELIA_PCSC_READER");
    module.emplace(READER_LIBRARY);
    ASSERT_NE(module->handle, nullptr);
  }
  void TearDown() override {
    cards[0].reset();
    cards[1].reset();
    if (pcscd) pcscd->resume();
    if (module && module->handle) module->dispose();
    module.reset();
    pcscd.reset();
  }

  static std::string slot_name(int slot) { return reader_name + (slot == 0 ? " 00 00" : " 00 01"); }

  // Puts a card on reader `slot` and waits until pcscd sees it.
  virtual_felica_card& put_card(virtual_card_setup setup, int slot = 0) {
    cards[slot] = std::make_unique<virtual_felica_card>(pcscd->port() + slot, std::move(setup));
    EXPECT_TRUE(wait_for_card_state(slot_name(slot), true, 5s)) << "pcscd never saw the card";
    return *cards[slot];
  }
  void take_card_off(int slot = 0) {
    cards[slot].reset();
    EXPECT_TRUE(wait_for_card_state(slot_name(slot), false, 5s)) << "pcscd still sees the card";
  }
  static virtual_card_setup felica_card() {
    virtual_card_setup setup;
    setup.idm = card_idm;
    setup.pmm = card_pmm;
    return setup;
  }

  // One poll as the program's tick makes it.
  poll_result poll_tick(uint16_t system_code = 0xFFFF) {
    poll_result result;
    const steady::time_point start = steady::now();
    if (module->initialize() == 1) {
      module->open();
      result.found = poll_now(system_code, result);
      module->close();
      module->dispose();
    }
    result.seconds = seconds_since(start);
    return result;
  }

  bool poll_now(uint16_t system_code, poll_result& result) {
    uint8_t code[2] = {static_cast<uint8_t>(system_code >> 8), static_cast<uint8_t>(system_code)};
    uint8_t count = 0;
    polling_parameters polling{code, 0};
    card_information information{result.idm.data(), result.pmm.data()};
    return module->poll(&polling, &count, &information) == 1 && count == 1;
  }

  // Ticks until one finds the card, for at most `attempts`; whether one did.
  bool found_within(int attempts) {
    for (int i = 0; i < attempts; ++i) {
      if (poll_tick().found) return true;
      std::this_thread::sleep_for(200ms);
    }
    return false;
  }

  // Binds the library and polls the card for any system.
  void bind_and_poll() {
    ASSERT_EQ(module->initialize(), 1);
    ASSERT_EQ(module->open(), 1);
    poll_result result;
    ASSERT_TRUE(poll_now(0xFFFF, result));
  }

  int read_block(uint16_t service, uint8_t block, uint8_t* data, uint8_t& flag_1, uint8_t& flag_2) {
    identifier idm = card_idm;
    uint8_t services[2] = {static_cast<uint8_t>(service), static_cast<uint8_t>(service >> 8)};
    uint8_t blocks[2] = {0x80, block};
    uint8_t count = 0xEE;
    block_read_parameters parameters{idm.data(), 1, services, 1, blocks};
    block_read_result result{&flag_1, &flag_2, &count, data};
    return module->read(&parameters, &result);
  }

  int write_block(uint16_t service, uint8_t block, const uint8_t* data, uint8_t& flag_1,
                  uint8_t& flag_2) {
    identifier idm = card_idm;
    uint8_t services[2] = {static_cast<uint8_t>(service), static_cast<uint8_t>(service >> 8)};
    uint8_t blocks[2] = {0x80, block};
    block_write_parameters parameters{idm.data(), 1, services, 1, blocks, const_cast<uint8_t*>(data)};
    block_write_result result{&flag_1, &flag_2};
    return module->write(&parameters, &result);
  }

  temp_folder folder{"portelia-pcsc"};  // the environment is put back with it
  std::unique_ptr<private_pcscd> pcscd;
  std::unique_ptr<virtual_felica_card> cards[2];
  std::optional<reader_module> module;  // loaded once pcscd runs
};

// ---- Which cards count, on which reader ----

struct presence_case {
  const char* name;
  bool card_in_first;
  bool card_in_second;
  bool felica_atr;
  const char* wanted_reader;  // PORTELIA_PCSC_READER, nullptr: unset
  bool found;
};
void PrintTo(const presence_case& c, std::ostream* out) { *out << c.name; }

class pcsc_presence : public pcsc_library, public testing::WithParamInterface<presence_case> {};

TEST_P(pcsc_presence, a_poll_finds_only_a_felica_card_on_the_reader_in_use) {
  const presence_case& c = GetParam();
  ASSERT_TRUE(pcscd->start());
  virtual_card_setup setup = felica_card();
  if (!c.felica_atr) setup.atr = iso15693_tag_atr;
  if (c.card_in_first) put_card(setup, 0);
  if (c.card_in_second) put_card(setup, 1);
  if (c.wanted_reader != nullptr) folder.set_env("PORTELIA_PCSC_READER", c.wanted_reader);

  poll_result result = poll_tick();
  EXPECT_EQ(result.found, c.found);
  if (c.found) {
    EXPECT_EQ(result.idm, card_idm);
  }
  if (!c.felica_atr) {
    // Refused on its ATR alone: not even GET DATA reached it.
    for (auto& card : cards) {
      if (card) {
        EXPECT_TRUE(card->commands().empty());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    cases, pcsc_presence,
    testing::Values(
        presence_case{"felica_card", true, false, true, nullptr, true},
        presence_case{"empty_reader", false, false, true, nullptr, false},
        presence_case{"card_in_the_second_reader", false, true, true, nullptr, true},
        presence_case{"iso15693_tag", true, false, false, nullptr, false},
        presence_case{"wanted_reader_empty_other_holds_the_card", false, true, true, "00 00", false},
        presence_case{"wanted_reader_by_part_of_its_name", false, true, true, "PCD 00 01", true},
        presence_case{"wanted_reader_missing", true, false, true, "Nonesuch", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(pcsc_library, a_reader_appearing_while_bound_is_found_at_the_next_poll) {
  ASSERT_TRUE(pcscd->start());
  ASSERT_EQ(module->initialize(), 1);
  ASSERT_EQ(module->open(), 1);
  poll_result result;
  EXPECT_FALSE(poll_now(0xFFFF, result));
  put_card(felica_card(), 1);  // the second reader, after the opening
  EXPECT_TRUE(poll_now(0xFFFF, result));
  EXPECT_EQ(result.idm, card_idm);
}

// ---- PMm and systems: transparent session or not ----

enum class session { taken, refused, exchange_fails };

struct session_case {
  const char* name;
  session reader;
  uint16_t system_code;
  bool found;
  bool real_pmm;  // else zeros
};
void PrintTo(const session_case& c, std::ostream* out) { *out << c.name; }

class pcsc_session : public pcsc_library, public testing::WithParamInterface<session_case> {};

TEST_P(pcsc_session, a_poll_asks_for_the_system_where_the_reader_allows) {
  const session_case& c = GetParam();
  ASSERT_TRUE(pcscd->start());
  virtual_card_setup setup = felica_card();
  setup.takes_transparent_session = c.reader != session::refused;
  setup.fails_transparent_exchange = c.reader == session::exchange_fails;
  put_card(setup);
  poll_result result = poll_tick(c.system_code);
  EXPECT_EQ(result.found, c.found);
  if (c.found) {
    EXPECT_EQ(result.idm, card_idm);
    EXPECT_EQ(result.pmm, c.real_pmm ? card_pmm : zeros);
  }
}

INSTANTIATE_TEST_SUITE_P(
    cases, pcsc_session,
    testing::Values(session_case{"session_any_system", session::taken, 0xFFFF, true, true},
                    session_case{"session_system_on_the_card", session::taken, 0xFE00, true, true},
                    session_case{"session_wildcard_low_byte", session::taken, 0x12FF, true, true},
                    session_case{"session_system_not_on_the_card", session::taken, 0x8008, false, false},
                    session_case{"refused_any_system", session::refused, 0xFFFF, true, false},
                    session_case{"refused_system_asked", session::refused, 0x12FC, false, false},
                    session_case{"exchange_fails_any_system", session::exchange_fails, 0xFFFF, true, false},
                    session_case{"exchange_fails_system_asked", session::exchange_fails, 0x12FC, false, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(pcsc_library, system_codes_come_from_the_card_through_a_session_and_not_without) {
  ASSERT_TRUE(pcscd->start());
  for (bool takes_session : {true, false}) {
    SCOPED_TRACE(takes_session ? "session" : "no session");
    virtual_card_setup setup = felica_card();
    setup.takes_transparent_session = takes_session;
    put_card(setup);
    ASSERT_EQ(module->initialize(), 1);
    ASSERT_EQ(module->open(), 1);
    uint8_t code[2] = {0xFF, 0xFF};
    identifier idm{}, pmm{};
    uint8_t codes[16] = {};
    polling_parameters polling{code, 0};
    card_information information{idm.data(), pmm.data()};
    system_code_parameters parameters{};
    system_code_result result{0, codes};
    const int answered = module->system_codes(&polling, &parameters, &information, &result);
    if (takes_session) {
      ASSERT_EQ(answered, 1);
      ASSERT_EQ(result.system_code_count, 2u);
      EXPECT_EQ(std::vector<uint8_t>(codes, codes + 4), (std::vector<uint8_t>{0x12, 0xFC, 0xFE, 0x00}));
    } else {
      EXPECT_EQ(answered, 0);
    }
    module->dispose();
    take_card_off();
  }
}

// ---- Blocks ----

struct read_case {
  const char* name;
  uint16_t status_word;
  size_t data_length;
  int result;  // the entry point's
  uint8_t status_flag_1;
  uint8_t status_flag_2;
};
void PrintTo(const read_case& c, std::ostream* out) { *out << c.name; }

class pcsc_block_read : public pcsc_library, public testing::WithParamInterface<read_case> {};

TEST_P(pcsc_block_read, gives_16_bytes_and_90_00_or_fails_with_the_buffer_untouched) {
  const read_case& c = GetParam();
  ASSERT_TRUE(pcscd->start());
  virtual_card_setup setup = felica_card();
  setup.block_status_word = c.status_word;
  setup.read_length = c.data_length;
  virtual_felica_card& card = put_card(setup);
  std::array<uint8_t, 16> stored;
  stored.fill(0x5C);
  card.set_block(0x1009, 2, stored);
  bind_and_poll();

  uint8_t data[32];
  std::memset(data, 0xAB, sizeof data);
  uint8_t flag_1 = 0xEE, flag_2 = 0xEE;
  ASSERT_EQ(read_block(0x1009, 2, data, flag_1, flag_2), c.result);
  if (c.result == 1) {
    EXPECT_EQ(flag_1, c.status_flag_1);
    EXPECT_EQ(flag_2, c.status_flag_2);
  }
  const bool read_in_full = c.result == 1 && c.status_flag_1 == 0;
  EXPECT_EQ(data[0], read_in_full ? 0x5C : 0xAB);
  EXPECT_EQ(data[15], read_in_full ? 0x5C : 0xAB);
  EXPECT_EQ(data[16], 0xAB);
}

INSTANTIATE_TEST_SUITE_P(
    cases, pcsc_block_read,
    testing::Values(read_case{"sixteen_bytes", 0x9000, 16, 1, 0, 0},
                    read_case{"eight_bytes", 0x9000, 8, 0, 0, 0},
                    read_case{"nothing_but_90_00", 0x9000, 0, 0, 0, 0},
                    read_case{"twenty_four_bytes", 0x9000, 24, 0, 0, 0},
                    read_case{"end_of_data_6282", 0x6282, 16, 1, 1, 0xA8},
                    read_case{"memory_failure_6581", 0x6581, 16, 1, 1, 0x70},
                    read_case{"incompatible_6981", 0x6981, 16, 1, 1, 0xA5},
                    read_case{"needs_a_key_6982", 0x6982, 16, 1, 1, 0xA5},
                    read_case{"not_allowed_6986", 0x6986, 16, 1, 1, 0xA5},
                    read_case{"no_such_service_6A82", 0x6A82, 16, 1, 1, 0xA6},
                    read_case{"no_such_block_6B00", 0x6B00, 16, 1, 1, 0xA8},
                    read_case{"not_supported_6A81", 0x6A81, 16, 1, 1, 0xFF},
                    read_case{"no_diagnosis_6F00", 0x6F00, 16, 1, 1, 0xFF}),
    [](const auto& info) { return info.param.name; });

TEST_F(pcsc_library, a_write_is_stored_and_a_refused_one_changes_nothing) {
  ASSERT_TRUE(pcscd->start());
  virtual_felica_card& card = put_card(felica_card());
  bind_and_poll();
  std::array<uint8_t, 16> written;
  for (size_t i = 0; i < 16; ++i) written[i] = static_cast<uint8_t>(0x10 + i);
  uint8_t flag_1 = 0xEE, flag_2 = 0xEE;
  ASSERT_EQ(write_block(0x1009, 4, written.data(), flag_1, flag_2), 1);
  EXPECT_EQ(flag_1, 0);
  EXPECT_EQ(flag_2, 0);
  EXPECT_EQ(card.block(0x1009, 4), written);

  ASSERT_EQ(write_block(0x2009, 4, written.data(), flag_1, flag_2), 1);  // no such service
  EXPECT_EQ(flag_1, 1);
  EXPECT_EQ(flag_2, 0xA6);
  EXPECT_EQ(card.block(0x2009, 4), (std::array<uint8_t, 16>{}));
}

TEST_F(pcsc_library, a_refused_write_reports_the_refusal) {
  ASSERT_TRUE(pcscd->start());
  virtual_card_setup setup = felica_card();
  setup.block_status_word = 0x6986;
  virtual_felica_card& card = put_card(setup);
  bind_and_poll();
  std::array<uint8_t, 16> written;
  written.fill(0x77);
  uint8_t flag_1 = 0xEE, flag_2 = 0xEE;
  ASSERT_EQ(write_block(0x1009, 1, written.data(), flag_1, flag_2), 1);
  EXPECT_EQ(flag_1, 1);
  EXPECT_EQ(flag_2, 0xA5);
  EXPECT_EQ(card.block(0x1009, 1), (std::array<uint8_t, 16>{}));
}

// ---- Faults: nothing holds a call past its bound ----

enum class fault { pcscd_absent, pcscd_killed, pcscd_stopped, pcscd_stopped_then_killed,
                   card_never_answers, card_leaves_at_get_data, card_leaves_at_read };

struct fault_case {
  const char* name;
  fault kind;
  bool stalls;  // a call waits out its bound, and later ones return at once
};
void PrintTo(const fault_case& c, std::ostream* out) { *out << c.name; }

class pcsc_fault : public pcsc_library, public testing::WithParamInterface<fault_case> {};

TEST_P(pcsc_fault, no_call_waits_past_its_bound_and_cards_are_read_again_after) {
  const fault_case& c = GetParam();
  if (c.kind != fault::pcscd_absent) {
    ASSERT_TRUE(pcscd->start());
    put_card(felica_card());
    ASSERT_TRUE(poll_tick().found);
  }

  // The fault begins.
  switch (c.kind) {
    case fault::pcscd_absent:
      break;
    case fault::pcscd_killed:
      pcscd->kill_now();
      break;
    case fault::pcscd_stopped:
    case fault::pcscd_stopped_then_killed:
      pcscd->pause();
      break;
    case fault::card_never_answers:
    case fault::card_leaves_at_get_data: {
      take_card_off();
      virtual_card_setup setup = felica_card();
      (c.kind == fault::card_never_answers ? setup.silent_from_command : setup.leaves_at_command) = 1;
      put_card(setup);
      break;
    }
    case fault::card_leaves_at_read: {
      take_card_off();
      virtual_card_setup setup = felica_card();
      setup.leaves_at_command = 6;  // GET DATA, three session commands, SELECT, READ BINARY
      put_card(setup);
      bind_and_poll();
      uint8_t data[16], flag_1, flag_2;
      const steady::time_point start = steady::now();
      EXPECT_EQ(read_block(0x1009, 0, data, flag_1, flag_2), 0);
      EXPECT_LT(seconds_since(start), 1.4);
      EXPECT_EQ(cards[0]->commands().back()[1], 0xB0) << "left at another command";
      module->dispose();
      break;
    }
  }

  // While it lasts: no card, within the bound; once a call has waited it
  // out, the next ones return at once, with no thread piling up.
  poll_result first = poll_tick();
  RecordProperty("first_tick_ms", static_cast<int>(first.seconds * 1000));
  EXPECT_FALSE(first.found);
  EXPECT_LT(first.seconds, std::chrono::duration<double>(call_bound_with_slack).count());
  if (c.stalls) {
    EXPECT_GT(first.seconds, 0.9) << "did not wait for the stuck call";
  }
  const int threads = threads_of_this_process();
  double slowest_later = 0;
  for (int tick = 0; tick < 20; ++tick) {
    poll_result later = poll_tick();
    slowest_later = std::max(slowest_later, later.seconds);
    EXPECT_FALSE(later.found);
    if (c.stalls) {
      EXPECT_LT(later.seconds, std::chrono::duration<double>(at_once).count());
    }
  }
  RecordProperty("slowest_later_tick_us", static_cast<int>(slowest_later * 1e6));
  EXPECT_LE(threads_of_this_process(), threads);

  // It ends; cards are read again, with no restart.
  switch (c.kind) {
    case fault::pcscd_absent:
      ASSERT_TRUE(pcscd->start());
      put_card(felica_card());
      break;
    case fault::pcscd_killed:
    case fault::pcscd_stopped_then_killed:
      pcscd->kill_now();
      ASSERT_TRUE(pcscd->start());
      take_card_off();
      put_card(felica_card());
      break;
    case fault::pcscd_stopped:
      pcscd->resume();
      break;
    case fault::card_never_answers:
    case fault::card_leaves_at_get_data:
    case fault::card_leaves_at_read:
      take_card_off();
      put_card(felica_card());
      break;
  }
  EXPECT_TRUE(found_within(10));
}

INSTANTIATE_TEST_SUITE_P(
    cases, pcsc_fault,
    testing::Values(fault_case{"pcscd_absent_at_start", fault::pcscd_absent, false},
                    fault_case{"pcscd_killed_and_restarted", fault::pcscd_killed, false},
                    fault_case{"pcscd_stopped_then_continued", fault::pcscd_stopped, true},
                    fault_case{"pcscd_stopped_then_killed_and_restarted",
                               fault::pcscd_stopped_then_killed, true},
                    fault_case{"card_never_answers", fault::card_never_answers, true},
                    fault_case{"card_leaves_at_get_data", fault::card_leaves_at_get_data, false},
                    fault_case{"card_leaves_at_read_binary", fault::card_leaves_at_read, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
