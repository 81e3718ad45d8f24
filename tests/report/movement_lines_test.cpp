// The movement log read a part at a time must read as the whole text does:
// the same movements, skipped lines and clock set backs, and the texts of
// the lines that corrections void, wherever the parts happen to end.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "report/corrections.h"
#include "report/movement_lines.h"
#include "tests/support/data_lines.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

// What a work log holds of the movement log, one line of text per fact.
std::string facts_of(const work_log& log, const std::vector<skipped_line>& skipped) {
  std::string text;
  for (const movement& m : log.movements)
    text += std::to_string(m.source.line) + " " + std::to_string(m.at) + " " +
            log.people[static_cast<size_t>(m.person)].name + (m.in ? " in\n" : " out\n");
  for (const skipped_line& s : skipped) text += "skipped " + std::to_string(s.where.line) + " " + s.why + "\n";
  for (const clock_back& b : log.clock_backs)
    text += "back " + std::to_string(b.before.line) + " " + std::to_string(b.at.line) + "\n";
  return text + "last " + std::to_string(log.last_time) + "\n";
}

// `count` movement lines of a few people, ending in CR LF; every 97th an
// hour early (a clock set back) and every 89th not a movement.
std::string movement_lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const int64_t at = 1767225600 + i * 60 - (i % 97 == 0 ? 3600 : 0);
    const std::string name = "name" + std::to_string(i % 7);
    text += i % 89 == 0 ? "not a movement\r\n" : log_line(at, i % 2 == 0 ? in_label : out_label, name);
  }
  return text;
}

TEST(read_movement_log, reads_as_the_whole_text_wherever_the_parts_end) {
  constexpr size_t part = 256 * 1024;
  const std::string many = movement_lines(20000);  // some 880 KiB: lines across three part ends
  std::string exact = movement_lines(6000).substr(0, part);
  exact.resize(exact.rfind('\n') + 1);
  exact += std::string(part - exact.size() - 2, 'y') + "\r\n";
  const struct {
    const char* story;
    std::string log;
  } cases[] = {
      {"lines across part ends", many},
      {"a line longer than two parts",
       movement_lines(10) + std::string(2 * part + 100, 'x') + "\r\n" + movement_lines(10)},
      {"exactly one part, ending in a line end", exact},
      {"no line end after the last line", many + "2026/01/20 09:00:00 " + in_label + " last"},
      {"bare line feeds", "\n" + movement_lines(3) + "x\n\n" + movement_lines(2)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    temp_folder folder("movement-lines");
    const std::string path = (folder / "in_out.txt").string();
    ASSERT_TRUE(write_file(path, c.log));
    work_log whole, in_parts;
    std::vector<skipped_line> whole_skipped, parts_skipped;
    add_movements(c.log, 300, &whole, &whole_skipped);
    const std::vector<int32_t> wanted = {1, 2, 11, 12, 5000, 19999, 20000, 20001, 20002};
    std::map<int32_t, std::string> texts;
    ASSERT_EQ(read_movement_log(path.c_str(), 300, wanted, &in_parts, &parts_skipped, &texts), read_status::done);
    EXPECT_EQ(facts_of(in_parts, parts_skipped), facts_of(whole, whole_skipped));
    std::map<int32_t, std::string> expected;
    for (const int32_t n : wanted) {
      std::string_view line;
      if (line_of(c.log, n, &line)) expected.emplace(n, std::string(line));
    }
    EXPECT_EQ(texts, expected);
  }
}

TEST(read_movement_log, a_missing_log_is_missing) {
  temp_folder folder("movement-lines");
  work_log log;
  std::vector<skipped_line> skipped;
  std::map<int32_t, std::string> texts;
  EXPECT_EQ(read_movement_log((folder / "in_out.txt").string().c_str(), 300, {}, &log, &skipped, &texts),
            read_status::missing);
}

}  // namespace
