// The module libportelia-reader-rcs380.so: the RC-S380 through libusb,
// selected with PORTELIA_READER=rcs380.
#include <new>

#include "readerlib/core/backend_module.h"
#include "readerlib/backends/rcs380/rcs380_backend.h"
#include "readerlib/backends/rcs380/rcs380_usb.h"

PORTELIA_BACKEND_MODULE_EXPORT reader_backend* portelia_reader_backend() {
  return make_rcs380_backend(open_rcs380_usb).release();
}
