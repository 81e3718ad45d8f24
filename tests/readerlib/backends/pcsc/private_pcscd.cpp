#include "tests/readerlib/backends/pcsc/private_pcscd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <winscard.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// A port p on 127.0.0.1 such that p and p + 1 are free now.
int free_port_pair() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    int next = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in following = address;
    following.sin_port = htons(static_cast<uint16_t>(port + 1));
    const bool free = port < 65535 &&
                      bind(next, reinterpret_cast<sockaddr*>(&following), sizeof following) == 0;
    close(next);
    close(probe);
    if (free) return port;
  }
  return 0;
}

bool lists_readers() {
  SCARDCONTEXT context;
  if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
    return false;
  DWORD length = 0;
  const bool listed = SCardListReaders(context, nullptr, nullptr, &length) == SCARD_S_SUCCESS && length > 2;
  SCardReleaseContext(context);
  return listed;
}

}  // namespace

private_pcscd::private_pcscd(const std::string& folder, const std::string& reader_name)
    : folder_(folder), socket_(folder + "/pcscd.comm"), port_(free_port_pair()) {
  std::filesystem::create_directories(folder_ + "/reader.conf.d");
  std::ofstream conf(folder_ + "/reader.conf.d/vpcd");
  conf << "FRIENDLYNAME \"" << reader_name << "\"\n"
       << "DEVICENAME /dev/null:" << port_ << "\n"
       << "LIBPATH /usr/lib/pcsc/drivers/serial/libifdvpcd.so\n"
       << "CHANNELID " << port_ << "\n";
  setenv("PCSCLITE_CSOCK_NAME", socket_.c_str(), 1);
}

private_pcscd::~private_pcscd() { stop(); }

bool private_pcscd::start() {
  if (pid_ > 0) return true;
  std::filesystem::remove(socket_);
  const std::string log = folder_ + "/pcscd.log";
  const std::string conf = folder_ + "/reader.conf.d";
  const int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  pid_ = fork();
  if (pid_ == 0) {
    // Only the log: a virtual card's socket held open by the daemon would
    // keep the card on the reader.
    dup2(log_fd, STDOUT_FILENO);
    dup2(log_fd, STDERR_FILENO);
    close_range(3, ~0U, 0);
    execlp("systemd-socket-activate", "systemd-socket-activate", "-l", socket_.c_str(), "pcscd",
           "--foreground", "-c", conf.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(log_fd);
  if (pid_ < 0) return false;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < give_up) {
    if (std::filesystem::exists(socket_) && lists_readers()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void private_pcscd::end(int signal) {
  if (pid_ <= 0) return;
  kill(pid_, SIGCONT);
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

void private_pcscd::kill_now() { end(SIGKILL); }
void private_pcscd::stop() { end(SIGTERM); }
void private_pcscd::pause() {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}
void private_pcscd::resume() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

bool wait_for_card_state(const std::string& reader, bool present, std::chrono::milliseconds timeout) {
  SCARDCONTEXT context;
  if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
    return false;
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  bool reached = false;
  while (!reached && std::chrono::steady_clock::now() < give_up) {
    SCARD_READERSTATE state{};
    state.szReader = reader.c_str();
    state.dwCurrentState = SCARD_STATE_UNAWARE;
    if (SCardGetStatusChange(context, 0, &state, 1) == SCARD_S_SUCCESS)
      reached = ((state.dwEventState & SCARD_STATE_PRESENT) != 0) == present;
    if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  SCardReleaseContext(context);
  return reached;
}
