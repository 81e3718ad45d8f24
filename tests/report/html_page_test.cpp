// The report's web page as a browser shows it: the cells of its tables, the
// place of each bar of the chart, nothing fetched from anywhere, A4 pages
// when printed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "tests/report/headless_browser.h"
#include "tests/report/report_fixture.h"

namespace {

using nlohmann::json;

const std::string odd_name = "<b>佐藤</b> & \"花子\"";

const char page_facts[] = R"(JSON.stringify({
  csp: document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content,
  totals: [...document.querySelectorAll('table.totals tr')].map(r => [...r.cells].map(c => c.textContent)),
  days: [...document.querySelectorAll('section.day')].map(s => ({
    date: s.dataset.date,
    ticks: [...s.querySelectorAll('.ticks span')].map(t => {
      const r = t.getBoundingClientRect();
      return {hour: +t.textContent, x: r.left + r.width / 2};
    }),
    rows: [...s.querySelectorAll('table.days tr')].map(r => [...r.cells].map(c => c.textContent)),
    bars: [...s.querySelectorAll('.bar')].map(b => {
      const r = b.getBoundingClientRect();
      return {name: b.dataset.name, from: b.dataset.from, to: b.dataset.to, cls: b.className,
              left: r.left, right: r.right, height: r.height};
    }),
  })),
}))";

double hours_of(const std::string& clock) { return std::stoi(clock.substr(0, 2)) + std::stoi(clock.substr(3, 2)) / 60.0; }

