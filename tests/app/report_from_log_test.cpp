// The movement log of a run of the real program, read by portelia-report:
// its days and totals agree with a plain model of who came and went when.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/headless/headless.h"
#include "report/civil_time.h"
#include "report/data_folder.h"
#include "report/work_days.h"
#include "tests/app/card_order.h"
#include "tests/app/program_fixture.h"

namespace {

struct card_holder {
  std::string idm;
  std::string name;  // Shift-JIS
};

// What the model expects of one person's work day.
struct expected_day {
  int64_t worked = 0;
  int32_t stays = 0;
  int32_t forgotten = 0;
  int32_t without_in = 0;
  bool still_in = false;
};

TEST_F(program_test, the_report_of_a_run_across_the_day_change_matches_the_model) {
  const std::vector<card_holder> people = {
      {"0000000000000011", "山田"}, {"0000000000000012", "佐藤"}, {"0000000000000013", "鈴木"},
      {"0000000000000014", "高橋"}, {"0000000000000015", "山田"}, {"0000000000000016", "渡辺　一郎"}};
  constexpr int events = 240;
  // 04:50 on 2026-04-01 (the tests run in UTC); the work day changes at 05:00
  // after 200 events, so some stays are cut by it.
  constexpr int64_t start = 1775019000;
  headless::set_wall_clock(start);

  const std::vector<int> order = random_card_order(people.size(), events, 20261212);
  std::vector<bool> registered(people.size());
  for (int who : order) {
    if (registered[static_cast<size_t>(who)]) continue;
    registered[static_cast<size_t>(who)] = true;
    answer_next_dialog(people[static_cast<size_t>(who)].name);
  }
  for (int i = 0; i < events; ++i)
    at(2.0 + 3.0 * i, [this, &people, &order, i] { put_card(people[static_cast<size_t>(order[i])].idm); });
  quit_at(2.0 + 3.0 * events + 3.0);
  ASSERT_EQ(run_program(), 0);

  // The time of each event as logged: one line per event, in order, a second
  // or two after the card was put.
  const std::string log = file("in_out.txt");
  std::vector<int64_t> logged;
  for (size_t from = 0, end; (end = log.find("\r\n", from)) != std::string::npos; from = end + 2) {
    int64_t t;
    ASSERT_TRUE(parse_stamp(log.substr(from, 19), &t));
    logged.push_back(t);
  }
  ASSERT_EQ(logged.size(), order.size());
  const int64_t civil_start = days_from_date(2026, 4, 1) * seconds_per_day + (4 * 60 + 50) * 60;
  for (int i = 0; i < events; ++i) {
    const int64_t put = civil_start + 2 + 3 * i;
    EXPECT_GE(logged[static_cast<size_t>(i)], put);
    EXPECT_LE(logged[static_cast<size_t>(i)], put + 2);
  }

  // The model: each card flips its holder; a stay is an in and the next out
  // within the open-stay limit, on the work day of the in; two cards named
  // 山田 are not paired at all.
  const int64_t day_starts = 5 * 3600;
  const int64_t open_stay = 16 * 3600;
  const int64_t now = logged.back() + 60;
  std::map<std::string, std::map<int64_t, expected_day>> model;
  std::map<std::string, int64_t> open;  // the time of the open in, per name
  std::map<int, bool> in;
  for (int i = 0; i < events; ++i) {
    const int who = order[static_cast<size_t>(i)];
    const std::string& name = people[static_cast<size_t>(who)].name;
    const int64_t t = logged[static_cast<size_t>(i)];
    in[who] = !in[who];
    if (name == "山田") continue;
    if (in[who]) {
      open[name] = t;
      continue;
    }
    const int64_t began = open[name];
    if (t - began <= open_stay) {
      expected_day& d = model[name][work_day_of(began, day_starts)];
      d.worked += t - began;
      d.stays += 1;
    } else {
      model[name][work_day_of(began, day_starts)].forgotten += 1;
      model[name][work_day_of(t, day_starts)].without_in += 1;
    }
    open.erase(name);
  }
  for (const auto& [name, began] : open) {
    expected_day& d = model[name][work_day_of(began, day_starts)];
    if (now - began <= open_stay) d.still_in = true;
    else d.forgotten += 1;
  }

  report_input input;
  std::string error;
  ASSERT_TRUE(read_data_folder(data_folder.string(), 300, &input, &error)) << error;
  EXPECT_TRUE(input.skipped.empty());
  report_settings settings;
  settings.day_starts = day_starts;
  settings.now = now;
  const auto days = work_days(input.log, settings).days;

  std::map<std::string, std::map<int64_t, expected_day>> reported;
  int shared_days = 0;
  for (const work_day& d : days) {
    const std::string& name = input.log.people[static_cast<size_t>(d.person)].name;
    if (name == "山田") {
      ++shared_days;
      EXPECT_EQ(d.worked, -1);
      ASSERT_EQ(d.flags.size(), 1u);
      EXPECT_EQ(d.flags[0].kind, flag_kind::shared_name);
      continue;
    }
    expected_day& r = reported[name][d.day];
    r.worked = d.worked;
    r.stays = d.stays;
    r.still_in = d.still_in;
    for (const day_flag& f : d.flags) {
      EXPECT_TRUE(f.kind == flag_kind::forgotten_out || f.kind == flag_kind::out_without_in);
      (f.kind == flag_kind::forgotten_out ? r.forgotten : r.without_in) += 1;
    }
  }
  EXPECT_EQ(shared_days, 2) << "山田 came on both work days";
  ASSERT_EQ(reported.size(), model.size());
  for (const auto& [name, model_days] : model) {
    ASSERT_EQ(reported[name].size(), model_days.size()) << name;
    for (const auto& [day, m] : model_days) {
      const expected_day& r = reported[name][day];
      EXPECT_EQ(r.worked, m.worked) << name << " " << day;
      EXPECT_EQ(r.stays, m.stays) << name << " " << day;
      EXPECT_EQ(r.forgotten, m.forgotten) << name << " " << day;
      EXPECT_EQ(r.without_in, m.without_in) << name << " " << day;
      EXPECT_EQ(r.still_in, m.still_in) << name << " " << day;
    }
  }

  // The month totals add the days up.
  for (const person_total& t : person_totals(input.log, days)) {
    const std::string& name = input.log.people[static_cast<size_t>(t.person)].name;
    if (name == "山田") {
      EXPECT_EQ(t.worked, -1);
      continue;
    }
    int64_t worked = 0;
    for (const auto& [day, m] : model[name]) worked += m.worked;
    EXPECT_EQ(t.worked, worked) << name;
    EXPECT_EQ(t.days, static_cast<int32_t>(model[name].size())) << name;
  }
}

}  // namespace
