// The whole program on the RC-S380 backend, through the model of the
// device (libportelia-reader-rcs380model.so): the card on the emulated
// reader's state file lies on the modelled device, and every poll opens it,
// senses the card and closes it again through the reader's own frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/headless/headless.h"
#include "readerlib/backends/emulated/reader_file.h"
#include "tests/app/program_fixture.h"

namespace {

constexpr int64_t start = scenario_start;
const std::string card_a = "012E000AFF109B7C";
const std::string card_b = "0101010101010101";

class rcs380_program : public program_test {
 protected:
  void SetUp() override {
    program_test::SetUp();
    headless::set_wall_clock(start);
    model_log = data_folder.parent_path() / "rcs380-model.log";
    root->set_env("PORTELIA_READER", "rcs380model");
    root->set_env("PORTELIA_RCS380_MODEL_LOG", model_log.string());
  }

  // Every opening of the device was closed again, and no transfer broke
  // the protocol.
  void TearDown() override {
    std::ifstream in(model_log);
    std::string line;
    int opened = 0, closed = 0;
    while (std::getline(in, line)) {
      if (line == "opened") ++opened;
      else if (line == "closed") ++closed;
      else ADD_FAILURE() << line;
    }
    EXPECT_GT(opened, 0) << "the device model was never opened";
    EXPECT_EQ(opened, closed);
    program_test::TearDown();
  }

  void unplug() { ASSERT_TRUE(remove_emulated_reader(reader_state.string(), nullptr)); }

  std::filesystem::path model_log;
};

TEST_F(rcs380_program, cards_a_b_a_register_two_people_and_send_the_first_out) {
  register_two_and_send_the_first_out(card_a, card_b);
}

TEST_F(rcs380_program, a_reader_unplugged_between_polls_is_found_again_when_plugged_back) {
  put_card(card_a);
  answer_next_dialog("山田");
  at(5.0, [&] { unplug(); });
  at(11.0, [&] { put_card(card_b); });  // plugged back with another card on it
  answer_next_dialog("佐藤");
  quit_at(14.0);
  EXPECT_EQ(run_program(), 0);

  EXPECT_EQ(file("in_out.txt"), log_line(tick_second(1), "in__入室", "山田") +
                                    log_line(tick_second(4), "in__入室", "佐藤"));
}

}  // namespace
