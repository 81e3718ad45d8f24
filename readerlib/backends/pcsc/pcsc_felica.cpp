// FeliCa through a PC/SC reader, in plain values.
#include "readerlib/backends/pcsc/pcsc_felica.h"

#include <algorithm>
#include <iterator>
#include <cstring>

namespace {

constexpr uint8_t atr_prefix[] = {0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C,
                                  0xA0, 0x00, 0x00, 0x03, 0x06};
constexpr uint8_t felica_standard = 0x11;
constexpr uint8_t felica_card_name[] = {0x00, 0x3B};
constexpr size_t felica_atr_length = 20;

// Session data objects.
constexpr uint8_t start_transparent_session = 0x81;
constexpr uint8_t end_transparent_session = 0x82;
constexpr uint8_t transceive = 0x95;
constexpr uint8_t card_response = 0x97;
constexpr uint8_t generic_status = 0xC0;
// How long the reader waits for the card's answer, in microseconds.
constexpr uint32_t card_answer_timer_us = 100000;

struct data_object {
  uint16_t tag;
  std::vector<uint8_t> value;
};

// The BER-TLV data objects of `bytes`; nullopt when they do not parse.
std::optional<std::vector<data_object>> data_objects_of(const uint8_t* bytes, size_t length) {
  std::vector<data_object> objects;
  size_t at = 0;
  while (at < length) {
    uint16_t tag = bytes[at++];
    if ((tag & 0x1F) == 0x1F) {
      if (at >= length) return std::nullopt;
      tag = static_cast<uint16_t>(tag << 8 | bytes[at++]);
    }
    if (at >= length) return std::nullopt;
    size_t size = bytes[at++];
    if (size == 0x81 || size == 0x82) {
      const size_t count = size - 0x80;
      if (at + count > length) return std::nullopt;
      size = 0;
      for (size_t i = 0; i < count; ++i) size = size << 8 | bytes[at++];
    } else if (size > 0x80) {
      return std::nullopt;
    }
    if (at + size > length) return std::nullopt;
    objects.push_back({tag, std::vector<uint8_t>(bytes + at, bytes + at + size)});
    at += size;
  }
  return objects;
}

// The generic status (failed object, SW1, SW2) and the data objects of a
// session answer ending in 90 00; nullopt when it is not one.
struct session_answer {
  std::vector<uint8_t> status;
  std::vector<data_object> objects;
};
std::optional<session_answer> session_answer_of(const apdu& answer) {
  if (status_word_of(answer) != 0x9000) return std::nullopt;
  auto objects = data_objects_of(answer.data(), answer.size() - 2);
  if (!objects) return std::nullopt;
  for (const data_object& object : *objects)
    if (object.tag == generic_status && object.value.size() == 3)
      return session_answer{object.value, std::move(*objects)};
  return std::nullopt;
}

// The data objects of a session answer that the reader says was done.
std::optional<std::vector<data_object>> accepted_objects(const apdu& answer) {
  std::optional<session_answer> parsed = session_answer_of(answer);
  const std::vector<uint8_t> done = {0x00, 0x90, 0x00};
  if (!parsed || parsed->status != done) return std::nullopt;
  return std::move(parsed->objects);
}

apdu session_command(uint8_t instruction_p2, std::vector<uint8_t> objects) {
  apdu command(objects.size() + 6);
  const uint8_t header[] = {0xFF, 0xC2, 0x00, instruction_p2, static_cast<uint8_t>(objects.size())};
  std::copy(std::begin(header), std::end(header), command.begin());
  std::copy(objects.begin(), objects.end(), command.begin() + 5);
  command.back() = 0x00;
  return command;
}

}  // namespace

bool is_felica_atr(const uint8_t* atr, size_t length) {
  if (atr == nullptr || length != felica_atr_length) return false;
  if (std::memcmp(atr, atr_prefix, sizeof atr_prefix) != 0) return false;
  if (atr[12] != felica_standard || atr[13] != felica_card_name[0] || atr[14] != felica_card_name[1])
    return false;
  uint8_t check = 0;
  for (size_t i = 1; i < length; ++i) check ^= atr[i];
  return check == 0;
}

