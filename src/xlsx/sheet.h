// One worksheet's cells as a workbook holds them: texts, numbers, date-times (a
// number of days that a date format shows as a date), booleans and errors, and
// the day numbering of the two date systems.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class CellKind : std::uint8_t { empty, text, number, dateTime, boolean, error };

struct SheetCell {
    CellKind kind = CellKind::empty;
    std::string text;   // text, or an error's code (#N/A)
    double number = 0;  // number, date-time (days from the system's epoch) or boolean (0, 1)
};

struct SheetRow {
    int line = 0;                  // the sheet's row number, from 1
    std::vector<SheetCell> cells;  // by column, from A; cells the file skips are empty
};

struct CalendarHour {
    int year = 0, month = 0, day = 0, hour = 0;
};

// Whether year, month, day and hour name an hour of the calendar.
bool isCalendarHour(const CalendarHour& when);

// The day number of a calendar hour in the 1900 date system (1 is 1900-01-01;
// the 1900 system counts a 29 February 1900 that never was, so later days are
// one more).
double serialOfHour(const CalendarHour& when);

// The day number, in the 1900 system, of the day the 1904 system counts as 0.
inline constexpr double serial1904 = 1462;

// The hour nearest to a day number of the 1900 system. Nothing for a number no
// calendar date has (negative, or beyond the year 9999).
std::optional<CalendarHour> hourOfSerial(double serial);
