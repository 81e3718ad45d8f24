// The emulated PN532: frames on the pseudo-terminal, the chip's commands,
// and the FeliCa commands its card answers.
#include "tests/readerlib/backends/libnfc/emulated_pn532.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "readerlib/backends/emulated/emulated_backend.h"
#include "readerlib/backends/emulated/reader_file.h"
#include "readerlib/felica/card_command.h"
#include "readerlib/felica/system_code.h"

namespace {

const std::vector<uint8_t> ack_frame = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00};
const std::vector<uint8_t> syntax_error_frame = {0x00, 0x00, 0xFF, 0x01, 0xFF, 0x7F, 0x81, 0x00};

// The chip's commands.
constexpr uint8_t diagnose = 0x00;
constexpr uint8_t get_firmware_version = 0x02;
constexpr uint8_t read_register = 0x06;
constexpr uint8_t write_register = 0x08;
constexpr uint8_t set_parameters = 0x12;
constexpr uint8_t sam_configuration = 0x14;
constexpr uint8_t power_down = 0x16;
constexpr uint8_t rf_configuration = 0x32;
constexpr uint8_t in_data_exchange = 0x40;
constexpr uint8_t in_communicate_thru = 0x42;
constexpr uint8_t in_deselect = 0x44;
constexpr uint8_t in_list_passive_target = 0x4A;
constexpr uint8_t in_release = 0x52;

constexpr uint8_t status_ok = 0x00;
constexpr uint8_t status_timeout = 0x01;  // the card did not answer

}  // namespace

emulated_pn532::emulated_pn532() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
  terminal_ = ptsname(master_);
  if (pipe2(stop_pipe_, O_CLOEXEC) != 0) std::abort();
  server_ = std::thread([this] { serve(); });
}

emulated_pn532::~emulated_pn532() {
  unplug();
  close(stop_pipe_[0]);
  close(stop_pipe_[1]);
}

void emulated_pn532::unplug() {
  if (server_.joinable()) {
    const char stop = 1;
    if (write(stop_pipe_[1], &stop, 1) != 1) std::abort();
    server_.join();
  }
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void emulated_pn532::set_fault(pn532_fault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  fault_ = fault;
}

void emulated_pn532::set_answer_filter(pn532_answer_filter filter) {
  std::lock_guard<std::mutex> lock(mutex_);
  filter_ = std::move(filter);
}

void emulated_pn532::serve() {
  card_ = make_emulated_backend();
  while (true) {
    pollfd watched[2] = {{master_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) continue;
    if (watched[1].revents != 0) return;
    uint8_t bytes[512];
    const ssize_t got = (watched[0].revents & POLLIN) ? read(master_, bytes, sizeof bytes) : -1;
    if (got <= 0) {
      // No one has the terminal open: wait for the next opening.
      ::poll(&watched[1], 1, 1);
      continue;
    }
    input_.insert(input_.end(), bytes, bytes + got);
    take_frames();
  }
}

void emulated_pn532::take_frames() {
  while (true) {
    size_t start = 0;
    while (start + 1 < input_.size() && !(input_[start] == 0x00 && input_[start + 1] == 0xFF))
      ++start;
    input_.erase(input_.begin(), input_.begin() + static_cast<long>(start));
    if (input_.size() < 4) return;
    const uint8_t length = input_[2];
    const uint8_t length_check = input_[3];
    if (length == 0x00 && length_check == 0xFF) {  // the host's ACK aborts a waiting command
      input_.erase(input_.begin(), input_.begin() + 4);
      continue;
    }
    if (static_cast<uint8_t>(length + length_check) != 0 || length < 2) {
      input_.erase(input_.begin(), input_.begin() + 2);  // not a frame of ours
      continue;
    }
    if (input_.size() < 4u + length + 1) return;
    std::vector<uint8_t> data(input_.begin() + 4, input_.begin() + 4 + length);
    uint8_t sum = input_[4 + length];
    input_.erase(input_.begin(), input_.begin() + 4 + length + 1);
    for (uint8_t byte : data) sum = static_cast<uint8_t>(sum + byte);
    if (sum != 0 || data[0] != 0xD4) continue;
    handle_frame(data[1], std::vector<uint8_t>(data.begin() + 2, data.end()));
  }
}

void emulated_pn532::handle_frame(uint8_t command, const std::vector<uint8_t>& data) {
  pn532_fault fault;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fault = fault_;
  }
  if (fault == pn532_fault::silent) return;
  send(ack_frame);
  if (fault == pn532_fault::acknowledges_only) return;
  switch (command) {
    case diagnose:
      return answer(command, data);
    case get_firmware_version:
      return answer(command, {0x32, 0x01, 0x06, 0x07});
    case read_register: {
      std::vector<uint8_t> values;
      for (size_t i = 0; i + 1 < data.size(); i += 2)
        values.push_back(registers_[static_cast<uint16_t>(data[i] << 8 | data[i + 1])]);
      return answer(command, values);
    }
    case write_register:
      for (size_t i = 0; i + 2 < data.size(); i += 3)
        registers_[static_cast<uint16_t>(data[i] << 8 | data[i + 1])] = data[i + 2];
      return answer(command, {});
    case set_parameters:
    case sam_configuration:
      return answer(command, {});
    case rf_configuration:
      // Item 5: retries of ATR, PSL and passive activation (0xFF: for ever).
      if (data.size() >= 4 && data[0] == 0x05) passive_retries_ = data[3];
      return answer(command, {});
    case power_down:
      return answer(command, {status_ok});
    case in_release:
    case in_deselect:
      target_selected_ = false;
      return answer(command, {status_ok});
    case in_list_passive_target: {
      std::optional<std::vector<uint8_t>> found = list_passive_target(data);
      if (found) answer(command, *found);
      return;
    }
    case in_data_exchange:
    case in_communicate_thru: {
      const size_t skip = command == in_data_exchange ? 1 : 0;  // the target number
      std::vector<uint8_t> reply;
      if (target_selected_ && data.size() >= skip && fault != pn532_fault::card_silent)
        reply = card_exchange(std::vector<uint8_t>(data.begin() + static_cast<long>(skip), data.end()));
      if (reply.empty()) return answer(command, {status_timeout});
      reply.insert(reply.begin(), status_ok);
      return answer(command, reply);
    }
    default:
      send(syntax_error_frame);
  }
}

std::optional<std::vector<uint8_t>> emulated_pn532::list_passive_target(
    const std::vector<uint8_t>& data) {
  target_selected_ = false;
  // FeliCa at 212 (1) or 424 (2) kbit/s with a poll request 00 SCh SCl RC TSN.
  const bool rate_answered = data.size() == 7 && (data[1] == 0x02 || (data[1] == 0x01 && !only_at_424_));
  if (!rate_answered || data[2] != 0x00) return std::vector<uint8_t>{0x00};
  const uint16_t asked = static_cast<uint16_t>(data[3] << 8 | data[4]);
  const uint8_t request_code = data[5];
  card_->open_reader();
  std::optional<polled_card> card = card_->poll(asked, data[6]);
  std::optional<std::vector<uint16_t>> codes;
  if (card) codes = card_->request_system_codes(card->idm);
  std::optional<uint16_t> system;
  if (codes)
    for (uint16_t code : *codes)
      if (!system && system_code_matches(asked, code)) system = code;
  if (!card || !system) {
    // With endless retries the chip waits for a card until the host aborts.
    if (passive_retries_ == 0xFF) return std::nullopt;
    return std::vector<uint8_t>{0x00};
  }
  // One target, number 1, and the card's Polling answer.
  std::vector<uint8_t> found = {0x01, 0x01};
  const std::vector<uint8_t> answer = polling_answer_frame(
      card->idm, card->pmm, request_code == 0x01 ? system : std::nullopt);
  found.insert(found.end(), answer.begin(), answer.end());
  target_selected_ = true;
  pn532_fault fault;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fault = fault_;
  }
  if (fault == pn532_fault::card_leaves_after_poll)
    save_emulated_reader(emulated_reader_path(), emulated_reader{}, nullptr);
  return found;
}

