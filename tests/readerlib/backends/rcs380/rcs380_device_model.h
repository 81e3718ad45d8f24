// A model of the RC-S380 at its USB transfers, for the tests. It checks
// every transfer the backend makes (time-outs, frames, checksums, the order
// of commands) and answers either from a script of transfers, byte for
// byte, or as the chip would, with a FeliCa card model on it. Its clock is
// virtual: it moves only by the time-outs waited out and by late answers.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "readerlib/backends/rcs380/usb_transfer.h"
#include "tests/readerlib/felica/felica_card_model.h"

// What the device does wrong at one command of the chip.
enum class device_fault {
  none,
  no_ack,            // the answer comes with no ACK before it
  second_ack,        // a second ACK where the answer should be
  wrong_code,        // the answer carries another command's code
  bad_length_sum,    // the answer's LCS is wrong
  bad_data_sum,      // the answer's DCS is wrong
  error_frame,       // the chip's error frame instead of the answer
  no_answer,         // the ACK, then nothing
  late_answer,       // the answer just within the read's time-out
  failure_status,    // a status byte (InCommRF: a CRC error) reporting failure
  write_time_out,    // the command's write times out
  unplug_at_write,   // unplugged as the command is written
  unplug_after_ack,  // unplugged after sending the ACK
  split_answer,      // the answer in two transfers (harmless)
  ack_and_answer,    // the ACK and the answer in one transfer (harmless)
  flip_bit,          // one bit of the answer's frame flipped, the checksums left
};

// `fault` at the `occurrence`-th command `code` (1 for the first) written
// since the device model was made; flip_bit flips bit `bit` of the frame.
struct fault_at {
  uint8_t code;
  int occurrence;
  device_fault fault;
  size_t bit = 0;
};

// Transfers of a script: "> DATA" the backend writes the frame carrying
// DATA, "> ACK" it writes an ACK; "< DATA" / "< ACK" the device gives it,
// "< raw BYTES" gives exactly those bytes, "< nothing" times out.
using transfer_script = std::vector<std::string>;

class rcs380_device_model {
 public:
  // The device as it stands; tests change these between openings.
  bool plugged = true;
  bool busy = false;  // another program holds it
  std::optional<felica_card_model> card;
  bool card_at_212 = true;  // the speeds at which the card answers
  bool card_at_424 = true;
  std::vector<fault_at> faults;
  // When set, every transfer must follow it, and there is nothing past it.
  std::optional<std::deque<std::string>> script;

  // What the backend did.
  bool claimed = false;
  bool rf_on = false;
  std::vector<std::string> violations;  // transfers that broke the protocol
  std::vector<std::string> commands;    // "ACK" or a command's DATA in hex, in order
  int64_t clock_ms = 0;

  // The device opened and claimed; nullptr when unplugged, busy or
  // claimed already. Destroying the result releases it.
  std::unique_ptr<usb_transfer> open();

  // For the transfers (model_transfer).
  usb_result write(std::span<const uint8_t> bytes, int timeout_ms);
  usb_result read(std::vector<uint8_t>& bytes, size_t room, int timeout_ms);

 private:
  struct chunk {
    std::vector<uint8_t> bytes;
    int delay_ms = 0;      // how long it takes to come
    bool unplug = false;  // the device goes instead
  };
  bool check_time_out(int timeout_ms);
  usb_result scripted_write(std::span<const uint8_t> bytes);
  usb_result scripted_read(std::vector<uint8_t>& bytes, int timeout_ms);
  std::optional<std::vector<uint8_t>> chip_answer(uint8_t code, std::span<const uint8_t> parameters);
  std::optional<fault_at> fault_for(uint8_t code);

  std::deque<chunk> output_;
  bool command_type_set_ = false;
  std::optional<uint8_t> speed_;  // InSetRF's second byte: 1 for 212, 2 for 424
  bool protocol_set_ = false;
  std::vector<int> occurrences_ = std::vector<int>(256, 0);
};

// Bytes written as hex pairs separated by blanks (rcs380_hex's form).
std::vector<uint8_t> hex_bytes(const std::string& text);
// The long-form frame carrying `data`, built here apart from the backend's.
std::vector<uint8_t> model_frame(const std::vector<uint8_t>& data);
