#include "office/office_routes.h"
#include "office/page_frame.h"

void mount_correction_pages(httplib::Server& server, office_site&) {
  server.Get("/corrections", [](const httplib::Request&, httplib::Response& response) {
    send_page(response, page_start(office_tab::corrections, "訂正") + "<p>準備中です。</p>\n" + page_end());
  });
}
