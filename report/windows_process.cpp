// portelia-report's process on Windows. The command line is read as UTF-16
// and turned into UTF-8; file names go to the system in the ANSI code page
// (code page 932 on a Japanese Windows), so a name with a character that code
// page lacks cannot be opened and is reported as such; output is UTF-8 bytes.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <ctime>

#include "report/report_process.h"
#include "storage/forwarding_store.h"

namespace {

std::string utf8_from_wide(const wchar_t* wide, int size) {
  if (size <= 0) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, size, out.data(), length, nullptr, nullptr);
  return out;
}

// A UTF-8 file name as the ANSI calls take it; false when it is not UTF-8 or
// holds a character the ANSI code page lacks (no best-fit stand-in: it could
// name another file).
bool ansi_name(const char* utf8, std::string* ansi) {
  const UINT code_page = GetACP();
  if (code_page == CP_UTF8) {
    ansi->assign(utf8);
    return true;
  }
  const int wide_size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
  if (wide_size <= 0) return false;
  std::wstring wide(static_cast<size_t>(wide_size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide.data(), wide_size);
  BOOL used_default = FALSE;
  const int size =
      WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), wide_size, nullptr, 0, nullptr, &used_default);
  if (size <= 0 || used_default) return false;
  ansi->assign(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), wide_size, ansi->data(), size, nullptr,
                      &used_default);
  ansi->resize(static_cast<size_t>(size) - 1);  // the terminating NUL
  return !used_default;
}

// The system's store, taking the report's UTF-8 file names.
class utf8_names_store final : public forwarding_store {
 public:
  using forwarding_store::forwarding_store;

  read_status read(const char* name, int64_t offset, size_t max, std::string* bytes, int64_t* size) override {
    std::string n;
    if (!convert(name, &n)) return read_status::failed;
    return target_.read(n.c_str(), offset, max, bytes, size);
  }
  int64_t append(const char* name, const char* bytes, size_t size) override {
    std::string n;
    return convert(name, &n) ? target_.append(n.c_str(), bytes, size) : -1;
  }
  bool cut(const char* name, int64_t length) override {
    std::string n;
    return convert(name, &n) && target_.cut(n.c_str(), length);
  }
  bool stage(const char* staged, const char* bytes, size_t size) override {
    std::string s;
    return convert(staged, &s) && target_.stage(s.c_str(), bytes, size);
  }
  bool commit(const char* staged, const char* name) override {
    std::string s, n;
    return convert(staged, &s) && convert(name, &n) && target_.commit(s.c_str(), n.c_str());
  }
  bool sync(const char* name) override {
    std::string n;
    return convert(name, &n) && target_.sync(n.c_str());
  }
  bool sync_folder(const char* name) override {
    std::string n;
    return convert(name, &n) && target_.sync_folder(n.c_str());
  }
  bool remove(const char* name) override {
    std::string n;
    return convert(name, &n) && target_.remove(n.c_str());
  }

 private:
  static bool convert(const char* name, std::string* ansi) {
    if (ansi_name(name, ansi)) return true;
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return false;
  }
};

bool is_console(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

report_process::report_process() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (is_console(STD_OUTPUT_HANDLE) || is_console(STD_ERROR_HANDLE)) {
    const UINT was = GetConsoleOutputCP();
    if (was != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) console_code_page_ = was;
  }
  names_ = std::make_unique<utf8_names_store>(system_store());
  set_data_store(names_.get());
}

report_process::~report_process() {
  set_data_store(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  if (console_code_page_ != 0) SetConsoleOutputCP(console_code_page_);
}

std::vector<std::string> report_process::arguments(int, char**) const {
  std::vector<std::string> out;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return out;
  for (int i = 1; i < count; ++i) out.push_back(utf8_from_wide(wide[i], static_cast<int>(wcslen(wide[i]))));
  LocalFree(wide);
  return out;
}

bool local_time(std::time_t when, std::tm* local) { return localtime_s(local, &when) == 0; }

std::string last_system_error() {
  const DWORD error = GetLastError();
  wchar_t* text = nullptr;
  const DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = size > 0 ? utf8_from_wide(text, static_cast<int>(size)) : "error " + std::to_string(error);
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

long process_number() { return static_cast<long>(GetCurrentProcessId()); }
