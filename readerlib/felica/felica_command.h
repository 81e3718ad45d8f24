// The reader's side of FeliCa frames: the commands it sends and the checks
// of the card's answers, each a frame whose first byte is its length
// (counting itself). Answers are checked whole: anything that is not the
// answer of the right code, length and card is nullopt, as if no card had
// answered.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "readerlib/felica/felica.h"

// The command codes; a card answers with the code plus one.
namespace felica_code {
constexpr uint8_t polling = 0x00;
constexpr uint8_t read_without_encryption = 0x06;
constexpr uint8_t write_without_encryption = 0x08;
constexpr uint8_t search_service_code = 0x0A;
constexpr uint8_t request_system_code = 0x0C;
}  // namespace felica_code

// Polling for a card of `system_code` (high byte first on the card; a byte
// 0xFF matches any), asking for the system code with it: 06 00 SCh SCl 01
// TSN.
std::vector<uint8_t> polling_command(uint16_t system_code, uint8_t time_slot);
// Its answer, 20 bytes: 14 01, IDm, PMm, the code of the system that
// answered.
struct polling_reply {
  polled_card card;
  uint16_t system_code;
};
std::optional<polling_reply> polling_answer(const std::vector<uint8_t>& answer);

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

// The directory of the system the card `idm` was polled for, searched entry
// by entry up to `limit` entries: `exchange(command)` sends a command frame
// and gives the card's answer frame, nullopt when none came. nullopt when
// an exchange fails or an answer is not this card's.
template <typename Exchange>
std::optional<card_directory> search_directory(const card_identifier& idm, int limit,
                                               Exchange exchange) {
  card_directory directory;
  for (int index = 0; index < limit; ++index) {
    std::optional<std::vector<uint8_t>> answer =
        exchange(search_service_code_command(idm, static_cast<uint16_t>(index)));
    std::optional<search_entry> entry =
        answer ? search_service_code_answer(*answer, idm) : std::nullopt;
    if (!entry) return std::nullopt;
    if (entry->end) break;  // past the last entry
    if (entry->area) {
      directory.area_codes.push_back(entry->code);
      directory.end_service_codes.push_back(entry->end_service_code);
    } else {
      directory.service_codes.push_back(entry->code);
    }
  }
  return directory;
}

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
