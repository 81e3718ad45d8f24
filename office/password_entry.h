// Asking for a new password on the command line.
#pragma once
#include <string>

// Reads a new password: from a terminal on standard input, twice and without
// echo, asking on standard error; otherwise one line of standard input (for
// scripts). false with a message (UTF-8) when none was read, the two differ
// or the password is not taken (office_password.h).
bool read_new_password(std::string* password, std::string* error);
