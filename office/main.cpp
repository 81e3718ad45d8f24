// portelia-office: serves the office page until it is stopped (SIGINT or
// SIGTERM). The first line on standard output is the address to open.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <thread>

#include "office/office_command.h"
#include "office/office_server.h"

extern char** environ;

namespace {

// Opens the desktop's browser at `address` without waiting for it.
void open_browser(const std::string& address) {
  std::string program = "xdg-open";
  std::string target = address;
  char* argv[] = {program.data(), target.data(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
    std::fprintf(stderr, "portelia-office: ブラウザを開けません。上のアドレスを開いてください\n");
}

}  // namespace

int main(int argc, char** argv) {
  office_command command;
  std::string error;
  if (!parse_office_command(argc - 1, argv + 1, &command, &error)) {
    std::fprintf(stderr, "portelia-office: %s\n%s", error.c_str(), office_usage_text());
    return 2;
  }
  if (command.help) {
    std::fputs(office_usage_text(), stdout);
    return 0;
  }
  if (command.version) {
    std::printf("portelia-office %s\n", PORTELIA_VERSION);
    return 0;
  }
  if (command.set_password || !command.listen.empty()) {
    std::fprintf(stderr, "portelia-office: ネットワークモードはまだ使えません\n");
    return 2;
  }
  // Children (the browser opener) are not waited for; the signals that stop
  // the server are taken by one thread.
  signal(SIGCHLD, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  office_site site;
  site.command = command;
  httplib::Server server;
  mount_office(server, site);
  const std::string host = "127.0.0.1";
  int port = command.port;
  if (port == 0) {
    port = server.bind_to_any_port(host);
  } else if (!server.bind_to_port(host, port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "portelia-office: %s:%d で待ち受けられません\n", host.c_str(), command.port);
    return 1;
  }
  set_site_address(site, "http", host, port);
  const std::string address = "http://" + host + ":" + std::to_string(port) + "/login?secret=" + site.access.secret();
  std::printf("%s\n", address.c_str());
  std::fflush(stdout);
  if (command.open) open_browser(address);

  std::thread stopper([&server, stop_signals] {
    int caught = 0;
    sigwait(&stop_signals, &caught);
    server.stop();
  });
  const bool served = server.listen_after_bind();
  // A stop that came from elsewhere than a signal still ends the stopper.
  if (!served) std::fprintf(stderr, "portelia-office: 待ち受けを続けられません\n");
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return served ? 0 : 1;
}
