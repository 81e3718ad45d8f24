// PORTELIA_READER and the library's backend modules: which reader an
// opening drives, and that a module's system library is loaded only when
// that backend is used.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "readerlib/interface/reader_library.h"
#include "readerlib/backends/emulated/reader_file.h"
#include "tests/support/reader_module.h"
#include "tests/support/temp_folder.h"

namespace {

// The library loaded with an emulated reader holding the card 11...11.
class backend_choice : public testing::Test {
 protected:
  void SetUp() override {
    std::string path = folder / "reader.state";
    folder.set_env("PORTELIA_EMULATED_READER", path);
    // No pcscd of this test's: "auto" never reaches the machine's readers.
    folder.set_env("PCSCLITE_CSOCK_NAME", folder / "no-pcscd.sock");
    card_identifier idm;
    idm.fill(0x11);
    ASSERT_TRUE(save_emulated_reader(path, emulated_reader{default_card(idm, default_pmm)}, nullptr));
    module.emplace(READER_LIBRARY);
    ASSERT_NE(module->handle, nullptr);
  }
  void TearDown() override {
    if (module && module->handle) module->dispose();
    module.reset();
  }

  // The first byte of the IDm of the card a poll finds; -1 for none.
  int polled_card_byte() {
    uint8_t system_code[2] = {0xFF, 0xFF};
    uint8_t idm[8] = {}, pmm[8] = {};
    uint8_t count = 0;
    polling_parameters polling{system_code, 0};
    card_information information{idm, pmm};
    if (module->poll(&polling, &count, &information) != 1 || count != 1) return -1;
    return idm[0];
  }

  temp_folder folder{"portelia-choice"};  // the environment is put back with it
  std::optional<reader_module> module;  // loaded once the reader's file is written
};

struct choice_case {
  const char* setting;
  int initialised;  // initialize_library's result
  int opened;       // open_reader_writer_auto's result
  int card_byte;    // the card a poll finds, -1 for none
};

class backend_choice_table : public backend_choice,
                             public testing::WithParamInterface<choice_case> {};

TEST_P(backend_choice_table, drives_the_reader_the_setting_names) {
  const choice_case& c = GetParam();
  folder.set_env("PORTELIA_READER", c.setting);
  ASSERT_EQ(module->initialize(), c.initialised);
  if (c.initialised == 0) return;
  ASSERT_EQ(module->open(), c.opened);
  EXPECT_EQ(polled_card_byte(), c.card_byte);
}

INSTANTIATE_TEST_SUITE_P(
    settings, backend_choice_table,
    testing::Values(
        choice_case{"", 1, 1, 0x11},                         // unset: auto, which ends here
        choice_case{"auto", 1, 1, 0x11},                     // with the emulated reader
        choice_case{"emulated", 1, 1, 0x11},
        choice_case{"testopens", 1, 1, 0xA5},                // a module alone
        choice_case{"testnever", 1, 0, -1},                  // its reader never opens
        choice_case{"nosuchmodule", 0, 0, -1},               // a missing module alone
        choice_case{"testnever,testopens,emulated", 1, 1, 0xA5},
        choice_case{"nosuchmodule,emulated", 1, 1, 0x11},    // missing ones passed over
        choice_case{"testnever,nosuchmodule", 1, 0, -1},
        choice_case{"emulated,testopens", 1, 1, 0x11},       // order decides
        choice_case{"../testopens", 0, 0, -1},               // no paths
        choice_case{"TESTOPENS", 0, 0, -1},
        choice_case{"testopens,,emulated", 0, 0, -1},
        choice_case{"testopens,", 0, 0, -1}),
    [](const testing::TestParamInfo<choice_case>& info) { return std::to_string(info.index); });

TEST_F(backend_choice, auto_falls_back_to_the_emulated_reader_when_no_real_reader_answers) {
  // No pcscd of this test's, no USB reader: every real backend passes.
  folder.set_env("PORTELIA_READER", "auto");
  ASSERT_EQ(module->initialize(), 1);
  ASSERT_EQ(module->open(), 1);
  EXPECT_EQ(polled_card_byte(), 0x11);
}

TEST_F(backend_choice, a_module_is_unloaded_with_its_backend_and_the_emulated_reader_loads_none) {
  const std::string fake = std::string(READER_MODULE_FOLDER) + "/libportelia-reader-testopens.so";
  folder.set_env("PORTELIA_READER", "testopens");
  ASSERT_EQ(module->initialize(), 1);
  void* in_use = dlopen(fake.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(in_use, nullptr) << "not loaded while in use";
  if (in_use != nullptr) dlclose(in_use);
  ASSERT_EQ(module->dispose(), 1);
  EXPECT_EQ(dlopen(fake.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded";

  folder.set_env("PORTELIA_READER", "emulated");
  ASSERT_EQ(module->initialize(), 1);
  ASSERT_EQ(module->open(), 1);
  EXPECT_EQ(polled_card_byte(), 0x11);
  EXPECT_EQ(dlopen("libpcsclite.so.1", RTLD_NOW | RTLD_NOLOAD), nullptr);
  const std::string pcsc = std::string(READER_MODULE_FOLDER) + "/libportelia-reader-pcsc.so";
  EXPECT_EQ(dlopen(pcsc.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
