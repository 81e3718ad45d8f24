// backends/rcs380/: the Sony RC-S380 (USB 054C:06C1 and 054C:06C3) driven
// through its own protocol, in layers of one file each: usb_transfer.h (the
// seam; rcs380_usb.cpp is libusb behind it), rcs380_frame.h, rcs380_link.h,
// rcs380_chip.h, and this backend on top. Its chip passes FeliCa commands
// to the card (felica/felica_command.h) over the USB transfers of the
// device `open_device` opens. It includes felica/ and core's seam
// (backend.h, backend_module.h) only.
//
// Time bounds: opening waits at most rcs380_open_budget_ms for the chip,
// a poll rcs380_poll_budget_ms, each other card command
// rcs380_command_budget_ms, and closing rcs380_close_budget_ms; every
// single transfer at most rcs380_transfer_limit_ms (longer only by the
// card's own time for an answer to a FeliCa command).
#pragma once

#include <memory>

#include "readerlib/core/backend.h"
#include "readerlib/backends/rcs380/usb_transfer.h"

inline constexpr int rcs380_open_budget_ms = 500;
inline constexpr int rcs380_poll_budget_ms = 500;
inline constexpr int rcs380_command_budget_ms = 300;
inline constexpr int rcs380_close_budget_ms = 300;
// A card's directory is searched for at most this many entries.
inline constexpr int rcs380_search_limit = 256;

std::unique_ptr<reader_backend> make_rcs380_backend(usb_opener open_device);
