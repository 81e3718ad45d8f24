// Starts the program again inside the test's process, on the data folder
// that is current, as a person starting it anew: what a fresh process would
// have of the card events' and the sound mode's state, then WinMain.
#pragma once

#include <string>

// Puts the process-wide state of the card events (roster, last card, event
// text) and the sound mode back as a fresh program has it.
void reset_program_state();

// reset_program_state, then WinMain on the embedded resources with
// `command_line`, until the program ends; returns its exit status.
int restart_program(const std::string& command_line = "");
