// backends/pcsc/: a FeliCa card through a PC/SC reader. This header is what
// its exchanges look like: the ATR that names it, the APDUs sent, what their
// answers mean, and which reader to use. Plain values only;
// pcsc_backend.cpp does the talking. The FeliCa frames inside a transparent
// session, and the card's refusal rules, are felica/'s.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "readerlib/felica/felica.h"

using apdu = std::vector<uint8_t>;

// True for the ATR a PC/SC reader makes for a contactless FeliCa card:
// 3B 8F 80 01 80 4F 0C A0 00 00 03 06, standard 11, card name 00 3B, four
// more bytes, and a check byte that is the XOR of all bytes but the first.
bool is_felica_atr(const uint8_t* atr, size_t length);

// GET DATA for the card's identifier (the IDm of a FeliCa card).
apdu get_data_command();
// The IDm in a GET DATA answer: exactly 8 bytes then 90 00; else nullopt.
std::optional<card_identifier> idm_of_get_data(const apdu& answer);

// SELECT FILE of one service, READ BINARY and UPDATE BINARY of one block.
apdu select_service_command(uint16_t service_code);
apdu read_binary_command(uint16_t block);
apdu update_binary_command(uint16_t block, const uint8_t* data);

// The status word closing an answer; nullopt when it is shorter than two bytes.
std::optional<uint16_t> status_word_of(const apdu& answer);

// The FeliCa status flags for a status word refusing the command at block
// list position `position` (1 = the first): status_flag_1 is the position,
// status_flag_2 the FeliCa reason (table in readerlib/README.md). 90 00 gives
// {0, 0}.
block_status status_flags_of(uint16_t status_word, uint8_t position);

// The transparent session: start, end, and one FeliCa frame sent to the card
// (`frame` starts with its length byte) with the card's answer to wait for.
apdu start_session_command();
apdu end_session_command();
apdu transparent_exchange_command(const std::vector<uint8_t>& frame);

// True when a session command's answer says it was done: 90 00 after data
// objects among which a generic status C0 03 00 90 00.
bool session_accepted(const apdu& answer);
// The card's FeliCa frame (with its length byte) inside an accepted
// transparent exchange answer; nullopt when there is none or it is malformed.
std::optional<std::vector<uint8_t>> card_frame_of(const apdu& answer);
// True when a transparent exchange answer says the card did not answer in
// time (generic status C0 03 xx 64 xx): it has no such system, or left.
bool card_gave_no_answer(const apdu& answer);

// The reader to use among `names` (pcscd's order), given which hold a card:
// with `wanted` (a part of a name) set, the first whose name contains it;
// else the first that holds a card, else the first. nullopt when none fits.
std::optional<size_t> chosen_reader(const std::vector<std::string>& names,
                                    const std::vector<bool>& holds_card,
                                    const std::optional<std::string>& wanted);