TEST_F(report_folder_test, the_page_in_a_headless_browser) {
  write("in_out.txt", data_file({
      "2026/04/01 08:00:00 in__入室 山田", "2026/04/01 09:00:00 in__入室 " + odd_name,
      "2026/04/01 12:00:00 out_退室 山田", "2026/04/01 13:00:00 in__入室 山田",
      "2026/04/01 17:30:00 out_退室 山田", "2026/04/01 22:00:00 in__入室 鈴木",
      "2026/04/02 04:30:00 out_退室 鈴木", "2026/04/02 09:00:00 out_退室 " + odd_name}));
  const auto made = report({"--month", "2026-04", "--html", "../page.html"});
  ASSERT_EQ(made.status, 0) << made.err;
  const auto page_path = root / "page.html";
  const std::string page = read_file(page_path);
  for (const char* outside : {"http:", "https:", "//", "src=", "href=", "url(", "@import", "<script", "<link"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;

  const auto browser_folder = root / "browser";
  std::filesystem::create_directory(browser_folder);
  headless_browser browser(browser_folder);
  ASSERT_TRUE(browser.started()) << "chromium (Debian package) is needed";
  const json target = browser.call("Target.createTarget", {{"url", "about:blank"}});
  ASSERT_TRUE(target.is_object()) << "no answer from chromium";
  const json attached = browser.call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}});
  ASSERT_TRUE(attached.is_object());
  const std::string session = attached["sessionId"];
  browser.call("Network.enable", json::object(), session);
  browser.call("Page.enable", json::object(), session);
  const std::string url = "file://" + page_path.string();
  browser.call("Page.navigate", {{"url", url}}, session);
  ASSERT_TRUE(browser.wait_for_event("Page.loadEventFired"));

  // Nothing but the page itself was asked for.
  for (const json& event : browser.events) {
    if (event["method"] == "Network.requestWillBeSent") {
      EXPECT_EQ(event["params"]["request"]["url"], url);
    }
  }

  const json evaluated = browser.call("Runtime.evaluate", {{"expression", page_facts}, {"returnByValue", true}}, session);
  ASSERT_TRUE(evaluated.is_object() && evaluated["result"]["value"].is_string()) << evaluated.dump();
  const json facts = json::parse(evaluated["result"]["value"].get<std::string>());
  EXPECT_EQ(facts["csp"], "default-src 'none'; style-src 'unsafe-inline'");

  using rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(facts["totals"].get<rows>(), (rows{{"氏名", "出勤日数", "勤務時間合計", "時間", "注意", ""},
                                               {odd_name, "2", "0:00", "0.00", "2", ""},
                                               {"山田", "1", "8:30", "8.50", "", ""},
                                               {"鈴木", "1", "6:30", "6.50", "", ""}}));
  ASSERT_EQ(facts["days"].size(), 2u);
  const json& first = facts["days"][0];
  EXPECT_EQ(first["date"], "2026/04/01");
  EXPECT_EQ(first["rows"].get<rows>(),
            (rows{{"氏名", "最初の入室", "最後の退室", "滞在", "勤務時間", "時間", "注意", "訂正"},
                  {odd_name, "09:00", "", "0", "0:00", "0.00", "退室忘れ(in_out.txt 2行)", ""},
                  {"山田", "08:00", "17:30", "2", "8:30", "8.50", "", ""},
                  {"鈴木", "22:00", "28:30", "1", "6:30", "6.50", "", ""}}));
  const json& second = facts["days"][1];
  EXPECT_EQ(second["rows"][1][0], odd_name);
  EXPECT_EQ(second["rows"][1][6], "入室なしの退室(in_out.txt 8行)");

  // One bar per stay, in its person's row; a missing end is drawn hatched.
  using bar_text = std::vector<std::string>;
  std::vector<bar_text> bars;
  for (const json& b : first["bars"]) bars.push_back({b["name"], b["from"], b["to"], b["cls"]});
  EXPECT_EQ(bars, (std::vector<bar_text>{{odd_name, "09:00", "", "bar open"},
                                         {"山田", "08:00", "12:00", "bar"},
                                         {"山田", "13:00", "17:30", "bar"},
                                         {"鈴木", "22:00", "28:30", "bar"}}));
  ASSERT_EQ(second["bars"].size(), 1u);
  EXPECT_EQ(second["bars"][0]["cls"], "bar open");
  EXPECT_EQ(second["bars"][0]["to"], "09:00");

  // Each bar begins and ends where the hour marks above it say.
  const json& ticks = first["ticks"];
  ASSERT_GE(ticks.size(), 2u);
  const double h0 = ticks.front()["hour"], x0 = ticks.front()["x"];
  const double h1 = ticks.back()["hour"], x1 = ticks.back()["x"];
  const auto x_of = [&](double hours) { return x0 + (hours - h0) * (x1 - x0) / (h1 - h0); };
  EXPECT_LE(h0, 8.0);
  EXPECT_GE(h1, 28.5);
  for (const json& b : first["bars"]) {
    EXPECT_GT(b["height"].get<double>(), 4.0);
    if (b["from"] != "") {
      EXPECT_NEAR(b["left"].get<double>(), x_of(hours_of(b["from"])), 1.5) << b.dump();
    }
    if (b["to"] != "") {
      EXPECT_NEAR(b["right"].get<double>(), x_of(hours_of(b["to"])), 1.5) << b.dump();
    }
  }

  // A look at it, and its print on A4 paper (595 x 842 points).
  const json shot = browser.call("Page.captureScreenshot", {{"format", "png"}}, session);
  ASSERT_TRUE(shot.is_object());
  const std::string png = from_base64(shot["data"]);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  if (const char* keep = std::getenv("PORTELIA_REPORT_SCREENSHOT")) write_file(keep, png);
  const json pdf = browser.call("Page.printToPDF", {{"preferCSSPageSize", true}, {"printBackground", true}}, session);
  ASSERT_TRUE(pdf.is_object());
  const std::string pdf_bytes = from_base64(pdf["data"]);
  if (const char* keep = std::getenv("PORTELIA_REPORT_PDF")) write_file(keep, pdf_bytes);
  EXPECT_TRUE(std::regex_search(pdf_bytes, std::regex(R"(/MediaBox\s*\[\s*0 0 59[45]\.\d+ 84[12]\.\d+\s*\])")))
      << "the printed page is not A4";
}

}  // namespace
