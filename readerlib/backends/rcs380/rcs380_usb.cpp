// The RC-S380's bulk transfers through libusb.
#include "readerlib/backends/rcs380/rcs380_usb.h"

#include <libusb.h>

#include <chrono>

#include "readerlib/backends/rcs380/rcs380_debug.h"

namespace {

constexpr uint16_t sony = 0x054C;
constexpr uint16_t rcs380_products[] = {0x06C1, 0x06C3};

struct context_release {
  void operator()(libusb_context* context) const { libusb_exit(context); }
};
struct handle_release {
  void operator()(libusb_device_handle* handle) const { libusb_close(handle); }
};
struct list_release {
  void operator()(libusb_device** list) const { libusb_free_device_list(list, 1); }
};
struct config_release {
  void operator()(libusb_config_descriptor* config) const { libusb_free_config_descriptor(config); }
};
using context_ptr = std::unique_ptr<libusb_context, context_release>;
using handle_ptr = std::unique_ptr<libusb_device_handle, handle_release>;
using list_ptr = std::unique_ptr<libusb_device*, list_release>;
using config_ptr = std::unique_ptr<libusb_config_descriptor, config_release>;

// The vendor-specific interface and its first bulk endpoint each way.
struct bulk_interface {
  int number = -1;
  uint8_t out = 0;
  uint8_t in = 0;
};

bool is_rcs380(libusb_device* device) {
  libusb_device_descriptor descriptor{};
  if (libusb_get_device_descriptor(device, &descriptor) != 0 || descriptor.idVendor != sony)
    return false;
  for (uint16_t product : rcs380_products)
    if (descriptor.idProduct == product) return true;
  return false;
}

bulk_interface find_bulk_interface(libusb_device* device) {
  bulk_interface found;
  libusb_config_descriptor* raw = nullptr;
  if (libusb_get_active_config_descriptor(device, &raw) != 0) return found;
  config_ptr config(raw);
  for (int i = 0; i < config->bNumInterfaces; ++i) {
    if (config->interface[i].num_altsetting < 1) continue;
    const libusb_interface_descriptor& setting = config->interface[i].altsetting[0];
    if (setting.bInterfaceClass != LIBUSB_CLASS_VENDOR_SPEC) continue;
    bulk_interface candidate;
    candidate.number = setting.bInterfaceNumber;
    for (int e = 0; e < setting.bNumEndpoints; ++e) {
      const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
      if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) continue;
      uint8_t& slot = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN) ? candidate.in : candidate.out;
      if (slot == 0) slot = endpoint.bEndpointAddress;
    }
    if (candidate.in != 0 && candidate.out != 0) return candidate;
  }
  return found;
}

usb_result result_of(int error) {
  switch (error) {
    case LIBUSB_SUCCESS: return usb_result::done;
    case LIBUSB_ERROR_TIMEOUT: return usb_result::timed_out;
    case LIBUSB_ERROR_NO_DEVICE: return usb_result::gone;
    default: return usb_result::failed;
  }
}

// A claimed interface, released (and the kernel's driver given it back)
// before the handle closes and the context ends.
class claimed_device final : public usb_transfer {
 public:
  claimed_device(context_ptr context, handle_ptr handle, bulk_interface interface)
      : context_(std::move(context)), handle_(std::move(handle)), interface_(interface) {}
  ~claimed_device() override { libusb_release_interface(handle_.get(), interface_.number); }

  usb_result bulk_write(std::span<const uint8_t> bytes, int timeout_ms) override {
    int sent = 0;
    usb_result result = result_of(libusb_bulk_transfer(
        handle_.get(), interface_.out, const_cast<uint8_t*>(bytes.data()),
        static_cast<int>(bytes.size()), &sent, static_cast<unsigned>(timeout_ms)));
    if (result == usb_result::done && sent != static_cast<int>(bytes.size()))
      return usb_result::failed;
    return result;
  }

  usb_result bulk_read(std::vector<uint8_t>& bytes, size_t room, int timeout_ms) override {
    bytes.assign(room, 0);
    int received = 0;
    usb_result result =
        result_of(libusb_bulk_transfer(handle_.get(), interface_.in, bytes.data(),
                                       static_cast<int>(room), &received,
                                       static_cast<unsigned>(timeout_ms)));
    bytes.resize(static_cast<size_t>(received));
    // What arrived before a time-out is kept: the frame reader wants it.
    if (result == usb_result::timed_out && received > 0) return usb_result::done;
    if (result == usb_result::done && received == 0) return usb_result::timed_out;
    return result;
  }

  int64_t now_ms() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

 private:
  context_ptr context_;  // declared first: ends last
  handle_ptr handle_;
  bulk_interface interface_;
};

// The device opened and its interface claimed; nullptr, said why, when not.
handle_ptr claim(libusb_device* device, const bulk_interface& interface) {
  libusb_device_handle* raw = nullptr;
  int error = libusb_open(device, &raw);
  if (error != 0) {
    rcs380_debug("cannot open the device: %s%s", libusb_error_name(error),
                 error == LIBUSB_ERROR_ACCESS ? " (is the udev rule installed?)" : "");
    return nullptr;
  }
  handle_ptr handle(raw);
  // Detaches the kernel's driver at the claim and gives it back at the release.
  libusb_set_auto_detach_kernel_driver(handle.get(), 1);
  error = libusb_claim_interface(handle.get(), interface.number);
  if (error != 0) {
    rcs380_debug("cannot claim the device: %s%s", libusb_error_name(error),
                 error == LIBUSB_ERROR_BUSY ? " (another program holds it)" : "");
    return nullptr;
  }
  return handle;
}

}  // namespace

std::unique_ptr<usb_transfer> open_rcs380_usb() {
  libusb_context* raw_context = nullptr;
  int error = libusb_init(&raw_context);
  if (error != 0) {
    rcs380_debug("libusb: %s", libusb_error_name(error));
    return nullptr;
  }
  context_ptr context(raw_context);
  libusb_device** raw_list = nullptr;
  ssize_t count = libusb_get_device_list(context.get(), &raw_list);
  if (count < 0) return nullptr;
  list_ptr list(raw_list);
  for (ssize_t i = 0; i < count; ++i) {
    if (!is_rcs380(list.get()[i])) continue;
    bulk_interface interface = find_bulk_interface(list.get()[i]);
    if (interface.number < 0) {
      rcs380_debug("no vendor-specific interface with bulk endpoints");
      continue;
    }
    handle_ptr handle = claim(list.get()[i], interface);
    if (handle)
      return std::make_unique<claimed_device>(std::move(context), std::move(handle), interface);
  }
  rcs380_debug("no RC-S380 (054C:06C1, 054C:06C3) that can be opened");
  return nullptr;
}
