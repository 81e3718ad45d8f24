// A person who forgets to check out is not turned around: coming back the
// next morning they are recorded as arriving, listed once and greeted; and a
// portelia.ini the clock cannot use never stops it recording.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/sound/sound_record.h"
#include "tests/app/program_fixture.h"
#include "tests/headless/headless.h"
#include "tests/support/file_bytes.h"

namespace {

const std::string card = "012E000AFF109B7C";
constexpr int64_t hour = 3600;

std::string text_of(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// The lines of `bytes`, each without its CR LF.
std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  for (size_t from = 0, end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2) {
    lines.push_back(bytes.substr(from, end - from));
  }
  return lines;
}

TEST_F(program_test, the_morning_after_a_forgotten_check_out_is_an_arrival_with_its_greeting) {
  write_file("sound.ini", "2\r\n");  // greetings
  // Day one, 09:00: 山田 registers and comes in, and in the evening leaves
  // without touching.
  headless::set_wall_clock(scenario_start);
  put_card(card);
  answer_next_dialog("山田");
  quit_at(10.0);
  ASSERT_EQ(run_program(), 0);
  ASSERT_EQ(lines_of(file("in_out.txt")).size(), 1u);
  // The program ran on a virtual clock while the files got the real one's
  // times: the state file is dated as the program's clock had it.
  ASSERT_TRUE(set_file_time(data_folder / (card + "_inf.txt"), scenario_start + 5));

  // Day two, 08:30: the start-up list still shows 山田 (the files say in);
  // the touch is an arrival.
  remove_card();
  headless::reset();  // a new process: no windows, classes or hooks
  headless::on_modal_loop([](HWND box) {
    if (headless::text_of(box) == "確認") headless::press_button("はい");
  });
  headless::set_wall_clock(scenario_start + 23 * hour + 30 * 60);
  const double base = 0.0;
  size_t sounds_before = 0;
  at(base + 1.0, [&] {
    EXPECT_EQ(listed_names(), std::vector<std::string>{"山田"});
    sounds_before = sound_record().size();
    put_card(card);
  });
  at(base + 8.0, [&] {
    EXPECT_EQ(listed_names(), std::vector<std::string>{"山田"});
    EXPECT_EQ(label_text(), "出勤者数1人");
    const std::vector<std::string> lines = visible_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().starts_with("山田 : 2026/04/02 08:30:")) << lines.back();
    EXPECT_TRUE(lines.back().ends_with(" : in__入室")) << lines.back();
    const std::vector<sound_call> sounds = sounds_since(sounds_before);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, "oha");
  });
  at(base + 9.0, [this] { headless::close_box(main_window_handle()); });
  ASSERT_EQ(run_program(), 0);

  const std::vector<std::string> log = lines_of(file("in_out.txt"));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[0].starts_with("2026/04/01 09:00:")) << log[0];
  EXPECT_TRUE(log[0].ends_with(" in__入室 山田")) << log[0];
  EXPECT_TRUE(log[1].starts_with("2026/04/02 08:30:")) << log[1];
  EXPECT_TRUE(log[1].ends_with(" in__入室 山田")) << log[1];
  EXPECT_EQ(file(card + "_inf.txt"), "state 1\r\n");
}

TEST_F(program_test, a_broken_settings_line_is_told_on_standard_error_and_the_clock_records) {
  headless::set_wall_clock(scenario_start);
  write_file("portelia.ini", "[clock]\r\nopen_stay = soon\r\n");
  put_card(card);
  answer_next_dialog("山田");
  quit_at(10.0);
  testing::internal::CaptureStderr();
  const int status = run_program();
  const std::string told = testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0);
  EXPECT_NE(told.find("portelia.ini 2" + text_of(u8"行: ")), std::string::npos) << told;
  const std::vector<std::string> log = lines_of(file("in_out.txt"));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].ends_with(" in__入室 山田")) << log[0];
}

}  // namespace
