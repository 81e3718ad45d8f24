// core/: the library's entry points, the choice of backend, the loading of
// backend modules and the deadline worker. This header is the seam between
// the entry points and what drives a reader: the entry points translate the
// caller's records; a backend talks to one kind of reader in the plain
// values of felica/. Backends include this header, backend_module.h and
// deadline_worker.h from core/, nothing else of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "readerlib/felica/felica.h"

class reader_backend {
 public:
  virtual ~reader_backend() = default;

  // Opens the attached reader; false when there is none.
  virtual bool open_reader() = 0;
  virtual void close_reader() = 0;

  // Polls for a card of `system_code` (a byte 0xFF matches any). The card
  // that answered, which then works in the system it answered for; nullopt
  // when none answered or no reader is open.
  virtual std::optional<polled_card> poll(uint16_t system_code, uint8_t time_slot) = 0;

  // The system codes of the card `idm`; nullopt when it does not answer.
  virtual std::optional<std::vector<uint16_t>> request_system_codes(const card_identifier& idm) = 0;

  // The areas and services of the system the card `idm` was polled for.
  virtual std::optional<card_directory> search_services(const card_identifier& idm) = 0;

  // Reads request.blocks into `data` (16 bytes each, written only when
  // accepted). nullopt when the card did not answer.
  virtual std::optional<block_status> read_blocks(const block_request& request, uint8_t* data) = 0;

  // Writes 16 bytes of `data` per block. nullopt when the card did not answer.
  virtual std::optional<block_status> write_blocks(const block_request& request,
                                                   const uint8_t* data) = 0;
};
