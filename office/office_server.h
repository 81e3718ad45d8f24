// The office page's web server: the routes of every page and the defences
// every request passes first (the Host it names, its session, the Origin
// of a change, the limits on size, time and connections; a change's token
// once its form is read: route_change in office_routes.h).
#pragma once
#include <httplib.h>

#include "office/office_site.h"

// The limits of one request and of the server.
inline constexpr size_t request_body_limit = 64 * 1024;
inline constexpr size_t request_header_limit = 64;
inline constexpr int request_seconds = 10;
// Connections served at once, each on a thread of its own while it lasts
// (connection_queue.h); more wait their turn.
inline constexpr size_t connections_at_once = 64;
// How long a connection may wait silent for its next request.
inline constexpr int keep_alive_seconds = 5;

// Sets up `server` for `site`: the defences, the headers of every answer and
// every page's routes.
void mount_office(httplib::Server& server, office_site& site);

// Sets the names and origins `site` answers to for a server listening on
// `host`:`port` over `scheme` ("http" or "https"). `host` is an IPv4
// address or an IPv6 one in brackets; on 0.0.0.0 or [::] every IP literal
// with the port is a name of the server (office_site::ip_host_port).
void set_site_address(office_site& site, const std::string& scheme, const std::string& host, int port);
