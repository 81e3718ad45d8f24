// A FeliCa card for the tests' model of a reader: it answers Polling,
// Request System Code, Search Service Code and Read and Write Without
// Encryption from an emulated card's systems, areas, services and blocks,
// and stays silent to anything else or to another IDm. Its frames are read
// and built by felica/, its refusals are felica/'s card rules.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "readerlib/backends/emulated/emulated_card.h"
#include "readerlib/felica/card_command.h"

class felica_card_model {
 public:
  explicit felica_card_model(emulated_card card) : card(std::move(card)) {}

  // The card's answer to `frame` (length byte first); nullopt for silence.
  std::optional<std::vector<uint8_t>> answer(std::span<const uint8_t> frame);

  emulated_card card;  // changed by the writes it accepts

 private:
  std::optional<std::vector<uint8_t>> polled(std::span<const uint8_t> frame);
  std::vector<uint8_t> block_answer(const block_command& command);
  emulated_system* system();

  size_t system_ = 0;  // the system the last Polling selected
};
