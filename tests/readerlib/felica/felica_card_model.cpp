// The card model's answers, as a FeliCa card gives them.
#include "tests/readerlib/felica/felica_card_model.h"

#include <algorithm>

namespace {

void put_low_first(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

bool code_matches(uint16_t asked, uint16_t code) {
  return ((asked >> 8) == 0xFF || (asked >> 8) == (code >> 8)) &&
         ((asked & 0xFF) == 0xFF || (asked & 0xFF) == (code & 0xFF));
}

// Refusals: status flag 1 the element's position (0xFF: the whole
// request), status flag 2 why.
struct refusal {
  uint8_t flag_1;
  uint8_t flag_2;
};

}  // namespace

emulated_system* felica_card_model::system() {
  return system_ < card.systems.size() ? &card.systems[system_] : nullptr;
}

std::optional<std::vector<uint8_t>> felica_card_model::answer(std::span<const uint8_t> frame) {
  if (frame.size() < 2 || frame[0] != frame.size()) return std::nullopt;
  const uint8_t code = frame[1];
  std::span<const uint8_t> body = frame.subspan(2);
  if (code == 0x00) return polled(body);
  if (body.size() < 8 || !std::equal(card.idm.begin(), card.idm.end(), body.begin()))
    return std::nullopt;
  std::vector<uint8_t> answer = {0, static_cast<uint8_t>(code + 1)};
  answer.insert(answer.end(), card.idm.begin(), card.idm.end());
  std::span<const uint8_t> parameters = body.subspan(8);
  if (code == 0x0C && parameters.empty()) {
    answer.push_back(static_cast<uint8_t>(card.systems.size()));
    for (const emulated_system& s : card.systems) {
      answer.push_back(static_cast<uint8_t>(s.code >> 8));
      answer.push_back(static_cast<uint8_t>(s.code));
    }
  } else if (code == 0x0A && parameters.size() == 2) {
    // Areas first, then services; FFFF past the last.
    const size_t index = static_cast<size_t>(parameters[0] | parameters[1] << 8);
    emulated_system* s = system();
    const size_t areas = s ? s->areas.size() : 0;
    const size_t services = s ? s->services.size() : 0;
    if (index < areas) {
      put_low_first(answer, s->areas[index].code);
      put_low_first(answer, s->areas[index].end_service_code);
    } else if (index < areas + services) {
      put_low_first(answer, s->services[index - areas].code);
    } else {
      put_low_first(answer, 0xFFFF);
    }
  } else if (code == 0x06 || code == 0x08) {
    std::vector<uint8_t> rest = block_answer(code, parameters);
    if (rest.empty()) return std::nullopt;
    answer.insert(answer.end(), rest.begin(), rest.end());
  } else {
    return std::nullopt;
  }
  answer[0] = static_cast<uint8_t>(answer.size());
  return answer;
}

std::optional<std::vector<uint8_t>> felica_card_model::polled(std::span<const uint8_t> body) {
  if (body.size() != 4) return std::nullopt;
  const uint16_t asked = static_cast<uint16_t>(body[0] << 8 | body[1]);
  for (size_t i = 0; i < card.systems.size(); ++i) {
    if (!code_matches(asked, card.systems[i].code)) continue;
    system_ = i;
    std::vector<uint8_t> answer = {0, 0x01};
    answer.insert(answer.end(), card.idm.begin(), card.idm.end());
    answer.insert(answer.end(), card.pmm.begin(), card.pmm.end());
    if (body[2] == 0x01) {
      answer.push_back(static_cast<uint8_t>(card.systems[i].code >> 8));
      answer.push_back(static_cast<uint8_t>(card.systems[i].code));
    }
    answer[0] = static_cast<uint8_t>(answer.size());
    return answer;
  }
  return std::nullopt;
}

// The part of a read or write answer after the IDm; empty when the command
// is too short to be understood (the card stays silent).
std::vector<uint8_t> felica_card_model::block_answer(uint8_t code, std::span<const uint8_t> body) {
  const bool writing = code == 0x08;
  if (body.empty()) return {};
  const size_t service_count = body[0];
  if (body.size() < 2 + 2 * service_count) return {};
  std::vector<uint16_t> services;
  for (size_t i = 0; i < service_count; ++i)
    services.push_back(static_cast<uint16_t>(body[1 + 2 * i] | body[2 + 2 * i] << 8));
  const size_t block_count = body[1 + 2 * service_count];
  size_t at = 2 + 2 * service_count;

  std::vector<block_bytes*> blocks;
  std::optional<refusal> refused;
  if (service_count == 0 || service_count > 16) refused = refusal{0xFF, 0xA1};
  else if (block_count == 0 || block_count > 15) refused = refusal{0xFF, 0xA2};
  for (size_t i = 0; !refused && i < block_count; ++i) {
    const uint8_t position = static_cast<uint8_t>(i + 1);
    if (at + 2 > body.size()) return {};
    const bool short_form = (body[at] & 0x80) != 0;
    const size_t index = body[at] & 0x0F;
    size_t number = body[at + 1];
    if (!short_form) {
      if (at + 3 > body.size()) return {};
      number |= static_cast<size_t>(body[at + 2]) << 8;
    }
    at += short_form ? 2 : 3;
    emulated_service* service = index < services.size() && system()
                                    ? find_service(*system(), services[index])
                                    : nullptr;
    if (index >= services.size()) refused = refusal{position, 0xA8};
    else if (!service) refused = refusal{position, 0xA6};
    else if (writing ? (services[index] & 0x3F) != 0x09 : (services[index] & 0x01) == 0)
      refused = refusal{position, 0xA5};
    else if (number >= service->blocks.size()) refused = refusal{position, 0xA8};
    else blocks.push_back(&service->blocks[number]);
  }
  if (refused) return {refused->flag_1, refused->flag_2};
  if (writing) {
    if (body.size() != at + 16 * blocks.size()) return {};
    for (size_t i = 0; i < blocks.size(); ++i)
      std::copy_n(body.begin() + static_cast<long>(at + 16 * i), 16, blocks[i]->begin());
    return {0x00, 0x00};
  }
  if (body.size() != at) return {};
  std::vector<uint8_t> answer = {0x00, 0x00, static_cast<uint8_t>(blocks.size())};
  for (block_bytes* block : blocks) answer.insert(answer.end(), block->begin(), block->end());
  return answer;
}
