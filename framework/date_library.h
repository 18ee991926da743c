// The date library: dates as day numbers, calendar conversion across the
// Julian/Gregorian change, localized month and weekday names, the nine
// numbered date formats, a parser for typed dates, and conversions to and
// from system time.
//
// A day number counts days; 1 January 2000 is 2451544, one less than its
// astronomical Julian day. 15 October 1582 (Gregorian) follows 4 October 1582
// (Julian). Years are astronomical (the year before 1 is 0); a negative year
// prints as its absolute value followed by " BC". Weekdays run 1 (Sunday) to
// 7 (Saturday).
//
// Failures come back as results only: -1 for a day number that cannot be
// made, the "Illegal ..." name for an index out of range, "Illegal format
// spec" for an unknown format number.
//
// The library keeps state (the name tables, filled from the "kestrinLib"
// string table on first use, and the current year) and is used from the main
// thread only.
#pragma once

#include <QString>

#include <ctime>
#include <string_view>

namespace moldra {

struct CalendarDate {
    int day = 0;   // 1-31
    int month = 0; // 1-12
    int year = 0;  // astronomical
};

// ---- conversions -----------------------------------------------------------

// Any three integers are accepted; valid_date says whether they name a day.
int julian_date(int day, int month, int year);
int julianDate(int month, int day, int year);
// Fills `date` and answers its year.
int calendar_date(int dayNumber, CalendarDate& date);
int day_of_week(int dayNumber);
// True when the date survives the trip to a day number and back.
bool valid_date(int day, int month, int year);
// 28 for February whatever the year (the parser relies on exactly this);
// 30 or 31 for the other months; 1 outside 1-12.
int lastDayOfMonth(int month);
int month(int dayNumber);
int day(int dayNumber);
int year(int dayNumber);
int today();
int yesterday();
int tomorrow();

// Fixes the year the parser gives dates typed without one. It is not
// refreshed afterwards; 0 until the first call.
void initializeDate();
int currentYear();

// ---- names -----------------------------------------------------------------

QString fullMonthName(int month);  // "Illegal month" outside 1-12
QString shortMonthName(int month); // "Illegal month" outside 1-12
QString fullDayName(int weekday);  // "Illegal Day" outside 1-7
QString shortDayName(int weekday); // "Illegal Day" outside 1-7

// ---- formats ---------------------------------------------------------------

// The format text of number 1 to 9, else "Illegal format spec".
QString dateFormatString(int format);
// The date formatted by the format of that number. Directives: %a %A weekday,
// %b %B month name, %d day, %m month, %y two-digit year within 1900-1999 (else
// the whole year), %Y the year; any other character after % stands for
// itself. A negative year gets " BC" appended.
QString getStringValueForDate(int dayNumber, int format);
// Format 4, "January 1, 2000".
QString stringValueForDate(int dayNumber);
QString stringValueForDateAndFormat(int dayNumber, int format);
QString numberString(int value);             // "%d"
QString numberStringConstLength(int value);  // "%02d"
QString characterString(QChar c);

// ---- parsing ---------------------------------------------------------------

// A typed date to a day number, or -1. Fields are separated by runs of
// '-', '/', ',', '.', blanks and the em dash; up to five are read. With the
// European flag an ambiguous numeric date is read day first.
int datescan(const QString& text, bool european);
int one_token(const QString& field);
int two_tokens(const QString& first, const QString& second, bool european);
// 1-12 or 0: the first three characters against the short month names, case
// ignored; shorter tokens match nothing.
int convertToMonth(const QString& token);
// 1-7 or 0, likewise against the short day names.
int convertToWeekday(const QString& token);
void convertToLowerCase(QString& text);

// ---- relative days ---------------------------------------------------------

enum RelativeDay { NoRelativeDay = 0, RelativeYesterday = 1, RelativeToday = 2, RelativeTomorrow = 3 };

// "yesterday", "today", "tomorrow" (localized) recognised by an input of one
// to three of their first letters, case ignored; a text starting with a blank
// means today; anything else, longer inputs included, gives NoRelativeDay.
int convertToRelativeDay(const QString& text);
// The same for an 8-bit (UTF-8) text.
int convertCharStringToRelativeDay(std::string_view text);
int relativeDayString(const QString& text);
// The day number of a relative day, or -1.
int convertRelativeDayToDate(int relativeDay);
int convertRelativeDayStringToDate(const QString& text);

// ---- day of year and system time -------------------------------------------

// The day of month plus the lengths of the earlier months by lastDayOfMonth,
// so no leap day is counted.
int dayOfYear(int dayNumber);
int weekOfYear(int dayNumber);
// Noon local time on that day; -1 for any day up to 1 January 1970.
std::time_t convertToTime(int dayNumber);
int convertToDate(std::time_t time);
// The local time of `time` moved to the day `dayNumber`, time of day kept.
std::time_t newDate(std::time_t time, int dayNumber);
// Fills the unset fields of `t` (day of month 0, month -1, year 0, no zone
// name) and its offset from universal time from `reference` (the local time
// now when none is given), then converts it as a local time.
std::time_t makeTime(std::tm& t, const std::tm* reference = nullptr);

} // namespace moldra
