// portelia-office: serves the office page until it is stopped (SIGINT or
// SIGTERM). The first line on standard output is the address to open.
#include <arpa/inet.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <thread>

#include "office/office_command.h"
#include "office/office_password.h"
#include "office/office_server.h"
#include "office/password_entry.h"
#include "office/site_certificate.h"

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

// --set-password: asks for the password and keeps its hash.
int set_password(const office_command& command) {
  std::string password;
  std::string error;
  if (!read_new_password(&password, &error)) {
    std::fprintf(stderr, "portelia-office: %s\n", error.c_str());
    return 2;
  }
  const std::string path = password_file_path(command);
  if (!store_password(path, password, &error)) {
    std::fprintf(stderr, "portelia-office: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "portelia-office: パスワードを %s に設定しました\n", path.c_str());
  return 0;
}

// Binds `server` on `host`, on `port` or else a free one: the port bound,
// or -1 with the reason on standard error.
int bind_server(httplib::Server& server, const std::string& host, int port) {
  const int bound = port == 0 ? server.bind_to_any_port(host) : server.bind_to_port(host, port) ? port : -1;
  if (bound <= 0) std::fprintf(stderr, "portelia-office: %s:%d で待ち受けられません\n", host.c_str(), port);
  return bound > 0 ? bound : -1;
}

// Serves on the bound `server` until a stop signal (blocked by the caller
// before any thread started) comes.
int serve_until_stopped(httplib::Server& server, const sigset_t& stop_signals) {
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

// Local mode: 127.0.0.1 and a one-time secret in the address.
int serve_local(office_site& site, const sigset_t& stop_signals) {
  httplib::Server server;
  mount_office(server, site);
  const std::string host = "127.0.0.1";
  const int port = bind_server(server, host, site.command.port);
  if (port <= 0) return 1;
  set_site_address(site, "http", host, port);
  const std::string address = "http://" + host + ":" + std::to_string(port) + "/login?secret=" + site.access.secret();
  std::printf("%s\n", address.c_str());
  std::fflush(stdout);
  if (site.command.open) open_browser(address);
  return serve_until_stopped(server, stop_signals);
}

// Network mode: HTTPS on the --listen address, a login with the password
// set beforehand.
int serve_network(office_site& site, const sigset_t& stop_signals) {
  const std::string& host = site.command.listen;
  unsigned char raw[16];
  const bool v6 = inet_pton(AF_INET6, host.c_str(), raw) == 1;
  if (!v6 && inet_pton(AF_INET, host.c_str(), raw) != 1) {
    std::fprintf(stderr, "portelia-office: --listen には IP アドレス (192.168.1.10 や 0.0.0.0 など) を指定してください\n");
    return 2;
  }
  std::string error;
  bool missing = false;
  if (!read_password_hash(password_file_path(site.command), &site.password_hash, &missing, &error)) {
    std::fprintf(stderr, "portelia-office: %s\n", error.c_str());
    return 2;
  }
  site_certificate certificate;
  if (!load_or_make_certificate(password_folder(site.command), host, &certificate, &error)) {
    std::fprintf(stderr, "portelia-office: %s\n", error.c_str());
    return 1;
  }
  httplib::SSLServer server(certificate.cert.get(), certificate.key.get());
  if (!server.is_valid() || SSL_CTX_set_min_proto_version(server.ssl_context(), TLS1_2_VERSION) != 1) {
    std::fprintf(stderr, "portelia-office: HTTPS を始められません\n");
    return 1;
  }
  mount_office(server, site);
  const int port = bind_server(server, host, site.command.port);
  if (port <= 0) return 1;
  const std::string shown = v6 ? "[" + host + "]" : host;
  set_site_address(site, "https", shown, port);
  const std::string address = "https://" + shown + ":" + std::to_string(port) + "/";
  std::printf("%s\n", address.c_str());
  std::printf("証明書の SHA-256 指紋: %s\n", certificate_fingerprint(certificate.cert.get()).c_str());
  std::fflush(stdout);
  if (certificate.made)
    std::fprintf(stderr, "portelia-office: 証明書を作りました (%sportelia-office.crt)。ブラウザの警告では上の指紋を確かめてください\n",
                 password_folder(site.command).c_str());
  if (site.command.open) open_browser(address);
  return serve_until_stopped(server, stop_signals);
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
  if (command.set_password) return set_password(command);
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
  return command.listen.empty() ? serve_local(site, stop_signals) : serve_network(site, stop_signals);
}
