// A reader reached through PC/SC (pcsc-lite), built as the module
// libportelia-reader-pcsc.so. Only FeliCa cards count: the ATR must name
// one and GET DATA must give its 8-byte IDm. Where the reader offers a
// transparent session, a real Polling gives the PMm and the system code
// and picks the system; elsewhere only "any system" finds a card and the
// PMm reads as zeros. Blocks go through SELECT FILE, READ BINARY and UPDATE
// BINARY of one service, inside one transaction per call.
//
// Every PC/SC call runs on the process's worker thread (deadline_worker.h);
// a backend call waits for it at most until a deadline that the calls
// following each other share (call_bound from the first of them), so a
// stuck pcscd or card never holds the caller longer. readerlib/README.md has
// the design.
#include <winscard.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "readerlib/core/backend_module.h"
#include "readerlib/core/deadline_worker.h"
#include "readerlib/felica/card_refusal.h"
#include "readerlib/felica/felica_command.h"
#include "readerlib/backends/pcsc/pcsc_felica.h"

namespace {

using clock_type = deadline_worker::clock;

// How long a call (or the calls that follow each other) may wait.
constexpr auto call_bound = std::chrono::milliseconds(1000);

// The PC/SC handles of one opening. Only jobs on the worker thread touch
// it; the last of them releases it.
struct pcsc_session {
  std::optional<std::string> wanted_reader;  // PORTELIA_PCSC_READER
  SCARDCONTEXT context = 0;
  bool has_context = false;
  SCARDHANDLE card = 0;
  bool connected = false;
  DWORD protocol = 0;
  card_identifier idm{};
  bool transparent = false;  // the reader took a transparent session at the poll

  // A reader to use, and whether it holds a FeliCa card.
  struct reader_pick {
    std::string name;
    bool felica_card;
  };
  std::optional<reader_pick> opening_pick;  // as the opening found it

  // Connects to pcscd and picks a reader: nullopt when there is none (to
  // use), else whether it holds a FeliCa card.
  std::optional<bool> establish() {
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
      return std::nullopt;
    has_context = true;
    opening_pick = pick_reader();
    if (!opening_pick) {
      release();
      return std::nullopt;
    }
    return opening_pick->felica_card;
  }

  void release() {
    disconnect();
    if (has_context) SCardReleaseContext(context);
    has_context = false;
  }

  void disconnect() {
    if (connected) SCardDisconnect(card, SCARD_LEAVE_CARD);
    connected = false;
    transparent = false;
  }

  // The readers pcscd knows now, in one request.
  std::vector<std::string> reader_names() const {
    char* list = nullptr;
    DWORD length = SCARD_AUTOALLOCATE;
    if (SCardListReaders(context, nullptr, reinterpret_cast<char*>(&list), &length) !=
        SCARD_S_SUCCESS)
      return {};
    std::vector<std::string> names;
    for (const char* name = list; *name != '\0' && name < list + length; name += std::strlen(name) + 1)
      names.emplace_back(name);
    SCardFreeMemory(context, list);
    return names;
  }

  // The reader to use among those pcscd knows now, from their states: with
  // a time-out of 0, nothing waits for a change.
  std::optional<reader_pick> pick_reader() const {
    std::vector<std::string> names = reader_names();
    std::vector<SCARD_READERSTATE> states(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      states[i].szReader = names[i].c_str();
      states[i].dwCurrentState = SCARD_STATE_UNAWARE;
    }
    if (names.empty() ||
        SCardGetStatusChange(context, 0, states.data(), static_cast<DWORD>(states.size())) !=
            SCARD_S_SUCCESS)
      return std::nullopt;
    std::vector<bool> holds_card;
    for (const SCARD_READERSTATE& state : states)
      holds_card.push_back((state.dwEventState & SCARD_STATE_PRESENT) != 0 &&
                           (state.dwEventState & SCARD_STATE_MUTE) == 0);
    std::optional<size_t> reader = chosen_reader(names, holds_card, wanted_reader);
    if (!reader) return std::nullopt;
    return reader_pick{names[*reader], holds_card[*reader] && is_felica_atr(states[*reader].rgbAtr,
                                                                            states[*reader].cbAtr)};
  }

