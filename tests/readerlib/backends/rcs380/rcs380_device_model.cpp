// The RC-S380 model's checks and answers.
#include "tests/readerlib/backends/rcs380/rcs380_device_model.h"

#include <cstdio>

#include "readerlib/backends/rcs380/rcs380_debug.h"

namespace {

const std::vector<uint8_t> ack = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00};
const std::vector<uint8_t> error_frame = {0x00, 0x00, 0xFF, 0x01, 0xFF, 0x7F, 0x81, 0x00};
constexpr int longest_time_out_ms = 1000;

uint8_t sum_of(std::span<const uint8_t> bytes) {
  unsigned sum = 0;
  for (uint8_t b : bytes) sum += b;
  return static_cast<uint8_t>(sum);
}

// One transfer of the device; it forwards to the model it was opened from.
class model_transfer final : public usb_transfer {
 public:
  explicit model_transfer(rcs380_device_model& device) : device_(device) {}
  ~model_transfer() override { device_.claimed = false; }
  usb_result bulk_write(std::span<const uint8_t> bytes, int timeout_ms) override {
    return device_.write(bytes, timeout_ms);
  }
  usb_result bulk_read(std::vector<uint8_t>& bytes, size_t room, int timeout_ms) override {
    return device_.read(bytes, room, timeout_ms);
  }
  int64_t now_ms() override { return device_.clock_ms; }

 private:
  rcs380_device_model& device_;
};

}  // namespace

std::vector<uint8_t> hex_bytes(const std::string& text) {
  std::vector<uint8_t> bytes;
  unsigned value = 0;
  int offset = 0;
  const char* at = text.c_str();
  while (std::sscanf(at, "%2x%n", &value, &offset) == 1) {
    bytes.push_back(static_cast<uint8_t>(value));
    at += offset;
  }
  return bytes;
}

std::vector<uint8_t> model_frame(const std::vector<uint8_t>& data) {
  const uint8_t low = static_cast<uint8_t>(data.size()), high = static_cast<uint8_t>(data.size() >> 8);
  std::vector<uint8_t> frame = {0x00, 0x00, 0xFF, 0xFF, 0xFF, low, high,
                                static_cast<uint8_t>(-(low + high))};
  for (uint8_t b : data) frame.push_back(b);
  frame.push_back(static_cast<uint8_t>(-sum_of(data)));
  frame.push_back(0x00);
  return frame;
}

std::unique_ptr<usb_transfer> rcs380_device_model::open() {
  if (!plugged || busy || claimed) return nullptr;
  claimed = true;
  return std::make_unique<model_transfer>(*this);
}

bool rcs380_device_model::check_time_out(int timeout_ms) {
  if (timeout_ms >= 1 && timeout_ms <= longest_time_out_ms) return true;
  violations.push_back("a transfer with the time-out " + std::to_string(timeout_ms) + " ms");
  return false;
}

std::optional<fault_at> rcs380_device_model::fault_for(uint8_t code) {
  const int occurrence = ++occurrences_[code];
  for (const fault_at& f : faults)
    if (f.code == code && f.occurrence == occurrence) return f;
  return std::nullopt;
}

