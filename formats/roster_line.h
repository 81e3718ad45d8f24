// A line of the roster idm_list.txt (data_files.h): "<IDm> <registered_at>
// <name>" CR LF per card, Shift-JIS, fields separated by white space. The
// clock writes the name as typed, blanks and all, but reads only its first
// word back (the third field); a field over roster_field_max bytes, or a
// second field that is not a decimal integer, is not one the clock could have
// written.
#pragma once
#include <cstddef>
#include <cstring>
#include <string_view>

#include "storage/text_scan.h"

constexpr size_t roster_field_max = 255;

struct roster_fields {
  std::string_view idm;
  std::string_view registered_at;  // the text; its number is the reader's to check
  std::string_view name;           // the third field: the name as the clock reads it back
  // Everything after the blank that ends the second field, less the blanks
  // at its end: the name as it was typed.
  std::string_view name_written;
};

// Splits one whole line (a line end may be left on it). false when it has
// fewer than three fields.
bool split_roster_line(std::string_view line, roster_fields* fields);

// Splits roster lines as their bytes stream past in pieces of any size,
// calling `sink(const roster_fields&)` for each line of at least three fields
// (`name_written` is the third field too). A line that lies whole in one piece is split
// where it lies; of a line that runs past a piece at most roster_field_max + 1
// bytes of each of its first three fields are held, so a line of any length
// is one line and a field longer than roster_field_max still reads longer.
template <typename Sink>
class roster_line_stream {
 public:
  explicit roster_line_stream(Sink sink) : sink_(sink) {}

  void feed(const char* bytes, size_t size) {
    const char* p = bytes;
    const char* const end = bytes + size;
    while (p != end) {
      if (fields_ == 0) {
        const auto* line_end = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (line_end != nullptr) {
          roster_fields f;
          if (split_roster_line(std::string_view(p, static_cast<size_t>(line_end - p)), &f)) sink_(f);
          p = line_end + 1;
          continue;
        }
      }
      take(static_cast<unsigned char>(*p++));
    }
  }

  // A last line without a line end counts as a line.
  void finish() {
    if (fields_ > 0) end_line();
  }

 private:
  static constexpr size_t room = roster_field_max + 1;
  struct field {
    char text[room];
    size_t size;
  };

  void take(unsigned char c) {
    if (c == '\n') {
      end_line();
    } else if (is_blank_byte(c)) {
      in_field_ = false;
    } else {
      if (!in_field_) {
        in_field_ = true;
        ++fields_;
      }
      if (fields_ <= 3) {
        field& f = held_[fields_ - 1];
        if (f.size < room) f.text[f.size] = static_cast<char>(c);
        ++f.size;
      }
    }
  }

  void end_line() {
    if (fields_ >= 3) {
      std::string_view texts[3];
      for (int i = 0; i < 3; ++i) {
        // A field held only in part keeps a view of roster_field_max + 1
        // bytes: longer than any field the clock writes.
        texts[i] = std::string_view(held_[i].text, held_[i].size < room ? held_[i].size : room);
      }
      sink_(roster_fields{texts[0], texts[1], texts[2], texts[2]});
    }
    fields_ = 0;
    in_field_ = false;
    for (field& f : held_) f.size = 0;
  }

  Sink sink_;
  field held_[3] = {};
  int fields_ = 0;
  bool in_field_ = false;
};
