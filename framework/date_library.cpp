/*
 * Converts between calendar dates and a running day number, names and formats dates, and reads
 * dates typed as text. The core is a pair of inverse functions: julian_date packs day, month and
 * year into a number and calendar_date unpacks it; valid_date runs both and compares. Dates before
 * 15 October 1582 follow the Julian calendar, later ones the Gregorian. datescan splits text into
 * fields, passes one or two of them to one_token or two_tokens and handles longer input itself,
 * with -1 for failure. A missing year comes from currentYearValue, so initializeDate must run
 * before such text is parsed.
 */
#include "framework/date_library.h"

#include "framework/defaults_helpers.h"
#include "platform/string_table.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace moldra {

namespace {

// Day numbers are 32-bit, but julian_date accepts any three integers; the
// arithmetic runs in 64 bits and doubles so that no input overflows, and an
// out-of-range result simply fails valid_date's round trip.
int toDayNumber(std::int64_t v)
{
    // Going through the unsigned type keeps the low 32 bits, so a number that is too large wraps.
    return static_cast<int>(static_cast<std::uint32_t>(v));
}

std::int64_t truncated(double v)
{
    // Beyond what a 32-bit date can reach; keeps the conversion defined.
    constexpr double limit = 9.0e15;
    // Written as a negated comparison so that a NaN also ends here and never reaches the cast.
    if (!(v < limit))
        return static_cast<std::int64_t>(limit);
    if (!(v > -limit))
        return static_cast<std::int64_t>(-limit);
    return static_cast<std::int64_t>(std::trunc(v));
}

// 0 until initializeDate sets it.
int currentYearValue = 0;

// The English text is the key; an untranslated entry shows the key itself.
QString libText(const char* english)
{
    return localizedString(QStringLiteral("kestrinLib"), QString::fromLatin1(english));
}

// Not registered, so a month typed alone normally means its last day.
bool monthOnlyMeansFirstDay()
{
    return KNGetDefaultBoolValue(QStringLiteral("Month_Only_Means_First_Day"));
}

// The tables built with this are function-local statics: the texts are looked up at the first use
// and keep that language for the rest of the run.
template <std::size_t N>
std::array<QString, N> lookUpAll(const std::array<const char*, N>& english)
{
    std::array<QString, N> out;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = libText(english[i]);
    return out;
}

const std::array<QString, 13>& fullMonthNames()
{
    static const auto names = lookUpAll<13>({"Illegal month", "January", "February", "March", "April",
        "May", "June", "July", "August", "September", "October", "November", "December"});
    return names;
}

const std::array<QString, 13>& shortMonthNames()
{
    static const auto names = lookUpAll<13>({"Illegal month", "Jan", "Feb", "Mar", "Apr", "May",
        "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"});
    return names;
}

const std::array<QString, 8>& fullDayNames()
{
    static const auto names = lookUpAll<8>({"Illegal Day", "Sunday", "Monday", "Tuesday",
        "Wednesday", "Thursday", "Friday", "Saturday"});
    return names;
}

const std::array<QString, 8>& shortDayNames()
{
    static const auto names = lookUpAll<8>({"Illegal Day", "Sun", "Mon", "Tue", "Wed", "Thu",
        "Fri", "Sat"});
    return names;
}

const std::array<QString, 4>& relativeDayNames()
{
    static const auto names = lookUpAll<4>({"empty", "yesterday", "today", "tomorrow"});
    return names;
}

template <std::size_t N>
QString entry(const std::array<QString, N>& table, int index)
{
    // Entry 0 holds the text for an illegal index, so 0, negative and too large values all show
    // it.
    return index >= 1 && index < static_cast<int>(N) ? table[index] : table[0];
}

// The first three characters of the token against those of each name,
// case ignored; the first match wins.
template <std::size_t N>
int matchFirstThree(const std::array<QString, N>& names, const QString& token)
{
    if (token.size() < 3)
        return 0;
    const QString head = token.left(3);
    // Starts at 1 to pass over the "Illegal" entry. The index found is itself the month or weekday
    // number, which leaves 0 free to mean no match.
    for (std::size_t i = 1; i < N; ++i)
        if (names[i].left(3).compare(head, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return 0;
}

bool isSeparator(QChar c)
{
    return c == u'-' || c == u'/' || c == u',' || c == u'.' || c == u' ' || c == QChar(0x2014);
}

// The field's leading decimal number (0 when it starts with none), held at
// INT_MAX rather than overflowing.
int leadingWholeNumber(const QString& field)
{
    std::int64_t value = 0;
    for (QChar c : field) {
        if (c < u'0' || c > u'9')
            break;
        // value is at most INT_MAX before this step, so the 64-bit product cannot overflow. "31st"
        // gives 31, as the loop stops at the first character that is no digit.
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

bool startsWithLetter(const QString& field)
{
    return !field.isEmpty() && field.front().isLetter();
}

bool startsWithDigit(const QString& field)
{
    return !field.isEmpty() && field.front() >= u'0' && field.front() <= u'9';
}

bool startsWithB(const QString& field)
{
    return !field.isEmpty() && (field.front() == u'b' || field.front() == u'B');
}

enum class Order { Unchosen, MonthFirst, DayFirst };

// Resolves which of two values is the month; false when neither can be.
bool resolveOrder(int first, int second, Order chosen, bool european, int& dayOut, int& monthOut)
{
    // A value above 12 can only be the day, and that outweighs both the order found so far and the
    // european setting: 3/25 and 25/3 are both 25 March. Only when both values could be months
    // does the order count: 3/4 is 3 April if european, otherwise 4 March. A month of 0, from an
    // unknown name, passes here and is turned down by valid_date.
    Order order = chosen;
    if (second > 12 && first <= 12)
        order = Order::MonthFirst;
    else if (first > 12 && second <= 12)
        order = Order::DayFirst;
    else if (first > 12 && second > 12)
        return false;
    if (order == Order::Unchosen)
        order = european ? Order::DayFirst : Order::MonthFirst;
    monthOut = order == Order::MonthFirst ? first : second;
    dayOut = order == Order::MonthFirst ? second : first;
    return true;
}

int dayNumberIfValid(int day, int month, int year)
{
    return valid_date(day, month, year) ? julian_date(day, month, year) : -1;
}

std::tm localTime(std::time_t t)
{
    std::tm out {};
    localtime_r(&t, &out);
    return out;
}

} // namespace

// ---- conversions -----------------------------------------------------------

int julian_date(int day, int month, int year)
{
    // Conversion to an integer cuts toward zero, which for negative years would round up. Taking
    // off 0.75 makes it round down: for y = -1, -365.25 - 0.75 gives -366, and for y = -2, -731.25
    // gives -731.
    const double c = year < 1 ? 0.75 : 0.0;
    std::int64_t y = year;
    std::int64_t m = month;
    const std::int64_t d = day;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (m == 1 || m == 2) {
        y -= 1;
        m += 12;
    }
    std::int64_t b = 0;
    // The date is compared as one number, year, month, day, with 15 October 1582, the first
    // Gregorian day. Doubles are used because an extreme year would not fit an int here.
    if (static_cast<double>(y) * 10000.0 + static_cast<double>(m) * 100.0 + static_cast<double>(d) >= 15821015.0) {
        const std::int64_t a = y / 100;
        // Makes up for the century years that are not leap years and for the days dropped in 1582:
        // 1582 gives 3 + 2 - 15 = -10, 1969 gives 4 + 2 - 19 = -13.
        b = a / 4 + 2 - a;
    }
    // For 1 January 1970, y is 1969 and m is 13: 719177 + 428 + 1 - 13 + 1720994 = 2440587. The
    // constant must stay in step with the + 1 at the start of calendar_date and the + 2 in
    // day_of_week.
    return toDayNumber(truncated(static_cast<double>(y) * 365.25 - c)
        + truncated(static_cast<double>(m + 1) * 30.6001) + d + b + 1720994);
}

int julianDate(int month, int day, int year)
{
    return julian_date(day, month, year);
}

int calendar_date(int dayNumber, CalendarDate& date)
{
    const std::int64_t z = std::int64_t(dayNumber) + 1;
    std::int64_t a = z;
    // Day 2299159 is 4 October 1582 and day 2299160 is 15 October. From the latter on, the
    // Gregorian correction is put back, so that the steps below can work on an unbroken Julian
    // count.
    if (z > 2299160) {
        const std::int64_t alpha = truncated((static_cast<double>(z) - 1867216.25) / 36524.25);
        a = z + 1 + alpha - alpha / 4;
    }
    const std::int64_t b = a + 1524;
    const std::int64_t c = truncated((static_cast<double>(b) - 122.1) / 365.25);
    const std::int64_t d = truncated(static_cast<double>(c) * 365.25);
    const std::int64_t e = truncated(static_cast<double>(b - d) / 30.6001);
    const std::int64_t dayOfMonth = b - d - truncated(static_cast<double>(e) * 30.6001);
    // e counts months from a March-based year: 4 is March, 13 is December, 14 and 15 are January
    // and February. Those last two belong to the next calendar year, hence 4715 instead of 4716
    // below. Day 2440587 has e = 14 and c = 6685, which gives January 1970.
    const std::int64_t monthNumber = e < 14 ? e - 1 : e - 13;
    const std::int64_t yearNumber = monthNumber > 2 ? c - 4716 : c - 4715;
    date.day = toDayNumber(dayOfMonth);
    date.month = toDayNumber(monthNumber);
    date.year = toDayNumber(yearNumber);
    return date.year;
}

// Answers 1 for Sunday to 7 for Saturday, the indices of the day name tables. Day 2440587 leaves
// remainder 4 and so gives 5, a Thursday.
int day_of_week(int dayNumber)
{
    // Floored, so that days before the epoch of the count still name a weekday.
    std::int64_t r = (std::int64_t(dayNumber) + 2) % 7;
    if (r < 0)
        r += 7;
    return static_cast<int>(r) + 1;
}

// An impossible date comes back from the conversion as a different one: 30 February 2023 returns
// as 2 March, and 10 October 1582, one of the dropped days, as 20 October.
bool valid_date(int day, int month, int year)
{
    CalendarDate back;
    calendar_date(julian_date(day, month, year), back);
    return back.day == day && back.month == month && back.year == year;
}

// Takes no year, so February counts 28 days. A month outside 1 to 12 answers 1; two_tokens can
// pass such a month on, because valid_date then rejects the date.
int lastDayOfMonth(int month)
{
    switch (month) {
    case 2:
        return 28;
    case 4: case 6: case 9: case 11:
        return 30;
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    default:
        return 1;
    }
}

int month(int dayNumber)
{
    CalendarDate date;
    calendar_date(dayNumber, date);
    return date.month;
}

int day(int dayNumber)
{
    CalendarDate date;
    calendar_date(dayNumber, date);
    return date.day;
}

int year(int dayNumber)
{
    CalendarDate date;
    return calendar_date(dayNumber, date);
}

int today()
{
    const QDate now = QDate::currentDate();
    return julian_date(now.day(), now.month(), now.year());
}

int yesterday()
{
    return today() - 1;
}

int tomorrow()
{
    return today() + 1;
}

// The year is read once and kept, so currentYear does not follow a change of year until this is
// called again.
void initializeDate()
{
    currentYearValue = QDate::currentDate().year();
}

int currentYear()
{
    return currentYearValue;
}

// ---- names -----------------------------------------------------------------

QString fullMonthName(int month)
{
    return entry(fullMonthNames(), month);
}

QString shortMonthName(int month)
{
    return entry(shortMonthNames(), month);
}

QString fullDayName(int weekday)
{
    return entry(fullDayNames(), weekday);
}

QString shortDayName(int weekday)
{
    return entry(shortDayNames(), weekday);
}

// ---- formats ---------------------------------------------------------------

QString dateFormatString(int format)
{
    static const char* const formats[] = {
        "%m/%d/%y", "%m-%d-%y", "%b %d, %Y", "%B %d, %Y", "%A, %B %d, %Y",
        "%d-%m-%y", "%d %b %Y", "%d %B %Y", "%d. %B %Y",
    };
    // Formats are numbered from 1, the table from 0.
    if (format < 1 || format > 9)
        return QStringLiteral("Illegal format spec");
    return QString::fromLatin1(formats[format - 1]);
}

QString getStringValueForDate(int dayNumber, int format)
{
    const QString pattern = dateFormatString(format);
    CalendarDate date;
    calendar_date(dayNumber, date);
    // The absolute value is taken in 64 bits, since that of INT_MIN does not fit an int; it is
    // then held at INT_MAX.
    const int magnitude = static_cast<int>(std::min<std::int64_t>(
        std::llabs(std::int64_t(date.year)), std::numeric_limits<int>::max()));

    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != u'%') {
            out += pattern[i];
            continue;
        }
        if (++i == pattern.size())
            break;
        switch (pattern[i].unicode()) {
        case u'a': out += shortDayName(day_of_week(dayNumber)); break;
        case u'A': out += fullDayName(day_of_week(dayNumber)); break;
        case u'b': out += shortMonthName(date.month); break;
        case u'B': out += fullMonthName(date.month); break;
        case u'd': out += numberString(date.day); break;
        case u'm': out += numberString(date.month); break;
        case u'y':
            // Only years from 1900 to 1999 are shortened, because the parser reads a number up to
            // 99 as 19xx. So 1905 is written "05", while 2005 stays "2005" and can be read back.
            out += numberStringConstLength(date.year >= 1900 && date.year <= 1999 ? date.year - 1900 : magnitude);
            break;
        case u'Y': out += numberString(magnitude); break;
        default: out += characterString(pattern[i]); break;
        }
    }
    // The year was written without its sign, so this suffix alone marks a negative year.
    if (date.year < 0)
        out += QStringLiteral(" BC");
    return out;
}

QString stringValueForDate(int dayNumber)
{
    // Format 4 is "%B %d, %Y", as in "January 1, 1970".
    return getStringValueForDate(dayNumber, 4);
}

QString stringValueForDateAndFormat(int dayNumber, int format)
{
    return getStringValueForDate(dayNumber, format);
}

QString numberString(int value)
{
    return QString::number(value);
}

QString numberStringConstLength(int value)
{
    return QString::asprintf("%02d", value);
}

QString characterString(QChar c)
{
    return QString(c);
}

// ---- parsing ---------------------------------------------------------------

int convertToMonth(const QString& token)
{
    return matchFirstThree(shortMonthNames(), token);
}

int convertToWeekday(const QString& token)
{
    return matchFirstThree(shortDayNames(), token);
}

void convertToLowerCase(QString& text)
{
    text = text.toLower();
}

int one_token(const QString& field)
{
    int d = 0;
    int m = 0;
    int y = 0;
    // The month name is tried first; a field that is neither a month nor starts with a digit is
    // refused. A month alone falls in the current year.
    if (const int monthNumber = convertToMonth(field)) {
        m = monthNumber;
        y = currentYear();
        d = monthOnlyMeansFirstDay() ? 1 : lastDayOfMonth(m);
    } else if (startsWithDigit(field)) {
        y = leadingWholeNumber(field);
        // A number alone is a year and stands for its last day: "95" gives 31 December 1995.
        // Beyond 3000 it is refused, which also catches a number held at INT_MAX.
        if (y <= 99)
            y += 1900;
        if (y > 3000)
            return -1;
        d = 31;
        m = 12;
    } else {
        return -1;
    }
    return dayNumberIfValid(d, m, y);
}

// Reads month and year, day and month in either order, or a year followed by a word in b. A month
// name settles the order; without one, resolveOrder decides.
int two_tokens(const QString& first, const QString& second, bool european)
{
    Order order = Order::Unchosen;
    int v1 = 0;
    if (startsWithLetter(first)) {
        v1 = convertToMonth(first);
        order = Order::MonthFirst;
    } else {
        v1 = leadingWholeNumber(first);
        if (v1 == 0)
            return -1;
    }

    int v2 = 0;
    if (startsWithLetter(second)) {
        order = Order::DayFirst;
        v2 = convertToMonth(second);
        // Tested only after the month names, so a month starting with b would win. "44 BC" gives
        // 31 December of year -44.
        if (v2 == 0 && startsWithB(second))
            return dayNumberIfValid(31, 12, -v1);
    } else {
        v2 = leadingWholeNumber(second);
        if (v2 == 0)
            return -1;
    }

    // Above 31 the second value can only be a year, so the first must be the month: "3/95" is 31
    // March 1995. Up to 31 it is a day or month of the current year: "Mar 20" is 20 March.
    if (v2 > 31) {
        const int y = v2 <= 99 ? v2 + 1900 : v2;
        return dayNumberIfValid(lastDayOfMonth(v1), v1, y);
    }
    int d = 0;
    int m = 0;
    if (!resolveOrder(v1, v2, order, european, d, m))
        return -1;
    return dayNumberIfValid(d, m, currentYear());
}

int datescan(const QString& text, bool european)
{
    if (text.isEmpty())
        return -1;

    QStringList fields;
    qsizetype start = -1;
    // i runs one past the end, so that the end of the text closes the last field. A run of
    // separators makes no empty fields, and scanning stops at five: weekday, day, month, year and
    // era.
    for (qsizetype i = 0; i <= text.size() && fields.size() < 5; ++i) {
        const bool separator = i == text.size() || isSeparator(text[i]);
        if (separator && start >= 0) {
            fields.append(text.mid(start, i - start));
            start = -1;
        } else if (!separator && start < 0) {
            start = i;
        }
    }

    switch (fields.size()) {
    case 0:
        return -1;
    case 1:
        return one_token(fields[0]);
    case 2:
        return two_tokens(fields[0], fields[1], european);
    default:
        break;
    }

    qsizetype next = 0;
    // A weekday is skipped only when three fields remain after it, so the three reads through
    // next++ below stay in range. Its name is not checked against the date.
    if (fields.size() >= 4 && convertToWeekday(fields[0]) != 0)
        next = 1;

    Order order = Order::Unchosen;
    const QString& first = fields[next++];
    int v1 = 0;
    if (startsWithLetter(first)) {
        v1 = convertToMonth(first);
        order = Order::MonthFirst;
    } else {
        v1 = leadingWholeNumber(first);
        if (v1 == 0)
            return -1;
    }

    const QString& second = fields[next++];
    int v2 = 0;
    if (startsWithLetter(second)) {
        v2 = convertToMonth(second);
        order = Order::DayFirst;
    } else {
        v2 = leadingWholeNumber(second);
        if (v2 == 0)
            return -1;
    }

    int y = leadingWholeNumber(fields[next++]);
    if (y == 0)
        return -1;
    // With the era given, the year is taken as written: "15 March 44 BC" is year -44, whereas "15
    // March 44" is 1944.
    if (next < fields.size() && startsWithB(fields[next]))
        y = -y;
    else if (y <= 99)
        y += 1900;

    int d = 0;
    int m = 0;
    if (!resolveOrder(v1, v2, order, european, d, m))
        return -1;
    return dayNumberIfValid(d, m, y);
}

// ---- relative days ---------------------------------------------------------

int convertToRelativeDay(const QString& text)
{
    if (text.isEmpty())
        return NoRelativeDay;
    // Leading white space already means today, before a name is looked at.
    if (text.front().isSpace())
        return RelativeToday;
    const qsizetype k = std::min<qsizetype>(text.size(), 3);
    const auto& names = relativeDayNames();
    // Up to three letters are compared with the start of each name, in table order. In English "y"
    // gives yesterday, "t" and "to" give today because it comes before tomorrow, and "tom" gives
    // tomorrow.
    for (int i = RelativeYesterday; i <= RelativeTomorrow; ++i)
        if (names[i].left(k).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return NoRelativeDay;
}

int convertCharStringToRelativeDay(std::string_view text)
{
    return convertToRelativeDay(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int relativeDayString(const QString& text)
{
    return convertToRelativeDay(text);
}

int convertRelativeDayToDate(int relativeDay)
{
    switch (relativeDay) {
    case RelativeYesterday: return yesterday();
    case RelativeToday: return today();
    case RelativeTomorrow: return tomorrow();
    default: return -1;
    }
}

// Text that names no relative day passes through as NoRelativeDay and ends as -1.
int convertRelativeDayStringToDate(const QString& text)
{
    return convertRelativeDayToDate(convertToRelativeDay(text));
}

// ---- day of year and system time -------------------------------------------

int dayOfYear(int dayNumber)
{
    CalendarDate date;
    calendar_date(dayNumber, date);
    int total = date.day;
    for (int m = 1; m < date.month; ++m)
        total += lastDayOfMonth(m);
    return total;
}

int weekOfYear(int dayNumber)
{
    // Weeks are plain blocks of seven days counted from 1 January, whatever its weekday: day 7 is
    // in week 1, day 8 in week 2.
    return (dayOfYear(dayNumber) - 1) / 7 + 1;
}

// Answers local noon of the day, which keeps clear of clock changes around midnight. Days up to
// and including 1 January 1970 give -1, so 2 January 1970 is the first that converts.
std::time_t convertToTime(int dayNumber)
{
    static const int firstDayOf1970 = julianDate(1, 1, 1970);
    if (dayNumber <= firstDayOf1970)
        return -1;
    CalendarDate date;
    calendar_date(dayNumber, date);
    std::tm t = localTime(std::time(nullptr));
    t.tm_mday = date.day;
    t.tm_mon = date.month - 1;
    t.tm_year = date.year - 1900;
    t.tm_hour = 12;
    t.tm_min = 0;
    t.tm_sec = 0;
    // Today's daylight-saving flag would put noon an hour off on a day of the
    // other season; let the conversion decide it for the day itself.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

int convertToDate(std::time_t time)
{
    const std::tm t = localTime(time);
    // std::tm counts months from 0 and years from 1900.
    return julianDate(t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
}

std::time_t newDate(std::time_t time, int dayNumber)
{
    CalendarDate date;
    calendar_date(dayNumber, date);
    // Hour, minute and second come from time; only the date fields are replaced.
    std::tm t = localTime(time);
    t.tm_mday = date.day;
    t.tm_mon = date.month - 1;
    t.tm_year = date.year - 1900;
    // Keep the wall-clock time of day across a change of daylight saving.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Fills the unset fields of t from the reference, or from the present moment if there is none, and
// converts. Unset means day 0, month -1 and year 0: January, being 0, can be given, but 1900
// cannot. Hour, minute, second and the daylight-saving flag are used as passed, and mktime writes
// the normalised result back into t.
std::time_t makeTime(std::tm& t, const std::tm* reference)
{
    const std::tm now = reference ? std::tm {} : localTime(std::time(nullptr));
    const std::tm& ref = reference ? *reference : now;
    if (t.tm_mday == 0)
        t.tm_mday = ref.tm_mday;
    if (t.tm_mon == -1)
        t.tm_mon = ref.tm_mon;
    if (t.tm_year == 0)
        t.tm_year = ref.tm_year;
    if (!t.tm_zone || !*t.tm_zone)
        t.tm_zone = ref.tm_zone;
    t.tm_gmtoff = ref.tm_gmtoff;
    return std::mktime(&t);
}

} // namespace moldra
