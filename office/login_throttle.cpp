#include "office/login_throttle.h"

#include <algorithm>
#include <vector>

namespace {

// Addresses remembered before the quiet ones are forgotten.
constexpr size_t remembered_addresses = 1024;

}  // namespace

bool login_throttle::begin(const std::string& address) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (static_cast<int>(under_way_.size()) >= limits_.logins || under_way_.count(address) != 0) return false;
  under_way_.insert(address);
  return true;
}

void login_throttle::end(const std::string& address) {
  std::lock_guard<std::mutex> hold(mutex_);
  under_way_.erase(address);
}

void login_throttle::take_verifier() {
  std::unique_lock<std::mutex> hold(mutex_);
  verifier_free_.wait(hold, [this] { return verifying_ < limits_.verifiers; });
  ++verifying_;
}

void login_throttle::give_verifier() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    --verifying_;
  }
  verifier_free_.notify_one();
}

std::chrono::milliseconds login_throttle::failed(const std::string& address) {
  std::lock_guard<std::mutex> hold(mutex_);
  const auto now = std::chrono::steady_clock::now();
  if (failures_.size() >= remembered_addresses) forget_old(now);
  failures& f = failures_[address];
  if (f.count > 0 && now - f.last > limits_.forget_after) f.count = 0;
  f.count = std::min(f.count + 1, 32);
  f.last = now;
  std::chrono::milliseconds delay = limits_.first_delay;
  for (int i = 1; i < f.count && delay < limits_.last_delay; ++i) delay *= 2;
  return std::min(delay, limits_.last_delay);
}

void login_throttle::passed(const std::string& address) {
  std::lock_guard<std::mutex> hold(mutex_);
  failures_.erase(address);
}

void login_throttle::forget_old(std::chrono::steady_clock::time_point now) {
  for (auto i = failures_.begin(); i != failures_.end();) {
    i = now - i->second.last > limits_.forget_after ? failures_.erase(i) : std::next(i);
  }
  // Still full of recent failures (many addresses guessing at once): the
  // oldest half goes, so memory stays bounded; their next answers wait
  // from the start again, which still costs each address a turn.
  if (failures_.size() >= remembered_addresses) {
    std::vector<std::chrono::steady_clock::time_point> times;
    for (const auto& entry : failures_) times.push_back(entry.second.last);
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    const auto middle = times[times.size() / 2];
    for (auto i = failures_.begin(); i != failures_.end();)
      i = i->second.last < middle ? failures_.erase(i) : std::next(i);
  }
}
