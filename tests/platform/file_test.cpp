// Files as handles and their locks: what CreateFileA does with each
// disposition, and a lock held through one handle against another.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/win32/win32.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class file_handles : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return (folder / name).string(); }
  void write(const char* name, const std::string& bytes) const { write_file(folder / name, bytes); }
  std::string read(const char* name) const { return read_file(folder / name); }
  HANDLE open(const char* name, DWORD disposition, DWORD access = GENERIC_READ) const {
    return CreateFileA(path(name).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  static BOOL lock(HANDLE file, DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY) {
    OVERLAPPED at_start{};
    return LockFileEx(file, flags, 0, 1, 0, &at_start);
  }

  temp_folder made{"portelia-file"};
  fs::path folder = made.path();
};

struct disposition_case {
  const char* name;
  DWORD disposition;
  DWORD access;
  bool file_there;
  bool opens;
  DWORD error;           // GetLastError() afterwards
  const char* contents;  // of the file afterwards; nullptr: no file
};

class dispositions : public file_handles, public ::testing::WithParamInterface<disposition_case> {};

TEST_P(dispositions, open_create_or_refuse_as_windows_does) {
  const disposition_case c = GetParam();
  if (c.file_there) write("f", "old");
  SetLastError(12345);
  HANDLE file = open("f", c.disposition, c.access);
  EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
  EXPECT_EQ(GetLastError(), c.error);
  if (file != INVALID_HANDLE_VALUE) {
    EXPECT_TRUE(CloseHandle(file));
  }
  if (c.contents) {
    EXPECT_EQ(read("f"), c.contents);
  } else {
    EXPECT_FALSE(fs::exists(folder / "f"));
  }
}

constexpr DWORD read_write = GENERIC_READ | GENERIC_WRITE;
INSTANTIATE_TEST_SUITE_P(
    table, dispositions,
    ::testing::Values(
        disposition_case{"open_always_new", OPEN_ALWAYS, GENERIC_READ, false, true, 0, ""},
        disposition_case{"open_always_existing", OPEN_ALWAYS, GENERIC_READ, true, true, ERROR_ALREADY_EXISTS, "old"},
        disposition_case{"open_existing", OPEN_EXISTING, GENERIC_READ, true, true, 0, "old"},
        disposition_case{"open_existing_missing", OPEN_EXISTING, GENERIC_READ, false, false, ERROR_FILE_NOT_FOUND,
                         nullptr},
        disposition_case{"create_new", CREATE_NEW, read_write, false, true, 0, ""},
        disposition_case{"create_new_existing", CREATE_NEW, read_write, true, false, ERROR_FILE_EXISTS, "old"},
        disposition_case{"create_always_existing", CREATE_ALWAYS, read_write, true, true, ERROR_ALREADY_EXISTS, ""},
        disposition_case{"truncate_existing", TRUNCATE_EXISTING, read_write, true, true, 0, ""},
        disposition_case{"truncate_read_only", TRUNCATE_EXISTING, GENERIC_READ, true, false,
                         ERROR_INVALID_PARAMETER, "old"},
        disposition_case{"unknown_disposition", 0, GENERIC_READ, false, false, ERROR_INVALID_PARAMETER, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(file_handles, an_exclusive_lock_keeps_every_other_handle_out_until_it_is_closed) {
  HANDLE first = open("lock", OPEN_ALWAYS);
  HANDLE second = open("lock", OPEN_ALWAYS);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  EXPECT_NE(first, second);

  EXPECT_TRUE(lock(first));
  EXPECT_FALSE(lock(second));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  EXPECT_FALSE(lock(second, LOCKFILE_FAIL_IMMEDIATELY));  // not even shared
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));

  EXPECT_TRUE(CloseHandle(first));
  EXPECT_TRUE(lock(second));
  EXPECT_TRUE(CloseHandle(second));
}

TEST_F(file_handles, shared_locks_go_together_and_keep_an_exclusive_one_out) {
  HANDLE a = open("lock", OPEN_ALWAYS), b = open("lock", OPEN_ALWAYS), c = open("lock", OPEN_ALWAYS);
  EXPECT_TRUE(lock(a, LOCKFILE_FAIL_IMMEDIATELY));
  EXPECT_TRUE(lock(b, LOCKFILE_FAIL_IMMEDIATELY));
  EXPECT_FALSE(lock(c));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  for (HANDLE h : {a, b, c}) EXPECT_TRUE(CloseHandle(h));
}

// A lock that waits holds nothing else up: the holder's handle can still be
// closed from another thread, which ends the wait.
TEST_F(file_handles, a_waiting_lock_is_granted_when_the_holder_closes) {
  HANDLE holder = open("lock", OPEN_ALWAYS), waiter = open("lock", OPEN_ALWAYS);
  ASSERT_TRUE(lock(holder));
  std::atomic<bool> granted = false;
  std::thread waiting([&] { granted = lock(waiter, LOCKFILE_EXCLUSIVE_LOCK) == TRUE; });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(granted);
  EXPECT_TRUE(CloseHandle(holder));
  waiting.join();
  EXPECT_TRUE(granted);
  EXPECT_TRUE(CloseHandle(waiter));
}

TEST_F(file_handles, handles_that_are_not_open_are_refused) {
  HANDLE file = open("f", OPEN_ALWAYS);
  ASSERT_TRUE(CloseHandle(file));
  for (HANDLE h : {file, INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr)}) {
    EXPECT_FALSE(lock(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

}  // namespace
