#include "report/command_line.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "report/civil_time.h"
#include "report/work_calendar.h"

namespace {

// "YYYY-MM-DD HH:MM[:SS]" or with '/'.
bool parse_when(std::string_view text, int64_t* seconds) {
  int64_t day, clock;
  if (text.size() < 16 || text[10] != ' ' || !parse_date(text.substr(0, 10), &day)) return false;
  if (!parse_clock(text.substr(11, 5), &clock) || clock >= 24 * 3600) return false;
  int64_t extra = 0;
  if (text.size() == 19) {
    if (text[16] != ':' || text[17] < '0' || text[17] > '5' || text[18] < '0' || text[18] > '9') return false;
    extra = (text[17] - '0') * 10 + (text[18] - '0');
  } else if (text.size() != 16) {
    return false;
  }
  *seconds = day * seconds_per_day + clock + extra;
  return true;
}

}  // namespace

const char* usage_text() {
  return "使い方: portelia-report [--month YYYY-MM | --from YYYY-MM-DD --to YYYY-MM-DD]\n"
         "                       [--closing-day N] [--settings FILE] [--day-starts HH:MM]\n"
         "                       [--long-stay HH:MM] [--csv FILE] [--totals FILE] [--payroll FILE]\n"
         "                       [--utf8] [--html FILE] [FOLDER...]\n"
         "       portelia-report correct [FOLDER] --add in|out --time \"YYYY-MM-DD HH:MM\" --name NAME\n"
         "                       --by WHO --reason TEXT\n"
         "       portelia-report correct [FOLDER] --void LINE --by WHO --reason TEXT\n"
         "       portelia-report --help | --version\n"
         "\n"
         "FOLDER (既定は今のフォルダ) の in_out.txt と idm_list.txt から、日ごと・人ごとの勤務時間を\n"
         "まとめます。フォルダをいくつも書くと、一つの事業所の記録として読みます。入室と、\n"
         "滞在の上限 (portelia.ini の open_stay、既定 16:00) までの次の退室が一回の滞在で、\n"
         "滞在は入室した勤務日に数えます。設定は最初の FOLDER の portelia.ini から読みます。\n"
         "  --month YYYY-MM        その月の給与期間 (締め日の翌日から締め日まで。既定は記録のある全部の日)\n"
         "  --from/--to YYYY-MM-DD その期間の勤務日 (両端を含む)\n"
         "  --closing-day N        締め日 (0 は月末、1 から 28。portelia.ini より優先)\n"
         "  --settings FILE        portelia.ini の代わりに読む設定ファイル\n"
         "  --day-starts HH:MM     勤務日の区切りの時刻 (既定は portelia.ini の day_starts、05:00)\n"
         "  --long-stay HH:MM      これより長い滞在に印を付ける (既定 12:00)\n"
         "  --csv FILE             日ごとの表を CSV で書く (- は標準出力)\n"
         "  --totals FILE          人ごとの合計を CSV で書く (- は標準出力)\n"
         "  --payroll FILE         給与計算用の人ごとの表を CSV で書く (- は標準出力)\n"
         "  --utf8                 CSV を UTF-8 (BOM 付き) で書く (既定は Shift-JIS, CR LF)\n"
         "  --html FILE            表とグラフのページを書く\n"
         "correct は訂正をそのフォルダの corrections.txt に一行書き足します (in_out.txt は変えません)。\n"
         "  --add in|out           入室または退室を足す (--time と --name が要ります)\n"
         "  --void LINE            in_out.txt のその行を取り消す (cN は corrections.txt N行の訂正を取り消す)\n"
         "  --by WHO, --reason TEXT 訂正した人と理由 (必須)\n"
         "終了状態: 0 成功、1 フォルダやファイルを読み書きできない、2 オプションや設定の誤り\n";
}

