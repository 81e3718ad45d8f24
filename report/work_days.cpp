#include "report/work_days.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "report/roster_cards.h"
#include "report/work_calendar.h"
#include "report/stays.h"

namespace {

// The work days of one person, kept ordered by day at the end of an array
// that holds everyone's, person after person: the person's days are those
// from `first` on while they are the last person laid.
class person_days {
 public:
  person_days(std::vector<work_day>* all, int32_t person, int64_t day_starts)
      : all_(*all), first_(all->size()), person_(person), day_starts_(day_starts) {}

  work_day& at_time(int64_t time) { return at_day(work_day_of(time, day_starts_)); }

  work_day& at_day(int64_t day) {
    if (all_.size() == first_ || all_.back().day < day) return add(all_.end(), day);
    const auto begin = all_.begin() + static_cast<std::ptrdiff_t>(first_);
    auto found = std::lower_bound(begin, all_.end(), day, [](const work_day& d, int64_t value) { return d.day < value; });
    if (found != all_.end() && found->day == day) return *found;
    return add(found, day);
  }

  std::span<work_day> days() { return {all_.data() + first_, all_.size() - first_}; }

  struct dated_bar {
    int64_t day;
    bar drawn;
  };

  // Puts the bars gathered in `gathered` at the end of `bars`, day by day,
  // points each day at its own, and empties `gathered`.
  void move_bars_to(std::vector<dated_bar>* gathered, std::vector<bar>* bars) {
    const auto by_day = [](const dated_bar& a, const dated_bar& b) { return a.day < b.day; };
    if (!std::is_sorted(gathered->begin(), gathered->end(), by_day))
      std::stable_sort(gathered->begin(), gathered->end(), by_day);
    auto day = days().begin();
    for (const dated_bar& b : *gathered) {
      while (day->day != b.day) ++day;
      if (day->bar_count == 0) day->first_bar = static_cast<uint32_t>(bars->size());
      ++day->bar_count;
      bars->push_back(b.drawn);
    }
    gathered->clear();
  }

 private:
  work_day& add(std::vector<work_day>::iterator where, int64_t day) {
    work_day d;
    d.day = day;
    d.person = person_;
    return *all_.insert(where, std::move(d));
  }

  std::vector<work_day>& all_;
  size_t first_;
  int32_t person_;
  int64_t day_starts_;
};

// The bars of one person's days as they are laid, gathered in one array
// that everyone in turn uses (person_days::move_bars_to empties it).
using dated_bars = std::vector<person_days::dated_bar>;

void add_bar(const work_day& d, bar b, dated_bars* bars) { bars->push_back({d.day, b}); }

// Lays each stay on the work day of its in (of its out when it has none),
// with its bar and its flags, in the order the stays closed.
void lay_stays(std::span<const stay> stays, const report_settings& s, person_days* days, dated_bars* bars) {
  for (const stay& each : stays) {
    const movement* in = each.in;
    const movement* out = each.out;
    work_day& d = days->at_time(in != nullptr ? in->at : out->at);
    if (in != nullptr && d.first_in < 0) d.first_in = in->at;
    switch (each.kind) {
      case stay_kind::paired: {
        const int64_t length = out->at - in->at;
        const bool too_long = length > s.long_stay;
        d.stays += 1;
        d.worked += length;
        d.last_out = out->at;
        add_bar(d, {in->at, out->at, too_long}, bars);
        if (too_long) d.flags.push_back({flag_kind::long_stay, {in->source, out->source}});
        break;
      }
      case stay_kind::no_out:
        d.flags.push_back({flag_kind::forgotten_out, {in->source}});
        add_bar(d, {in->at, -1, true}, bars);
        break;
      case stay_kind::open:
        d.still_in = true;
        add_bar(d, {in->at, -1, false}, bars);
        break;
      case stay_kind::no_in:
        d.flags.push_back({flag_kind::out_without_in, {out->source}});
        add_bar(d, {-1, out->at, true}, bars);
        break;
    }
  }
}

// Several cards share the name: the days show the movements as they are.
void list_unpaired(std::span<const movement* const> moves, const person& p, person_days* days, dated_bars* bars) {
  const std::vector<line_ref>& cards = p.card_lines;
  for (const movement* m : moves) {
    work_day& d = days->at_time(m->at);
    if (d.flags.empty()) {
      d.worked = -1;
      d.flags.push_back({flag_kind::shared_name, cards});
    }
    if (m->in && d.first_in < 0) d.first_in = m->at;
    if (!m->in) d.last_out = m->at;
    add_bar(d, {m->at, m->at, true}, bars);
  }
}

// The movement-log lines come first, folder by folder, each in line order.
const movement* movement_at(const work_log& log, line_ref where) {
  const auto end = std::partition_point(log.movements.begin(), log.movements.end(),
                                        [](const movement& m) { return m.source.file == origin::movement_log; });
  const auto found = std::lower_bound(log.movements.begin(), end, where, [](const movement& m, line_ref at) {
    return m.source.folder != at.folder ? m.source.folder < at.folder : m.source.line < at.line;
  });
  if (found == end || found->source.folder != where.folder || found->source.line != where.line || found->voided)
    return nullptr;
  return &*found;
}

std::vector<int32_t> name_ranks(const work_log& log) {
  std::vector<int32_t> order(log.people.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](int32_t a, int32_t b) { return log.people[static_cast<size_t>(a)].name < log.people[static_cast<size_t>(b)].name; });
  std::vector<int32_t> rank(order.size());
  for (size_t i = 0; i < order.size(); ++i) rank[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
  return rank;
}

}  // namespace

