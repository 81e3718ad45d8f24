// A fixture for the reader layer on the libnfc backend: the real libnfc
// talking to an emulated PN532 on a pseudo-terminal, whose card is the
// emulated reader's (in a fresh folder).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "reader/reader.h"
#include "readerlib/backends/emulated/reader_file.h"
#include "tests/readerlib/backends/libnfc/emulated_pn532.h"
#include "tests/support/temp_folder.h"

inline const card_identifier card_idm = {0x01, 0x2E, 0x00, 0x0A, 0xFF, 0x10, 0x9B, 0x7C};
inline const card_identifier card_pmm = {0x03, 0x01, 0x4B, 0x02, 0x4F, 0x49, 0x93, 0xFF};

// A poll on a silent or broken device returns within two selections of at
// most 350 ms each (readerlib/README.md); the rest is room for a busy machine.
constexpr std::chrono::milliseconds poll_bound{700 + 400};
// Opening a chip that does not answer as it should fails within libnfc's
// own time-outs, 1.5 s; the rest is room for a busy machine.
constexpr std::chrono::milliseconds open_bound{1500 + 1000};

inline int open_descriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

class libnfc_reader : public testing::Test {
 protected:
  void SetUp() override {
    state_path = folder / "reader.state";
    folder.set_env("PORTELIA_EMULATED_READER", state_path);
    folder.set_env("CommonProgramFiles", PORTELIA_COMMON_FOLDER);
    folder.set_env("PORTELIA_READER", "libnfc");
    start_afresh();
  }
  // A new chip with the card on it (block 3 of service 1009 all 0x33), and
  // no library bound.
  void start_afresh() {
    bound.reset();
    chip.reset();
    emulated_reader state{default_card(card_idm, card_pmm)};
    state.card->systems[0].services[0].blocks[3].fill(0x33);
    ASSERT_TRUE(save_emulated_reader(state_path, state, nullptr));
    chip = std::make_unique<emulated_pn532>();
    point_libnfc_at(*chip);
  }
  void TearDown() override {
    bound.reset();
    chip.reset();
  }

  // Binds the library and opens the reader.
  void connect() {
    bound.reset(reader_open());
    ASSERT_NE(bound, nullptr);
    ASSERT_EQ(reader_connect(bound.get()), 0);
  }

  // The card's block `block` of service 1009 in system 12FC, in the file.
  block_bytes stored_block(int block) {
    std::optional<emulated_reader> state = load_emulated_reader(state_path, nullptr);
    return state->card->systems[0].services[0].blocks[block];
  }

  // Reads through the entry point, keeping the status flags.
  int read_block(const card* polled, uint16_t service, uint8_t block, uint8_t* data) {
    uint8_t services[2] = {static_cast<uint8_t>(service & 0xFF), static_cast<uint8_t>(service >> 8)};
    uint8_t blocks[2] = {0x80, block};
    uint8_t idm[8];
    card_copy_idm(polled, idm);
    block_read_parameters parameters{idm, 1, services, 1, blocks};
    uint8_t count = 0;
    block_read_result result{&status_flag_1, &status_flag_2, &count, data};
    return bound->read_block_without_encryption(&parameters, &result);
  }
  int write_block(const card* polled, uint16_t service, uint8_t block, uint8_t* data) {
    uint8_t services[2] = {static_cast<uint8_t>(service & 0xFF), static_cast<uint8_t>(service >> 8)};
    uint8_t blocks[2] = {0x80, block};
    uint8_t idm[8];
    card_copy_idm(polled, idm);
    block_write_parameters parameters{idm, 1, services, 1, blocks, data};
    block_write_result result{&status_flag_1, &status_flag_2};
    return bound->write_block_without_encryption(&parameters, &result);
  }

  temp_folder folder{"portelia-libnfc"};  // the environment is put back with it
  std::string state_path;
  std::unique_ptr<emulated_pn532> chip;
  reader_ptr bound;
  uint8_t status_flag_1 = 0xEE;
  uint8_t status_flag_2 = 0xEE;
};
