// A fresh folder of a test's own, made with mkdtemp under $TMPDIR (or /tmp)
// and removed with all it holds when the owner ends. What a test changes
// through it (the current folder, environment variables) is put back as it
// was before the folder goes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class temp_folder {
 public:
  // Makes <$TMPDIR or /tmp>/<prefix>-XXXXXX; throws std::runtime_error when
  // the folder cannot be made.
  explicit temp_folder(const std::string& prefix = "portelia");
  // Restores the environment (latest change first) and the current folder,
  // then removes the folder and its contents.
  ~temp_folder();
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  // Makes the folder (or `inside`, relative to it) the current folder; the
  // one before is current again at the end.
  void enter(const std::filesystem::path& inside = {});
  // Sets or removes an environment variable until the end. TZ also takes
  // effect at once (tzset), here and at the restore.
  void set_env(const std::string& name, const std::string& value);
  void unset_env(const std::string& name);

 private:
  struct saved_variable {
    std::string name;
    std::optional<std::string> value;  // none: it was not set
  };
  void save(const std::string& name);

  std::filesystem::path path_;
  std::optional<std::filesystem::path> previous_folder_;
  std::vector<saved_variable> saved_;
};