work_day_list work_days(const work_log& log, const report_settings& settings) {
  const size_t people = log.people.size();
  work_day_list result;
  // Each person's movements by address, person after person in one array,
  // so that pairing reads them in a row: file order, then time order. (The
  // addresses, not copies: a copy of the log's movements would be the
  // close's largest array after the log itself.)
  std::vector<size_t> first(people + 1, 0);
  for (const movement& m : log.movements)
    if (!m.voided) ++first[static_cast<size_t>(m.person) + 1];
  for (size_t p = 0; p < people; ++p) first[p + 1] += first[p];
  std::vector<const movement*> moves(first[people]);
  // A bar for each stay: in most logs each in has its out. (A log of lone
  // movements makes the array grow once.)
  result.bars.reserve(moves.size() / 2 + people);
  {
    std::vector<size_t> next(first.begin(), first.end() - 1);
    for (const movement& m : log.movements)
      if (!m.voided) moves[next[static_cast<size_t>(m.person)]++] = &m;
  }

  // The marks laid on days after their stays: the clock set back at a
  // movement, and the corrections; grouped by person, each kind in order.
  struct mark {
    int32_t person;
    int64_t at;
    const clock_back* back;          // or null
    const applied_correction* made;  // or null
  };
  std::vector<mark> marks;
  for (const clock_back& back : log.clock_backs)
    if (const movement* m = movement_at(log, back.at)) marks.push_back({m->person, m->at, &back, nullptr});
  for (const applied_correction& c : log.corrections) marks.push_back({c.person, c.movement_time, nullptr, &c});
  std::stable_sort(marks.begin(), marks.end(), [](const mark& a, const mark& b) { return a.person < b.person; });

  // Everyone's days in one array, person after person, then put in their
  // order where they are: a second array of them would be the close's
  // largest.
  std::vector<work_day>& all = result.days;
  all.reserve(log.movements.size() / 2 + people);
  std::vector<size_t> start(people + 1, 0);
  std::vector<stay> stays;
  dated_bars bars;
  auto next_mark = marks.begin();
  for (size_t p = 0; p < people; ++p) {
    start[p] = all.size();
    person_days days(&all, static_cast<int32_t>(p), settings.day_starts);
    const std::span<const movement*> list(moves.data() + first[p], first[p + 1] - first[p]);
    const auto earlier = [](const movement* a, const movement* b) { return a->at < b->at; };
    if (!std::is_sorted(list.begin(), list.end(), earlier)) std::stable_sort(list.begin(), list.end(), earlier);
    if (name_is_shared(log.people[p])) {
      list_unpaired(list, log.people[p], &days, &bars);
    } else {
      stays.clear();
      const int64_t limit = open_stay_of(settings.office, person_settings_of(settings.office, log.people[p].name));
      pair_stays(list, limit == 0 ? INT64_MAX : limit, settings.now, &stays);
      lay_stays(stays, settings, &days, &bars);
    }
    days.move_bars_to(&bars, &result.bars);
    for (; next_mark != marks.end() && next_mark->person == static_cast<int32_t>(p); ++next_mark) {
      work_day& d = days.at_time(next_mark->at);
      if (next_mark->back != nullptr)
        d.flags.push_back({flag_kind::clock_back, {next_mark->back->before, next_mark->back->at}});
      else
        d.corrections.push_back(next_mark->made->correction);
    }
  }
  start[people] = all.size();

  // Day by day, and by name within a day. Each person's days are in day
  // order, so the reported ones are a run of them, found without reading the
  // others.
  const auto rank = name_ranks(log);
  std::vector<int32_t> by_rank(people);
  for (size_t p = 0; p < people; ++p) by_rank[static_cast<size_t>(rank[p])] = static_cast<int32_t>(p);
  std::vector<size_t> kept_from(people), kept_to(people);
  int64_t low = INT64_MAX, high = INT64_MIN;
  size_t count = 0;
  const auto before = [](const work_day& d, int64_t day) { return d.day < day; };
  const auto after = [](int64_t day, const work_day& d) { return day < d.day; };
  for (size_t p = 0; p < people; ++p) {
    const auto own_begin = all.begin() + static_cast<std::ptrdiff_t>(start[p]);
    const auto own_end = all.begin() + static_cast<std::ptrdiff_t>(start[p + 1]);
    const auto from = std::lower_bound(own_begin, own_end, settings.first_day, before);
    const auto to = std::upper_bound(from, own_end, settings.last_day, after);
    kept_from[p] = static_cast<size_t>(from - all.begin());
    kept_to[p] = static_cast<size_t>(to - all.begin());
    if (from == to) continue;
    low = std::min(low, from->day);
    high = std::max(high, (to - 1)->day);
    count += kept_to[p] - kept_from[p];
  }
  // Where each record goes: the kept ones to their place in the order, the
  // others past them, to be cut off.
  std::vector<uint32_t> place(all.size(), UINT32_MAX);
  if (count > 0 && static_cast<uint64_t>(high - low + 1) * people > 16 * count + 4096) {
    // Days far apart (a stamp from another century) or people with few days
    // each: sorting costs less than visiting every day.
    std::vector<uint32_t> order;
    order.reserve(count);
    for (const int32_t p : by_rank)
      for (size_t i = kept_from[static_cast<size_t>(p)]; i < kept_to[static_cast<size_t>(p)]; ++i)
        order.push_back(static_cast<uint32_t>(i));
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return all[a].day < all[b].day; });
    for (size_t k = 0; k < order.size(); ++k) place[order[k]] = static_cast<uint32_t>(k);
  } else if (count > 0) {
    // For every day the people are visited in name order and each gives
    // their next day when it is that one.
    std::vector<size_t> next(kept_from);
    uint32_t k = 0;
    for (int64_t day = low; day <= high; ++day)
      for (const int32_t p : by_rank) {
        size_t& at = next[static_cast<size_t>(p)];
        if (at < kept_to[static_cast<size_t>(p)] && all[at].day == day) place[at++] = k++;
      }
  }
  uint32_t past = static_cast<uint32_t>(count);
  for (uint32_t& to : place)
    if (to == UINT32_MAX) to = past++;
  // Each record is swapped straight to its place, the one there taken on.
  for (size_t i = 0; i < all.size(); ++i)
    while (place[i] != i) {
      const size_t to = place[i];
      std::swap(all[i], all[to]);
      std::swap(place[i], place[to]);
    }
  all.erase(all.begin() + static_cast<std::ptrdiff_t>(count), all.end());
  return result;
}

std::vector<person_total> person_totals(const work_log& log, const std::vector<work_day>& days) {
  std::vector<person_total> totals(log.people.size());
  for (size_t p = 0; p < totals.size(); ++p) totals[p] = {static_cast<int32_t>(p), 0, 0, 0};
  for (const work_day& d : days) {
    // A day left with nothing but the mark of a voided line is no working day.
    if (d.bar_count == 0) continue;
    person_total& t = totals[static_cast<size_t>(d.person)];
    t.days += 1;
    if (t.worked >= 0) t.worked = d.worked < 0 ? -1 : t.worked + d.worked;
    t.flags += static_cast<int32_t>(d.flags.size());
  }
  std::erase_if(totals, [](const person_total& t) { return t.days == 0; });
  const auto rank = name_ranks(log);
  std::sort(totals.begin(), totals.end(), [&](const person_total& a, const person_total& b) {
    return rank[static_cast<size_t>(a.person)] < rank[static_cast<size_t>(b.person)];
  });
  return totals;
}
