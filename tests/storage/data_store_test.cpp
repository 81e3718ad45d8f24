// The system's data store keeps the contracts of data_store.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/data_store.h"
#include "storage/file_replace.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class system_data_store : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return (folder / name).string(); }
  std::string bytes_of(const char* name) const { return read_file(path(name)); }

  temp_folder made{"storage"};
  fs::path folder = made.path();
  data_store& store = system_store();
};

TEST_F(system_data_store, reads_a_part_and_tells_missing_from_unreadable) {
  std::string bytes = "unchanged";
  int64_t size = -1;
  EXPECT_EQ(store.read(path("a").c_str(), 0, 10, &bytes, &size), read_status::missing);
  fs::create_directory(path("folder"));
  EXPECT_EQ(store.read(path("folder").c_str(), 0, 10, &bytes, &size), read_status::failed);
  ASSERT_EQ(store.append(path("a").c_str(), "0123456789", 10), 0);
  EXPECT_EQ(store.read(path("a").c_str(), 3, 4, &bytes, &size), read_status::done);
  EXPECT_EQ(bytes, "3456");
  EXPECT_EQ(size, 10);
  EXPECT_EQ(store.read(path("a").c_str(), 8, 100, &bytes, nullptr), read_status::done);
  EXPECT_EQ(bytes, "89");
}

TEST_F(system_data_store, appends_report_the_length_before_and_cut_takes_them_back) {
  EXPECT_EQ(store.append(path("log").c_str(), "ab\r\n", 4), 0);
  EXPECT_EQ(store.append(path("log").c_str(), "cde\r\n", 5), 4);
  EXPECT_TRUE(store.cut(path("log").c_str(), 4));
  EXPECT_EQ(bytes_of("log"), "ab\r\n");
  EXPECT_TRUE(store.sync(path("log").c_str()));
  EXPECT_FALSE(store.cut(path("missing").c_str(), 0));
  EXPECT_FALSE(store.sync(path("missing").c_str()));
  fs::create_directory(path("folder"));
  EXPECT_EQ(store.append(path("folder").c_str(), "x", 1), -1);
}

TEST_F(system_data_store, a_replacement_is_staged_then_committed_whole) {
  ASSERT_EQ(store.append(path("f").c_str(), "old", 3), 0);
  ASSERT_TRUE(store.stage(path("f.tmp").c_str(), "new", 3));
  EXPECT_EQ(bytes_of("f"), "old");
  ASSERT_TRUE(store.commit(path("f.tmp").c_str(), path("f").c_str()));
  EXPECT_EQ(bytes_of("f"), "new");
  EXPECT_FALSE(fs::exists(path("f.tmp")));
  EXPECT_TRUE(store.sync_folder(path("f").c_str()));

  fs::create_directories(path("g") + std::string("/in-the-way"));
  EXPECT_TRUE(store.stage(path("g.tmp").c_str(), "x", 1));
  EXPECT_FALSE(store.commit(path("g.tmp").c_str(), path("g").c_str()));
  EXPECT_TRUE(fs::is_directory(path("g")));

  EXPECT_FALSE(store.stage(path("missing/h.tmp").c_str(), "x", 1));
  EXPECT_TRUE(replace_file(store, path("f").c_str(), path("f.tmp").c_str(), "newer", 5));
  EXPECT_EQ(bytes_of("f"), "newer");
}

TEST_F(system_data_store, removes_a_file_and_counts_a_missing_one_as_removed) {
  EXPECT_TRUE(store.remove(path("never").c_str()));
  ASSERT_EQ(store.append(path("a.tmp").c_str(), "x", 1), 0);
  EXPECT_TRUE(store.remove(path("a.tmp").c_str()));
  EXPECT_FALSE(fs::exists(path("a.tmp")));
}

TEST_F(system_data_store, tells_when_a_file_was_written_and_a_commit_keeps_the_staged_time) {
  int64_t seconds = -1;
  EXPECT_EQ(store.modified(path("missing").c_str(), &seconds), read_status::missing);
  EXPECT_EQ(seconds, -1);
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  ASSERT_EQ(store.append(path("log").c_str(), "x", 1), 0);
  ASSERT_EQ(store.modified(path("log").c_str(), &seconds), read_status::done);
  EXPECT_GE(seconds, before - 1);
  EXPECT_LE(seconds, static_cast<int64_t>(std::time(nullptr)) + 1);

  // A state file is staged, then renamed: its time is the staging's.
  ASSERT_TRUE(store.stage(path("f.tmp").c_str(), "new", 3));
  ASSERT_TRUE(set_file_time(path("f.tmp"), 1775034000));
  ASSERT_TRUE(store.commit(path("f.tmp").c_str(), path("f").c_str()));
  ASSERT_EQ(store.modified(path("f").c_str(), &seconds), read_status::done);
  EXPECT_EQ(seconds, 1775034000);
}

}  // namespace
