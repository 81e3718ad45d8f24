// Building FeliCa commands and checking the card's answers.
#include "readerlib/felica/felica_command.h"

#include <algorithm>
#include <cstring>

#include "readerlib/felica/block_list.h"
#include "readerlib/felica/byte_order.h"

namespace {

using namespace felica_code;
constexpr uint8_t ask_for_system_code = 0x01;  // Polling's request code
constexpr size_t frame_limit = 0xFF;           // the length byte's reach

// A frame: its length byte, then `body`.
std::vector<uint8_t> framed(std::vector<uint8_t> body) {
  body.insert(body.begin(), static_cast<uint8_t>(body.size() + 1));
  return body;
}

std::vector<uint8_t> addressed(uint8_t code, const card_identifier& idm) {
  std::vector<uint8_t> body = {code};
  body.insert(body.end(), idm.begin(), idm.end());
  return body;
}

// True when `answer` is the answer to `command` from the card `idm`, of
// exactly `size` bytes.
bool answers(const std::vector<uint8_t>& answer, uint8_t command, const card_identifier& idm,
             size_t size) {
  return answer.size() == size && answer[0] == size && answer[1] == command + 1 &&
         std::equal(idm.begin(), idm.end(), answer.begin() + 2);
}


// The command's body up to its block list: IDm, services, blocks.
std::vector<uint8_t> block_command_body(uint8_t code, const block_request& request) {
  std::vector<uint8_t> body = addressed(code, request.idm);
  body.push_back(static_cast<uint8_t>(request.service_codes.size()));
  for (uint16_t service : request.service_codes) append_low_first(body, service);
  body.push_back(static_cast<uint8_t>(request.blocks.size()));
  for (const block_element& element : request.blocks) append_block_element(body, element);
  return body;
}

bool fits(const block_request& request, const std::vector<uint8_t>& body) {
  return request.service_codes.size() <= 0xFF && request.blocks.size() <= 0xFF &&
         body.size() + 1 <= frame_limit;
}

}  // namespace

std::vector<uint8_t> polling_command(uint16_t system_code, uint8_t time_slot) {
  return framed({polling, static_cast<uint8_t>(system_code >> 8),
                 static_cast<uint8_t>(system_code & 0xFF), ask_for_system_code, time_slot});
}

std::optional<polling_reply> polling_answer(const std::vector<uint8_t>& answer) {
  // Length, code, IDm, PMm, the system code asked for.
  if (answer.size() != 20 || answer[0] != 20 || answer[1] != polling + 1) return std::nullopt;
  polling_reply reply;
  std::memcpy(reply.card.idm.data(), answer.data() + 2, 8);
  std::memcpy(reply.card.pmm.data(), answer.data() + 10, 8);
  reply.system_code = high_first(answer.data() + 18);
  return reply;
}

std::vector<uint8_t> request_system_code_command(const card_identifier& idm) {
  return framed(addressed(request_system_code, idm));
}

std::optional<std::vector<uint16_t>> request_system_code_answer(const std::vector<uint8_t>& answer,
                                                                const card_identifier& idm) {
  if (answer.size() < 11) return std::nullopt;
  const size_t count = answer[10];
  if (!answers(answer, request_system_code, idm, 11 + 2 * count)) return std::nullopt;
  std::vector<uint16_t> codes;
  for (size_t i = 0; i < count; ++i) codes.push_back(high_first(answer.data() + 11 + 2 * i));
  return codes;
}

std::vector<uint8_t> search_service_code_command(const card_identifier& idm, uint16_t index) {
  std::vector<uint8_t> body = addressed(search_service_code, idm);
  append_low_first(body, index);
  return framed(std::move(body));
}

std::optional<search_entry> search_service_code_answer(const std::vector<uint8_t>& answer,
                                                       const card_identifier& idm) {
  // A service: its code; an area: its code and end service code; the end:
  // FFFF.
  if (answers(answer, search_service_code, idm, 12)) {
    const uint16_t code = low_first(answer.data() + 10);
    return search_entry{code == 0xFFFF, false, code, 0};
  }
  if (answers(answer, search_service_code, idm, 14))
    return search_entry{false, true, low_first(answer.data() + 10), low_first(answer.data() + 12)};
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> read_command(const block_request& request) {
  std::vector<uint8_t> body = block_command_body(read_without_encryption, request);
  if (!fits(request, body)) return std::nullopt;
  return framed(std::move(body));
}

std::optional<block_status> read_answer(const std::vector<uint8_t>& answer,
                                        const block_request& request, uint8_t* data) {
  // Refused: the two status flags. Accepted: the flags, the number of
  // blocks and their bytes.
  if (answers(answer, read_without_encryption, request.idm, 12) && answer[10] != 0)
    return block_status{answer[10], answer[11]};
  const size_t count = request.blocks.size();
  if (!answers(answer, read_without_encryption, request.idm, 13 + 16 * count) || answer[10] != 0 ||
      answer[12] != count)
    return std::nullopt;
  std::memcpy(data, answer.data() + 13, 16 * count);
  return block_status{0, answer[11]};
}

std::optional<std::vector<uint8_t>> write_command(const block_request& request,
                                                  const uint8_t* data) {
  std::vector<uint8_t> body = block_command_body(write_without_encryption, request);
  body.insert(body.end(), data, data + 16 * request.blocks.size());
  if (!fits(request, body)) return std::nullopt;
  return framed(std::move(body));
}

std::optional<block_status> write_answer(const std::vector<uint8_t>& answer,
                                         const block_request& request) {
  if (!answers(answer, write_without_encryption, request.idm, 12)) return std::nullopt;
  return block_status{answer[10], answer[11]};
}
