// The card's side of FeliCa frames, for the tests' models of cards and
// readers: the commands as a card reads them and the answers it gives. A
// frame's first byte is its length, counting itself; nullopt from a reading
// means the frame is not one the card understands, and it stays silent.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "readerlib/felica/felica.h"
#include "readerlib/felica/felica_command.h"

// Polling: exactly 06 00 SCh SCl RC TSN.
struct polling_request {
  uint16_t system_code;  // a byte 0xFF matches any
  uint8_t request_code;  // 01: the system code is asked for
  uint8_t time_slot;
};
std::optional<polling_request> polling_request_of(std::span<const uint8_t> frame);

// The Polling answer: code 01, IDm, PMm, then the system code as request
// data when there is one to give.
std::vector<uint8_t> polling_answer_frame(const card_identifier& idm, const card_identifier& pmm,
                                          std::optional<uint16_t> system_code);

// Any other command: its code, the IDm it is addressed to and what follows.
struct addressed_command {
  uint8_t code;
  card_identifier idm;
  std::vector<uint8_t> parameters;
};
std::optional<addressed_command> addressed_command_of(std::span<const uint8_t> frame);

// The answer to command `code`: code + 1, the IDm, `parameters`.
std::vector<uint8_t> answer_frame(uint8_t code, const card_identifier& idm,
                                  std::span<const uint8_t> parameters);

// Request System Code's answer: the number of systems, their codes.
std::vector<uint8_t> request_system_code_answer_frame(const card_identifier& idm,
                                                      std::span<const uint16_t> codes);

// Search Service Code: the index asked for (two bytes, low first), and the
// answer: an area's code and end service code, a service's code, or FFFF.
std::optional<uint16_t> search_index_of(const addressed_command& command);
std::vector<uint8_t> search_service_code_answer_frame(const card_identifier& idm,
                                                      const search_entry& entry);
// The entry at `index` of a system's directory: its areas first, then its
// services, then the end.
search_entry search_entry_at(const card_directory& directory, size_t index);

// Read or Write Without Encryption: the service list, the block list (an
// element two bytes, 0x80 | index then the block, or three, index then the
// block low first) and, for a write, 16 bytes a block; nothing more.
struct block_command {
  bool writing;  // Write Without Encryption, else Read
  block_request request;
  std::vector<uint8_t> data;  // a write's blocks
};
std::optional<block_command> block_command_of(const addressed_command& command);

// The answers: the status flags, then for an accepted read the number of
// blocks and their bytes (16 each, in `blocks`).
std::vector<uint8_t> read_answer_frame(const card_identifier& idm, const block_status& status,
                                       std::span<const uint8_t> blocks);
std::vector<uint8_t> write_answer_frame(const card_identifier& idm, const block_status& status);
