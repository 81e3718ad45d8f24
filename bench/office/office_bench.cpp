// What the office page costs over HTTP against the work it stands on, the
// two measured in turns (bench/in_turns.h) in one run.
//
// month_page: the 月次 page of one month of a year of 200 people (about
// 100,000 lines of in_out.txt), asked of a server in this process as the
// browser asks (a kept-alive connection with the session cookie). Its floor:
// the in-process month close of the same month (report/month_close.h). Goal:
// at most 1.3x.
//
// today_page: 今日 of a log of 1,000,000 lines against 今日 of a log of
// 1,000 lines with the same roster, state files and today, each from a
// server of its own. Goal: at most 1.5x: the page reads the log's end, not
// the whole log.
//
// Both ask as a browser does: a kept-alive connection, the session cookie,
// every compression accepted (the server sends none). The answer is read
// into a buffer kept between requests, so that the browser's own work is
// not counted. The folders are made once, the large log in a few seconds.
// To see where the time goes: perf record build/bench/office/office_bench
// --benchmark_filter=month_page, or valgrind --tool=callgrind
// --toggle-collect='month_page*' on a benchmark that calls month_page().
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/in_turns.h"
#include "bench/ratio_reporter.h"
#include "formats/text_code.h"
#include "office/office_period.h"
#include "office/office_server.h"
#include "report/civil_time.h"
#include "report/month_close.h"
#include "bench/office_year.h"
#include "tests/support/data_lines.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t hour = 3600;

// The roster of `people` people and their state files, every third one in.
void write_roster(const fs::path& folder, int people, std::vector<std::string>* names) {
  *names = write_year_roster(folder, people);
  for (int p = 0; p < people; ++p)
    std::ofstream(folder / (year_idm(p) + "_inf.txt"), std::ios::binary) << "state " << (p % 3 == 0 ? 1 : 0) << "\r\n";
}

// The year of report_bench, with the state files of today's presence.
void write_year(const fs::path& folder, int people) {
  std::vector<std::string> names;
  write_roster(folder, people, &names);
  write_year_log(folder, names);
}

// A log of `lines` lines ending now: the past (stays of the people, one
// after another, back from yesterday) and then the same stays of today.
void write_log_to_today(const fs::path& folder, int people, int64_t lines) {
  std::vector<std::string> names;
  write_roster(folder, people, &names);
  const int64_t now = civil_now();
  const int64_t today_start = (now - 5 * hour) / seconds_per_day * seconds_per_day + 5 * hour;
  // Today: the first 60 people came in during the last hours, a third of
  // them left again.
  std::vector<std::string> today;
  for (int p = 0; p < 60 && p < people; ++p) {
    const int64_t in = std::max(today_start, now - 4 * hour) + p * 60;
    if (in >= now) break;
    today.push_back(log_line(in, in_label, names[static_cast<size_t>(p)]));
    if (p % 3 == 1 && in + 30 < now) today.push_back(log_line(in + 30, out_label, names[static_cast<size_t>(p)]));
  }
  std::sort(today.begin(), today.end());
  // The past: a stay of each person a day, back from two days ago.
  const int64_t past_lines = std::max<int64_t>(0, lines - static_cast<int64_t>(today.size()));
  const int64_t per_day = 2 * people;
  const int64_t days = (past_lines + per_day - 1) / per_day;
  std::ofstream log(folder / "in_out.txt", std::ios::binary);
  int64_t written = 0;
  for (int64_t d = days; d >= 1 && written < past_lines; --d) {
    const int64_t base = today_start - (d + 1) * seconds_per_day + 3 * hour;  // 8:00 of that day
    for (int p = 0; p < people && written < past_lines; ++p, ++written)
      log << log_line(base + p * 30, in_label, names[static_cast<size_t>(p)]);
    for (int p = 0; p < people && written < past_lines; ++p, ++written)
      log << log_line(base + 9 * hour + p * 30, out_label, names[static_cast<size_t>(p)]);
  }
  for (const std::string& line : today) log << line;
}

// An office server on `folder` in this process, and a kept-alive
// connection to it with a browser's session. The connection reads an answer
// into a buffer it keeps, so that what is measured is the server's work,
// not a client's.
class bench_office {
 public:
  explicit bench_office(const fs::path& folder) {
    site_.command.folders = {folder.string()};
    mount_office(server_, site_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) std::abort();
    set_site_address(site_, "http", "127.0.0.1", port_);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    httplib::Client client("127.0.0.1", port_);
    const auto login = client.Get(("/login?secret=" + site_.access.secret()).c_str());
    if (!login || login->status != 303) std::abort();
    const std::string cookie = login->get_header_value("Set-Cookie");
    cookie_ = cookie.substr(0, cookie.find(';'));
  }
  ~bench_office() {
    if (socket_ >= 0) close(socket_);
    server_.stop();
    thread_.join();
  }
  bench_office(const bench_office&) = delete;
  bench_office& operator=(const bench_office&) = delete;

