// The menu entry 勤務時間レポート: its script makes this month's page of
// ~/portelia-data and hands it to the browser, without writing into the
// data folder.
#include <gtest/gtest.h>

#include <ctime>
#include <iterator>

#include "tests/report/report_fixture.h"

namespace {

namespace fs = std::filesystem;

class desktop_entry_test : public report_folder_test {
 protected:
  // Runs the entry's script with HOME in the test's folder and an xdg-open
  // that only notes what it was asked to open.
  command_result open_report() {
    const fs::path& base = root;
    fs::create_directories(home);
    fs::create_directories(base / "fake-bin");
    write_file(base / "fake-bin" / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$HOME/opened\"\n");
    fs::permissions(base / "fake-bin" / "xdg-open", fs::perms::owner_all);
    const std::string bin = fs::path(PORTELIA_REPORT_PROGRAM).parent_path().string();
    return run_in(base, {"/bin/sh", PORTELIA_REPORT_OPEN_SCRIPT},
                  {"HOME=" + home.string(), "PATH=" + (base / "fake-bin").string() + ":" + bin + ":/usr/bin:/bin",
                   "LANG=C.UTF-8", "TZ=UTC0"});
  }

  fs::path this_months_page() const {
    char month[16];
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    std::strftime(month, sizeof month, "%Y-%m", &parts);
    return home / ".cache" / "portelia" / ("report-" + std::string(month) + ".html");
  }

  void SetUp() override {
    report_folder_test::SetUp();
    home = root / "home";
  }

  fs::path home;
};

TEST_F(desktop_entry_test, opens_this_months_page_of_the_clocks_data_folder) {
  folder = home / "portelia-data";
  fs::create_directories(folder);
  write("in_out.txt", data_file({"2026/04/01 09:00:00 in__入室 山田", "2026/04/01 18:00:00 out_退室 山田"}));
  const auto result = open_report();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(home / "opened"), this_months_page().string());
  const std::string page = read_file(this_months_page());
  EXPECT_NE(page.find("<h1>勤務時間レポート</h1>"), std::string::npos) << page;
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "only in_out.txt";
}

TEST_F(desktop_entry_test, a_report_that_cannot_be_made_is_a_page_that_says_why) {
  const auto result = open_report();  // no ~/portelia-data at all
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(home / "opened"), this_months_page().string());
  const std::string page = read_file(this_months_page());
  EXPECT_NE(page.find("作れませんでした"), std::string::npos) << page;
  EXPECT_NE(page.find("in_out.txt"), std::string::npos) << page;
}

}  // namespace