  // Polls the picked reader's card. Right after the opening (`at_opening`)
  // the opening's pick stands; later polls pick again, so a card put on
  // another reader, or a reader plugged in meanwhile, is found.
  std::optional<polled_card> poll(uint16_t system_code, bool at_opening) {
    disconnect();
    if (!has_context) return std::nullopt;
    std::optional<reader_pick> pick =
        at_opening && opening_pick ? std::move(opening_pick) : pick_reader();
    opening_pick.reset();
    if (!pick || !pick->felica_card) return std::nullopt;

    if (SCardConnect(context, pick->name.c_str(), SCARD_SHARE_SHARED,
                     SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card, &protocol) != SCARD_S_SUCCESS)
      return std::nullopt;
    connected = true;
    std::optional<polled_card> polled = identify(system_code);
    if (!polled) disconnect();
    return polled;
  }

  // The connected card's IDm, and its PMm and system from a real Polling
  // where the reader takes a transparent session.
  std::optional<polled_card> identify(uint16_t system_code) {
    if (!connected_card_is_felica()) return std::nullopt;
    std::optional<apdu> answer = transmit(get_data_command());
    std::optional<card_identifier> read_idm = answer ? idm_of_get_data(*answer) : std::nullopt;
    if (!read_idm) return std::nullopt;
    idm = *read_idm;

    std::vector<uint8_t> frame;
    const session_outcome outcome = in_session(polling_command(system_code, 0x00), frame);
    transparent = outcome != session_outcome::unavailable;
    if (!transparent) {
      if (system_code != 0xFFFF) return std::nullopt;
      return polled_card{idm, card_identifier{}};
    }
    std::optional<polling_reply> polling =
        outcome == session_outcome::answered ? polling_answer(frame) : std::nullopt;
    if (!polling || polling->card.idm != idm) return std::nullopt;
    return polled_card{idm, polling->card.pmm};
  }

  // The ATR of the card actually connected, in case it changed since.
  bool connected_card_is_felica() {
    BYTE atr[MAX_ATR_SIZE];
    DWORD atr_length = sizeof atr;
    DWORD state = 0, used_protocol = 0, name_length = 0;
    return SCardStatus(card, nullptr, &name_length, &state, &used_protocol, atr, &atr_length) ==
               SCARD_S_SUCCESS &&
           is_felica_atr(atr, atr_length);
  }

  enum class session_outcome { unavailable, card_silent, answered };

  // Sends one FeliCa frame in a transparent session, inside a transaction:
  // answered with the card's frame in `answer`, card_silent when the reader
  // says the card gave none, unavailable when the reader refused the
  // session or failed the exchange otherwise.
  session_outcome in_session(const std::vector<uint8_t>& frame, std::vector<uint8_t>& answer) {
    transaction held(card);
    if (!held.began) return session_outcome::unavailable;
    std::optional<apdu> started = transmit(start_session_command());
    if (!started || !session_accepted(*started)) return session_outcome::unavailable;
    std::optional<apdu> exchanged = transmit(transparent_exchange_command(frame));
    session_outcome outcome = session_outcome::unavailable;
    if (std::optional<std::vector<uint8_t>> card_frame = exchanged ? card_frame_of(*exchanged) : std::nullopt) {
      answer = std::move(*card_frame);
      outcome = session_outcome::answered;
    } else if (exchanged && card_gave_no_answer(*exchanged)) {
      outcome = session_outcome::card_silent;
    }
    transmit(end_session_command());
    return outcome;
  }

  std::optional<std::vector<uint16_t>> request_system_codes(const card_identifier& asked) {
    if (!connected || !transparent || asked != idm) return std::nullopt;
    std::vector<uint8_t> frame;
    if (in_session(request_system_code_command(idm), frame) != session_outcome::answered)
      return std::nullopt;
    return request_system_code_answer(frame, idm);
  }