  // The page at `path`, asked as a browser asks (it accepts every
  // compression); its size. Aborts unless it is answered 200.
  size_t get(const std::string& path) {
    // The server ends a connection kept idle too long or used many times:
    // the request goes again on a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (socket_ < 0) open_connection();
      const size_t size = try_get(path);
      if (size != std::string::npos) return size;
      close(socket_);
      socket_ = -1;
    }
    std::abort();
  }
  const office_site& site() const { return site_; }

 private:
  void open_connection() {
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) std::abort();
    const int on = 1;
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }

  // The answer's size, or npos when the connection ended before it began.
  size_t try_get(const std::string& path) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                                "\r\nCookie: " + cookie_ + "\r\nAccept-Encoding: gzip, deflate, br\r\n\r\n";
    if (send(socket_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
      return std::string::npos;
    size_t got = 0, head = std::string::npos, length = 0;
    for (;;) {
      if (buffer_.size() < got + 256 * 1024) buffer_.resize(got + 256 * 1024);
      const ssize_t n = recv(socket_, buffer_.data() + got, buffer_.size() - got, 0);
      if (n <= 0 && got == 0) return std::string::npos;
      if (n <= 0) std::abort();
      got += static_cast<size_t>(n);
      if (head == std::string::npos) {
        head = std::string_view(buffer_.data(), got).find("\r\n\r\n");
        if (head == std::string::npos) continue;
        const std::string_view top(buffer_.data(), head);
        if (top.substr(0, 12) != "HTTP/1.1 200") {
          std::fprintf(stderr, "%s: %.*s\n", path.c_str(), static_cast<int>(top.size()), top.data());
          std::abort();
        }
        const size_t at = top.find("Content-Length: ");
        if (at == std::string_view::npos) std::abort();
        length = std::strtoul(top.data() + at + 16, nullptr, 10);
        head += 4;
      }
      if (got >= head + length) {
        if (std::string_view(buffer_.data(), head).find("Connection: close") != std::string_view::npos) {
          close(socket_);
          socket_ = -1;
        }
        return length;
      }
    }
  }

  office_site site_;
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  std::string cookie_;
  int socket_ = -1;
  std::vector<char> buffer_;
};

// The folders and servers, made at their first use and kept to the end.
struct fixture {
  std::unique_ptr<temp_folder> folder;
  std::unique_ptr<bench_office> office;
};

fixture& year_of_200() {
  static fixture made = [] {
    fixture f{std::make_unique<temp_folder>("office-bench"), nullptr};
    write_year(f.folder->path(), 200);
    f.office = std::make_unique<bench_office>(f.folder->path());
    return f;
  }();
  return made;
}

fixture& log_of(int64_t lines) {
  static std::map<int64_t, fixture> made;
  auto found = made.find(lines);
  if (found != made.end()) return found->second;
  fixture f{std::make_unique<temp_folder>("office-bench"), nullptr};
  write_log_to_today(f.folder->path(), 200, lines);
  f.office = std::make_unique<bench_office>(f.folder->path());
  return made.emplace(lines, std::move(f)).first->second;
}

[[gnu::noinline]] size_t close_in_process(const office_site& site, int year, int month) {
  month_close close;
  std::vector<std::string> problems;
  if (close_month(month_command(site, year, month), civil_now(), &close, &problems) != close_status::done) std::abort();
  return close.list.days.size();
}

void month_page(benchmark::State& state) {
  fixture& f = year_of_200();
  size_t bytes = 0;
  in_turns(
      state, [&] { benchmark::DoNotOptimize(close_in_process(f.office->site(), 2026, 6)); },
      [&] { benchmark::DoNotOptimize(bytes = f.office->get("/month?m=2026-06")); });
  state.counters["page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(month_page)->UseManualTime()->Unit(benchmark::kMillisecond);

void today_page(benchmark::State& state) {
  fixture& small = log_of(1000);
  fixture& large = log_of(1000000);
  size_t bytes = 0;
  in_turns(
      state, [&] { benchmark::DoNotOptimize(small.office->get("/")); },
      [&] { benchmark::DoNotOptimize(bytes = large.office->get("/")); });
  state.counters["page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(today_page)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_turns("month_page", 1.3);
  reporter.print_turns("today_page", 1.5);
  benchmark::Shutdown();
  return 0;
}
