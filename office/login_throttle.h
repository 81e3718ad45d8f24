// Slowing down guesses at network mode's password. Each client address
// has one login under way at a time, and each failure of an address makes
// its next failing answer wait longer (first_delay, doubling up to
// last_delay); a success, or a quiet time, forgets its failures. Few
// logins run at once and fewer hashes are checked at once, so neither the
// hashing's memory nor the server's threads can be used up by logins.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

struct login_limits {
  std::chrono::milliseconds first_delay{1000};  // after an address's first failure
  std::chrono::milliseconds last_delay{30000};  // the longest
  std::chrono::minutes forget_after{15};        // without a failure, an address starts again
  int logins = 4;                               // logins under way at once (waits included)
  int verifiers = 2;                            // hashes checked at once
};

class login_throttle {
 public:
  login_throttle() = default;
  login_throttle(const login_throttle&) = delete;
  login_throttle& operator=(const login_throttle&) = delete;

  // Sets the limits; before the server serves.
  void set_limits(const login_limits& limits) { limits_ = limits; }
  const login_limits& limits() const { return limits_; }

  // Starts a login from `address`: false when one from it is under way or
  // as many logins as allowed are (the caller answers "busy" at once).
  bool begin(const std::string& address);
  // Ends the login begun for `address`.
  void end(const std::string& address);

  // Waits for a turn to check a hash (at most `limits().verifiers` at once)
  // and gives it back.
  void take_verifier();
  void give_verifier();

  // Counts a failure of `address` and returns how long its answer waits.
  std::chrono::milliseconds failed(const std::string& address);
  // Forgets the failures of `address`.
  void passed(const std::string& address);

 private:
  struct failures {
    int count = 0;
    std::chrono::steady_clock::time_point last;
  };
  void forget_old(std::chrono::steady_clock::time_point now);

  login_limits limits_;
  std::mutex mutex_;
  std::condition_variable verifier_free_;
  int verifying_ = 0;
  std::unordered_set<std::string> under_way_;
  std::unordered_map<std::string, failures> failures_;
};

// A login under way for an address, ended whatever way its answer leaves.
class login_turn {
 public:
  login_turn(login_throttle& throttle, std::string address)
      : throttle_(throttle), address_(std::move(address)), held_(throttle.begin(address_)) {}
  ~login_turn() {
    if (held_) throttle_.end(address_);
  }
  login_turn(const login_turn&) = delete;
  login_turn& operator=(const login_turn&) = delete;
  bool held() const { return held_; }

 private:
  login_throttle& throttle_;
  std::string address_;
  bool held_;
};

// A turn to check a hash, given back at its end.
class verifier_turn {
 public:
  explicit verifier_turn(login_throttle& throttle) : throttle_(throttle) { throttle_.take_verifier(); }
  ~verifier_turn() { throttle_.give_verifier(); }
  verifier_turn(const verifier_turn&) = delete;
  verifier_turn& operator=(const verifier_turn&) = delete;

 private:
  login_throttle& throttle_;
};
