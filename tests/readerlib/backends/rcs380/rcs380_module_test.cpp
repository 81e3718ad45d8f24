// The module that drives a real RC-S380 through libusb, on a machine that
// has none: the library takes it, finds no reader, polls no card, and with
// the debug switch on says why.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libusb.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "readerlib/interface/reader_library.h"
#include "tests/support/reader_module.h"
#include "tests/support/temp_folder.h"

namespace {

// Whether an RC-S380 is plugged in here, asked of libusb apart from the
// module.
bool rcs380_attached() {
  libusb_context* context = nullptr;
  if (libusb_init(&context) != 0) return false;
  libusb_device** list = nullptr;
  bool found = false;
  ssize_t count = libusb_get_device_list(context, &list);
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(list[i], &descriptor) == 0 && descriptor.idVendor == 0x054C &&
        (descriptor.idProduct == 0x06C1 || descriptor.idProduct == 0x06C3))
      found = true;
  }
  if (count >= 0) libusb_free_device_list(list, 1);
  libusb_exit(context);
  return found;
}

TEST(rcs380_module, without_a_reader_opens_none_polls_no_card_and_says_why) {
  if (rcs380_attached()) GTEST_SKIP() << "an RC-S380 is plugged in here";
  temp_folder environment("portelia-rcs380");  // puts both variables back
  environment.set_env("PORTELIA_READER", "rcs380");
  environment.set_env("PORTELIA_READER_DEBUG", "1");
  std::optional<reader_module> library(std::in_place, READER_LIBRARY);
  ASSERT_NE(library->handle, nullptr) << dlerror();
  testing::internal::CaptureStderr();
  ASSERT_EQ(library->initialize(), 1);
  EXPECT_EQ(library->open(), 0);
  uint8_t system_code[2] = {0xFF, 0xFF};
  uint8_t idm[8] = {}, pmm[8] = {};
  uint8_t count = 0xEE;
  polling_parameters polling{system_code, 0};
  card_information information{idm, pmm};
  EXPECT_EQ(library->poll(&polling, &count, &information), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(library->close(), 1);
  EXPECT_EQ(library->dispose(), 1);
  const std::string said = testing::internal::GetCapturedStderr();
  library.reset();
  EXPECT_EQ(said.rfind("rcs380: ", 0), 0u) << said;
  EXPECT_TRUE(said.find("no RC-S380 (054C:06C1, 054C:06C3)") != std::string::npos ||
              said.find("libusb: ") != std::string::npos)
      << said;
}

}  // namespace