usb_result rcs380_device_model::write(std::span<const uint8_t> bytes, int timeout_ms) {
  check_time_out(timeout_ms);
  if (!plugged) return usb_result::gone;
  if (script) return scripted_write(bytes);

  if (std::vector<uint8_t>(bytes.begin(), bytes.end()) == ack) {
    commands.push_back("ACK");
    output_.clear();
    return usb_result::done;
  }
  // The long form: preamble, FF FF, LEN(2), LCS, DATA, DCS, 00.
  const size_t length = bytes.size() >= 8 ? static_cast<size_t>(bytes[5] | bytes[6] << 8) : 0;
  if (bytes.size() < 10 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 0xFF || bytes[3] != 0xFF ||
      bytes[4] != 0xFF || bytes.size() != length + 10 || length > 290 ||
      sum_of(bytes.subspan(5, 3)) != 0 || sum_of(bytes.subspan(8, length + 1)) != 0 ||
      bytes.back() != 0x00) {
    violations.push_back("not a frame: " + rcs380_hex(bytes));
    return usb_result::done;
  }
  std::span<const uint8_t> data = bytes.subspan(8, length);
  if (data.size() < 2 || data[0] != 0xD6) {
    violations.push_back("not a command: " + rcs380_hex(data));
    return usb_result::done;
  }
  commands.push_back(rcs380_hex(data.subspan(1)));
  if (!output_.empty()) violations.push_back("a command before the last answer was read");
  output_.clear();

  const uint8_t code = data[1];
  const std::optional<fault_at> injected = fault_for(code);
  const device_fault fault = injected ? injected->fault : device_fault::none;
  if (fault == device_fault::write_time_out) {
    clock_ms += timeout_ms;
    return usb_result::timed_out;
  }
  if (fault == device_fault::unplug_at_write) {
    plugged = false;
    return usb_result::gone;
  }
  std::optional<std::vector<uint8_t>> results = chip_answer(code, data.subspan(2));
  if (!results) {
    output_.push_back({ack});
    output_.push_back({error_frame});
    return usb_result::done;
  }
  if (fault == device_fault::failure_status && !results->empty())
    (*results)[0] = code == 0x04 ? 0x04 : 0x01;
  std::vector<uint8_t> answer_data = {0xD7, static_cast<uint8_t>(code + 1)};
  if (fault == device_fault::wrong_code) answer_data[1] = static_cast<uint8_t>(code + 3);
  answer_data.insert(answer_data.end(), results->begin(), results->end());
  std::vector<uint8_t> answer = model_frame(answer_data);
  if (fault == device_fault::bad_length_sum) answer[7] ^= 0x01;
  if (fault == device_fault::bad_data_sum) answer[answer.size() - 2] ^= 0x01;
  if (fault == device_fault::error_frame) answer = error_frame;
  if (fault == device_fault::flip_bit && injected->bit / 8 < answer.size())
    answer[injected->bit / 8] ^= static_cast<uint8_t>(1 << injected->bit % 8);

  if (fault != device_fault::no_ack) output_.push_back({ack});
  if (fault == device_fault::unplug_after_ack) {
    output_.push_back({{}, 0, true});
  } else if (fault == device_fault::second_ack) {
    output_.push_back({ack});
  } else if (fault == device_fault::no_answer) {
  } else if (fault == device_fault::late_answer) {
    output_.push_back({answer, -1});
  } else if (fault == device_fault::split_answer) {
    output_.push_back({std::vector<uint8_t>(answer.begin(), answer.begin() + 4)});
    output_.push_back({std::vector<uint8_t>(answer.begin() + 4, answer.end())});
  } else if (fault == device_fault::ack_and_answer) {
    output_.back().bytes.insert(output_.back().bytes.end(), answer.begin(), answer.end());
  } else {
    output_.push_back({answer});
  }
  return usb_result::done;
}

usb_result rcs380_device_model::read(std::vector<uint8_t>& bytes, size_t room, int timeout_ms) {
  check_time_out(timeout_ms);
  if (room < 300) violations.push_back("a read with room for less than a frame");
  if (!plugged) return usb_result::gone;
  if (script) return scripted_read(bytes, timeout_ms);
  if (output_.empty()) {
    clock_ms += timeout_ms;
    return usb_result::timed_out;
  }
  chunk next = output_.front();
  output_.pop_front();
  if (next.unplug) {
    plugged = false;
    output_.clear();
    return usb_result::gone;
  }
  // A late chunk comes 1 ms before the time-out.
  clock_ms += next.delay_ms < 0 ? timeout_ms - 1 : next.delay_ms;
  bytes = next.bytes;
  return usb_result::done;
}

