// PN53x readers (PaSoRi RC-S330/S360/S370, ACR122U, PN532 boards) through
// libnfc, selected with PORTELIA_READER=libnfc and built as the module
// libportelia-reader-libnfc.so. The device is the one PORTELIA_NFC_DEVICE
// names (a libnfc connection string), else libnfc's default or first one.
// A poll selects a FeliCa target at 212 and then 424 kbit/s; the card
// commands travel as FeliCa frames [length][command][IDm][parameters]
// (felica/) through nfc_initiator_transceive_bytes, and only an answer of
// the addressed card to that command, of the right length, counts.
#include <nfc/nfc.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "readerlib/core/backend_module.h"
#include "readerlib/backends/libnfc/libnfc_call_bound.h"
#include "readerlib/felica/felica_command.h"
#include "readerlib/felica/system_code.h"

namespace {

// Every call into libnfc returns within this bound (readerlib/README.md).
constexpr std::chrono::milliseconds call_bound{250};

// Entries a directory walk asks for at most: the reader layer keeps 16
// areas and 256 services.
constexpr int directory_entry_limit = 16 + 256;

// The Polling answer frame that libnfc took apart: length, code, IDm, PMm,
// the system code.
std::vector<uint8_t> polling_answer_of(const nfc_felica_info& info) {
  std::vector<uint8_t> frame = {static_cast<uint8_t>(info.szLen), info.btResCode};
  frame.insert(frame.end(), info.abtId, info.abtId + sizeof info.abtId);
  frame.insert(frame.end(), info.abtPad, info.abtPad + sizeof info.abtPad);
  frame.insert(frame.end(), info.abtSysCode, info.abtSysCode + sizeof info.abtSysCode);
  return frame;
}

struct context_closer {
  void operator()(nfc_context* context) const { nfc_exit(context); }
};
struct device_closer {
  void operator()(nfc_device* device) const { nfc_close(device); }
};
using context_ptr = std::unique_ptr<nfc_context, context_closer>;
using device_ptr = std::unique_ptr<nfc_device, device_closer>;

class libnfc_backend final : public reader_backend {
 public:
  ~libnfc_backend() override { close_reader(); }

  bool open_reader() override {
    close_reader();
    nfc_context* made = nullptr;
    nfc_init(&made);
    context_ptr context(made);
    if (!context) return false;
    const char* named = std::getenv("PORTELIA_NFC_DEVICE");
    if (named != nullptr && std::strlen(named) >= sizeof(nfc_connstring)) return false;
    device_ptr device(nfc_open(context.get(), named != nullptr && *named != '\0' ? named : nullptr));
    if (!device) return false;
    auto bound = std::make_unique<libnfc_call_bound>(device.get());
    // The chip tries once per selection instead of until a card comes, and
    // libnfc waits for it no longer than the bound.
    const bool ready = bound->run(call_bound, [&] {
      return nfc_initiator_init(device.get()) >= 0 &&
             nfc_device_set_property_bool(device.get(), NP_INFINITE_SELECT, false) >= 0 &&
             nfc_device_set_property_int(device.get(), NP_TIMEOUT_COMMAND,
                                         static_cast<int>(call_bound.count())) >= 0;
    });
    if (!ready) return false;
    context_ = std::move(context);
    device_ = std::move(device);
    bound_ = std::move(bound);
    return true;
  }

  void close_reader() override {
    polled_.reset();
    bound_.reset();
    device_.reset();
    context_.reset();
  }

  std::optional<polled_card> poll(uint16_t system_code, uint8_t /*time_slot*/) override {
    polled_.reset();
    if (!device_) return std::nullopt;
    // libnfc adds the length byte itself.
    const std::vector<uint8_t> command = polling_command(system_code, 0x00);
    for (nfc_baud_rate rate : {NBR_212, NBR_424}) {
      nfc_target target{};
      const int found = bound_->run(call_bound, [&] {
        return nfc_initiator_select_passive_target(device_.get(), nfc_modulation{NMT_FELICA, rate},
                                                   command.data() + 1, command.size() - 1, &target);
      });
      if (found == 0) continue;
      // A failed or overrun selection, or an answer that is not a FeliCa
      // poll answer for this system: no card this time.
      if (found < 0 || target.nm.nmt != NMT_FELICA) return std::nullopt;
      std::optional<polling_reply> reply = polling_answer(polling_answer_of(target.nti.nfi));
      if (!reply || !system_code_matches(system_code, reply->system_code)) return std::nullopt;
      polled_ = reply->card.idm;
      return reply->card;
    }
    return std::nullopt;
  }

  std::optional<std::vector<uint16_t>> request_system_codes(const card_identifier& idm) override {
    std::optional<std::vector<uint8_t>> answer = exchange(idm, request_system_code_command(idm));
    if (!answer) return std::nullopt;
    return request_system_code_answer(*answer, idm);
  }

  std::optional<card_directory> search_services(const card_identifier& idm) override {
    return search_directory(idm, directory_entry_limit, [&](const std::vector<uint8_t>& command) {
      return exchange(idm, command);
    });
  }

  std::optional<block_status> read_blocks(const block_request& request, uint8_t* data) override {
    std::optional<std::vector<uint8_t>> command = read_command(request);
    std::optional<std::vector<uint8_t>> answer =
        command ? exchange(request.idm, *command) : std::nullopt;
    if (!answer) return std::nullopt;
    return read_answer(*answer, request, data);
  }

  std::optional<block_status> write_blocks(const block_request& request,
                                           const uint8_t* data) override {
    std::optional<std::vector<uint8_t>> command = write_command(request, data);
    std::optional<std::vector<uint8_t>> answer =
        command ? exchange(request.idm, *command) : std::nullopt;
    if (!answer) return std::nullopt;
    return write_answer(*answer, request);
  }

 private:
  // Sends the FeliCa frame `command` to the card last polled, which must be
  // `idm`. The card's answer frame, or nullopt when nothing answered in
  // time; felica/ checks that it is this card's answer to this command.
  std::optional<std::vector<uint8_t>> exchange(const card_identifier& idm,
                                               const std::vector<uint8_t>& command) {
    if (!device_ || polled_ != idm) return std::nullopt;
    // libnfc's time-out applies to the chip's acknowledgement and to the
    // answer in turn: half the bound each.
    uint8_t answer[0x100];
    const int received = bound_->run(call_bound, [&] {
      return nfc_initiator_transceive_bytes(device_.get(), command.data(), command.size(), answer,
                                            sizeof answer, static_cast<int>(call_bound.count() / 2));
    });
    if (received <= 0) return std::nullopt;
    return std::vector<uint8_t>(answer, answer + received);
  }

  context_ptr context_;
  device_ptr device_;
  std::unique_ptr<libnfc_call_bound> bound_;  // watches device_; goes first
  std::optional<card_identifier> polled_;
};

}  // namespace

PORTELIA_BACKEND_MODULE_EXPORT reader_backend* portelia_reader_backend() {
  return new (std::nothrow) libnfc_backend();
}
