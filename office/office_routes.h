// The routes of each page, each in the file of its page. A route runs after
// the server's defences (office_server.h): the Host, the session and, for a
// change, the Origin and the token are already checked.
#pragma once
#include <httplib.h>

#include "office/office_site.h"

void mount_today_pages(httplib::Server& server, office_site& site);       // /, /today/live
void mount_month_pages(httplib::Server& server, office_site& site);       // /month, /download/*
void mount_correction_pages(httplib::Server& server, office_site& site);  // /corrections
void mount_staff_page(httplib::Server& server, office_site& site);        // /staff
void mount_settings_page(httplib::Server& server, office_site& site);     // /settings
void mount_login_page(httplib::Server& server, office_site& site);        // /login (network mode)
