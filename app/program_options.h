// The two options of the command line. The program reads nothing else from
// it: any other command line opens the window as an empty one does.
#pragma once

#include "platform/win32/win32.h"

enum class program_request { window, help, version };

// What `command_line` (the part after the program's name) asks for: help or
// version when it is exactly "--help" or "--version", blanks around it
// aside; else the window.
program_request program_request_of(LPCSTR command_line);

// Prints the usage text (help) or the version line on standard output.
void print_program_text(program_request request);
