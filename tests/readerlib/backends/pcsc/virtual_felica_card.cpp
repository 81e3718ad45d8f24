#include "tests/readerlib/backends/pcsc/virtual_felica_card.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "readerlib/felica/card_command.h"
#include "readerlib/felica/system_code.h"

const bytes felica_card_atr = {0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00,
                               0x03, 0x06, 0x11, 0x00, 0x3B, 0x00, 0x00, 0x00, 0x00, 0x42};
const bytes iso15693_tag_atr = {0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00,
                                0x03, 0x06, 0x0B, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x77};

namespace {

const bytes done = {0x90, 0x00};

bytes with_status(bytes data, uint16_t status_word) {
  data.push_back(static_cast<uint8_t>(status_word >> 8));
  data.push_back(static_cast<uint8_t>(status_word & 0xFF));
  return data;
}

bool receive_all(int socket, uint8_t* into, size_t length) {
  while (length > 0) {
    ssize_t got = recv(socket, into, length, 0);
    if (got <= 0) return false;
    into += got;
    length -= static_cast<size_t>(got);
  }
  int on = 1;  // acknowledge at once: vpcd waits for each answer
  setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
  return true;
}

bool send_message(int socket, const bytes& message) {
  bytes framed = {static_cast<uint8_t>(message.size() >> 8), static_cast<uint8_t>(message.size())};
  framed.insert(framed.end(), message.begin(), message.end());
  return send(socket, framed.data(), framed.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(framed.size());
}

// A session answer: the generic status, then `objects`, then 90 00.
bytes session_reply(uint8_t failed_object, uint16_t status_word, const bytes& objects = {}) {
  bytes reply = {0xC0, 0x03, failed_object, static_cast<uint8_t>(status_word >> 8),
                 static_cast<uint8_t>(status_word & 0xFF)};
  reply.insert(reply.end(), objects.begin(), objects.end());
  return with_status(reply, 0x9000);
}

}  // namespace

virtual_felica_card::virtual_felica_card(int port, virtual_card_setup setup)
    : setup_(std::move(setup)) {
  thread_ = std::thread([this, port] { run(port); });
}

virtual_felica_card::~virtual_felica_card() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    taken_off_ = true;
    if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
  }
  thread_.join();
}

std::vector<bytes> virtual_felica_card::commands() {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

std::array<uint8_t, 16> virtual_felica_card::block(uint16_t service, uint16_t number) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = blocks_.find({service, number});
  return found == blocks_.end() ? std::array<uint8_t, 16>{} : found->second;
}

void virtual_felica_card::set_block(uint16_t service, uint16_t number,
                                    const std::array<uint8_t, 16>& data) {
  std::lock_guard<std::mutex> lock(mutex_);
  blocks_[{service, number}] = data;
}

void virtual_felica_card::run(int port) {
  for (;;) {
    int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected =
        connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (taken_off_ || !connected) {
        close(connection);
        if (taken_off_) return;
      } else {
        socket_ = connection;
      }
    }
    if (!connected) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    int on = 1;
    setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    bool leaving = false;
    for (;;) {
      uint8_t size[2];
      if (!receive_all(connection, size, 2)) break;
      bytes message(static_cast<size_t>(size[0] << 8 | size[1]));
      if (!receive_all(connection, message.data(), message.size())) break;
      if (message.size() == 1) {
        if (message[0] == 0x04 && !send_message(connection, setup_.atr)) break;
        continue;
      }
      int number;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(message);
        number = static_cast<int>(commands_.size());
      }
      if (setup_.leaves_at_command != 0 && number >= setup_.leaves_at_command) {
        leaving = true;
        break;
      }
      if (setup_.silent_from_command != 0 && number >= setup_.silent_from_command) continue;
      if (!send_message(connection, answer(message))) break;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      socket_ = -1;
      close(connection);
      if (taken_off_) return;
    }
    if (leaving) {
      // Off the reader until the test takes it away for good.
      std::unique_lock<std::mutex> lock(mutex_);
      while (!taken_off_) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        lock.lock();
      }
      return;
    }
  }
}

