// ./run's screen for a machine without a display: the VNC server it starts
// listens on the loopback address, asks for the password it printed, keeps
// that password where only this user can read it, and goes with the shell.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A port on 127.0.0.1 that nothing listens on now.
int free_port() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = -1;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(s);
  return port;
}

bool accepts_connections(const char* host, int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, host, &address.sin_addr);
  const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return connected;
}

// An IPv4 address of this machine other than the loopback one, or "".
std::string outside_address() {
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return "";
  std::string found;
  for (ifaddrs* a = all; a && found.empty(); a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
    if (std::string(text).rfind("127.", 0) != 0) found = text;
  }
  freeifaddrs(all);
  return found;
}

// key=value lines printed by the script below.
std::map<std::string, std::string> values_of(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

class remote_screen : public ::testing::Test {
 protected:
  temp_folder made{"portelia-vnc"};
  fs::path folder = made.path();
};

// The person connects: the server offers VNC authentication and nothing
// else (RFB 3.8: one security type, 2), only on the loopback address.
TEST_F(remote_screen, asks_for_the_password_it_printed_and_stops_with_the_shell) {
  const int port = free_port();
  ASSERT_GT(port, 0);
  const fs::path password_file = folder / "vnc-password";
  const std::string outside = outside_address();
  const std::string script =
      "set -euo pipefail\n"
      "source " PORTELIA_SOURCE_DIR "/scripts/remote-screen\n"
      "remote_screen_start " + std::to_string(port) + " " + password_file.string() + "\n"
      "echo password=$remote_screen_password\n"
      "echo display=$DISPLAY\n"
      "exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(port) + "\n"
      "echo server=$(head -c 11 <&3)\n"
      "head -c 1 <&3 >/dev/null\n"
      "printf 'RFB 003.008\\n' >&3\n"
      "echo security=$(od -An -tu1 -N2 <&3 | xargs)\n"
      "exec 3>&-\n" +
      (outside.empty() ? std::string()
                       : "(exec 4<>/dev/tcp/" + outside + "/" + std::to_string(port) +
                             ") 2>/dev/null && echo outside=open || echo outside=closed\n");
  const fs::path script_file = folder / "probe.sh";
  FILE* out = fopen(script_file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  fputs(script.c_str(), out);
  fclose(out);

  FILE* pipe = popen(("cd " + folder.string() + " && env -u DISPLAY bash " + script_file.string()).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string printed;
  char buffer[256];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) printed.append(buffer, got);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;

  auto values = values_of(printed);
  EXPECT_EQ(values["server"], "RFB 003.008");
  EXPECT_EQ(values["security"], "1 2");  // VNC authentication only
  EXPECT_EQ(values["password"].size(), 8u);
  EXPECT_EQ(values["display"].rfind(":", 0), 0u);
  if (!outside.empty()) {
    EXPECT_EQ(values["outside"], "closed") << "connected through " << outside;
  }

  struct stat info {};
  ASSERT_EQ(stat(password_file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  FILE* kept = fopen(password_file.c_str(), "r");
  ASSERT_NE(kept, nullptr);
  char line[64] = {};
  EXPECT_NE(fgets(line, sizeof line, kept), nullptr);
  fclose(kept);
  EXPECT_EQ(std::string(line), values["password"] + "\n");

  // The shell has ended: the server goes within a few seconds.
  bool stopped = false;
  for (int i = 0; i < 50 && !stopped; ++i) {
    stopped = !accepts_connections("127.0.0.1", port);
    if (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(stopped);
}

}  // namespace