  // The refusal of a request this reader cannot send, one service at a
  // time; nullopt when it can.
  static std::optional<block_status> refusal_of(const block_request& request) {
    if (std::optional<block_status> refusal = list_size_refusal(request, 1)) return refusal;
    for (size_t i = 0; i < request.blocks.size(); ++i)
      if (request.blocks[i].service_index != 0)
        return block_status{static_cast<uint8_t>(i + 1), bad_block_element};
    return std::nullopt;
  }

  // Selects the request's service and sends `command(i, block)` for every
  // block, all in one transaction. `accept(i, answer)` takes each 90 00
  // answer and says whether it has the right form. nullopt when an exchange
  // failed or an answer was malformed.
  template <typename Command, typename Accept>
  std::optional<block_status> exchange_blocks(const block_request& request, Command command,
                                              Accept accept) {
    if (!connected || request.idm != idm) return std::nullopt;
    if (std::optional<block_status> refusal = refusal_of(request)) return refusal;
    transaction held(card);
    if (!held.began) return std::nullopt;
    std::optional<apdu> selected = transmit(select_service_command(request.service_codes[0]));
    std::optional<uint16_t> status = selected ? status_word_of(*selected) : std::nullopt;
    if (!status) return std::nullopt;
    if (*status != 0x9000) return status_flags_of(*status, 1);
    for (size_t i = 0; i < request.blocks.size(); ++i) {
      std::optional<apdu> answer = transmit(command(i, request.blocks[i].block));
      status = answer ? status_word_of(*answer) : std::nullopt;
      if (!status) return std::nullopt;
      if (*status != 0x9000) return status_flags_of(*status, static_cast<uint8_t>(i + 1));
      if (!accept(i, *answer)) return std::nullopt;
    }
    return block_status{0, 0};
  }

  // Sends one command; nullopt when the exchange failed (the card may have
  // gone: the connection is dropped then).
  std::optional<apdu> transmit(const apdu& command) {
    if (!connected) return std::nullopt;
    const SCARD_IO_REQUEST* send_pci = protocol == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0 : SCARD_PCI_T1;
    apdu answer(258, 0);
    DWORD length = static_cast<DWORD>(answer.size());
    if (SCardTransmit(card, send_pci, command.data(), static_cast<DWORD>(command.size()), nullptr,
                      answer.data(), &length) != SCARD_S_SUCCESS) {
      disconnect();
      return std::nullopt;
    }
    answer.resize(length);
    return answer;
  }

  // A transaction on the card, ended when it goes.
  struct transaction {
    explicit transaction(SCARDHANDLE held) : card(held) {
      began = SCardBeginTransaction(card) == SCARD_S_SUCCESS;
    }
    transaction(const transaction&) = delete;
    transaction& operator=(const transaction&) = delete;
    ~transaction() {
      if (began) SCardEndTransaction(card, SCARD_LEAVE_CARD);
    }
    SCARDHANDLE card;
    bool began = false;
  };
};

class pcsc_backend final : public reader_backend {
 public:
  ~pcsc_backend() override { close_reader(); }

  bool open_reader() override {
    close_reader();
    auto session = std::make_shared<pcsc_session>();
    if (const char* wanted = std::getenv("PORTELIA_PCSC_READER"); wanted != nullptr && *wanted != '\0')
      session->wanted_reader = wanted;
    session_ = session;
    std::optional<std::optional<bool>> established =
        on_worker<std::optional<bool>>([](pcsc_session& s) { return s.establish(); });
    if (!established || !*established) return false;
    opening_saw_card_ = **established;
    just_opened_ = true;
    return true;
  }

  void close_reader() override {
    // Released on the worker, after whatever it is doing; the caller does
    // not wait. A session no job reached holds nothing.
    if (session_ && session_reached_worker_)
      deadline_worker::post([session = std::move(session_)] { session->release(); });
    session_.reset();
    session_reached_worker_ = false;
    just_opened_ = false;
  }

