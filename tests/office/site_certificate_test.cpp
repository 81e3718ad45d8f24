// The certificate kept beside the password: made once for the listening
// address, served again at the next start, made anew for another address,
// and its key never left open to others.
#include "office/site_certificate.h"

#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct start_case {
  const char* address;
  bool made;      // a new pair was made at this start
  bool same_key;  // the pair of the start before
};

TEST(site_certificate, is_kept_for_its_address_and_made_anew_for_another) {
  temp_folder folder("portelia-office");
  const std::string kept = folder.path().string() + "/";
  const start_case starts[] = {
      {"127.0.0.1", true, false}, {"127.0.0.1", false, true}, {"192.0.2.1", true, false},
      {"192.0.2.1", false, true}, {"::1", true, false},       {"::1", false, true},
  };
  std::string before;
  for (const start_case& s : starts) {
    site_certificate site;
    std::string error;
    ASSERT_TRUE(load_or_make_certificate(kept, s.address, &site, &error)) << s.address << ": " << error;
    EXPECT_EQ(site.made, s.made) << s.address;
    const std::string fingerprint = certificate_fingerprint(site.cert.get());
    EXPECT_EQ(fingerprint == before, s.same_key) << s.address;
    before = fingerprint;
    EXPECT_EQ(X509_check_ip_asc(site.cert.get(), s.address, 0), 1) << s.address;
    EXPECT_EQ(X509_check_private_key(site.cert.get(), site.key.get()), 1) << s.address;
    EXPECT_EQ(fs::status(folder / "portelia-office.key").permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
  }
}

TEST(site_certificate, refuses_a_key_open_to_others_and_leaves_it) {
  temp_folder folder("portelia-office");
  const std::string kept = folder.path().string() + "/";
  site_certificate first;
  std::string error;
  ASSERT_TRUE(load_or_make_certificate(kept, "127.0.0.1", &first, &error)) << error;
  const std::string key = read_file(folder / "portelia-office.key");
  fs::permissions(folder / "portelia-office.key", fs::perms::others_read, fs::perm_options::add);
  site_certificate second;
  EXPECT_FALSE(load_or_make_certificate(kept, "127.0.0.1", &second, &error));
  EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
  EXPECT_EQ(read_file(folder / "portelia-office.key"), key);
}

}  // namespace
