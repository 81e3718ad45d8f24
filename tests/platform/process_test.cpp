// Starting another program: the words it gets, where it runs, what it does
// not inherit, that it is reaped when it ends, why it could not start; and
// the program file a module instance stands for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/resource_data.h"
#include "platform/process/parameter_words.h"
#include "platform/win32/win32.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct words_case {
  const char* parameters;
  std::vector<std::string> words;
};

class parameter_split : public ::testing::TestWithParam<words_case> {};

TEST_P(parameter_split, blanks_separate_and_quotes_group) {
  EXPECT_EQ(platform::parameter_words(GetParam().parameters), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    strings, parameter_split,
    ::testing::Values(words_case{"", {}}, words_case{" \t ", {}}, words_case{"--open", {"--open"}},
                      words_case{"  --open \t a  ", {"--open", "a"}},
                      words_case{"\"a b\" c", {"a b", "c"}}, words_case{"x\"a b\"c", {"xa bc"}},
                      words_case{"\"\" a", {"", "a"}}, words_case{"\"open to the end", {"open to the end"}}));

bool wait_for(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class starting : public ::testing::Test {
 protected:
  void program(const char* name, const std::string& text, mode_t mode) const {
    ASSERT_TRUE(write_file(folder / name, text));
    ASSERT_EQ(::chmod((folder / name).c_str(), mode), 0);
  }
  INT_PTR start(const std::string& file, const char* parameters = nullptr, const char* directory = nullptr,
                const char* operation = "open") const {
    return reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, operation, file.c_str(), parameters, directory, SW_SHOWNORMAL));
  }

  temp_folder made{"portelia-process"};
  fs::path folder = made.path();
};

TEST_F(starting, the_program_runs_on_its_own_in_the_folder_given_and_is_reaped) {
  fs::create_directories(folder / "work");
  // A descriptor of ours that a started program would inherit, were it not
  // closed for it.
  const int ours = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(ours, 3);
  program("tell",
          "#!/bin/sh\n"
          "out=\"$(dirname \"$0\")/told\"\n"
          "{ echo $$; pwd -P; echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done\n"
          "  cut -d' ' -f6 /proc/$$/stat\n"
          "  if [ -e /proc/$$/fd/" + std::to_string(ours) + " ]; then echo inherited; else echo closed; fi\n"
          "} > \"$out.tmp\"\n"
          "mv \"$out.tmp\" \"$out\"\n",
          0755);
  const INT_PTR started = start((folder / "tell").string(), "--open \"two words\"", (folder / "work").c_str());
  ::close(ours);
  ASSERT_GT(started, 32);
  ASSERT_TRUE(wait_for([&] { return fs::exists(folder / "told"); }));

  std::ifstream told(folder / "told");
  std::vector<std::string> lines;
  for (std::string line; std::getline(told, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 7u) << read_file(folder / "told");
  const std::string pid = lines[0];
  EXPECT_EQ(lines[1], fs::canonical(folder / "work").string());
  EXPECT_EQ(lines[2], "2");
  EXPECT_EQ(lines[3], "[--open]");
  EXPECT_EQ(lines[4], "[two words]");
  EXPECT_EQ(lines[5], pid) << "a session of its own";
  EXPECT_EQ(lines[6], "closed");
  // Once it has ended, nothing of it stays: no zombie under our process.
  EXPECT_TRUE(wait_for([&] { return !fs::exists("/proc/" + pid); })) << "process " << pid << " not reaped";
}

struct failure_case {
  const char* name;
  const char* file;       // in the folder
  const char* operation;
  INT_PTR result;
};

class start_failure : public starting, public ::testing::WithParamInterface<failure_case> {};

TEST_P(start_failure, tells_why) {
  program("script", "#!/bin/sh\nexit 0\n", 0644);
  program("garbage", "not a program\n", 0755);
  fs::create_directories(folder / "folder");
  const failure_case c = GetParam();
  EXPECT_EQ(start((folder / c.file).string(), nullptr, nullptr, c.operation), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    files, start_failure,
    ::testing::Values(failure_case{"missing", "missing", "open", SE_ERR_FNF},
                      failure_case{"through_a_file", "script/x", "open", SE_ERR_PNF},
                      failure_case{"not_executable", "script", "open", SE_ERR_ACCESSDENIED},
                      failure_case{"a_folder", "folder", "open", SE_ERR_ACCESSDENIED},
                      failure_case{"not_a_program", "garbage", "open", ERROR_BAD_FORMAT},
                      failure_case{"another_operation", "script", "print", SE_ERR_NOASSOC}),
    [](const ::testing::TestParamInfo<failure_case>& info) { return std::string(info.param.name); });

TEST(module_file_name, is_the_running_program_until_a_module_is_given_another) {
  // The smallest .res image: its empty first entry only.
  static const unsigned char image[32] = {0, 0, 0, 0, 32, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
  HINSTANCE module = module_from_resources(image, sizeof image);
  ASSERT_NE(module, nullptr);
  const std::string running = fs::read_symlink("/proc/self/exe").string();
  char name[MAX_PATH] = {};
  for (HMODULE m : {static_cast<HMODULE>(nullptr), module}) {
    EXPECT_EQ(GetModuleFileNameA(m, name, MAX_PATH), running.size());
    EXPECT_EQ(std::string(name), running);
  }

  ASSERT_TRUE(module_set_program_file(module, "/opt/x/bin/portelia"));
  EXPECT_EQ(GetModuleFileNameA(module, name, MAX_PATH), 19u);
  EXPECT_EQ(std::string(name), "/opt/x/bin/portelia");
  // Too small: cut short, terminated, and said so.
  EXPECT_EQ(GetModuleFileNameA(module, name, 6), 6u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(name), "/opt/");
  ASSERT_TRUE(module_set_program_file(module, ""));
  EXPECT_EQ(GetModuleFileNameA(module, name, MAX_PATH), running.size());

  // A handle that is no module instance of the program's.
  EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(uintptr_t{0x1234}), name, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace
