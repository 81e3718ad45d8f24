// FeliCa commands as the card receives them and its answers, each a frame
// whose first byte is its length (counting itself). Answers are checked
// whole: anything that is not the answer of the right code, length and
// card is nullopt, as if no card had answered.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "readerlib/felica/felica.h"

// Polling for a card of `system_code` (high byte first on the card; a byte
// 0xFF matches any), asking for the system code with it.
std::vector<uint8_t> polling_command(uint16_t system_code, uint8_t time_slot);
std::optional<polled_card> polling_answer(const std::vector<uint8_t>& answer);

// Request System Code.
std::vector<uint8_t> request_system_code_command(const card_identifier& idm);
std::optional<std::vector<uint16_t>> request_system_code_answer(const std::vector<uint8_t>& answer,
                                                                const card_identifier& idm);

// Search Service Code: the index-th entry of the system's areas and
// services.
struct search_entry {
  bool end;                   // no entry at that index: the search is over
  bool area;                  // an area (with its end service code), else a service
  uint16_t code;
  uint16_t end_service_code;
};
std::vector<uint8_t> search_service_code_command(const card_identifier& idm, uint16_t index);
std::optional<search_entry> search_service_code_answer(const std::vector<uint8_t>& answer,
                                                       const card_identifier& idm);

// Read Without Encryption; nullopt when the request does not fit in one
// frame. The answer's blocks go to `data` (16 bytes each) only when the
// card accepted the request.
std::optional<std::vector<uint8_t>> read_command(const block_request& request);
std::optional<block_status> read_answer(const std::vector<uint8_t>& answer,
                                        const block_request& request, uint8_t* data);

// Write Without Encryption of 16 bytes of `data` per block; nullopt when
// the request does not fit in one frame.
std::optional<std::vector<uint8_t>> write_command(const block_request& request,
                                                  const uint8_t* data);
std::optional<block_status> write_answer(const std::vector<uint8_t>& answer,
                                         const block_request& request);
