// The routes of each page, each in the file of its page. A route runs after
// the server's defences (office_server.h): the Host, the session and, for a
// change, the Origin are already checked. A change's form is read only after
// those, so its token is checked by the handler checked_change wraps: every
// POST route is mounted as server.Post(path, checked_change(site, handler)).
#pragma once
#include <httplib.h>

#include "office/office_site.h"

// `change` run only when the request's form carries its session's token;
// otherwise a 403 page and nothing done.
httplib::Server::Handler checked_change(office_site& site, httplib::Server::Handler change);

void mount_today_pages(httplib::Server& server, office_site& site);       // /, /today/live
void mount_month_pages(httplib::Server& server, office_site& site);       // /month, /download/*
void mount_correction_pages(httplib::Server& server, office_site& site);  // /corrections
void mount_staff_page(httplib::Server& server, office_site& site);        // /staff
void mount_settings_page(httplib::Server& server, office_site& site);     // /settings
