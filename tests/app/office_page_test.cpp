// The menu entry 勤怠管理 starts portelia-office beside the clock's program
// file on the data folder and goes on at once; when it can not, it says so
// and the clock keeps recording.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/resource_data.h"
#include "resources/embedded_resources.h"
#include "resources/resource_ids.h"
#include "tests/app/program_fixture.h"
#include "tests/headless/headless.h"
#include "tests/support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

const std::string card = "0000000000000001";

// Makes the program's module stand for a program file in `folder` of the
// test's own, and for the running program again at the end.
class program_file_in {
 public:
  explicit program_file_in(const fs::path& folder)
      : module_(module_from_resources(portelia_resources, portelia_resources_size)) {
    fs::create_directories(folder);
    module_set_program_file(module_, (folder / "portelia").string());
  }
  ~program_file_in() { module_set_program_file(module_, ""); }
  program_file_in(const program_file_in&) = delete;
  program_file_in& operator=(const program_file_in&) = delete;

 private:
  HINSTANCE module_;
};

// Seconds of the monotonic clock: the program runs on a virtual clock,
// the office program on the real one. (<chrono> does not compile to code
// page 932.)
double real_seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool wait_for(const fs::path& file, double seconds) {
  const double end = real_seconds() + seconds;
  while (!fs::exists(file)) {
    if (real_seconds() > end) return false;
    const timespec pause{0, 20'000'000};
    nanosleep(&pause, nullptr);
  }
  return true;
}

void write_program(const fs::path& path, const std::string& script, mode_t mode) {
  ASSERT_TRUE(write_file(path, script));
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

TEST_F(program_test, the_office_entry_starts_portelia_office_on_the_data_folder_without_waiting) {
  const fs::path bin = *root / "bin";
  program_file_in program(bin);
  // Tells where and how it was started, then stays until the test lets it
  // go: a clock that waited for it would hang here for ten seconds.
  write_program(bin / "portelia-office",
                "#!/bin/sh\n"
                "here=$(dirname \"$0\")\n"
                "{ pwd -P; echo \"$#\" \"$@\"; } > \"$here/started.tmp\"\n"
                "mv \"$here/started.tmp\" \"$here/started\"\n"
                "i=0\n"
                "while [ ! -e \"$here/release\" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done\n"
                "touch \"$here/finished\"\n",
                0755);
  at(1.0, [&] {
    const double before = real_seconds();
    headless::choose_menu_item(main_window_handle(), IDM_ATTENDANCE_OFFICE);
    EXPECT_LT(real_seconds() - before, 2.0);
    EXPECT_FALSE(fs::exists(bin / "finished")) << "the window waited for the office program";
    EXPECT_EQ(headless::top_dialog(), nullptr);
  });
  quit_at(2.0);
  EXPECT_EQ(run_program(), 0);

  ASSERT_TRUE(wait_for(bin / "started", 10.0));
  EXPECT_EQ(read_file(bin / "started"), fs::canonical(data_folder).string() + "\n1 --open\n");
  EXPECT_FALSE(fs::exists(bin / "finished"));
  ASSERT_TRUE(::write_file(bin / "release", ""));
  EXPECT_TRUE(wait_for(bin / "finished", 10.0));
}

struct unstartable_case {
  const char* what;
  bool present;  // a file of that name, not executable
  const char* message;
};

class unstartable_office : public program_test, public ::testing::WithParamInterface<unstartable_case> {};

TEST_P(unstartable_office, the_entry_says_so_and_the_clock_still_records_a_card) {
  const unstartable_case c = GetParam();
  const fs::path bin = *root / "bin";
  program_file_in program(bin);
  if (c.present) write_program(bin / "portelia-office", "#!/bin/sh\nexit 0\n", 0644);
  write_file("idm_list.txt", roster_line(card, scenario_start, "山田"));

  std::vector<std::string> messages;
  headless::on_modal_loop([&](HWND box) {
    const std::string caption = headless::text_of(box);
    if (caption == "勤怠管理") {
      // The box's text is its control 0xFFFF, as on Windows (20 is the icon).
      messages.push_back(headless::text_of(GetDlgItem(box, 0xFFFF)));
      headless::press_button("OK");
    } else if (caption == "確認") {
      headless::press_button("はい");
    }
  });
  at(1.0, [this] { headless::choose_menu_item(main_window_handle(), IDM_ATTENDANCE_OFFICE); });
  at(1.5, [this] { put_card(card); });
  at(6.0, [this] { headless::close_box(main_window_handle()); });
  EXPECT_EQ(run_program(), 0);

  EXPECT_EQ(messages, std::vector<std::string>{c.message});
  EXPECT_EQ(file("in_out.txt"), log_line(tick_second(1), "in__入室", "山田"));
}

INSTANTIATE_TEST_SUITE_P(
    programs, unstartable_office,
    ::testing::Values(
        unstartable_case{"missing", false, "勤怠管理を開けません。\nportelia-office が見つかりません。"},
        unstartable_case{"not_executable", true, "勤怠管理を開けません。\nportelia-office を起動できません。"}),
    [](const ::testing::TestParamInfo<unstartable_case>& info) { return std::string(info.param.what); });

}  // namespace
