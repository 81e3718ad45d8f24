// A FeliCa card for the tests' model of a reader: it answers Polling,
// Request System Code, Search Service Code and Read and Write Without
// Encryption from an emulated card's systems, areas, services and blocks,
// and stays silent to anything else or to another IDm.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "readerlib/backends/emulated/emulated_card.h"

class felica_card_model {
 public:
  explicit felica_card_model(emulated_card card) : card(std::move(card)) {}

  // The card's answer to `frame` (length byte first); nullopt for silence.
  std::optional<std::vector<uint8_t>> answer(std::span<const uint8_t> frame);

  emulated_card card;  // changed by the writes it accepts

 private:
  std::optional<std::vector<uint8_t>> polled(std::span<const uint8_t> body);
  std::vector<uint8_t> block_answer(uint8_t code, std::span<const uint8_t> body);
  emulated_system* system();

  size_t system_ = 0;  // the system the last Polling selected
};
