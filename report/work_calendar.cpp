#include "report/work_calendar.h"

#include "report/civil_time.h"
#include "report/holidays.h"

void pay_period(int year, int month, int closing_day, int64_t* first_day, int64_t* last_day) {
  const int next_year = month == 12 ? year + 1 : year, next_month = month == 12 ? 1 : month + 1;
  if (closing_day == 0) {
    *first_day = days_from_date(year, month, 1);
    *last_day = days_from_date(next_year, next_month, 1) - 1;
    return;
  }
  const int last_year = month == 1 ? year - 1 : year, last_month = month == 1 ? 12 : month - 1;
  *first_day = days_from_date(last_year, last_month, closing_day) + 1;
  *last_day = days_from_date(year, month, closing_day);
}

int64_t week_first_day(int64_t day, int week_starts) {
  return day - ((weekday_of(day) - week_starts) % 7 + 7) % 7;
}

bool is_scheduled_day(const month_settings& settings, const person_settings* person, int64_t day) {
  const weekday_set days =
      person && person->scheduled_days ? *person->scheduled_days : settings.scheduled_days;
  const int weekday = weekday_of(day);
  if (!(days & (1u << weekday)) || weekday == settings.legal_day_off) return false;
  if (!settings.days_off.empty()) {
    int year, month, day_of_month;
    date_of_day(day, &year, &month, &day_of_month);
    if (in_days_off(settings.days_off, month, day_of_month)) return false;
  }
  return !(settings.holidays_off && is_national_holiday(day));
}

int64_t scheduled_hours_of(const month_settings& settings, const person_settings* person) {
  return person && person->scheduled_hours ? *person->scheduled_hours : settings.scheduled_hours;
}

int64_t open_stay_of(const month_settings& settings, const person_settings* person) {
  return person && person->open_stay ? *person->open_stay : settings.open_stay;
}

payroll_terms payroll_terms_of(const month_settings& settings, const person_settings* person) {
  payroll_terms terms;
  terms.weekly_limit = settings.weekly_limit * int64_t{3600};
  terms.week_starts = settings.week_starts;
  terms.legal_day_off = settings.legal_day_off;
  terms.breaks = person && person->breaks ? *person->breaks : settings.breaks;
  return terms;
}
