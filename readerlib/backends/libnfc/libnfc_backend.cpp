// PN53x readers (PaSoRi RC-S330/S360/S370, ACR122U, PN532 boards) through
// libnfc, selected with PORTELIA_READER=libnfc and built as the module
// libportelia-reader-libnfc.so. The device is the one PORTELIA_NFC_DEVICE
// names (a libnfc connection string), else libnfc's default or first one.
// A poll selects a FeliCa target at 212 and then 424 kbit/s; the card
// commands travel as FeliCa frames [length][command][IDm][parameters]
// through nfc_initiator_transceive_bytes, and only an answer of the
// addressed card to that command, of the right length, counts.
#include <nfc/nfc.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "readerlib/core/backend_module.h"
#include "readerlib/backends/libnfc/libnfc_call_bound.h"
#include "readerlib/felica/system_code.h"

namespace {

// Every call into libnfc returns within this bound (readerlib/README.md).
constexpr std::chrono::milliseconds call_bound{250};

// FeliCa command codes; a card answers with the code plus one.
constexpr uint8_t request_system_code = 0x0C;
constexpr uint8_t search_service_code = 0x0A;
constexpr uint8_t read_without_encryption = 0x06;
constexpr uint8_t write_without_encryption = 0x08;

// A poll answer with the request code for the system code: length 0x14,
// answer code 01, IDm, PMm, system code.
constexpr size_t poll_answer_length = 20;
constexpr uint8_t poll_answer_code = 0x01;

// Entries a directory walk asks for at most: the reader layer keeps 16
// areas and 256 services.
constexpr int directory_entry_limit = 16 + 256;

struct context_closer {
  void operator()(nfc_context* context) const { nfc_exit(context); }
};
struct device_closer {
  void operator()(nfc_device* device) const { nfc_close(device); }
};
using context_ptr = std::unique_ptr<nfc_context, context_closer>;
using device_ptr = std::unique_ptr<nfc_device, device_closer>;

void put_low_first(std::vector<uint8_t>& bytes, uint16_t code) {
  bytes.push_back(static_cast<uint8_t>(code & 0xFF));
  bytes.push_back(static_cast<uint8_t>(code >> 8));
}
uint16_t low_first(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
uint16_t high_first(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

// The service list and block list of a block command, as the card reads
// them. A block element is two bytes (0x80 | service index, block) when the
// block number fits one byte, else three (service index, block low, high).
std::vector<uint8_t> block_parameters(const block_request& request) {
  std::vector<uint8_t> parameters;
  parameters.push_back(static_cast<uint8_t>(request.service_codes.size()));
  for (uint16_t code : request.service_codes) put_low_first(parameters, code);
  parameters.push_back(static_cast<uint8_t>(request.blocks.size()));
  for (const block_element& element : request.blocks) {
    const uint8_t index = element.service_index & 0x0F;
    if (element.block <= 0xFF) {
      parameters.push_back(static_cast<uint8_t>(0x80 | index));
      parameters.push_back(static_cast<uint8_t>(element.block));
    } else {
      parameters.push_back(index);
      put_low_first(parameters, element.block);
    }
  }
  return parameters;
}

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
    const uint8_t request[] = {0x00, static_cast<uint8_t>(system_code >> 8),
                               static_cast<uint8_t>(system_code & 0xFF), 0x01, 0x00};
    for (nfc_baud_rate rate : {NBR_212, NBR_424}) {
      nfc_target target{};
      const int found = bound_->run(call_bound, [&] {
        return nfc_initiator_select_passive_target(device_.get(), nfc_modulation{NMT_FELICA, rate},
                                                   request, sizeof request, &target);
      });
      if (found == 0) continue;
      // A failed or overrun selection, or an answer that is not a FeliCa
      // poll answer for this system: no card this time.
      const nfc_felica_info& answer = target.nti.nfi;
      if (found < 0 || target.nm.nmt != NMT_FELICA || answer.szLen != poll_answer_length ||
          answer.btResCode != poll_answer_code ||
          !system_code_matches(system_code, high_first(answer.abtSysCode)))
        return std::nullopt;
      polled_card card;
      std::memcpy(card.idm.data(), answer.abtId, card.idm.size());
      std::memcpy(card.pmm.data(), answer.abtPad, card.pmm.size());
      polled_ = card.idm;
      return card;
    }
    return std::nullopt;
  }

  std::optional<std::vector<uint16_t>> request_system_codes(const card_identifier& idm) override {
    std::optional<std::vector<uint8_t>> answer = exchange(idm, request_system_code, {});
    if (!answer || answer->empty() || answer->size() != 1 + 2 * size_t{(*answer)[0]})
      return std::nullopt;
    std::vector<uint16_t> codes;
    for (size_t i = 1; i < answer->size(); i += 2) codes.push_back(high_first(answer->data() + i));
    return codes;
  }

  std::optional<card_directory> search_services(const card_identifier& idm) override {
    card_directory directory;
    for (int index = 0; index < directory_entry_limit; ++index) {
      std::vector<uint8_t> parameters;
      put_low_first(parameters, static_cast<uint16_t>(index));
      std::optional<std::vector<uint8_t>> answer = exchange(idm, search_service_code, parameters);
      if (!answer) return std::nullopt;
      if (answer->size() == 2) {
        const uint16_t code = low_first(answer->data());
        if (code == 0xFFFF) break;  // past the last entry
        directory.service_codes.push_back(code);
      } else if (answer->size() == 4) {
        directory.area_codes.push_back(low_first(answer->data()));
        directory.end_service_codes.push_back(low_first(answer->data() + 2));
      } else {
        return std::nullopt;
      }
    }
    return directory;
  }

  std::optional<block_status> read_blocks(const block_request& request, uint8_t* data) override {
    std::optional<std::vector<uint8_t>> answer =
        exchange(request.idm, read_without_encryption, block_parameters(request));
    if (!answer || answer->size() < 2) return std::nullopt;
    const block_status status{(*answer)[0], (*answer)[1]};
    if (status.status_flag_1 != 0) return answer->size() == 2 ? std::optional(status) : std::nullopt;
    const size_t count = request.blocks.size();
    if (answer->size() != 3 + 16 * count || (*answer)[2] != count) return std::nullopt;
    std::memcpy(data, answer->data() + 3, 16 * count);
    return status;
  }

  std::optional<block_status> write_blocks(const block_request& request,
                                           const uint8_t* data) override {
    std::vector<uint8_t> parameters = block_parameters(request);
    parameters.insert(parameters.end(), data, data + 16 * request.blocks.size());
    std::optional<std::vector<uint8_t>> answer =
        exchange(request.idm, write_without_encryption, parameters);
    if (!answer || answer->size() != 2) return std::nullopt;
    return block_status{(*answer)[0], (*answer)[1]};
  }

 private:
  // Sends command `code` with `parameters` to the card last polled, which
  // must be `idm`. The parameters of its answer (what follows the IDm), or
  // nullopt when the frame does not fit, nothing answered in time, or the
  // answer is not this card's answer to this command.
  std::optional<std::vector<uint8_t>> exchange(const card_identifier& idm, uint8_t code,
                                               const std::vector<uint8_t>& parameters) {
    if (!device_ || polled_ != idm) return std::nullopt;
    const size_t length = 2 + idm.size() + parameters.size();
    if (length > 0xFF) return std::nullopt;
    std::vector<uint8_t> frame = {static_cast<uint8_t>(length), code};
    frame.insert(frame.end(), idm.begin(), idm.end());
    frame.insert(frame.end(), parameters.begin(), parameters.end());
    // libnfc's time-out applies to the chip's acknowledgement and to the
    // answer in turn: half the bound each.
    uint8_t answer[0x100];
    const int received = bound_->run(call_bound, [&] {
      return nfc_initiator_transceive_bytes(device_.get(), frame.data(), frame.size(), answer,
                                            sizeof answer, static_cast<int>(call_bound.count() / 2));
    });
    const size_t header = 2 + idm.size();
    if (received < static_cast<int>(header) || answer[0] != received || answer[1] != code + 1 ||
        std::memcmp(answer + 2, idm.data(), idm.size()) != 0)
      return std::nullopt;
    return std::vector<uint8_t>(answer + header, answer + received);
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