bytes virtual_felica_card::answer(const bytes& command) {
  if (command.size() < 4 || command[0] != 0xFF) return with_status({}, 0x6E00);
  const uint8_t instruction = command[1];
  const uint16_t block_number = static_cast<uint16_t>(command[2] << 8 | command[3]);
  std::lock_guard<std::mutex> lock(mutex_);
  switch (instruction) {
    case 0xCA:  // GET DATA
      return with_status(bytes(setup_.idm.begin(), setup_.idm.end()), 0x9000);
    case 0xC2:
      return session_answer(command);
    case 0xA4: {  // SELECT FILE, service code low byte first
      if (command.size() < 7) return with_status({}, 0x6700);
      const uint16_t service = static_cast<uint16_t>(command[5] | command[6] << 8);
      if (std::find(setup_.services.begin(), setup_.services.end(), service) ==
          setup_.services.end())
        return with_status({}, 0x6A82);
      selected_ = service;
      has_selected_ = true;
      return done;
    }
    case 0xB0: {  // READ BINARY
      if (!has_selected_) return with_status({}, 0x6986);
      if (setup_.block_status_word != 0x9000) return with_status({}, setup_.block_status_word);
      auto stored = blocks_[{selected_, block_number}];
      bytes data(stored.begin(), stored.end());
      data.resize(setup_.read_length, 0xEE);
      return with_status(data, 0x9000);
    }
    case 0xD6: {  // UPDATE BINARY
      if (!has_selected_ || command.size() != 5 + 16) return with_status({}, 0x6700);
      if (setup_.block_status_word != 0x9000) return with_status({}, setup_.block_status_word);
      std::copy_n(command.begin() + 5, 16, blocks_[{selected_, block_number}].begin());
      return done;
    }
    default:
      return with_status({}, 0x6D00);
  }
}

bytes virtual_felica_card::session_answer(const bytes& command) {
  if (!setup_.takes_transparent_session) return with_status({}, 0x6A81);
  if (command[3] != 0x01) return session_reply(0, 0x9000);  // start or end session
  if (setup_.fails_transparent_exchange) return session_reply(1, 0x6A81);
  // Transparent exchange: find the transceive object (95) among the data objects.
  bytes frame;
  for (size_t at = 5; at + 1 < command.size() - 1;) {
    uint16_t tag = command[at++];
    if ((tag & 0x1F) == 0x1F) tag = static_cast<uint16_t>(tag << 8 | command[at++]);
    const size_t length = command[at++];
    if (tag == 0x95) frame.assign(command.begin() + static_cast<long>(at),
                                  command.begin() + static_cast<long>(at + length));
    at += length;
  }
  const bytes no_answer = session_reply(1, 0x6401);  // the card's time ran out
  if (frame.size() < 2 || frame[0] != frame.size()) return no_answer;
  bytes reply;
  if (std::optional<polling_request> polling = polling_request_of(frame)) {
    for (uint16_t code : setup_.system_codes) {
      if (!system_code_matches(polling->system_code, code)) continue;
      reply = polling_answer_frame(setup_.idm, setup_.pmm, code);
      break;
    }
  } else if (std::optional<addressed_command> command = addressed_command_of(frame);
             command && command->code == felica_code::request_system_code &&
             command->parameters.empty() && command->idm == setup_.idm) {
    reply = request_system_code_answer_frame(setup_.idm, setup_.system_codes);
  }
  if (reply.empty()) return no_answer;
  bytes objects = {0x92, 0x01, 0x00, 0x96, 0x02, 0x00, 0x00, 0x97, static_cast<uint8_t>(reply.size())};
  objects.insert(objects.end(), reply.begin(), reply.end());
  return session_reply(0, 0x9000, objects);
}
