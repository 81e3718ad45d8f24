// A PN532 on a pseudo-terminal, answering libnfc's pn532_uart driver as the
// chip does: host frames 00 00 FF LEN LCS D4 <command> <data> DCS 00, an ACK
// 00 00 FF 00 FF 00, then 00 00 FF LEN LCS D5 <command+1> <data> DCS 00.
// The card in its field is the emulated reader's card (the state file that
// PORTELIA_EMULATED_READER names, read afresh at every command), so a test
// puts a card on it or takes it off with save_emulated_reader.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "readerlib/core/backend.h"

// What goes wrong, on the test's command.
enum class pn532_fault {
  none,
  silent,                  // the chip answers nothing, not even an ACK
  acknowledges_only,       // the chip acknowledges commands and answers nothing
  cut_answers,             // the chip sends the first half of each answer frame
  card_silent,             // the card answers polls, never a command
  card_leaves_after_poll,  // the card is taken off right after answering a poll
};

// Rewrites the data of an answer (what follows D5 and the answer code)
// before it is framed: the test's malformed answers.
using pn532_answer_filter = std::function<void(uint8_t command, std::vector<uint8_t>& data)>;

class emulated_pn532 {
 public:
  // Opens a pseudo-terminal and answers on it until destroyed or unplugged.
  emulated_pn532();
  emulated_pn532(const emulated_pn532&) = delete;
  emulated_pn532& operator=(const emulated_pn532&) = delete;
  ~emulated_pn532();

  // libnfc's name for it: pn532_uart:/dev/pts/N.
  std::string connection_string() const { return "pn532_uart:" + terminal_; }

  void set_fault(pn532_fault fault);
  void set_answer_filter(pn532_answer_filter filter);
  // Closes the terminal, as when the reader is pulled out: its /dev/pts
  // entry goes away and an open device fails.
  void unplug();

  // The card answers polls at 424 kbit/s only, as some cards do.
  void answer_only_at_424() { only_at_424_ = true; }

 private:
  void serve();
  void take_frames();
  void handle_frame(uint8_t command, const std::vector<uint8_t>& data);
  void answer(uint8_t command, std::vector<uint8_t> data);
  void send(const std::vector<uint8_t>& bytes);
  // The answer to InListPassiveTarget; nullopt while the chip keeps trying.
  std::optional<std::vector<uint8_t>> list_passive_target(const std::vector<uint8_t>& data);
  // The card's answer frame to a FeliCa command frame; empty when it stays silent.
  std::vector<uint8_t> card_exchange(const std::vector<uint8_t>& frame);

  int master_ = -1;
  int stop_pipe_[2] = {-1, -1};
  std::string terminal_;
  std::mutex mutex_;  // guards fault_ and filter_
  pn532_fault fault_ = pn532_fault::none;
  pn532_answer_filter filter_;
  std::atomic<bool> only_at_424_{false};
  // Chip state, touched by the serving thread only.
  std::unique_ptr<reader_backend> card_;  // the emulated reader's card
  std::vector<uint8_t> input_;
  std::map<uint16_t, uint8_t> registers_;
  uint8_t passive_retries_ = 0xFF;
  bool target_selected_ = false;
  std::thread server_;
};

// Points libnfc (in this process and its children) at `chip` alone, with
// no scanning for other devices and no log on standard error.
void point_libnfc_at(const emulated_pn532& chip);