  std::optional<polled_card> poll(uint16_t system_code, uint8_t /*time_slot*/) override {
    // A poll following the opening at once (as in the program's tick) takes
    // what the opening saw: with no FeliCa card there, nothing more to ask.
    const bool at_opening = just_opened_ && clock_type::now() < deadline_;
    just_opened_ = false;
    if (at_opening && !opening_saw_card_) return std::nullopt;
    return on_worker<std::optional<polled_card>>(
               [system_code, at_opening](pcsc_session& s) { return s.poll(system_code, at_opening); })
        .value_or(std::nullopt);
  }

  std::optional<std::vector<uint16_t>> request_system_codes(const card_identifier& idm) override {
    return on_worker<std::optional<std::vector<uint16_t>>>(
               [idm](pcsc_session& s) { return s.request_system_codes(idm); })
        .value_or(std::nullopt);
  }

  std::optional<card_directory> search_services(const card_identifier&) override {
    return std::nullopt;
  }

  std::optional<block_status> read_blocks(const block_request& request, uint8_t* data) override {
    struct read_result {
      std::optional<block_status> status;
      std::vector<uint8_t> bytes;
    };
    std::optional<read_result> result = on_worker<read_result>([request](pcsc_session& s) {
      read_result read;
      read.bytes.resize(16 * request.blocks.size());
      read.status = s.exchange_blocks(
          request, [](size_t, uint16_t block) { return read_binary_command(block); },
          [&](size_t i, const apdu& answer) {
            if (answer.size() != 16 + 2) return false;
            std::copy_n(answer.begin(), 16, read.bytes.begin() + 16 * i);
            return true;
          });
      return read;
    });
    if (!result || !result->status) return std::nullopt;
    // The caller's buffer changes only when every block was read.
    if (result->status->status_flag_1 == 0)
      std::copy(result->bytes.begin(), result->bytes.end(), data);
    return result->status;
  }

  std::optional<block_status> write_blocks(const block_request& request,
                                           const uint8_t* data) override {
    std::vector<uint8_t> bytes(data, data + 16 * request.blocks.size());
    return on_worker<std::optional<block_status>>([request, bytes](pcsc_session& s) {
             return s.exchange_blocks(
                 request,
                 [&](size_t i, uint16_t block) {
                   return update_binary_command(block, bytes.data() + 16 * i);
                 },
                 [](size_t, const apdu& answer) { return answer.size() == 2; });
           })
        .value_or(std::nullopt);
  }

 private:
  // The deadline of a call: the one running when there is one, so that the
  // calls of one tick share it; else a new one, call_bound from now.
  clock_type::time_point shared_deadline() {
    const clock_type::time_point now = clock_type::now();
    if (now >= deadline_) deadline_ = now + call_bound;
    return deadline_;
  }

  // Runs `job` on the session's worker; nullopt when it did not run to its
  // end by the deadline (or could not start).
  template <typename Result, typename Job>
  std::optional<Result> on_worker(Job job) {
    if (!session_) return std::nullopt;
    auto result = std::make_shared<std::optional<Result>>();
    std::shared_ptr<pcsc_session> session = session_;
    const deadline_worker::outcome outcome = deadline_worker::run(
        [session, result, job] { *result = job(*session); }, shared_deadline());
    if (outcome != deadline_worker::outcome::not_started) session_reached_worker_ = true;
    if (outcome != deadline_worker::outcome::done) return std::nullopt;
    return std::move(*result);
  }

  std::shared_ptr<pcsc_session> session_;
  bool session_reached_worker_ = false;
  bool just_opened_ = false;       // no poll since the opening
  bool opening_saw_card_ = false;  // the opening's reader held a FeliCa card
  clock_type::time_point deadline_{};
};

}  // namespace

// Once used, the module stays loaded: loading it and pcsc-lite again at
// every poll would cost the poll half as much again as its PC/SC calls, and
// the worker thread runs its code.
PORTELIA_BACKEND_MODULE_EXPORT reader_backend* portelia_reader_backend() {
  keep_this_module_loaded();
  return new (std::nothrow) pcsc_backend();
}
