// The Debian package as the person who sets up the time clock's computer
// gets it: made once with cpack into a fresh folder and unpacked there, then
// looked at with the tools Debian checks packages with.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct run_result {
  int status = -1;
  std::string output;  // standard output only
};

// Runs a shell command line; paths in it are mkdtemp folders (no blanks).
run_result run(const std::string& command) {
  run_result result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A value of a desktop entry's [Desktop Entry] group.
std::string desktop_value(const fs::path& entry, const std::string& key) {
  for (const std::string& line : lines_of(read_file(entry))) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

// One entry of the package's file list.
struct packaged_file {
  std::string mode;   // as tar shows it: -rwxr-xr-x
  std::string owner;  // user/group
};

class debian_package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    made.emplace("portelia-package");
    folder = made->path();
    const run_result made = run(std::string(CPACK) + " -G DEB --config " PORTELIA_BUILD_DIR "/CPackConfig.cmake -B " +
                                folder.string() + " 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".deb") package = entry.path();
    }
    ASSERT_FALSE(package.empty()) << made.output;
    root = folder / "root";
    ASSERT_EQ(run("dpkg-deb -x " + package.string() + " " + root.string()).status, 0);
    const run_result listing = run("dpkg-deb -c " + package.string());
    ASSERT_EQ(listing.status, 0);
    for (const std::string& line : lines_of(listing.output)) {
      std::istringstream fields(line);
      std::string mode, owner, size, date, time, path;
      fields >> mode >> owner >> size >> date >> time >> path;
      if (path.rfind("./", 0) == 0) path.erase(0, 2);
      if (!path.empty() && path.back() == '/') path.pop_back();
      files[path] = packaged_file{mode, owner};
    }
  }
  static void TearDownTestSuite() { made.reset(); }
  void SetUp() override {
    if (package.empty()) GTEST_SKIP() << "no package was made";
  }

  static std::string field(const std::string& name) {
    run_result r = run("dpkg-deb -f " + package.string() + " " + name);
    while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
    return r.output;
  }

  static std::optional<temp_folder> made;  // the suite's folder
  static fs::path folder, package, root;
  static std::map<std::string, packaged_file> files;
};

std::optional<temp_folder> debian_package::made;
fs::path debian_package::folder, debian_package::package, debian_package::root;
std::map<std::string, packaged_file> debian_package::files;

TEST_F(debian_package, lintian_finds_nothing_at_its_most_pedantic) {
  // Info and experimental tags too; what the package itself overrides comes
  // with its reason in usr/share/lintian/overrides/portelia.
  const run_result checked = run("lintian --pedantic --display-info --display-experimental " + package.string() +
                                 " 2>/dev/null");
  EXPECT_EQ(checked.output, "");
  EXPECT_EQ(checked.status, 0);
}

TEST_F(debian_package, every_desktop_entry_validates) {
  int entries = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".desktop") continue;
    ++entries;
    const run_result checked = run("desktop-file-validate " + entry.path().string() + " 2>&1");
    EXPECT_EQ(checked.output, "") << entry.path();
    EXPECT_EQ(checked.status, 0) << entry.path();
  }
  EXPECT_GE(entries, 2);
}

struct field_case {
  const char* field;
  const char* value;  // the whole field
};

class package_field : public debian_package, public ::testing::WithParamInterface<field_case> {};

