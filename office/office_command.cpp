#include "office/office_command.h"

#include <charconv>
#include <cstring>

namespace {

bool parse_port(const char* text, int* port) {
  const char* end = text + std::strlen(text);
  int value = 0;
  const auto [at, problem] = std::from_chars(text, end, value);
  if (problem != std::errc() || at != end || value < 1 || value > 65535) return false;
  *port = value;
  return true;
}

}  // namespace

bool parse_office_command(int argc, const char* const* argv, office_command* c, std::string* error) {
  std::vector<std::string> folders;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "-h" || arg == "--help") {
      c->help = true;
    } else if (arg == "--version") {
      c->version = true;
    } else if (arg == "--set-password") {
      c->set_password = true;
    } else if (arg == "--open") {
      c->open = true;
    } else if (arg == "--port") {
      if (!has_value || !parse_port(argv[++i], &c->port)) {
        *error = "--port には 1 から 65535 の番号を指定してください";
        return false;
      }
    } else if (arg == "--listen") {
      if (!has_value || std::strlen(argv[i + 1]) == 0) {
        *error = "--listen には待ち受けるアドレスを指定してください";
        return false;
      }
      c->listen = argv[++i];
    } else if (arg == "--settings") {
      if (!has_value || std::strlen(argv[i + 1]) == 0) {
        *error = "--settings には設定ファイルを指定してください";
        return false;
      }
      c->settings_file = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = "知らないオプションです: " + arg;
      return false;
    } else {
      folders.push_back(arg);
    }
  }
  if (!folders.empty()) c->folders = folders;
  return true;
}

const char* office_usage_text() {
  return "使い方: portelia-office [オプション] [フォルダ...]\n"
         "  データフォルダ (既定: 今のフォルダ) の勤怠をブラウザで見る事務所のページを出します。\n"
         "  最初の行に開くアドレスを出します。\n"
         "  --port N          N 番のポートで待ち受ける (既定: 空いているポート)\n"
         "  --open            ブラウザでアドレスを開く\n"
         "  --settings FILE   portelia.ini の代わりに FILE を使う\n"
         "  --listen ADDR     ネットワークモード: IP アドレス ADDR (0.0.0.0 ですべて) で HTTPS を\n"
         "                    待ち受ける (パスワードが要ります)\n"
         "  --set-password    ネットワークモードのパスワードを設定して終わる (最初のフォルダの\n"
         "                    portelia-office.pass に、本人だけが読めるように保存します)\n"
         "  --version         版を出して終わる\n";
}
