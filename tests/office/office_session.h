// A portelia-office server in the test's own process, on a free port of
// 127.0.0.1, with one session traded for its secret as a browser gets it
// (/login?secret=). Each test starts its own and stops it at the end.
#pragma once
#include <httplib.h>

#include <string>
#include <thread>
#include <vector>

#include "office/office_site.h"

class office_session {
 public:
  // Serves `folders` (and `settings_file` in place of the first folder's
  // portelia.ini when not empty) and logs in. Throws std::runtime_error when
  // the server does not start or the login fails.
  explicit office_session(const std::vector<std::string>& folders, const std::string& settings_file = "");
  // Stops the server and waits for it.
  ~office_session();
  office_session(const office_session&) = delete;
  office_session& operator=(const office_session&) = delete;

  // A GET with the session's cookie.
  httplib::Result get(const std::string& path);
  // A POST of `form` with the session's cookie and token and the server's
  // own Origin, as the page's form sends it.
  httplib::Result post(const std::string& path, const httplib::Params& form);
  // The same with exactly the fields of `form`: no token is added.
  httplib::Result post_without_token(const std::string& path, const httplib::Params& form);

 private:
  office_site site_;
  httplib::Server server_;
  std::thread thread_;
  std::string origin_;
  std::string cookie_;
  std::string token_;
};

// The text of each <form>...</form> of `page`, in order.
std::vector<std::string> forms_of(const std::string& page);

// The fields a browser posts for `form` (one of forms_of) as shown: its
// text and hidden inputs and the chosen option of each select, unescaped;
// the token is left to office_session::post.
httplib::Params fields_of(const std::string& form);

// `text` on one line, its line breaks written as \r and \n: how a test's
// parameters are printed, so that each test keeps its one line in a list.
std::string one_line(const std::string& text);
