// The RC-S380 through libusb: the first device 054C:06C1 or 054C:06C3
// that can be opened and claimed.
#pragma once

#include <memory>

#include "readerlib/backends/rcs380/usb_transfer.h"

// Opens the reader and claims its vendor-specific interface, detaching the
// kernel's driver from it if one holds it (it returns when the device is
// released). nullptr when there is no such device, or none that may be
// opened (no permission) or claimed (another program holds it).
std::unique_ptr<usb_transfer> open_rcs380_usb();
