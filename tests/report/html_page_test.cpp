// The report's web page as a browser shows it: the cells of its tables, the
// place of each bar of the chart, nothing fetched from anywhere, A4 pages
// when printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/headless_browser.h"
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

// The whole document's size, and on the first day the box of its table with
// its text colour and each bar's box with its colour, in document pixels.
const char look_facts[] = R"(JSON.stringify((() => {
  const colour = c => c.match(/\d+/g).slice(0, 3).map(Number);
  const box = e => {
    const r = e.getBoundingClientRect();
    return {left: r.left + scrollX, top: r.top + scrollY, right: r.right + scrollX, bottom: r.bottom + scrollY};
  };
  const day = document.querySelector('section.day');
  const table = day.querySelector('table.days');
  return {
    width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight,
    table: {box: box(table), text: colour(getComputedStyle(table.querySelector('td')).color)},
    bars: [...day.querySelectorAll('.bar')].map(b => ({
      from: b.dataset.from, to: b.dataset.to, cls: b.className, box: box(b),
      colour: colour(getComputedStyle(b).backgroundColor)})),
  };
})()))";

// A screenshot decoded to rows of 8-bit RGB pixels.
struct picture {
  int width = 0;
  int height = 0;
  std::string rgb;  // width * height * 3 bytes

  // Pixels in the box [left, right) x [top, bottom) within `slack` of
  // `colour` in every channel.
  int count(double left, double top, double right, double bottom, const std::vector<int>& colour,
            int slack = 0) const {
    int found = 0;
    for (int y = std::max(0, static_cast<int>(top)); y < std::min(height, static_cast<int>(bottom)); ++y) {
      for (int x = std::max(0, static_cast<int>(left)); x < std::min(width, static_cast<int>(right)); ++x) {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        bool near = true;
        for (int c = 0; c < 3; ++c) near = near && std::abs(static_cast<unsigned char>(rgb[at + c]) - colour[c]) <= slack;
        if (near) ++found;
      }
    }
    return found;
  }
};

// Decodes a PNG with ImageMagick (the Debian package the window tests use
// too); its size comes from the PNG's header.
picture decode_png(const std::filesystem::path& folder, const std::string& png) {
  picture p;
  if (png.size() < 24) return p;
  const auto be32 = [&png](size_t at) {
    return static_cast<int>(static_cast<unsigned char>(png[at]) << 24 | static_cast<unsigned char>(png[at + 1]) << 16 |
                            static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]));
  };
  write_file(folder / "look.png", png);
  const command_result raw = run_in(folder, {"/usr/bin/convert", "look.png", "-depth", "8", "rgb:-"});
  if (raw.status != 0 || raw.out.size() != static_cast<size_t>(be32(16)) * be32(20) * 3) return p;
  p.width = be32(16);
  p.height = be32(20);
  p.rgb = raw.out;
  return p;
}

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

  // A look at the whole page: what is drawn is what the fixture holds.
  const json looked = browser.call("Runtime.evaluate", {{"expression", look_facts}, {"returnByValue", true}}, session);
  ASSERT_TRUE(looked.is_object() && looked["result"]["value"].is_string()) << looked.dump();
  const json look = json::parse(looked["result"]["value"].get<std::string>());
  const json shot = browser.call("Page.captureScreenshot",
                                 {{"format", "png"},
                                  {"captureBeyondViewport", true},
                                  {"clip", {{"x", 0}, {"y", 0}, {"width", look["width"]}, {"height", look["height"]}, {"scale", 1}}}},
                                 session);
  ASSERT_TRUE(shot.is_object());
  const std::string png = from_base64(shot["data"]);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  if (const char* keep = std::getenv("PORTELIA_REPORT_SCREENSHOT")) write_file(keep, png);
  const picture drawn = decode_png(root, png);
  ASSERT_GT(drawn.width, 0) << "ImageMagick (Debian package imagemagick) is needed";
  // Page pixels to screenshot pixels (1 unless the browser scales).
  const double scale = static_cast<double>(drawn.width) / look["width"].get<double>();

  // Each whole bar of the first day is drawn in its colour over an area
  // that its stay's length gives: the hours the fixture holds, at the hour
  // marks' scale, times the bar's height. Rounded corners and edges that
  // fall between pixels are not counted; a bar missing, cut or stretched is.
  const double pixels_per_hour = (x1 - x0) / (h1 - h0) * scale;
  int whole_bars = 0;
  for (const json& b : look["bars"]) {
    if (b["cls"] != "bar") continue;
    ++whole_bars;
    const json& box = b["box"];
    const double height = (box["bottom"].get<double>() - box["top"].get<double>()) * scale;
    const double hours = hours_of(b["to"]) - hours_of(b["from"]);
    const double expected = hours * pixels_per_hour * height;
    const int painted = drawn.count(box["left"].get<double>() * scale - 2, box["top"].get<double>() * scale - 2,
                                    box["right"].get<double>() * scale + 2, box["bottom"].get<double>() * scale + 2,
                                    b["colour"].get<std::vector<int>>());
    EXPECT_NEAR(painted, expected, 0.03 * expected + 2 * height) << b.dump();
  }
  EXPECT_EQ(whole_bars, 3);

  // The table's text colour is drawn inside its box, as ink on a lighter
  // ground: present, yet far from filling the box.
  const json& table = look["table"]["box"];
  const double left = table["left"].get<double>() * scale, top = table["top"].get<double>() * scale;
  const double right = table["right"].get<double>() * scale, bottom = table["bottom"].get<double>() * scale;
  const int ink = drawn.count(left, top, right, bottom, look["table"]["text"].get<std::vector<int>>(), 8);
  EXPECT_GT(ink, 200);
  EXPECT_LT(ink, (right - left) * (bottom - top) / 4);

  // Its print on A4 paper (595 x 842 points).
  const json pdf = browser.call("Page.printToPDF", {{"preferCSSPageSize", true}, {"printBackground", true}}, session);
  ASSERT_TRUE(pdf.is_object());
  const std::string pdf_bytes = from_base64(pdf["data"]);
  if (const char* keep = std::getenv("PORTELIA_REPORT_PDF")) write_file(keep, pdf_bytes);
  EXPECT_TRUE(std::regex_search(pdf_bytes, std::regex(R"(/MediaBox\s*\[\s*0 0 59[45]\.\d+ 84[12]\.\d+\s*\])")))
      << "the printed page is not A4";
}

}  // namespace
