// How long a failed login's answer waits, address by address, and who may
// try at all while another login is under way.
#include "office/login_throttle.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "office/office_access.h"

namespace {

using std::chrono::milliseconds;

TEST(login_throttle, each_failure_of_an_address_waits_twice_as_long_up_to_the_last_delay) {
  login_throttle throttle;  // the limits the program serves with
  const milliseconds expected[] = {milliseconds(1000),  milliseconds(2000),  milliseconds(4000), milliseconds(8000),
                                   milliseconds(16000), milliseconds(30000), milliseconds(30000)};
  for (const milliseconds& delay : expected) EXPECT_EQ(throttle.failed("192.0.2.1"), delay);
  // Another address starts from the first delay; a success starts again.
  EXPECT_EQ(throttle.failed("192.0.2.2"), milliseconds(1000));
  throttle.passed("192.0.2.1");
  EXPECT_EQ(throttle.failed("192.0.2.1"), milliseconds(1000));
  EXPECT_EQ(throttle.failed("192.0.2.2"), milliseconds(2000));
}

TEST(login_throttle, forgets_the_failures_of_an_address_after_a_quiet_time) {
  login_throttle throttle;
  login_limits limits;
  limits.forget_after = std::chrono::minutes(0);
  throttle.set_limits(limits);
  EXPECT_EQ(throttle.failed("192.0.2.1"), milliseconds(1000));
  std::this_thread::sleep_for(milliseconds(5));
  EXPECT_EQ(throttle.failed("192.0.2.1"), milliseconds(1000));
}

TEST(login_throttle, one_login_per_address_and_a_bounded_number_at_once) {
  login_throttle throttle;
  login_limits limits;
  limits.logins = 2;
  throttle.set_limits(limits);
  login_turn first(throttle, "192.0.2.1");
  EXPECT_TRUE(first.held());
  EXPECT_FALSE(login_turn(throttle, "192.0.2.1").held());
  {
    login_turn second(throttle, "192.0.2.2");
    EXPECT_TRUE(second.held());
    EXPECT_FALSE(login_turn(throttle, "192.0.2.3").held());
  }
  // A login that ended gives its place back.
  EXPECT_TRUE(login_turn(throttle, "192.0.2.3").held());
}

TEST(login_throttle, remembers_a_bounded_number_of_addresses_and_still_slows_each) {
  login_throttle throttle;
  for (int i = 0; i < 5000; ++i) throttle.failed("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256));
  EXPECT_EQ(throttle.failed("192.0.2.9"), milliseconds(1000));
  EXPECT_EQ(throttle.failed("192.0.2.9"), milliseconds(2000));
}

struct host_case {
  const char* host;
  int port;
  bool allowed;
};

// Listening on every address, a Host names this server only as an IP
// literal with the port: a DNS name could be rebound to it.
TEST(ip_host_allowed, takes_only_ip_literals_with_the_port) {
  const host_case cases[] = {
      {"127.0.0.1:8443", 8443, true},      {"192.168.1.10:8443", 8443, true}, {"[::1]:8443", 8443, true},
      {"[fe80::1]:8443", 8443, true},      {"127.0.0.1:8444", 8443, false},  {"127.0.0.1", 8443, false},
      {"localhost:8443", 8443, false},     {"evil.example:8443", 8443, false}, {"1.2.3.4.nip.io:8443", 8443, false},
      {"[127.0.0.1]:8443", 8443, false},   {"::1:8443", 8443, false},         {"[::1]8443", 8443, false},
      {"127.0.0.1:08443", 8443, false},    {":8443", 8443, false},            {"", 8443, false},
      {"127.0.0.1 :8443", 8443, false},
  };
  for (const host_case& c : cases) EXPECT_EQ(ip_host_allowed(c.host, c.port), c.allowed) << c.host;
}

}  // namespace
