// A FeliCa card on vpcd's virtual reader, for tests: it connects to the
// reader's port on 127.0.0.1 (putting the card on the reader) and answers
// vpcd's messages until it is taken off (it disconnects). vpcd's protocol:
// each message is a 2-byte big-endian length then the data; one-byte
// messages 00 power off, 01 power on, 02 reset (no reply), 04 get ATR
// (reply: the ATR); longer ones are command APDUs, answered with the
// response APDU and its status word.
//
// The card answers GET DATA with its IDm, SELECT FILE / READ BINARY /
// UPDATE BINARY on its services, and, when it takes transparent sessions,
// FeliCa Polling and Request System Code inside one. Its faults are set in
// its setup.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using bytes = std::vector<uint8_t>;

// The ATR a PC/SC reader gives for a FeliCa card, and one of an ISO 15693 tag.
extern const bytes felica_card_atr;
extern const bytes iso15693_tag_atr;

struct virtual_card_setup {
  bytes atr = felica_card_atr;
  std::array<uint8_t, 8> idm{};
  std::array<uint8_t, 8> pmm{};
  std::vector<uint16_t> system_codes = {0x12FC, 0xFE00};
  bool takes_transparent_session = true;
  // Takes the session but fails every transparent exchange at the reader.
  bool fails_transparent_exchange = false;
  // The command APDU (1 = the first after connecting) at which the card
  // stops answering but stays, or leaves; 0 for never.
  int silent_from_command = 0;
  int leaves_at_command = 0;
  // READ BINARY and UPDATE BINARY answer this status word instead of doing
  // their work, when not 90 00; READ BINARY gives this many data bytes.
  uint16_t block_status_word = 0x9000;
  size_t read_length = 16;
  // Services the card has (low byte first in SELECT FILE), each 16 blocks.
  std::vector<uint16_t> services = {0x1009, 0x100B};
};

class virtual_felica_card {
 public:
  // Puts the card on the reader listening on 127.0.0.1:`port`; keeps trying
  // to connect until it is taken off.
  virtual_felica_card(int port, virtual_card_setup setup);
  // Takes it off.
  ~virtual_felica_card();
  virtual_felica_card(const virtual_felica_card&) = delete;
  virtual_felica_card& operator=(const virtual_felica_card&) = delete;

  // The command APDUs received so far.
  std::vector<bytes> commands();
  // Block `block` of `service` as the card holds it.
  std::array<uint8_t, 16> block(uint16_t service, uint16_t block);
  void set_block(uint16_t service, uint16_t block, const std::array<uint8_t, 16>& data);

 private:
  void run(int port);
  bytes answer(const bytes& command);
  bytes session_answer(const bytes& command);

  virtual_card_setup setup_;
  std::mutex mutex_;
  std::vector<bytes> commands_;
  std::map<std::pair<uint16_t, uint16_t>, std::array<uint8_t, 16>> blocks_;
  uint16_t selected_ = 0;
  bool has_selected_ = false;
  int socket_ = -1;
  bool taken_off_ = false;
  std::thread thread_;
};
