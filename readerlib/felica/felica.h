// felica/: the one FeliCa codec of the reader library, its backends and the
// tests' models of cards and readers. Pure functions over bytes and the
// plain records below, no I/O; it includes the standard library only.
//   felica_command.h  the reader's side: commands built, answers checked
//   card_command.h    the card's side: commands read, answers built
//   card_refusal.h    the rules by which a card refuses a block command
//   system_code.h     matching a system code against the one polled for
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// A FeliCa card's 8-byte identifiers (IDm, PMm) and its 16-byte blocks.
using card_identifier = std::array<uint8_t, 8>;
using block_bytes = std::array<uint8_t, 16>;

struct polled_card {
  card_identifier idm;
  card_identifier pmm;
};

struct card_directory {
  std::vector<uint16_t> area_codes;
  std::vector<uint16_t> end_service_codes;  // one per area
  std::vector<uint16_t> service_codes;
};

// One element of a block list: which entry of the service list, which block.
struct block_element {
  uint8_t service_index;
  uint16_t block;
};

// A read or write without encryption addressed to one card.
struct block_request {
  card_identifier idm;
  std::vector<uint16_t> service_codes;
  std::vector<block_element> blocks;
};

// The card's answer: status_flag_1 0 means accepted.
struct block_status {
  uint8_t status_flag_1;
  uint8_t status_flag_2;
};
