// The RC-S380 backend's debug switch: with PORTELIA_READER_DEBUG=1 it logs
// every USB transfer (the frames, in hex) and why an exchange failed, on
// stderr, for a report from a reader we could not try ourselves.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "readerlib/backends/rcs380/usb_transfer.h"

// True when PORTELIA_READER_DEBUG is "1".
bool rcs380_debug_enabled();

// The bytes as hex pairs separated by blanks, as the log shows them.
std::string rcs380_hex(std::span<const uint8_t> bytes);

// One line "rcs380: <text>" on stderr when the switch is on.
void rcs380_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// `usb` with every transfer logged when the switch is on; `usb` itself
// otherwise (and nullptr stays nullptr).
std::unique_ptr<usb_transfer> logged_transfers(std::unique_ptr<usb_transfer> usb);
