// The command line of portelia-office.
#pragma once
#include <string>
#include <vector>

struct office_command {
  bool help = false;
  bool version = false;
  bool set_password = false;  // --set-password: store the network mode's password and end
  bool open = false;          // --open: open the desktop's browser at the address
  std::vector<std::string> folders = {"."};  // read as one office; the first holds portelia.ini
  int port = 0;               // --port; 0: a free port
  std::string listen;         // --listen ADDR: network mode; empty: local mode on 127.0.0.1
  std::string settings_file;  // --settings; empty: portelia.ini of the first folder
};

// Reads the arguments after the program name. false with a message (UTF-8)
// when they are not a valid command.
bool parse_office_command(int argc, const char* const* argv, office_command* command, std::string* error);

// The usage text (UTF-8), ending in a line end.
const char* office_usage_text();
