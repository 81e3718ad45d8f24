// The card model's answers, as a FeliCa card gives them, through the codec
// of felica/.
#include "tests/readerlib/felica/felica_card_model.h"

#include <algorithm>

#include "readerlib/felica/card_command.h"
#include "readerlib/felica/card_refusal.h"
#include "readerlib/felica/system_code.h"

emulated_system* felica_card_model::system() {
  return system_ < card.systems.size() ? &card.systems[system_] : nullptr;
}

std::optional<std::vector<uint8_t>> felica_card_model::answer(std::span<const uint8_t> frame) {
  if (frame.size() >= 2 && frame[0] == frame.size() && frame[1] == felica_code::polling)
    return polled(frame);
  std::optional<addressed_command> command = addressed_command_of(frame);
  if (!command || command->idm != card.idm) return std::nullopt;
  if (command->code == felica_code::request_system_code && command->parameters.empty()) {
    std::vector<uint16_t> codes;
    for (const emulated_system& s : card.systems) codes.push_back(s.code);
    return request_system_code_answer_frame(card.idm, codes);
  }
  if (std::optional<uint16_t> index = search_index_of(*command)) {
    const card_directory directory = system() ? directory_of(*system()) : card_directory{};
    const search_entry entry = search_entry_at(directory, *index);
    return search_service_code_answer_frame(card.idm, entry);
  }
  if (std::optional<block_command> block = block_command_of(*command)) return block_answer(*block);
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> felica_card_model::polled(std::span<const uint8_t> frame) {
  std::optional<polling_request> request = polling_request_of(frame);
  if (!request) return std::nullopt;
  for (size_t i = 0; i < card.systems.size(); ++i) {
    if (!system_code_matches(request->system_code, card.systems[i].code)) continue;
    system_ = i;
    return polling_answer_frame(card.idm, card.pmm,
                                request->request_code == 0x01
                                    ? std::optional<uint16_t>(card.systems[i].code)
                                    : std::nullopt);
  }
  return std::nullopt;
}

std::vector<uint8_t> felica_card_model::block_answer(const block_command& command) {
  const bool writing = command.writing;
  const block_request& request = command.request;
  const block_status status = card_refusal(
      request, writing, system() ? card_services_of(*system()) : std::vector<card_service>{});
  if (status.status_flag_1 != 0)
    return writing ? write_answer_frame(card.idm, status) : read_answer_frame(card.idm, status, {});
  std::vector<uint8_t> read;
  for (size_t i = 0; i < request.blocks.size(); ++i) {
    const block_element& element = request.blocks[i];
    block_bytes& block =
        find_service(*system(), request.service_codes[element.service_index])->blocks[element.block];
    if (writing)
      std::copy_n(command.data.begin() + static_cast<long>(16 * i), 16, block.begin());
    else
      read.insert(read.end(), block.begin(), block.end());
  }
  return writing ? write_answer_frame(card.idm, status) : read_answer_frame(card.idm, status, read);
}
