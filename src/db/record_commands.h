// The commands that change records or their marks, one key each. A command whose
// condition does not hold does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "db/part_table.h"
#include "text/cp866_literal.h"
#include "text/short_string.h"

// Lets the user edit target (at most maxLen characters) after the prompt; true when
// accepted. The target changes only then.
using EditLineFn = std::function<bool(TextRef target, std::string_view prompt, int maxLen)>;

struct DateHour {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
};
using DateHourFn = std::function<DateHour()>;

// What an Enter on a field came to.
enum class EditOutcome {
    cancelled,        // Esc: neither the field nor the stamp changed
    stored,           // accepted and stamped
    quantityRefused,  // the quantity read as a number outside 0..65535: nothing changed
};

// The status-line message for a refused quantity.
constexpr std::string_view quantityRangeMessage = "Количество должно быть от 0 до 65535"_cp866;

// A quantity text read as a whole number: leading blanks, an optional sign, then
// decimal digits or $ and hexadecimal digits, nothing after them.
struct QuantityReading {
    bool inRange = true;      // false for a number outside 0..65535
    std::uint16_t value = 0;  // 0 for a text that is no number
};
QuantityReading readQuantity(std::string_view text);

// Enter: edits the field of the record at cursor that currentColumn (1..6) selects.
EditOutcome editField(PartTable& table, int cursor, int currentColumn, const EditLineFn& editLine,
                      const DateHourFn& dateHour);

// Ctrl+Ins: a marked, freshly stamped copy of the current record below it, the
// cursor on the copy. Does nothing at 9999 records; true when the copy was made.
bool duplicateRecord(PartTable& table, int& cursor, const DateHourFn& dateHour);

// Ctrl+Del: removes the current record unless it is the only one; the cursor keeps
// its index (clampView brings it back onto the table).
void deleteRecord(PartTable& table, int& cursor);

void toggleMark(PartTable& table, int cursor);
void toggleAllMarks(PartTable& table);
void clearAllMarks(PartTable& table);

// Alt+F7: the cursor to the first marked record after it; it stays when there is
// none. Never wraps around.
void nextMarked(const PartTable& table, int& cursor);
