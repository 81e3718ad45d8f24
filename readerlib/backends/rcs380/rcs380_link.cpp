// Exchanging frames with the RC-S380's chip.
#include "readerlib/backends/rcs380/rcs380_link.h"

#include <algorithm>

#include "readerlib/backends/rcs380/rcs380_debug.h"

namespace {

constexpr uint8_t command_prefix = 0xD6;
constexpr uint8_t answer_prefix = 0xD7;
// Room for one read: a whole frame, rounded up to whole USB packets.
constexpr size_t read_room = 512;

}  // namespace

void rcs380_link::set_budget(int budget_ms) { deadline_ms_ = usb_.now_ms() + budget_ms; }

int rcs380_link::timeout_within(int64_t until_ms) {
  const int64_t left = std::min(until_ms, deadline_ms_) - usb_.now_ms();
  return left < 1 ? 0 : static_cast<int>(left);
}

void rcs380_link::note(usb_result result) {
  if (result == usb_result::gone) gone_ = true;
}

bool rcs380_link::write(std::span<const uint8_t> bytes) {
  if (gone_) return false;
  const int timeout = timeout_within(usb_.now_ms() + rcs380_transfer_limit_ms);
  if (timeout == 0) {
    rcs380_debug("time budget spent");
    return false;
  }
  usb_result result = usb_.bulk_write(bytes, timeout);
  note(result);
  return result == usb_result::done;
}

bool rcs380_link::cancel() {
  pending_.clear();
  return write(rcs380_ack);
}

std::optional<rcs380_frame> rcs380_link::read_frame(int wait_ms) {
  const int64_t until = usb_.now_ms() + wait_ms;
  std::vector<uint8_t> chunk;
  while (!gone_) {
    rcs380_frame frame;
    size_t used = 0;
    switch (scan_rcs380_frame(pending_, frame, used)) {
      case frame_scan::complete:
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(used));
        return frame;
      case frame_scan::malformed:
        rcs380_debug("not a frame");
        pending_.clear();
        return std::nullopt;
      case frame_scan::incomplete:
        break;
    }
    const int timeout = timeout_within(until);
    if (timeout == 0) return std::nullopt;
    usb_result result = usb_.bulk_read(chunk, read_room, timeout);
    note(result);
    if (result != usb_result::done) return std::nullopt;
    pending_.insert(pending_.end(), chunk.begin(), chunk.end());
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> rcs380_link::command(uint8_t code,
                                                         std::span<const uint8_t> parameters,
                                                         int answer_wait_ms) {
  if (gone_ || parameters.size() + 2 > rcs380_data_limit) return std::nullopt;
  std::vector<uint8_t> data = {command_prefix, code};
  data.insert(data.end(), parameters.begin(), parameters.end());
  pending_.clear();
  if (!write(rcs380_data_frame(data))) {
    if (!gone_) cancel();
    return std::nullopt;
  }
  const char* fault = nullptr;
  std::optional<rcs380_frame> ack = read_frame(rcs380_transfer_limit_ms);
  std::optional<rcs380_frame> answer;
  if (!ack)
    fault = "no ACK";
  else if (!ack->ack)
    fault = "an answer where the ACK should be";
  else if (!(answer = read_frame(answer_wait_ms)))
    fault = "no answer";
  else if (answer->ack)
    fault = "a second ACK instead of the answer";
  else if (answer->data.size() < 2 || answer->data[0] != answer_prefix ||
           answer->data[1] != static_cast<uint8_t>(code + 1))
    fault = "the answer to another command";
  if (fault != nullptr) {
    rcs380_debug("command %02X: %s", code, fault);
    if (!gone_) cancel();
    return std::nullopt;
  }
  return std::vector<uint8_t>(answer->data.begin() + 2, answer->data.end());
}
