#include "office/office_routes.h"
#include "office/page_frame.h"

void mount_staff_page(httplib::Server& server, office_site&) {
  server.Get("/staff", [](const httplib::Request&, httplib::Response& response) {
    send_page(response, page_start(office_tab::staff, "職員") + "<p>準備中です。</p>\n" + page_end());
  });
}
