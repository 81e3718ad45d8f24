// The data files' line rules and the readers of roster and movement lines, as
// both the clock and the report rely on them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "formats/data_files.h"
#include "formats/movement_log.h"
#include "formats/roster_line.h"

namespace {

TEST(movement_labels, are_the_shift_jis_of_the_words) {
  // This file is compiled to code page 932: its literals are the file's bytes.
  EXPECT_EQ(std::string(in_label), "in__入室");
  EXPECT_EQ(std::string(out_label), "out_退室");
  EXPECT_EQ(std::string(direction_label(0)), "out_退室");
  for (const int32_t state : {1, 2, -1}) EXPECT_EQ(std::string(direction_label(state)), "in__入室") << state;
  EXPECT_EQ(movement_line("2026/04/01 09:00:00", 1, "山田"), "2026/04/01 09:00:00 in__入室 山田\r\n");
}

TEST(write_stamp, writes_the_year_as_2000_plus_its_last_two_digits) {
  const struct {
    int year, month, day, hour, minute, second;
    const char* stamp;
  } cases[] = {
      {2026, 4, 1, 9, 5, 3, "2026/04/01 09:05:03"},
      {1999, 12, 31, 23, 59, 59, "2099/12/31 23:59:59"},
      {2100, 1, 1, 0, 0, 0, "2000/01/01 00:00:00"},
      {1970, 1, 1, 0, 0, 0, "2070/01/01 00:00:00"},
  };
  for (const auto& c : cases) {
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    char text[stamp_size + 1];
    write_stamp(local, text);
    EXPECT_STREQ(text, c.stamp);
  }
}

std::vector<std::string> lines_of(std::string_view content) {
  std::vector<std::string> lines;
  size_t at = 0;
  std::string_view line;
  while (next_line(content, &at, &line)) lines.emplace_back(line);
  return lines;
}

TEST(next_line, splits_at_line_feeds_and_drops_one_carriage_return) {
  const struct {
    std::string_view content;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\r\n", {"a\r"}},
      {"a\rb\n", {"a\rb"}},
      {"a\r", {"a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(lines_of(c.content), c.lines) << c.content;
}

struct roster_case {
  std::string_view line;
  bool whole;
  std::string_view idm, registered_at, name, name_written;
};

TEST(split_roster_line, gives_the_name_as_read_back_and_as_typed) {
  const roster_case cases[] = {
      {"0123 100 山田 太郎\r", true, "0123", "100", "山田", "山田 太郎"},
      {"0123 100 山田", true, "0123", "100", "山田", "山田"},
      {"0123 100  山田 ", true, "0123", "100", "山田", " 山田"},
      {"\t0123\v100\fA\t", true, "0123", "100", "A", "A"},
      {"0123 -5 A", true, "0123", "-5", "A", "A"},
      {"0123 100", false, "", "", "", ""},
      {"0123 100 \r", false, "", "", "", ""},
      {"0123", false, "", "", "", ""},
      {"   ", false, "", "", "", ""},
      {"", false, "", "", "", ""},
  };
  for (const roster_case& c : cases) {
    roster_fields f;
    ASSERT_EQ(split_roster_line(c.line, &f), c.whole) << c.line;
    if (!c.whole) continue;
    EXPECT_EQ(f.idm, c.idm) << c.line;
    EXPECT_EQ(f.registered_at, c.registered_at) << c.line;
    EXPECT_EQ(f.name, c.name) << c.line;
    EXPECT_EQ(f.name_written, c.name_written) << c.line;
  }
}

struct streamed {
  std::string idm, registered_at, name;
  bool operator==(const streamed&) const = default;
};

std::vector<streamed> stream(std::string_view content, size_t piece) {
  std::vector<streamed> lines;
  auto sink = [&lines](const roster_fields& f) {
    lines.push_back({std::string(f.idm), std::string(f.registered_at), std::string(f.name)});
  };
  roster_line_stream<decltype(sink)> reader(sink);
  for (size_t at = 0; at < content.size(); at += piece)
    reader.feed(content.data() + at, std::min(piece, content.size() - at));
  reader.finish();
  return lines;
}

TEST(roster_line_stream, reads_the_same_lines_whatever_the_pieces) {
  const std::string long_field(300, 'X');
  const std::string content = "A 1 山田 太郎\r\n\r\nB 2\r\n  C\t3 佐藤\r\nD 4 " + long_field + "\r\n" +
                              long_field + " 5 E F\r\nG 6 最後";
  const std::vector<streamed> whole = stream(content, content.size());
  ASSERT_EQ(whole.size(), 5u);
  EXPECT_EQ(whole[0], (streamed{"A", "1", "山田"}));
  EXPECT_EQ(whole[1], (streamed{"C", "3", "佐藤"}));
  EXPECT_EQ(whole[2].name, long_field);
  EXPECT_EQ(whole[4], (streamed{"G", "6", "最後"}));
  for (size_t piece = 1; piece < content.size(); ++piece) {
    const std::vector<streamed> pieces = stream(content, piece);
    ASSERT_EQ(pieces.size(), whole.size()) << piece;
    for (size_t i = 0; i < whole.size(); ++i) {
      if (whole[i].idm.size() > roster_field_max || whole[i].name.size() > roster_field_max) {
        // Held in part, but still longer than any field the clock writes.
        EXPECT_GT(pieces[i].idm.size() + pieces[i].name.size(), roster_field_max) << piece;
        EXPECT_EQ(pieces[i].registered_at, whole[i].registered_at) << piece;
      } else {
        EXPECT_EQ(pieces[i], whole[i]) << piece << " line " << i;
      }
    }
  }
}

TEST(read_movement_line, splits_stamp_label_and_name) {
  const struct {
    std::string_view line;
    movement_shape shape;
    std::string_view stamp, name;
  } cases[] = {
      {"2026/04/01 09:00:00 in__入室 山田 太郎", movement_shape::in, "2026/04/01 09:00:00", "山田 太郎"},
      {"2026/04/01 18:00:00 out_退室 山田", movement_shape::out, "2026/04/01 18:00:00", "山田"},
      {"2026/04/01 18:00:00 out_退室  x", movement_shape::out, "2026/04/01 18:00:00", " x"},
      {"not a time stamp at all in__入室 x", movement_shape::not_movement, "", ""},
      {"2026/04/01 09:00:00 xxxxxxxx 山田", movement_shape::no_label, "2026/04/01 09:00:00", "山田"},
      {"2026/04/01 09:00:00 in__入室 ", movement_shape::not_movement, "", ""},
      {"2026/04/01 09:00:00_in__入室 山田", movement_shape::not_movement, "", ""},
      {"2026/04/01 09:00:00 in__入室_山田", movement_shape::not_movement, "", ""},
      {"", movement_shape::not_movement, "", ""},
  };
  for (const auto& c : cases) {
    movement_fields f;
    ASSERT_EQ(read_movement_line(c.line, &f), c.shape) << c.line;
    if (c.shape == movement_shape::not_movement) continue;
    EXPECT_EQ(f.stamp, c.stamp) << c.line;
    EXPECT_EQ(f.name, c.name) << c.line;
  }
}

}  // namespace
