/*
 * Checks a library that turns a calendar date into one running day number and back, prints that
 * number as text and scans text into it. Most later tests build their expected values with
 * dayNumber(), so they lean on the first test, which pins literal numbers. Scanning, relative days
 * and the system time conversions report failure as -1. The scanning tests run on fixtures that
 * call initializeDate() first, because a date typed without a year takes the current one; one of
 * them also redirects the defaults to a temporary file.
 */
#include "framework/date_library.h"

#include <gtest/gtest.h>

#include "framework/defaults_helpers.h"
#include "platform/user_defaults.h"

#include <QDate>
#include <QTemporaryDir>

#include <ctime>

namespace moldra {
namespace {

// Arguments go day, month, year, as in the case tables; julianDate() takes the month first, so the
// two are not interchangeable.
int dayNumber(int d, int m, int y)
{
    return julian_date(d, m, y);
}

TEST(DateLibrary, DayNumbersAndWeekdaysAcrossTheCalendarChange)
{
    struct Case { int d, m, y, number, weekday; };
    // The numbers are one below the usual noon-based Julian day number, which is 2451545 for 1
    // January 2000. Weekdays run from 1 for Sunday to 7 for Saturday, and a negative year is one
    // BC.
    const Case cases[] = {
        {1, 1, 2000, 2451544, 7},
        {15, 10, 1582, 2299160, 6}, // first Gregorian day, a Friday...
        {4, 10, 1582, 2299159, 5},  // ...follows the last Julian one, a Thursday
        {1, 1, 1970, 2440587, 5},
        {29, 2, 2000, 2451603, 3},
        {31, 12, -44, 1705351, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d << "." << c.m << "." << c.y);
        EXPECT_EQ(julian_date(c.d, c.m, c.y), c.number);
        EXPECT_EQ(julianDate(c.m, c.d, c.y), c.number);
        EXPECT_EQ(day_of_week(c.number), c.weekday);
        // calendar_date() hands the year back as its result and only the day and month through the
        // reference, so all three need checking.
        CalendarDate back;
        EXPECT_EQ(calendar_date(c.number, back), c.y);
        EXPECT_EQ(back.day, c.d);
        EXPECT_EQ(back.month, c.m);
        EXPECT_EQ(day(c.number), c.d);
        EXPECT_EQ(month(c.number), c.m);
        EXPECT_EQ(year(c.number), c.y);
    }
    // Consecutive days stay consecutive across the change and weekdays cycle.
    CalendarDate date;
    // Numbers 2299159 and 2299160 are neighbours though their dates read 4 and 15 October 1582:
    // the ten dropped dates have no number.
    calendar_date(2299159, date);
    EXPECT_EQ(date.day, 4);
    calendar_date(2299160, date);
    EXPECT_EQ(date.day, 15);
    // -1 and 6 are seven days apart. A bare C++ remainder is negative for a negative number, so
    // the weekday has to be brought back into 1 to 7.
    EXPECT_EQ(day_of_week(-1), day_of_week(6));
}

TEST(DateLibrary, ValidDates)
{
    struct Case { int d, m, y; bool valid; };
    // 1500 and 1900 both divide by 100 but not by 400, so 29 February exists only in 1500, under
    // the Julian rule. The last row writes the smallest int as a subtraction because 2147483648
    // does not fit an int.
    const Case cases[] = {
        {29, 2, 2000, true},  {29, 2, 1500, true},  // Julian leap rule before the change
        {29, 2, 1900, false}, {31, 4, 1999, false}, {31, 4, 1500, false},
        {10, 10, 1582, false},                      // dropped by the change
        {15, 10, 1582, true}, {4, 10, 1582, true},
        {0, 1, 2000, false},  {1, 0, 2000, false},  {1, 13, 2000, false},
        {31, 12, -44, true},
        {2147483647, 2147483647, 2147483647, false}, // no overflow, just invalid
        {1, 1, -2147483647 - 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valid_date(c.d, c.m, c.y), c.valid) << c.d << "." << c.m << "." << c.y;
}

TEST(DateLibrary, MonthLengthsIgnoreLeapYearsAndSoDoesDayOfYear)
{
    // Indexed by month, with 0 and 13 added at the ends: a month out of range gives 1 rather than
    // an error.
    const int lengths[] = {1, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 1};
    for (int m = 0; m <= 13; ++m)
        EXPECT_EQ(lastDayOfMonth(m), lengths[m]) << m;
    // 31 + 28 + 1 = 60 in both years, so the leap day of 2000 is not counted and 31 December 2000
    // is day 365.
    EXPECT_EQ(dayOfYear(dayNumber(1, 3, 2000)), 60);
    EXPECT_EQ(dayOfYear(dayNumber(1, 3, 1999)), 60);
    EXPECT_EQ(dayOfYear(dayNumber(31, 12, 2000)), 365);
    // Day 7 still belongs to week 1 and day 8 opens week 2. Day 365 is 52 * 7 + 1, so it falls in
    // week 53.
    EXPECT_EQ(weekOfYear(dayNumber(7, 1, 2001)), 1);
    EXPECT_EQ(weekOfYear(dayNumber(8, 1, 2001)), 2);
    EXPECT_EQ(weekOfYear(dayNumber(31, 12, 2001)), 53);
}

TEST(DateLibrary, NamesWithIllegalIndexes)
{
    EXPECT_EQ(fullMonthName(1), "January");
    EXPECT_EQ(shortMonthName(12), "Dec");
    EXPECT_EQ(fullDayName(1), "Sunday");
    EXPECT_EQ(shortDayName(7), "Sat");
    // Names count from 1, so 0 is as illegal as 13. The fallback texts are compared exactly, with
    // a small "month" but a capital "Day".
    EXPECT_EQ(fullMonthName(13), "Illegal month");
    EXPECT_EQ(fullMonthName(0), "Illegal month");
    EXPECT_EQ(shortMonthName(-1), "Illegal month");
    EXPECT_EQ(shortDayName(8), "Illegal Day");
    EXPECT_EQ(fullDayName(0), "Illegal Day");
}

TEST(DateLibrary, TheNineFormats)
{
    struct Case { int format; const char* firstJan2000; const char* fifthMarch1905; };
    // 5 March shows the order of day and month, which 1 January cannot: formats 1 to 5 put the
    // month first, 6 to 9 the day. The numeric formats 1, 2 and 6 shorten 1905 to "05" but print
    // 2000 in full.
    const Case cases[] = {
        {1, "1/1/2000", "3/5/05"},
        {2, "1-1-2000", "3-5-05"},
        {3, "Jan 1, 2000", "Mar 5, 1905"},
        {4, "January 1, 2000", "March 5, 1905"},
        {5, "Saturday, January 1, 2000", "Sunday, March 5, 1905"},
        {6, "1-1-2000", "5-3-05"},
        {7, "1 Jan 2000", "5 Mar 1905"},
        {8, "1 January 2000", "5 March 1905"},
        {9, "1. January 2000", "5. March 1905"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getStringValueForDate(dayNumber(1, 1, 2000), c.format), c.firstJan2000) << c.format;
        EXPECT_EQ(stringValueForDateAndFormat(dayNumber(5, 3, 1905), c.format), c.fifthMarch1905) << c.format;
    }
    EXPECT_EQ(getStringValueForDate(dayNumber(31, 12, 1999), 1), "12/31/99");
    EXPECT_EQ(getStringValueForDate(dayNumber(1, 1, 7), 1), "1/1/07");
    // A BC year prints without its sign and with a suffix; called without a format, the function
    // gives the layout of format 4 here.
    EXPECT_EQ(stringValueForDate(1705351), "December 31, 44 BC");
    EXPECT_EQ(getStringValueForDate(1705351, 1), "12/31/44 BC");
    EXPECT_EQ(dateFormatString(5), "%A, %B %d, %Y");
    // An illegal format is answered with a message in place of the date, so a caller gets text
    // either way.
    for (int illegal : {0, 10, -1}) {
        EXPECT_EQ(dateFormatString(illegal), "Illegal format spec");
        EXPECT_EQ(getStringValueForDate(dayNumber(1, 1, 2000), illegal), "Illegal format spec");
    }
}

TEST(DateLibrary, ExpansionHelpers)
{
    EXPECT_EQ(numberString(7), "7");
    EXPECT_EQ(numberString(-12), "-12");
    // Two digits is a minimum width: 7 is padded, 123 is not cut.
    EXPECT_EQ(numberStringConstLength(7), "07");
    EXPECT_EQ(numberStringConstLength(123), "123");
    EXPECT_EQ(characterString(u'%'), "%");
}

TEST(DateLibrary, MonthAndWeekdayTokens)
{
    struct Case { const char* token; int month; int weekday; };
    // The first three letters decide, whatever their case, so "Marzipan" counts as March while
    // "ma" is too short. 0 means no match, which works because months and weekdays start at 1.
    const Case cases[] = {
        {"mar", 3, 0}, {"MARCH", 3, 0}, {"Marzipan", 3, 0}, {"ma", 0, 0}, {"", 0, 0},
        {"tue", 0, 3}, {"Saturday", 0, 7}, {"SUN", 0, 1}, {"xyz", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convertToMonth(c.token), c.month) << c.token;
        EXPECT_EQ(convertToWeekday(c.token), c.weekday) << c.token;
    }
    QString text = "Mixed CASE 12";
    convertToLowerCase(text);
    EXPECT_EQ(text, "mixed case 12");
}

class DateScan : public testing::Test {
protected:
    // initializeDate() must come before currentYear(), since it sets the year that function
    // returns.
    void SetUp() override
    {
        initializeDate();
        year_ = currentYear();
    }
    int year_ = 0;
};

TEST_F(DateScan, InitializeDateFixesTheCurrentYear)
{
    EXPECT_EQ(year_, QDate::currentDate().year());
}

TEST_F(DateScan, ThreeToFiveFields)
{
    struct Case { const char* text; bool european; int d, m, y; };
    // The European flag only picks which order is tried first: "13/4/98" is 13 April either way,
    // as 13 cannot be a month. A year such as 98 gets 1900 added. A leading weekday is dropped
    // without being compared with the date: 3 April 1997 was a Thursday, yet "Mon" passes.
    const Case cases[] = {
        {"3/4/98", false, 4, 3, 1998},
        {"3/4/98", true, 3, 4, 1998},
        {"13/4/98", false, 13, 4, 1998},
        {"13/4/98", true, 13, 4, 1998},
        {"4/13/98", true, 13, 4, 1998},
        {"Tue, Mar 4, 1997", false, 4, 3, 1997},
        {"15 Mar 44 bc", false, 15, 3, -44},
        {"15 Mar 44 BC", true, 15, 3, -44},
        {"Mar 15, 1995", true, 15, 3, 1995},
        {"3-4-1998", false, 4, 3, 1998},
        {"3.4.98", false, 4, 3, 1998},
        {"3 \u2014 4 \u2014 98", false, 4, 3, 1998},
        {" ,3//4,,98. ", false, 4, 3, 1998},
        {"Mon 4 3 1997 x", false, 3, 4, 1997},  // a trailing field other than "bc" is ignored
        {"1/2/3/4/5/6/7", false, 2, 1, 1903}, // fields after the fifth are ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(datescan(QString::fromUtf8(c.text), c.european), dayNumber(c.d, c.m, c.y))
            << c.text << (c.european ? " (European)" : "");
}

TEST_F(DateScan, RejectedInput)
{
    // Each text must fail under both orders, as swapping day and month could rescue one of them.
    // Year 0 is refused, not read as 1900. "Tue Mar 4" fails although "Mar 4" alone is accepted
    // with the current year.
    const char* cases[] = {
        "", "--/ ,", "13/14/98", "0/4/98", "3/0/98", "3/4/0", "Foo 4 98", "31/4/98",
        "29/2/1900", "99999999999/1/1", "x/y/z", "Tue Mar 4",
    };
    for (const char* text : cases) {
        EXPECT_EQ(datescan(text, false), -1) << text;
        EXPECT_EQ(datescan(text, true), -1) << text;
    }
    EXPECT_EQ(datescan(QString(), false), -1);
}

TEST_F(DateScan, OneAndTwoFields)
{
    struct Case { const char* text; bool european; int d, m, y; };
    // What is left out is filled in: a year alone means its 31 December, a month with a year its
    // last day, a day with a month the current year. "Mar 95" is a month and year because 95
    // cannot be a day, while "Mar 4" is a day.
    const Case cases[] = {
        {"Mar 1995", false, 31, 3, 1995},
        {"Mar 95", false, 31, 3, 1995},
        {"1995", false, 31, 12, 1995},
        {"95", false, 31, 12, 1995},
        {"3000", false, 31, 12, 3000},
        {"44 bc", false, 31, 12, -44},
        {"3/4", false, 4, 3, year_},
        {"3/4", true, 3, 4, year_},
        {"4 Mar", true, 4, 3, year_},
        {"Mar 4", true, 4, 3, year_},
        {"20/4", false, 20, 4, year_},
    };
    for (const auto& c : cases)
        EXPECT_EQ(datescan(c.text, c.european), dayNumber(c.d, c.m, c.y)) << c.text;
    // 3001 is just past the highest year accepted alone; "20/20" has no month in either order.
    for (const char* text : {"3001", "x", "20/20", "0/4", "4/0", "Foo"})
        EXPECT_EQ(datescan(text, false), -1) << text;
}

// The defaults go to a private file, never the user's.
class DateScanWithDefaults : public DateScan {
protected:
    void SetUp() override
    {
        DateScan::SetUp();
        // A fatal failure in SetUp() keeps the test body from running, so without a temporary
        // folder no default gets written.
        ASSERT_TRUE(dir_.isValid());
        UserDefaults::useStorageFile(dir_.filePath("defaults.ini"));
    }
    // Lives as long as the fixture and deletes its folder with it, so the default set by the test
    // does not outlast it.
    QTemporaryDir dir_;
};

TEST_F(DateScanWithDefaults, AMonthAloneMeansItsLastDayUnlessTheDefaultSaysFirst)
{
    // February ends on the 28th even when the current year is a leap year, in line with
    // lastDayOfMonth().
    EXPECT_EQ(datescan("Feb", false), dayNumber(28, 2, year_));
    EXPECT_EQ(one_token("dec"), dayNumber(31, 12, year_));

    KNWriteDefaultBoolValue("Month_Only_Means_First_Day", true);
    EXPECT_EQ(datescan("Feb", false), dayNumber(1, 2, year_));
    EXPECT_EQ(one_token("dec"), dayNumber(1, 12, year_));
    // A month with a year is not a month alone: still its last day.
    EXPECT_EQ(datescan("Mar 1995", false), dayNumber(31, 3, 1995));
    EXPECT_EQ(two_tokens("Mar", "1995", false), dayNumber(31, 3, 1995));
}

TEST(DateLibrary, RelativeDays)
{
    struct Case { const char* text; int relative; };
    // Only short forms count: "t", "to" and "tod" mean today and "tom" tomorrow, but the full
    // words are not recognised. Text with a leading blank gives today, empty text nothing.
    const Case cases[] = {
        {"yes", RelativeYesterday}, {"Y", RelativeYesterday},
        {"to", RelativeToday}, {"t", RelativeToday}, {"TOD", RelativeToday},
        {"tom", RelativeTomorrow},
        {" anything", RelativeToday},
        {"tomorrow", NoRelativeDay}, {"today", NoRelativeDay}, {"x", NoRelativeDay},
        {"", NoRelativeDay},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convertToRelativeDay(c.text), c.relative) << c.text;
        EXPECT_EQ(relativeDayString(c.text), c.relative) << c.text;
        EXPECT_EQ(convertCharStringToRelativeDay(c.text), c.relative) << c.text;
    }
    EXPECT_EQ(convertToRelativeDay(QString()), NoRelativeDay);

    const int now = today();
    EXPECT_EQ(now, julian_date(QDate::currentDate().day(), QDate::currentDate().month(), QDate::currentDate().year()));
    EXPECT_EQ(yesterday(), now - 1);
    EXPECT_EQ(tomorrow(), now + 1);
    EXPECT_EQ(convertRelativeDayToDate(RelativeYesterday), now - 1);
    EXPECT_EQ(convertRelativeDayToDate(RelativeTomorrow), now + 1);
    EXPECT_EQ(convertRelativeDayToDate(NoRelativeDay), -1);
    // 4 lies outside the known relative days and gives -1, as NoRelativeDay does.
    EXPECT_EQ(convertRelativeDayToDate(4), -1);
    EXPECT_EQ(convertRelativeDayStringToDate("to"), now);
    EXPECT_EQ(convertRelativeDayStringToDate("later"), -1);
}

TEST(DateLibrary, SystemTimeConversions)
{
    // 1 January 1970 itself is refused; 2 January, the first case of the loop below, is converted.
    EXPECT_EQ(convertToTime(dayNumber(1, 1, 1970)), -1);
    EXPECT_EQ(convertToTime(dayNumber(1, 1, 1900)), -1);

    // Noon local time whatever the season, and back to the same day.
    for (const int n : {dayNumber(2, 1, 1970), dayNumber(15, 1, 2021), dayNumber(15, 7, 2021)}) {
        const std::time_t t = convertToTime(n);
        ASSERT_NE(t, -1);
        std::tm local {};
        localtime_r(&t, &local);
        EXPECT_EQ(local.tm_hour, 12);
        EXPECT_EQ(local.tm_min, 0);
        EXPECT_EQ(convertToDate(t), n);

        // Moves the moment to another date but keeps its time of day; from July to March the hour
        // must survive a change of daylight saving too.
        const std::time_t moved = newDate(t, dayNumber(1, 3, 2022));
        std::tm movedLocal {};
        localtime_r(&moved, &movedLocal);
        EXPECT_EQ(convertToDate(moved), dayNumber(1, 3, 2022));
        EXPECT_EQ(movedLocal.tm_hour, 12);
    }

    const std::time_t refTime = convertToTime(dayNumber(10, 6, 2015));
    std::tm reference {};
    localtime_r(&refTime, &reference);
    // The zeroed day and year and the month of -1 count as not given and come from the reference.
    // Month needs -1 because 0 is January; tm_isdst of -1 leaves daylight saving to the C library.
    std::tm unset {};
    unset.tm_hour = 12;
    unset.tm_mon = -1;
    unset.tm_isdst = -1;
    EXPECT_EQ(convertToDate(makeTime(unset, &reference)), dayNumber(10, 6, 2015));

    // Fields that are given win over the reference: tm_mon 1 is February and tm_year 99 is 1999.
    std::tm given {};
    given.tm_mday = 3;
    given.tm_mon = 1;
    given.tm_year = 99;
    given.tm_hour = 12;
    given.tm_isdst = -1;
    EXPECT_EQ(convertToDate(makeTime(given, &reference)), dayNumber(3, 2, 1999));
    // Without a reference the missing fields come from the current date.
    std::tm fromNow {};
    fromNow.tm_mon = -1;
    fromNow.tm_hour = 12;
    fromNow.tm_isdst = -1;
    EXPECT_EQ(convertToDate(makeTime(fromNow)), today());
}

} // namespace
} // namespace moldra
