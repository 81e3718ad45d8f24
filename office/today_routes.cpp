#include "office/office_pages.h"
#include "office/office_routes.h"
#include "report/month_close.h"

namespace {

// Reads today's view for `site`; false with the problem page sent.
bool read_site_today(office_site& site, today_view* today, httplib::Response& response) {
  report_command command;
  command.folders = site.command.folders;
  command.settings_file = site.command.settings_file;
  month_settings office;
  std::vector<std::string> problems;
  if (read_office_settings(command, &office, &problems) != close_status::done) {
    send_page(response, problem_page("今日", problems.front()), 500);
    return false;
  }
  std::string error;
  if (!read_today(site.command.folders, office, civil_now(), today, &error)) {
    send_page(response, problem_page("今日", error), 500);
    return false;
  }
  return true;
}

}  // namespace

void mount_today_pages(httplib::Server& server, office_site& site) {
  server.Get("/", [&site](const httplib::Request&, httplib::Response& response) {
    today_view today;
    if (read_site_today(site, &today, response)) send_page(response, today_page(today));
  });
  server.Get("/today/live", [&site](const httplib::Request&, httplib::Response& response) {
    today_view today;
    if (!read_site_today(site, &today, response)) return;
    response.set_header("X-Portelia-Version", today.version);
    send_bytes(response, today_live(today), "text/html; charset=utf-8");
  });
}
