/*
 * Converts between calendar hours and spreadsheet serial numbers of the 1900 date system, whose
 * whole part counts days and whose fraction is the time of day. Both directions go through a day
 * count from 1970-01-01 and apply opposite one-day corrections below serial 61.
 */
#include "xlsx/sheet.h"

#include <cmath>

namespace {

// Days from 1970-01-01 to the civil date, and back (the proleptic Gregorian calendar).
long daysFromCivil(int year, int month, int day) {
    // Years start in March here, so a leap day falls last and month lengths follow one formula.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(long days, CalendarHour& when) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthIndex = (5 * dayOfYear + 2) / 153;
    when.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    when.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    when.year = static_cast<int>(yearOfEra + era * 400 + (when.month <= 2));
}

// Day 0 of the 1900 system as the calendar has it for days from 61 (1900-03-01) on.
const long epoch1900 = daysFromCivil(1899, 12, 30);

}  // namespace

bool isCalendarHour(const CalendarHour& when) {
    if (when.month < 1 || when.month > 12 || when.day < 1 || when.hour < 0 || when.hour > 23) return false;
    // An impossible date comes back changed: 31 April returns as 1 May.
    CalendarHour back;
    civilFromDays(daysFromCivil(when.year, when.month, when.day), back);
    return back.day == when.day && back.month == when.month;
}

double serialOfHour(const CalendarHour& when) {
    long days = daysFromCivil(when.year, when.month, when.day) - epoch1900;
    // 1900-02-28 gives 59 and 1900-03-01 gives 61; no date gives 60.
    if (days < 61) --days;  // before the 29 February that never was
    return static_cast<double>(days) + when.hour / 24.0;
}

std::optional<CalendarHour> hourOfSerial(double serial) {
    if (!std::isfinite(serial) || serial < 0 || serial > 3e6) return std::nullopt;
    // Rounding before the split lets a late hour carry into the next day: 1.99 becomes 48 hours,
    // day 2 at 0.
    const long hours = std::lround(serial * 24);
    long days = hours / 24;
    CalendarHour when;
    when.hour = static_cast<int>(hours % 24);
    days += epoch1900;
    // Serial 60 therefore reads as 1900-03-01, the same as 61.
    if (days < epoch1900 + 61) ++days;
    civilFromDays(days, when);
    if (when.year > 9999) return std::nullopt;
    return when;
}