TEST_P(package_field, is_as_declared) { EXPECT_EQ(field(GetParam().field), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(fields, package_field,
                         ::testing::Values(field_case{"Package", "portelia"},
                                           field_case{"Version", PORTELIA_VERSION},
                                           field_case{"Recommends", "pcscd, libccid, libnfc6"},
                                           field_case{"Suggests", "ibus-mozc | fcitx5-mozc"}),
                         [](const auto& info) { return std::string(info.param.field); });

TEST_F(debian_package, depends_on_what_the_program_loads_and_links) {
  const std::string depends = ", " + field("Depends") + ",";
  for (const char* needed : {"qt6-qpa-plugins", "fonts-ipafont-gothic | fonts-noto-cjk",
                             "fonts-ipafont-mincho | fonts-noto-cjk", "libqt6widgets6 ", "libasound2 ", "libc6 "}) {
    EXPECT_NE(depends.find(std::string(", ") + needed), std::string::npos) << needed << " in" << depends;
  }
}

TEST_F(debian_package, the_description_fits_a_terminal) {
  const std::vector<std::string> lines = lines_of(field("Description"));
  ASSERT_GE(lines.size(), 2u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

struct file_case {
  const char* path;
  const char* mode;
};

class package_file : public debian_package, public ::testing::WithParamInterface<file_case> {};

TEST_P(package_file, is_there_owned_by_root_with_its_mode) {
  auto found = files.find(GetParam().path);
  ASSERT_NE(found, files.end()) << GetParam().path;
  EXPECT_EQ(found->second.mode, GetParam().mode);
  EXPECT_EQ(found->second.owner, "root/root");
}

constexpr const char* program = "-rwxr-xr-x";
constexpr const char* data = "-rw-r--r--";
INSTANTIATE_TEST_SUITE_P(
    files, package_file,
    ::testing::Values(file_case{"usr/bin/portelia", program}, file_case{"usr/bin/portelia-card", program},
                      file_case{"usr/lib/portelia/readers/libportelia-reader.so", data},
                      file_case{"usr/share/applications/portelia.desktop", data},
                      file_case{"usr/share/portelia/autostart/portelia.desktop", data},
                      file_case{"usr/share/icons/hicolor/32x32/apps/portelia.png", data},
                      file_case{"usr/share/icons/hicolor/128x128/apps/portelia.png", data},
                      file_case{"usr/share/doc/portelia/copyright", data},
                      file_case{"usr/share/doc/portelia/changelog.gz", data},
                      file_case{"usr/share/lintian/overrides/portelia", data},
                      file_case{"usr/share/man/man1", "drwxr-xr-x"}));

TEST_F(debian_package, every_program_has_its_manual_page) {
  int programs = 0;
  for (const auto& entry : fs::directory_iterator(root / "usr/bin")) {
    ++programs;
    const std::string page = "usr/share/man/man1/" + entry.path().filename().string() + ".1.gz";
    EXPECT_EQ(files.count(page), 1u) << page;
  }
  EXPECT_GE(programs, 2);
}

TEST_F(debian_package, the_changelog_names_this_version_and_the_maintainer) {
  const run_result text = run("gzip -dc " + (root / "usr/share/doc/portelia/changelog.gz").string());
  ASSERT_EQ(text.status, 0);
  const std::vector<std::string> lines = lines_of(text.output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("portelia (" PORTELIA_VERSION ") ", 0), 0u) << lines.front();
  const std::string maintainer = field("Maintainer");
  EXPECT_EQ(maintainer.find("localhost"), std::string::npos) << maintainer;
  bool signed_by_maintainer = false;
  for (const std::string& line : lines) signed_by_maintainer |= line.rfind(" -- " + maintainer + "  ", 0) == 0;
  EXPECT_TRUE(signed_by_maintainer) << maintainer;
}

// The copyright file states the licence of the repository's LICENSE.
TEST_F(debian_package, the_copyright_file_states_the_licence) {
  const std::string copyright = read_file(root / "usr/share/doc/portelia/copyright");
  EXPECT_NE(copyright.find("License: Expat"), std::string::npos);
  EXPECT_NE(read_file(fs::path(PORTELIA_SOURCE_DIR) / "LICENSE").find("MIT License"), std::string::npos);
}

// Installed, the entry to copy for starting at log-in does nothing; copied,
// it starts what the menu entry starts.
TEST_F(debian_package, the_autostart_entry_lies_unused_and_starts_as_the_menu_does) {
  for (const auto& entry : files) EXPECT_NE(entry.first.rfind("etc/", 0), 0u) << entry.first;
  const fs::path autostart = root / "usr/share/portelia/autostart/portelia.desktop";
  const fs::path menu = root / "usr/share/applications/portelia.desktop";
  EXPECT_EQ(desktop_value(autostart, "Exec"), desktop_value(menu, "Exec"));
  EXPECT_NE(desktop_value(menu, "Exec").find("$HOME/portelia-data"), std::string::npos);
}

struct option_case {
  const char* option;
  const char* printed;
};

class packaged_program : public debian_package, public ::testing::WithParamInterface<option_case> {};

// Asked from a terminal with no display, the program prints and ends.
TEST_P(packaged_program, answers_without_a_display) {
  const run_result answer = run("cd " + folder.string() + " && env -i PATH=/usr/bin:/bin " +
                                (root / "usr/bin/portelia").string() + " " + GetParam().option + " 2>&1");
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.output.rfind(GetParam().printed, 0), 0u) << answer.output;
  EXPECT_FALSE(fs::exists(folder / "portelia.lock"));
}

INSTANTIATE_TEST_SUITE_P(options, packaged_program,
                         ::testing::Values(option_case{"--version", "portelia " PORTELIA_VERSION "\n"},
                                           option_case{"--help", "Usage: portelia"}));

}  // namespace
