// Driving the RC-S380's chip for FeliCa.
#include "readerlib/backends/rcs380/rcs380_chip.h"

#include "readerlib/backends/rcs380/rcs380_debug.h"

namespace {

enum : uint8_t {
  in_set_rf = 0x00,
  in_set_protocol = 0x02,
  in_comm_rf = 0x04,
  switch_rf = 0x06,
  get_firmware_version = 0x20,
  get_pd_data_version = 0x22,
  set_command_type = 0x2A,
};

constexpr uint32_t receive_timeout = 0x00000080;  // InCommRF status: no card answered

// The protocol settings (number, value) the chip starts from, then those
// for FeliCa: an initial guard time of 0x18.
constexpr uint8_t default_protocol[] = {0x00, 0x18, 0x01, 0x01, 0x02, 0x01, 0x03, 0x00, 0x04,
                                        0x00, 0x05, 0x00, 0x06, 0x00, 0x07, 0x08, 0x08, 0x00,
                                        0x09, 0x00, 0x0A, 0x00, 0x0B, 0x00, 0x0C, 0x00, 0x0E,
                                        0x04, 0x0F, 0x00, 0x10, 0x00, 0x11, 0x00, 0x12, 0x00,
                                        0x13, 0x06};
constexpr uint8_t felica_protocol[] = {0x00, 0x18};

// A command whose one result is a status byte, 0 for success.
bool succeeds(rcs380_link& link, uint8_t code, std::span<const uint8_t> parameters) {
  std::optional<std::vector<uint8_t>> results = link.command(code, parameters);
  if (!results) return false;
  if (results->size() != 1 || (*results)[0] != 0x00) {
    rcs380_debug("command %02X: status %02X", code, results->empty() ? 0xFF : (*results)[0]);
    return false;
  }
  return true;
}

}  // namespace

bool open_chip(rcs380_link& link) {
  const uint8_t command_type[] = {0x01};
  const uint8_t rf_off[] = {0x00};
  if (!link.cancel() || !succeeds(link, set_command_type, command_type)) return false;
  std::optional<std::vector<uint8_t>> firmware = link.command(get_firmware_version, {});
  if (!firmware || firmware->size() != 2) return false;
  rcs380_debug("firmware %X.%02X", (*firmware)[1], (*firmware)[0]);
  std::optional<std::vector<uint8_t>> pd_data = link.command(get_pd_data_version, {});
  if (!pd_data || pd_data->size() != 2) return false;
  return succeeds(link, switch_rf, rf_off);
}

bool set_felica_rf(rcs380_link& link, felica_speed speed) {
  const uint8_t at_212[] = {0x01, 0x01, 0x0F, 0x01};
  const uint8_t at_424[] = {0x01, 0x02, 0x0F, 0x02};
  return succeeds(link, in_set_rf, speed == felica_speed::kbit212 ? at_212 : at_424) &&
         succeeds(link, in_set_protocol, default_protocol) &&
         succeeds(link, in_set_protocol, felica_protocol);
}

std::optional<std::vector<uint8_t>> exchange_with_card(rcs380_link& link,
                                                       std::span<const uint8_t> frame,
                                                       uint16_t card_wait) {
  std::vector<uint8_t> parameters = {static_cast<uint8_t>(card_wait & 0xFF),
                                     static_cast<uint8_t>(card_wait >> 8)};
  parameters.insert(parameters.end(), frame.begin(), frame.end());
  // The chip answers once the card has, or once the card's time is up.
  std::optional<std::vector<uint8_t>> results =
      link.command(in_comm_rf, parameters, rcs380_transfer_limit_ms + (card_wait + 9) / 10);
  if (!results || results->size() < 4) return std::nullopt;
  const std::vector<uint8_t>& r = *results;
  const uint32_t status = static_cast<uint32_t>(r[0] | r[1] << 8 | r[2] << 16) |
                          static_cast<uint32_t>(r[3]) << 24;
  if (status != 0) {
    if (status != receive_timeout) rcs380_debug("card exchange: status %08X", status);
    return std::nullopt;
  }
  // After the status, one byte, then the card's frame.
  if (r.size() < 6 || r[5] != r.size() - 5) {
    rcs380_debug("card exchange: the card's frame is not of its stated length");
    return std::nullopt;
  }
  return std::vector<uint8_t>(r.begin() + 5, r.end());
}

void close_chip(rcs380_link& link) {
  const uint8_t rf_off[] = {0x00};
  if (!link.present()) return;
  succeeds(link, switch_rf, rf_off);
  link.cancel();
}
