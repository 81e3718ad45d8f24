// The routes of each page, each in the file of its page. A route runs after
// the server's defences (office_server.h): the Host, the session and, for a
// change, the Origin and the token are already checked.
#pragma once
#include <httplib.h>

#include <functional>
#include <string>

#include "office/office_site.h"

// Routes a change (POST to `path`) to `handler` only when the request's
// form carries its session's token; a missing or stale one answers 403 and
// the handler never runs. Every change goes through here: the guard runs
// before the form is read and cannot see the token, and refuses a POST to
// any path not routed here. Call it before the server starts.
using change_handler = std::function<void(const httplib::Request&, httplib::Response&)>;
void route_change(httplib::Server& server, office_site& site, const std::string& path, change_handler handler);

void mount_today_pages(httplib::Server& server, office_site& site);       // /, /today/live
void mount_month_pages(httplib::Server& server, office_site& site);       // /month, /download/*
void mount_correction_pages(httplib::Server& server, office_site& site);  // /corrections
void mount_staff_page(httplib::Server& server, office_site& site);        // /staff, /staff/person
void mount_settings_page(httplib::Server& server, office_site& site);     // /settings (GET, POST)
void mount_login_page(httplib::Server& server, office_site& site);        // /login (network mode)
