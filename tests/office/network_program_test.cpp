// Network mode through the program: setting the password from standard
// input, refusing to listen without it, and the certificate whose
// fingerprint it prints being the one its HTTPS port presents, kept from
// start to start.
#include <fcntl.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <spawn.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "office/office_password.h"
#include "office/site_certificate.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A run of portelia-office with `input` on standard input and its outputs
// in files beside it.
class office_run {
 public:
  office_run(const temp_folder& folder, const std::vector<std::string>& args, const std::string& input = "")
      : out_(folder / "office.out"), err_(folder / "office.err") {
    const fs::path in = folder / "office.in";
    write_file(in, input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words = {PORTELIA_OFFICE_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~office_run() { stop(); }
  office_run(const office_run&) = delete;
  office_run& operator=(const office_run&) = delete;

  // Waits for the program's end: its exit status, or -1.
  int status() {
    if (pid_ <= 0) return exit_;
    int raw = 0;
    waitpid(pid_, &raw, 0);
    pid_ = -1;
    exit_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return exit_;
  }
  // Stops a program still serving.
  void stop() {
    if (pid_ > 0) kill(pid_, SIGTERM);
    status();
  }
  // The first `count` lines of standard output, waiting up to 30 s for them.
  std::vector<std::string> lines(size_t count) const {
    for (int i = 0; i < 300; ++i) {
      const std::string out = read_file(out_);
      std::vector<std::string> found;
      size_t at = 0;
      for (size_t end; found.size() < count && (end = out.find('\n', at)) != std::string::npos; at = end + 1)
        found.push_back(out.substr(at, end - at));
      if (found.size() == count) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }
  std::string out() const { return read_file(out_); }
  std::string err() const { return read_file(err_); }

 private:
  fs::path out_;
  fs::path err_;
  pid_t pid_ = -1;
  int exit_ = -1;
};

fs::perms others(const fs::path& path) {
  return fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all);
}

struct password_case {
  const char* what;
  const char* input;
  int status;
  const char* password;  // what the kept hash verifies; nullptr: no file
};

TEST(set_password, keeps_a_hash_only_its_owner_can_read_or_refuses_the_password) {
  const password_case cases[] = {
      {"ten letters", "abcdefghij\n", 0, "abcdefghij"},
      {"a line ending CR LF", "correct horse battery\r\n", 0, "correct horse battery"},
      {"ten characters of three bytes", "あいうえおかきくけこ\n", 0, "あいうえおかきくけこ"},
      {"nine letters", "abcdefghi\n", 2, nullptr},
      {"nine characters of three bytes (27 bytes)", "あいうえおかきくけ\n", 2, nullptr},
      {"nothing", "", 2, nullptr},
  };
  for (const password_case& c : cases) {
    temp_folder folder("portelia-office");
    office_run run(folder, {"--set-password", folder.path().string()}, c.input);
    EXPECT_EQ(run.status(), c.status) << c.what << ": " << run.err();
    const fs::path kept = folder / "portelia-office.pass";
    EXPECT_EQ(fs::exists(kept), c.password != nullptr) << c.what;
    EXPECT_FALSE(fs::exists(folder / "portelia-office.pass.tmp")) << c.what;
    if (c.password == nullptr) continue;
    EXPECT_EQ(others(kept), fs::perms::none) << c.what;
    std::string hash;
    bool missing = false;
    std::string error;
    ASSERT_TRUE(read_password_hash(kept.string(), &hash, &missing, &error)) << c.what << ": " << error;
    EXPECT_TRUE(password_matches(hash, c.password)) << c.what;
    EXPECT_FALSE(password_matches(hash, std::string(c.password) + "x")) << c.what;
  }
}

TEST(set_password, replaces_a_file_open_to_others_with_one_closed_to_them) {
  temp_folder folder("portelia-office");
  const fs::path kept = folder / "portelia-office.pass";
  ASSERT_TRUE(write_file(kept, "old\n"));
  ASSERT_TRUE(write_file(folder / "portelia-office.pass.tmp", "left by a power cut\n"));
  fs::permissions(kept,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(folder / "portelia-office.pass.tmp", fs::perms::all);
  office_run run(folder, {"--set-password", folder.path().string()}, "new password here\n");
  ASSERT_EQ(run.status(), 0) << run.err();
  EXPECT_EQ(others(kept), fs::perms::none);
  std::string hash;
  bool missing = false;
  std::string error;
  ASSERT_TRUE(read_password_hash(kept.string(), &hash, &missing, &error)) << error;
  EXPECT_TRUE(password_matches(hash, "new password here"));
}

TEST(set_password, says_so_when_the_file_cannot_be_written) {
  temp_folder folder("portelia-office");
  const fs::path missing = folder / "no such folder";
  office_run run(folder, {"--set-password", missing.string()}, "correct horse battery\n");
  EXPECT_EQ(run.status(), 1);
  EXPECT_NE(run.err().find((missing / "portelia-office.pass").string()), std::string::npos) << run.err();
  EXPECT_FALSE(fs::exists(missing));
}

TEST(listen, refuses_to_start_without_a_password_kept_for_its_owner_alone) {
  temp_folder folder("portelia-office");
  {
    office_run run(folder, {"--listen", "127.0.0.1", folder.path().string()});
    EXPECT_EQ(run.status(), 2);
    EXPECT_NE(run.err().find("--set-password"), std::string::npos) << run.err();
    EXPECT_EQ(run.out(), "");
  }
  EXPECT_FALSE(fs::exists(folder / "portelia-office.crt"));
  EXPECT_FALSE(fs::exists(folder / "portelia-office.key"));

  office_run set(folder, {"--set-password", folder.path().string()}, "correct horse battery\n");
  ASSERT_EQ(set.status(), 0);
  fs::permissions(folder / "portelia-office.pass", fs::perms::group_read, fs::perm_options::add);
  office_run open_to_others(folder, {"--listen", "127.0.0.1", folder.path().string()});
  EXPECT_EQ(open_to_others.status(), 2);
  EXPECT_NE(open_to_others.err().find("chmod 600"), std::string::npos) << open_to_others.err();

  office_run by_name(folder, {"--listen", "localhost", folder.path().string()});
  EXPECT_EQ(by_name.status(), 2);
}

struct ssl_ctx_free {
  void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct bio_free_all {
  void operator()(BIO* bio) const { BIO_free_all(bio); }
};

// The certificate the HTTPS port at 127.0.0.1:`port` presents, unchecked.
x509_ptr presented_certificate(int port) {
  std::unique_ptr<SSL_CTX, ssl_ctx_free> context(SSL_CTX_new(TLS_client_method()));
  if (!context) return nullptr;
  std::unique_ptr<BIO, bio_free_all> connection(BIO_new_ssl_connect(context.get()));
  if (!connection) return nullptr;
  const std::string target = "127.0.0.1:" + std::to_string(port);
  BIO_set_conn_hostname(connection.get(), target.c_str());
  if (BIO_do_connect(connection.get()) != 1 || BIO_do_handshake(connection.get()) != 1) return nullptr;
  SSL* ssl = nullptr;
  BIO_get_ssl(connection.get(), &ssl);
  return x509_ptr(ssl == nullptr ? nullptr : SSL_get1_peer_certificate(ssl));
}

TEST(listen, prints_the_address_and_the_fingerprint_of_the_certificate_it_presents_and_keeps) {
  temp_folder folder("portelia-office");
  office_run set(folder, {"--set-password", folder.path().string()}, "correct horse battery\n");
  ASSERT_EQ(set.status(), 0);
  std::string fingerprint;
  for (int start = 0; start < 2; ++start) {
    office_run run(folder, {"--listen", "127.0.0.1", folder.path().string()});
    const std::vector<std::string> lines = run.lines(2);
    ASSERT_EQ(lines.size(), 2u) << run.err();
    const std::string prefix = "https://127.0.0.1:";
    ASSERT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
    ASSERT_EQ(lines[0].back(), '/') << lines[0];
    const int port = std::stoi(lines[0].substr(prefix.size()));
    const std::string printed = lines[1].substr(lines[1].rfind(' ') + 1);
    const x509_ptr presented = presented_certificate(port);
    ASSERT_TRUE(presented);
    EXPECT_EQ(printed, certificate_fingerprint(presented.get()));
    EXPECT_EQ(printed.size(), 32u * 3 - 1);
    // The second start serves the certificate the first one made.
    if (start == 0) fingerprint = printed;
    EXPECT_EQ(printed, fingerprint);
    EXPECT_EQ(others(folder / "portelia-office.key"), fs::perms::none);
    run.stop();
  }
}

}  // namespace
