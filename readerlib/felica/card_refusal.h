// The rules by which a FeliCa card refuses a block command (Read or Write
// Without Encryption), as the emulated reader, the PC/SC reader and the
// tests' card model apply them. status_flag_1 is the position of the
// offending block element (1 for the first), or whole_request;
// status_flag_2 says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "readerlib/felica/felica.h"

constexpr uint8_t whole_request = 0xFF;
constexpr uint8_t bad_service_count = 0xA1;
constexpr uint8_t bad_block_count = 0xA2;
constexpr uint8_t access_refused = 0xA5;     // the service needs a key, or is read-only
constexpr uint8_t unknown_service = 0xA6;    // not a service of the selected system
constexpr uint8_t bad_block_element = 0xA8;  // no such list entry or block

constexpr size_t service_list_limit = 16;
constexpr size_t block_list_limit = 15;

// A service's lowest bit says whether it can be used without a key; only a
// random service without a key (attribute 0x09) takes plain writes.
constexpr bool readable_without_key(uint16_t service_code) { return (service_code & 0x01) != 0; }
constexpr bool writable_without_key(uint16_t service_code) { return (service_code & 0x3F) == 0x09; }

// The refusal of a request whose lists are out of bounds: 1 to
// `service_limit` services, else bad_service_count; 1 to 15 blocks, else
// bad_block_count. nullopt when both are in bounds.
std::optional<block_status> list_size_refusal(const block_request& request, size_t service_limit);

// A service of the system the card was polled for, and its number of blocks.
struct card_service {
  uint16_t code;
  size_t block_count;
};

// How a card with `services` answers `request`: {0, 0} when it accepts,
// else the list sizes' refusal, then for the first element that is wrong:
// bad_block_element for an index past the service list, unknown_service,
// access_refused, bad_block_element for a block past the service's.
block_status card_refusal(const block_request& request, bool writing,
                          std::span<const card_service> services);
