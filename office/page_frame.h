// The frame every office page shares: the head, the navigation between the
// pages and the style of the report's page. Pages are UTF-8 and load their
// style and script from this server only (no inline script).
#pragma once
#include <string>
#include <string_view>

enum class office_tab { today, month, corrections, staff, settings };

// The page's start up to and including its <main>: `title` (UTF-8, escaped
// here) names it, `tab` is marked in the navigation.
std::string page_start(office_tab tab, std::string_view title);

// The page's end, closing what page_start opened.
std::string page_end();

// Appends `text` (UTF-8) escaped for HTML text and attribute values.
void append_text(std::string* out, std::string_view text);

// The hidden field that carries the session's token in a form that changes
// something.
std::string token_field(std::string_view token);

// The office pages' own style, served as /office.css after the report's.
const char* office_style();

// The office pages' script, served as /office.js.
const char* office_script();
