// The national holidays of whole years written out by hand from the rules,
// and the days where a rule began, ended or was changed once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/civil_time.h"
#include "report/holidays.h"

namespace {

struct year_case {
  int year;
  std::vector<std::string> days;  // "MM/DD"
};

std::vector<std::string> month_days(const std::vector<int64_t>& days) {
  std::vector<std::string> texts;
  for (const int64_t day : days) texts.push_back(date_text(day).substr(5));
  return texts;
}

const year_case whole_years[] = {
    // The published list for 2026: 3 May is a Sunday, so 6 May is its
    // substitute; 22 September lies between Respect for the Aged (21) and the
    // equinox (23).
    {2026, {"01/01", "01/12", "02/11", "02/23", "03/20", "04/29", "05/03", "05/04", "05/05", "05/06", "07/20",
            "08/11", "09/21", "09/22", "09/23", "10/12", "11/03", "11/23"}},
    // 2019: the enthronement (1 May, 22 October); 30 April and 2 May lie
    // between holidays; 5 May, 11 August and 3 November are Sundays (6 May,
    // 12 August, 4 November substitute); no Emperor's birthday at all.
    {2019, {"01/01", "01/14", "02/11", "03/21", "04/29", "04/30", "05/01", "05/02", "05/03", "05/04", "05/05",
            "05/06", "07/15", "08/11", "08/12", "09/16", "09/23", "10/14", "10/22", "11/03", "11/04", "11/23"}},
    // 2020: Marine Day 23 July, Sports Day 24 July, Mountain Day 10 August,
    // no October Monday; 23 February and 3 May are Sundays.
    {2020, {"01/01", "01/13", "02/11", "02/23", "02/24", "03/20", "04/29", "05/03", "05/04", "05/05", "05/06",
            "07/23", "07/24", "08/10", "09/21", "09/22", "11/03", "11/23"}},
    // 2021: 22 and 23 July, Mountain Day 8 August on a Sunday, 9 August its
    // substitute; 21 and 22 September are two days between holidays, so
    // neither is a citizens' holiday.
    {2021, {"01/01", "01/11", "02/11", "02/23", "03/20", "04/29", "05/03", "05/04", "05/05", "07/22", "07/23",
            "08/08", "08/09", "09/20", "09/23", "11/03", "11/23"}},
    // 2003: the first year of the July and September Mondays; 4 May is a
    // Sunday and, before 2007, no citizens' holiday on a Sunday; 23 November
    // is a Sunday.
    {2003, {"01/01", "01/13", "02/11", "03/21", "04/29", "05/03", "05/05", "07/21", "09/15", "09/23", "10/13",
            "11/03", "11/23", "11/24", "12/23"}},
};

TEST(national_holidays, whole_years_match_the_lists_worked_out_by_hand) {
  for (const year_case& c : whole_years) {
    EXPECT_EQ(month_days(national_holidays(c.year)), c.days) << c.year;
  }
}

struct day_case {
  const char* date;  // "YYYY/MM/DD"
  bool holiday;
  const char* why;
};

const day_case boundary_days[] = {
    {"2006/05/04", true, "until 2006 a citizens' holiday between 3 and 5 May (a Thursday)"},
    {"2007/05/04", true, "from 2007 a named day"},
    {"2008/05/06", true, "from 2007 4 May on a Sunday moves to the next day that is not a holiday"},
    {"2002/05/06", true, "before 2007 the Monday after 5 May on a Sunday"},
    {"2006/01/02", true, "before 2007 the Monday after New Year's Day on a Sunday"},
    {"2009/09/22", true, "a Tuesday between Respect for the Aged and the equinox"},
    {"2015/08/11", false, "Mountain Day began in 2016"},
    {"2016/08/11", true, "Mountain Day's first year"},
    {"2018/12/23", true, "the Emperor's birthday until 2018, a Sunday"},
    {"2018/12/24", true, "its substitute"},
    {"2019/12/23", false, "no Emperor's birthday in 2019"},
    {"2019/02/23", false, "nor in February 2019"},
    {"2020/02/23", true, "23 February from 2020"},
    {"2020/02/24", true, "on a Sunday in 2020, so 24 February is its substitute"},
    {"2020/10/12", false, "Sports Day moved to 24 July in 2020"},
    {"2020/07/20", false, "Marine Day moved to 23 July in 2020"},
    {"2020/08/11", false, "Mountain Day moved to 10 August in 2020"},
    {"2021/10/11", false, "Sports Day moved to 23 July in 2021"},
    {"2021/08/11", false, "Mountain Day moved to 8 August in 2021"},
    {"2022/07/18", true, "the Mondays are back in 2022"},
    {"2000/01/10", true, "the second Monday of January from 2000"},
    {"2000/01/15", false, "no longer 15 January"},
    {"2000/10/09", true, "the second Monday of October from 2000"},
    {"2000/10/10", false, "no longer 10 October"},
    {"2002/07/20", true, "20 July until 2002"},
    {"2002/09/15", true, "15 September until 2002, a Sunday"},
    {"2002/09/16", true, "its substitute"},
    {"2012/03/20", true, "the spring equinox of 2012"},
    {"2012/09/22", true, "the autumn equinox of 2012"},
    {"2099/03/20", true, "the formula's last year: spring"},
    {"2099/09/23", true, "the formula's last year: autumn"},
    {"2026/01/02", false, "an ordinary working day"},
    {"1999/01/01", false, "outside the years covered"},
    {"2100/01/01", false, "outside the years covered"},
};

TEST(national_holidays, days_where_a_rule_changes) {
  for (const day_case& c : boundary_days) {
    int64_t day = 0;
    ASSERT_TRUE(parse_date(c.date, &day)) << c.date;
    EXPECT_EQ(is_national_holiday(day), c.holiday) << c.date << ": " << c.why;
  }
}

}  // namespace
