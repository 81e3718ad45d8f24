#include <utility>

#include "office/office_pages.h"
#include "office/office_period.h"
#include "office/office_routes.h"
#include "report/civil_time.h"
#include "report/month_close.h"

namespace {

// The month the request names with ?m=YYYY-MM, else the one holding today.
// false with an error page sent when `m` is not a month.
bool requested_month(const office_site& site, const httplib::Request& request, int* year, int* month,
                     httplib::Response& response) {
  if (request.has_param("m")) {
    if (parse_month_text(request.get_param_value("m"), year, month)) return true;
    send_page(response, problem_page("月次", "月は 2026-04 のように指定してください"), 400);
    return false;
  }
  month_holding_now(site, year, month);
  return true;
}

// Closes the month of the request; false with an error page sent.
bool close_requested(const office_site& site, const httplib::Request& request, month_close* close, int* year,
                     int* month, httplib::Response& response) {
  if (!requested_month(site, request, year, month, response)) return false;
  std::vector<std::string> problems;
  if (close_month(month_command(site, *year, *month), civil_now(), close, &problems) != close_status::done) {
    std::string message;
    for (const std::string& p : problems) message += p + "\n";
    send_page(response, problem_page("月次", message), 500);
    return false;
  }
  return true;
}

// Sends a CSV download under a name made here, never from the request.
void send_csv(httplib::Response& response, std::string bytes, const std::string& name) {
  response.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
  send_bytes(response, std::move(bytes), "text/csv; charset=Shift_JIS");
}

}  // namespace

void mount_month_pages(httplib::Server& server, office_site& site) {
  server.Get("/month", [&site](const httplib::Request& request, httplib::Response& response) {
    month_close close;
    int year, month;
    if (close_requested(site, request, &close, &year, &month, response))
      send_page(response, month_page(close, month_text(year, month)));
  });
  server.Get("/download/payroll.csv", [&site](const httplib::Request& request, httplib::Response& response) {
    month_close close;
    int year, month;
    if (close_requested(site, request, &close, &year, &month, response))
      send_csv(response, close_payroll_csv(close, false), "payroll-" + month_text(year, month) + ".csv");
  });
  server.Get("/download/days.csv", [&site](const httplib::Request& request, httplib::Response& response) {
    month_close close;
    int year, month;
    if (close_requested(site, request, &close, &year, &month, response))
      send_csv(response, close_day_table_csv(close, false), "days-" + month_text(year, month) + ".csv");
  });
}
