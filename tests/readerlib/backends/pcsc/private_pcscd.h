// A pcscd of a test's own: a configuration folder naming vpcd's virtual
// reader on private TCP ports, a private socket, and the daemon started
// through systemd-socket-activate and stopped by its process id. The
// system's pcscd is never touched. vpcd offers two readers, "<name> 00 00"
// on port() and "<name> 00 01" on port() + 1; a virtual card connects to
// them on 127.0.0.1.
//
// pcsc-lite reads PCSCLITE_CSOCK_NAME once per process: one process talks
// to one private pcscd (restarted at the same socket as often as needed),
// which ctest's one process per test case gives.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

class private_pcscd {
 public:
  // Everything lives in `folder` (the test's own); `reader_name` is vpcd's
  // friendly name. Sets PCSCLITE_CSOCK_NAME for this process.
  private_pcscd(const std::string& folder, const std::string& reader_name);
  ~private_pcscd();
  private_pcscd(const private_pcscd&) = delete;
  private_pcscd& operator=(const private_pcscd&) = delete;

  // Starts the daemon and waits until it lists its readers; false when it
  // did not come up within a few seconds.
  bool start();
  // Ends it with SIGKILL, or SIGTERM, and waits for it.
  void kill_now();
  void stop();
  // SIGSTOP and SIGCONT.
  void pause();
  void resume();

  int port() const { return port_; }
  const std::string& socket_path() const { return socket_; }
  bool running() const { return pid_ > 0; }

 private:
  void end(int signal);

  std::string folder_;
  std::string socket_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// Waits until pcscd's reader `reader` (a full name) reports a card present
// (or absent); false when it did not within `timeout`.
bool wait_for_card_state(const std::string& reader, bool present, std::chrono::milliseconds timeout);
