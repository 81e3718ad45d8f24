// FeliCa frames as a card reads and answers them.
#include "readerlib/felica/card_command.h"

#include <algorithm>

#include "readerlib/felica/block_list.h"
#include "readerlib/felica/byte_order.h"

std::optional<polling_request> polling_request_of(std::span<const uint8_t> frame) {
  if (frame.size() != 6 || frame[0] != 6 || frame[1] != felica_code::polling) return std::nullopt;
  return polling_request{high_first(&frame[2]), frame[4], frame[5]};
}

std::vector<uint8_t> polling_answer_frame(const card_identifier& idm, const card_identifier& pmm,
                                          std::optional<uint16_t> system_code) {
  std::vector<uint8_t> parameters(pmm.begin(), pmm.end());
  if (system_code) append_high_first(parameters, *system_code);
  return answer_frame(felica_code::polling, idm, parameters);
}

std::optional<addressed_command> addressed_command_of(std::span<const uint8_t> frame) {
  if (frame.size() < 10 || frame[0] != frame.size()) return std::nullopt;
  addressed_command command{frame[1], {}, std::vector<uint8_t>(frame.begin() + 10, frame.end())};
  std::copy_n(frame.begin() + 2, 8, command.idm.begin());
  return command;
}

std::vector<uint8_t> answer_frame(uint8_t code, const card_identifier& idm,
                                  std::span<const uint8_t> parameters) {
  std::vector<uint8_t> frame(10 + parameters.size());
  frame[0] = static_cast<uint8_t>(frame.size());
  frame[1] = static_cast<uint8_t>(code + 1);
  std::copy(idm.begin(), idm.end(), frame.begin() + 2);
  std::copy(parameters.begin(), parameters.end(), frame.begin() + 10);
  return frame;
}

std::vector<uint8_t> request_system_code_answer_frame(const card_identifier& idm,
                                                      std::span<const uint16_t> codes) {
  std::vector<uint8_t> parameters = {static_cast<uint8_t>(codes.size())};
  for (uint16_t code : codes) append_high_first(parameters, code);
  return answer_frame(felica_code::request_system_code, idm, parameters);
}

std::optional<uint16_t> search_index_of(const addressed_command& command) {
  if (command.code != felica_code::search_service_code || command.parameters.size() != 2)
    return std::nullopt;
  return low_first(command.parameters.data());
}

std::vector<uint8_t> search_service_code_answer_frame(const card_identifier& idm,
                                                      const search_entry& entry) {
  std::vector<uint8_t> parameters;
  append_low_first(parameters, entry.end ? 0xFFFF : entry.code);
  if (!entry.end && entry.area) append_low_first(parameters, entry.end_service_code);
  return answer_frame(felica_code::search_service_code, idm, parameters);
}

search_entry search_entry_at(const card_directory& directory, size_t index) {
  const size_t areas = directory.area_codes.size();
  if (index < areas)
    return {false, true, directory.area_codes[index], directory.end_service_codes[index]};
  if (index - areas < directory.service_codes.size())
    return {false, false, directory.service_codes[index - areas], 0};
  return {true, false, 0xFFFF, 0};
}

std::optional<block_command> block_command_of(const addressed_command& command) {
  const bool writing = command.code == felica_code::write_without_encryption;
  if (!writing && command.code != felica_code::read_without_encryption) return std::nullopt;
  const std::vector<uint8_t>& p = command.parameters;
  block_command parsed{writing, {command.idm, {}, {}}, {}};
  size_t at = 0;
  if (at >= p.size()) return std::nullopt;
  const size_t services = p[at++];
  for (size_t i = 0; i < services; ++i, at += 2) {
    if (at + 2 > p.size()) return std::nullopt;
    parsed.request.service_codes.push_back(low_first(&p[at]));
  }
  if (at >= p.size()) return std::nullopt;
  const size_t blocks = p[at++];
  for (size_t i = 0; i < blocks; ++i) {
    if (at >= p.size() || at + block_element_size(p[at]) > p.size()) return std::nullopt;
    parsed.request.blocks.push_back(block_element_at(&p[at]));
    at += block_element_size(p[at]);
  }
  if (p.size() - at != (writing ? 16 * blocks : 0)) return std::nullopt;
  parsed.data.assign(p.begin() + static_cast<long>(at), p.end());
  return parsed;
}

std::vector<uint8_t> read_answer_frame(const card_identifier& idm, const block_status& status,
                                       std::span<const uint8_t> blocks) {
  std::vector<uint8_t> parameters = {status.status_flag_1, status.status_flag_2};
  if (status.status_flag_1 == 0) {
    parameters.push_back(static_cast<uint8_t>(blocks.size() / 16));
    parameters.insert(parameters.end(), blocks.begin(), blocks.end());
  }
  return answer_frame(felica_code::read_without_encryption, idm, parameters);
}

std::vector<uint8_t> write_answer_frame(const card_identifier& idm, const block_status& status) {
  const uint8_t parameters[] = {status.status_flag_1, status.status_flag_2};
  return answer_frame(felica_code::write_without_encryption, idm, parameters);
}
