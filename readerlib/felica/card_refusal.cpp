// A FeliCa card's refusals of block commands.
#include "readerlib/felica/card_refusal.h"

std::optional<block_status> list_size_refusal(const block_request& request, size_t service_limit) {
  if (request.service_codes.empty() || request.service_codes.size() > service_limit)
    return block_status{whole_request, bad_service_count};
  if (request.blocks.empty() || request.blocks.size() > block_list_limit)
    return block_status{whole_request, bad_block_count};
  return std::nullopt;
}

block_status card_refusal(const block_request& request, bool writing,
                          std::span<const card_service> services) {
  if (std::optional<block_status> refusal = list_size_refusal(request, service_list_limit))
    return *refusal;
  for (size_t i = 0; i < request.blocks.size(); ++i) {
    const uint8_t position = static_cast<uint8_t>(i + 1);
    const block_element& element = request.blocks[i];
    if (element.service_index >= request.service_codes.size()) return {position, bad_block_element};
    const uint16_t code = request.service_codes[element.service_index];
    const card_service* service = nullptr;
    for (const card_service& candidate : services)
      if (candidate.code == code) {
        service = &candidate;
        break;
      }
    if (service == nullptr) return {position, unknown_service};
    if (writing ? !writable_without_key(code) : !readable_without_key(code))
      return {position, access_refused};
    if (element.block >= service->block_count) return {position, bad_block_element};
  }
  return {0, 0};
}