bool parse_command_line(int argc, const char* const* argv, report_command* c, std::string* error) {
  int i = 0;
  if (argc > 0 && std::strcmp(argv[0], "correct") == 0) {
    c->correct = true;
    i = 1;
  }
  bool has_folder = false, has_month = false, has_from = false, has_to = false;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view* v) {
      if (i + 1 >= argc) {
        *error = std::string(arg) + " の値がありません";
        return false;
      }
      *v = argv[++i];
      return true;
    };
    auto bad = [&](std::string_view v) {
      *error = std::string(arg) + " の値 \"" + std::string(v) + "\" は使えません";
      return false;
    };
    std::string_view v;
    if (arg == "--help" || arg == "-h") {
      c->help = true;
    } else if (arg == "--version") {
      c->version = true;
    } else if (!c->correct && arg == "--month") {
      if (!value(&v)) return false;
      int64_t first, last;
      if (!parse_month(v, &first, &last)) return bad(v);
      int year, month, day;
      date_of_day(first, &year, &month, &day);
      c->month_year = year;
      c->month = month;
      has_month = true;
    } else if (!c->correct && arg == "--closing-day") {
      if (!value(&v)) return false;
      int n = -1;
      const auto [end, e] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (e != std::errc() || end != v.data() + v.size() || n < 0 || n > 28) return bad(v);
      c->closing_day = n;
    } else if (!c->correct && arg == "--settings") {
      if (!value(&v)) return false;
      if (v.empty()) return bad(v);
      c->settings_file = std::string(v);
    } else if (!c->correct && (arg == "--from" || arg == "--to")) {
      if (!value(&v)) return false;
      int64_t day;
      if (!parse_date(v, &day)) return bad(v);
      (arg == "--from" ? c->settings.first_day : c->settings.last_day) = day;
      (arg == "--from" ? has_from : has_to) = true;
    } else if (!c->correct && (arg == "--day-starts" || arg == "--long-stay")) {
      if (!value(&v)) return false;
      int64_t seconds;
      const bool starts = arg == "--day-starts";
      if (!parse_clock(v, &seconds) || (starts ? seconds >= 24 * 3600 : seconds == 0)) return bad(v);
      (arg == "--day-starts" ? c->settings.day_starts : c->settings.long_stay) = seconds;
      if (starts) c->has_day_starts = true;
    } else if (!c->correct && (arg == "--csv" || arg == "--totals" || arg == "--html" || arg == "--payroll")) {
      if (!value(&v)) return false;
      if (v.empty()) return bad(v);
      (arg == "--csv" ? c->csv : arg == "--totals" ? c->totals : arg == "--html" ? c->html : c->payroll) = std::string(v);
    } else if (!c->correct && arg == "--utf8") {
      c->utf8 = true;
    } else if (c->correct && arg == "--add") {
      if (!value(&v)) return false;
      if (v != "in" && v != "out") return bad(v);
      c->has_add = true;
      c->fix.add = true;
      c->fix.in = v == "in";
    } else if (c->correct && arg == "--void") {
      if (!value(&v)) return false;
      // "c12" undoes line 12 of corrections.txt.
      c->fix.voids_correction = !v.empty() && v[0] == 'c';
      const std::string_view number = v.substr(c->fix.voids_correction ? 1 : 0);
      const auto [end, e] = std::from_chars(number.data(), number.data() + number.size(), c->fix.void_line);
      if (e != std::errc() || end != number.data() + number.size() || c->fix.void_line < 1) return bad(v);
      c->has_void = true;
      c->fix.add = false;
    } else if (c->correct && arg == "--time") {
      if (!value(&v)) return false;
      if (!parse_when(v, &c->fix.at)) return bad(v);
      c->has_time = true;
    } else if (c->correct && (arg == "--name" || arg == "--by" || arg == "--reason")) {
      if (!value(&v)) return false;
      if (v.empty() || v.find_first_of("\t\r\n") != std::string_view::npos) return bad(v);
      (arg == "--name" ? c->fix.name : arg == "--by" ? c->fix.by : c->fix.reason) = std::string(v);
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = "知らないオプション " + std::string(arg);
      return false;
    } else {
      if (!has_folder) c->folders.clear();
      c->folders.push_back(std::string(arg));
      has_folder = true;
    }
  }
  if (c->help || c->version) return true;
  if (c->correct) {
    if (c->folders.size() != 1) {
      *error = "correct のフォルダは一つだけです";
      return false;
    }
    if (c->has_add == c->has_void) {
      *error = "correct には --add か --void のどちらか一つが要ります";
      return false;
    }
    if (c->has_add && (!c->has_time || c->fix.name.empty())) {
      *error = "--add には --time と --name が要ります";
      return false;
    }
    if (c->fix.by.empty() || c->fix.reason.empty()) {
      *error = "correct には --by と --reason が要ります";
      return false;
    }
    return true;
  }
  if (has_month && (has_from || has_to)) {
    *error = "--month と --from/--to は一緒に使えません";
    return false;
  }
  if (has_from != has_to) {
    *error = "--from と --to は両方が要ります";
    return false;
  }
  if (has_from && c->settings.first_day > c->settings.last_day) {
    *error = "--from が --to より後です";
    return false;
  }
  if (has_from) {
    c->period_title = date_text(c->settings.first_day) + "〜" + date_text(c->settings.last_day);
  }
  return true;
}

void resolve_month(int closing_day, report_command* c) {
  if (c->month == 0) return;
  pay_period(c->month_year, c->month, closing_day, &c->settings.first_day, &c->settings.last_day);
  c->period_title = date_text(c->settings.first_day) + "〜" + date_text(c->settings.last_day);
}
