#include "tests/report/report_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "formats/text_code.h"

extern char** environ;

std::string sjis(const std::string& utf8_text) {
  std::string out;
  EXPECT_TRUE(sjis_from_utf8(utf8_text, &out)) << utf8_text;
  return out;
}

std::string utf8(const std::string& sjis_text) { return utf8_from_sjis(sjis_text); }

std::string data_file(const std::vector<std::string>& lines, const std::string& line_end) {
  std::string bytes;
  for (const std::string& line : lines) bytes += sjis(line) + line_end;
  return bytes;
}

command_result run_in(const std::filesystem::path& folder, const std::vector<std::string>& args,
                      std::vector<std::string> environment) {
  const auto out_path = folder.parent_path() / (folder.filename().string() + ".out");
  const auto err_path = folder.parent_path() / (folder.filename().string() + ".err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (environment.empty()) environment = {"TZ=UTC0", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  std::vector<char*> env;
  for (std::string& e : environment) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid;
  command_result result{-1, "", ""};
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return result;
}

void report_folder_test::SetUp() {
  made.emplace("portelia-report");
  // The data folder lies inside, so that outputs and captured streams can go beside it.
  root = made->path();
  folder = root / "data";
  std::filesystem::create_directory(folder);
}

void report_folder_test::TearDown() { made.reset(); }

void report_folder_test::write(const std::string& name, const std::string& bytes) const {
  write_file(folder / name, bytes);
}

std::string report_folder_test::read(const std::string& name) const { return read_file(folder / name); }

command_result report_folder_test::report(std::vector<std::string> args) const {
  args.insert(args.begin(), PORTELIA_REPORT_PROGRAM);
  return run_in(folder, args);
}
