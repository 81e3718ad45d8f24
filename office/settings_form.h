// The forms of the 設定 and 職員 pages and portelia.ini: what a form shows
// for the settings, and a posted form read back into them. A posted form is
// turned into the file's own text and read by read_month_settings, so the
// page accepts exactly what the report accepts and words its refusals the
// same way. Form values are UTF-8; the file's are Shift-JIS.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "formats/month_settings.h"

// Fields of a posted form by name, as the server parsed them (a name may
// come more than once).
using form_fields = std::multimap<std::string, std::string>;

// The [month] keys and then [clock]'s open_stay, in the file's order: the
// fields of the settings form.
extern const std::vector<std::string_view> settings_form_keys;
// The keys of a [人 NAME] section: the fields of a person's form (beside
// `name`).
extern const std::vector<std::string_view> person_form_keys;

// The settings form's values for `settings` (UTF-8), each as the file says
// it, by key.
std::map<std::string, std::string> settings_form_values(const month_settings& settings);

// The person form's values for `person` (UTF-8) by key: the keys set, as the
// file says them; a key not set is absent.
std::map<std::string, std::string> person_form_values(const person_settings& person);

// Reads a posted settings form: every key of settings_form_keys once, each
// value one line of text that Shift-JIS can hold and the file accepts. true
// with `*settings` the values read and `current`'s people kept as they are;
// false with the problems (UTF-8, one line each), `*settings` unspecified.
bool read_settings_form(const form_fields& form, const month_settings& current, month_settings* settings,
                        std::vector<std::string>* problems);

// Reads a posted person form: `name` (UTF-8, as the roster shows it, turned
// back into the Shift-JIS the file keeps) and the keys of person_form_keys,
// each at most once; an empty or absent key is not set. true with
// `*settings` = `current` with that person's section replaced, added, or
// removed when no key is set; false with the problems (UTF-8),
// `*settings` unspecified. `*name_sjis` is the name in Shift-JIS when it
// could be turned into it.
bool read_person_form(const form_fields& form, const month_settings& current, month_settings* settings,
                      std::string* name_sjis, std::vector<std::string>* problems);

// Whether Shift-JIS `name` reads as UTF-8 and back to the same bytes: a name
// the page can show and post back without changing it.
bool name_round_trips(std::string_view name_sjis);