apdu get_data_command() { return {0xFF, 0xCA, 0x00, 0x00, 0x00}; }

std::optional<card_identifier> idm_of_get_data(const apdu& answer) {
  if (answer.size() != 8 + 2 || status_word_of(answer) != 0x9000) return std::nullopt;
  card_identifier idm;
  std::copy_n(answer.begin(), 8, idm.begin());
  return idm;
}

apdu select_service_command(uint16_t service_code) {
  return {0xFF, 0xA4, 0x00, 0x01, 0x02, static_cast<uint8_t>(service_code & 0xFF),
          static_cast<uint8_t>(service_code >> 8)};
}

apdu read_binary_command(uint16_t block) {
  return {0xFF, 0xB0, static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block), 16};
}

apdu update_binary_command(uint16_t block, const uint8_t* data) {
  // Sized at once: GCC 12 takes an insert after the header for an overrun.
  apdu command(5 + 16);
  const uint8_t header[] = {0xFF, 0xD6, static_cast<uint8_t>(block >> 8),
                            static_cast<uint8_t>(block), 16};
  std::copy(std::begin(header), std::end(header), command.begin());
  std::copy(data, data + 16, command.begin() + 5);
  return command;
}

std::optional<uint16_t> status_word_of(const apdu& answer) {
  if (answer.size() < 2) return std::nullopt;
  return static_cast<uint16_t>(answer[answer.size() - 2] << 8 | answer[answer.size() - 1]);
}

block_status status_flags_of(uint16_t status_word, uint8_t position) {
  struct reason {
    uint16_t status_word;
    uint8_t status_flag_2;
  };
  // The one table from status words to FeliCa reasons (readerlib/README.md).
  static constexpr reason reasons[] = {
      {0x6282, 0xA8},  // end of the data reached: no such block
      {0x6581, 0x70},  // memory failure
      {0x6981, 0xA5},  // command incompatible with the service
      {0x6982, 0xA5},  // security status not satisfied: needs a key
      {0x6986, 0xA5},  // command not allowed: read-only
      {0x6A82, 0xA6},  // file not found: no such service
      {0x6B00, 0xA8},  // wrong parameters: no such block
  };
  if (status_word == 0x9000) return {0, 0};
  for (const reason& r : reasons)
    if (r.status_word == status_word) return {position, r.status_flag_2};
  return {position, 0xFF};  // a refusal with no FeliCa counterpart
}

apdu start_session_command() { return session_command(0x00, {start_transparent_session, 0x00}); }
apdu end_session_command() { return session_command(0x00, {end_transparent_session, 0x00}); }

apdu transparent_exchange_command(const std::vector<uint8_t>& frame) {
  std::vector<uint8_t> objects = {0x5F, 0x46, 0x04};
  for (int shift = 0; shift < 32; shift += 8)
    objects.push_back(static_cast<uint8_t>(card_answer_timer_us >> shift));
  objects.push_back(transceive);
  objects.push_back(static_cast<uint8_t>(frame.size()));
  objects.insert(objects.end(), frame.begin(), frame.end());
  return session_command(0x01, std::move(objects));
}

bool session_accepted(const apdu& answer) { return accepted_objects(answer).has_value(); }

std::optional<std::vector<uint8_t>> card_frame_of(const apdu& answer) {
  auto objects = accepted_objects(answer);
  if (!objects) return std::nullopt;
  for (const data_object& object : *objects) {
    if (object.tag != card_response) continue;
    if (object.value.empty() || object.value[0] != object.value.size()) return std::nullopt;
    return object.value;
  }
  return std::nullopt;
}

bool card_gave_no_answer(const apdu& answer) {
  std::optional<session_answer> parsed = session_answer_of(answer);
  return parsed && parsed->status[1] == 0x64;
}

std::optional<size_t> chosen_reader(const std::vector<std::string>& names,
                                    const std::vector<bool>& holds_card,
                                    const std::optional<std::string>& wanted) {
  if (wanted) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].find(*wanted) != std::string::npos) return i;
    return std::nullopt;
  }
  for (size_t i = 0; i < names.size() && i < holds_card.size(); ++i)
    if (holds_card[i]) return i;
  if (names.empty()) return std::nullopt;
  return 0;
}
