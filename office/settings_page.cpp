#include "office/office_routes.h"
#include "office/page_frame.h"

void mount_settings_page(httplib::Server& server, office_site&) {
  server.Get("/settings", [](const httplib::Request&, httplib::Response& response) {
    send_page(response, page_start(office_tab::settings, "設定") + "<p>準備中です。</p>\n" + page_end());
  });
}
