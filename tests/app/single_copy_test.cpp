// One copy of the program per data folder, and the options that open no
// window. Another copy is played by a child process that holds the folder's
// lock file as the program does (flock on the open file) and then lives on,
// ends, or is killed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/headless/headless.h"
#include "tests/app/program_fixture.h"

namespace {

namespace fs = std::filesystem;

const char* const folder_in_use =
    "このフォルダーでは PORTELIA がすでに起動しています。\n"
    "先に起動した PORTELIA のウィンドウをお使いください。";

enum class holder_fate { alive, ended, killed };

// A child process that locks `lock_file` and then lives on, ends, or is
// killed with SIGKILL; a living one is killed when the holder goes.
class lock_holder {
 public:
  lock_holder(const fs::path& lock_file, holder_fate fate) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls between fork and _exit.
      close(ready[0]);
      const int fd = open(lock_file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
      const char locked = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
      if (write(ready[1], &locked, 1) != 1 || locked != 'y' || fate == holder_fate::ended) _exit(0);
      for (;;) pause();
    }
    close(ready[1]);
    char answer = 'n';
    locked_ = pid_ > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
    if (fate == holder_fate::killed && pid_ > 0) kill(pid_, SIGKILL);
    if (fate != holder_fate::alive) reap();
  }
  ~lock_holder() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    reap();
  }
  lock_holder(const lock_holder&) = delete;
  lock_holder& operator=(const lock_holder&) = delete;

  bool locked() const { return locked_; }

 private:
  void reap() {
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
  bool locked_ = false;
};

// Every file in a folder with its bytes and modification time.
struct file_state {
  std::string bytes;
  fs::file_time_type modified;
  bool operator==(const file_state&) const = default;
};

class single_copy : public program_test {
 protected:
  std::map<std::string, file_state> folder_state() const {
    std::map<std::string, file_state> state;
    for (const auto& entry : fs::directory_iterator(data_folder)) {
      const std::string name = entry.path().filename();
      state[name] = file_state{file(name), entry.last_write_time()};
    }
    return state;
  }

  // A folder some copy has worked in: two people registered, one in.
  void fill_folder() {
    write_file("idm_list.txt", "0123456789ABCDEF 1775034000 \x8E\x52\x93\x63\r\n"
                               "0123456789ABCDE0 1775034100 \x93\x63\x92\x86\r\n");
    write_file("0123456789ABCDEF_inf.txt", "state 1\r\n");
    write_file("0123456789ABCDE0_inf.txt", "state 0\r\n");
    write_file("in_out.txt", "2026/04/01 08:00:00 in__\x93\xFC\x8E\xBA \x8E\x52\x93\x63\r\n");
    write_file("sound.ini", "1\r\n");
  }

  // The message boxes shown, whether one says the folder is in use, and
  // whether the main window was there.
  struct box_seen {
    std::string caption;
    bool says_folder_in_use;
    bool main_window_open;
  };
  std::vector<box_seen> boxes;
  void record_boxes() {
    headless::on_modal_loop([this](HWND box) {
      boxes.push_back({headless::text_of(box), headless::find_control(box, folder_in_use) != nullptr,
                       main_window_handle() != nullptr});
      if (headless::text_of(box) == "確認") {
        headless::press_button("はい");
      } else {
        headless::press_button("OK");
      }
    });
  }
};

TEST_F(single_copy, a_second_copy_on_a_folder_in_use_says_so_ends_with_1_and_touches_no_file) {
  fill_folder();
  put_card("0123456789ABCDEF");
  lock_holder first_copy(data_folder / "portelia.lock", holder_fate::alive);
  ASSERT_TRUE(first_copy.locked());
  const auto before = folder_state();
  record_boxes();

  EXPECT_EQ(run_program(), 1);

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "二重起動");
  EXPECT_TRUE(boxes[0].says_folder_in_use);
  EXPECT_FALSE(boxes[0].main_window_open);
  EXPECT_TRUE(headless::drawing().empty());
  EXPECT_TRUE(sound_record().empty());  // not even the start-up tone
  EXPECT_EQ(folder_state(), before);
}

struct start_case {
  const char* name;
  holder_fate fate;
};

class start_after_holder : public single_copy, public ::testing::WithParamInterface<start_case> {};

// The lock goes with the copy that held it, however that copy ended: the
// next one starts, reads the folder and records.
TEST_P(start_after_holder, the_next_copy_starts_and_records) {
  fill_folder();
  {
    lock_holder earlier_copy(data_folder / "portelia.lock", GetParam().fate);
    ASSERT_TRUE(earlier_copy.locked());
  }
  record_boxes();
  at(1.0, [this] { EXPECT_EQ(listed_names(), std::vector<std::string>{"\x8E\x52\x93\x63"}); });
  at(2.0, [this] { put_card("0123456789ABCDE0"); });
  quit_at(6.0);

  EXPECT_EQ(run_program(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "確認");
  EXPECT_EQ(file("0123456789ABCDE0_inf.txt"), "state 1\r\n");
}

INSTANTIATE_TEST_SUITE_P(holders, start_after_holder,
                         ::testing::Values(start_case{"ended", holder_fate::ended},
                                           start_case{"killed", holder_fate::killed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(single_copy, a_copy_that_closed_its_window_lets_the_next_one_start) {
  record_boxes();
  quit_at(1.0);
  EXPECT_EQ(run_program(), 0);
  headless::reset();  // a new process: no windows, classes or hooks
  record_boxes();
  quit_at(1.0);
  EXPECT_EQ(run_program(), 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].caption, "確認");  // the quit question, no refusal
}

struct option_case {
  const char* command_line;
  const char* printed;  // what standard output starts with
};

class text_option : public single_copy, public ::testing::WithParamInterface<option_case> {};

// --help and --version print and end: no window, no box, no sound, and not
// even the lock file in the folder; nor do they mind a copy at work there.
TEST_P(text_option, prints_and_ends_with_0_opening_nothing) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_program(GetParam().command_line), 0);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.rfind(GetParam().printed, 0), 0u) << printed;
  EXPECT_EQ(printed.back(), '\n');
  EXPECT_TRUE(headless::drawing().empty());
  EXPECT_EQ(headless::top_dialog(), nullptr);
  EXPECT_TRUE(sound_record().empty());
  EXPECT_TRUE(folder_names().empty());
}

INSTANTIATE_TEST_SUITE_P(options, text_option,
                         ::testing::Values(option_case{"--help", "Usage: portelia [--help | --version]\n"},
                                           option_case{"--version", "portelia " PORTELIA_VERSION "\n"},
                                           option_case{" --version ", "portelia " PORTELIA_VERSION "\n"}));

// Anything else on the command line is not read: the window opens as ever.
class other_command_line : public single_copy, public ::testing::WithParamInterface<const char*> {};

TEST_P(other_command_line, opens_the_window) {
  record_boxes();
  bool window_seen = false;
  at(1.0, [&] { window_seen = main_window_handle() != nullptr; });
  quit_at(2.0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_program(GetParam()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(window_seen);
}

INSTANTIATE_TEST_SUITE_P(lines, other_command_line,
                         ::testing::Values("-h", "--helpme", "--help --version", "help", "--Version"));

}  // namespace