std::vector<uint8_t> emulated_pn532::card_exchange(const std::vector<uint8_t>& frame) {
  std::optional<addressed_command> command = addressed_command_of(frame);
  if (!command) return {};
  const card_identifier& idm = command->idm;
  card_->open_reader();
  if (command->code == felica_code::request_system_code && command->parameters.empty()) {
    std::optional<std::vector<uint16_t>> codes = card_->request_system_codes(idm);
    if (!codes) return {};
    return request_system_code_answer_frame(idm, *codes);
  }
  if (std::optional<uint16_t> index = search_index_of(*command)) {
    std::optional<card_directory> directory = card_->search_services(idm);
    if (!directory) return {};
    return search_service_code_answer_frame(idm, search_entry_at(*directory, *index));
  }
  if (std::optional<block_command> block = block_command_of(*command)) {
    std::vector<uint8_t> read(16 * block->request.blocks.size());
    std::optional<block_status> status = block->writing
                                             ? card_->write_blocks(block->request, block->data.data())
                                             : card_->read_blocks(block->request, read.data());
    if (!status) return {};
    if (block->writing) return write_answer_frame(idm, *status);
    return read_answer_frame(idm, *status, read);
  }
  return {};
}

void emulated_pn532::answer(uint8_t command, std::vector<uint8_t> data) {
  pn532_fault fault;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (filter_) filter_(command, data);
    fault = fault_;
  }
  std::vector<uint8_t> body = {0xD5, static_cast<uint8_t>(command + 1)};
  body.insert(body.end(), data.begin(), data.end());
  const uint8_t length = static_cast<uint8_t>(body.size());
  std::vector<uint8_t> frame = {0x00, 0x00, 0xFF, length, static_cast<uint8_t>(0x100 - length)};
  uint8_t sum = 0;
  for (uint8_t byte : body) sum = static_cast<uint8_t>(sum + byte);
  frame.insert(frame.end(), body.begin(), body.end());
  frame.push_back(static_cast<uint8_t>(0x100 - sum));
  frame.push_back(0x00);
  if (fault == pn532_fault::cut_answers) frame.resize(frame.size() / 2);
  send(frame);
}

void emulated_pn532::send(const std::vector<uint8_t>& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t wrote = write(master_, bytes.data() + sent, bytes.size() - sent);
    if (wrote <= 0) return;  // no one listens
    sent += static_cast<size_t>(wrote);
  }
}

void point_libnfc_at(const emulated_pn532& chip) {
  setenv("LIBNFC_DEFAULT_DEVICE", chip.connection_string().c_str(), 1);
  setenv("LIBNFC_AUTO_SCAN", "false", 1);
  setenv("LIBNFC_INTRUSIVE_SCAN", "false", 1);
  setenv("LIBNFC_LOG_LEVEL", "0", 1);
  unsetenv("LIBNFC_DEVICE");
  unsetenv("PORTELIA_NFC_DEVICE");
}