usb_result rcs380_device_model::scripted_write(std::span<const uint8_t> bytes) {
  const std::vector<uint8_t> written(bytes.begin(), bytes.end());
  if (script->empty()) {
    violations.push_back("wrote " + rcs380_hex(written) + " past the end of the script");
    return usb_result::done;
  }
  const std::string line = script->front();
  script->pop_front();
  std::vector<uint8_t> expected;
  if (line == "> ACK") expected = ack;
  else if (line.rfind("> ", 0) == 0) expected = model_frame(hex_bytes(line.substr(2)));
  commands.push_back(rcs380_hex(written));
  if (expected.empty() || written != expected)
    violations.push_back("wrote " + rcs380_hex(written) + " where the script has \"" + line + "\"");
  return usb_result::done;
}

usb_result rcs380_device_model::scripted_read(std::vector<uint8_t>& bytes, int timeout_ms) {
  if (script->empty()) {
    clock_ms += timeout_ms;
    return usb_result::timed_out;
  }
  const std::string line = script->front();
  if (line.rfind("< ", 0) != 0) {
    violations.push_back("read where the script has \"" + line + "\"");
    clock_ms += timeout_ms;
    return usb_result::timed_out;
  }
  script->pop_front();
  if (line == "< nothing") {
    clock_ms += timeout_ms;
    return usb_result::timed_out;
  }
  if (line == "< ACK") bytes = ack;
  else if (line.rfind("< raw ", 0) == 0) bytes = hex_bytes(line.substr(6));
  else bytes = model_frame(hex_bytes(line.substr(2)));
  return usb_result::done;
}

std::optional<std::vector<uint8_t>> rcs380_device_model::chip_answer(
    uint8_t code, std::span<const uint8_t> parameters) {
  auto refuse = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
    violations.push_back("command " + rcs380_hex(std::span<const uint8_t>(&code, 1)) + ": " + why);
    return std::nullopt;
  };
  if (code != 0x2A && !command_type_set_) return refuse("before SetCommandType");
  switch (code) {
    case 0x2A:
      if (parameters.size() != 1 || parameters[0] != 0x01) return refuse("not command type 1");
      command_type_set_ = true;
      return std::vector<uint8_t>{0x00};
    case 0x20:
      if (!parameters.empty()) return refuse("parameters");
      return std::vector<uint8_t>{0x11, 0x01};
    case 0x22:
      if (!parameters.empty()) return refuse("parameters");
      return std::vector<uint8_t>{0x00, 0x01};
    case 0x06:
      if (parameters.size() != 1 || parameters[0] > 1) return refuse("not off or on");
      rf_on = parameters[0] == 1;
      return std::vector<uint8_t>{0x00};
    case 0x00: {
      const std::vector<uint8_t> settings(parameters.begin(), parameters.end());
      if (settings == std::vector<uint8_t>{0x01, 0x01, 0x0F, 0x01}) speed_ = 1;
      else if (settings == std::vector<uint8_t>{0x01, 0x02, 0x0F, 0x02}) speed_ = 2;
      else return refuse("not a FeliCa RF setting");
      rf_on = true;
      protocol_set_ = false;
      return std::vector<uint8_t>{0x00};
    }
    case 0x02:
      if (parameters.empty() || parameters.size() % 2 != 0) return refuse("not pairs");
      if (!speed_) return refuse("before InSetRF");
      protocol_set_ = true;
      return std::vector<uint8_t>{0x00};
    case 0x04: {
      if (!speed_ || !protocol_set_) return refuse("before InSetRF and InSetProtocol");
      if (parameters.size() < 4 || parameters[2] != parameters.size() - 2)
        return refuse("a card frame not of its stated length");
      const int wait = parameters[0] | parameters[1] << 8;
      if (wait == 0) return refuse("no time for the card");
      const bool reachable = card && (*speed_ == 1 ? card_at_212 : card_at_424);
      std::optional<std::vector<uint8_t>> answer =
          reachable ? card->answer(parameters.subspan(2)) : std::nullopt;
      if (!answer) return std::vector<uint8_t>{0x80, 0x00, 0x00, 0x00};
      std::vector<uint8_t> results = {0x00, 0x00, 0x00, 0x00, 0x08};
      results.insert(results.end(), answer->begin(), answer->end());
      return results;
    }
    default:
      return refuse("unknown");
  }
}
