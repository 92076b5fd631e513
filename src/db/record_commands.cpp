// The record commands, on the table's own operations: inserting and removing a
// record move the slots' references, never the later records' bytes.
#include "db/record_commands.h"

#include <algorithm>
#include <string>

#include "db/database_file.h"
#include "db/record_columns.h"

namespace {

// The most that the record's two quantity bytes hold; one above it serves readQuantity as the mark
// of a number too large.
constexpr long quantityLimit = 65535;

// The quantity is a number: editField edits it as a text of its own.
TextRef textField(PartRecord& record, RecordField field) {
    switch (field) {
        case RecordField::name: return record.name.ref();
        case RecordField::nominal: return record.nominal.ref();
        case RecordField::brand: return record.brand.ref();
        case RecordField::comment: return record.comment.ref();
        // editField handles the quantity before it calls textField, so this label only completes
        // the switch.
        case RecordField::quantity:
        case RecordField::box: return record.box.ref();
    }
    return record.box.ref();
}

// -1 for a character that is no digit of the base; readQuantity then takes the whole text as no
// number.
int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The clock is read once, when the change is made, so all four bytes of a stamp come from one
// moment.
void stamp(PartRecord& record, const DateHourFn& dateHour) {
    const DateHour now = dateHour();
    stampRecord(record.stamp, now.year, now.month, now.day, now.hour);
}

}  // namespace

// A text that is no number and a number out of range end differently: "abc" gives 0, which
// editField stores, while "70000" or "-5" comes back with inRange false and is refused. " $1F"
// gives 31.
QuantityReading readQuantity(std::string_view text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return {};
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
    const bool hex = at < text.size() && text[at] == '$';
    if (hex) ++at;
    // A sign or a $ with nothing after it is no number.
    if (at == text.size()) return {};
    // Past the limit the value stops growing, so no digit string can overflow it.
    long value = 0;
    for (; at < text.size(); ++at) {
        const int digit = digitValue(text[at], hex);
        if (digit < 0) return {};
        // 65536 is the sticking value: "99999" reaches 9999, then 99999 is cut to 65536, and
        // further digits leave it there.
        value = std::min(value * (hex ? 16 : 10) + digit, quantityLimit + 1);
    }
    // "-0" passes as 0.
    if (negative && value != 0) return {false, 0};
    if (value > quantityLimit) return {false, 0};
    return {true, static_cast<std::uint16_t>(value)};
}

EditOutcome editField(PartTable& table, int cursor, int currentColumn, const EditLineFn& editLine,
                      const DateHourFn& dateHour) {
    // recordColumn indexes its array with column - 1 unchecked, so a column outside 1..6 must stop
    // here.
    if (currentColumn < firstRecordColumn || currentColumn > lastRecordColumn) return EditOutcome::cancelled;
    PartRecord& record = table.at(cursor);
    const RecordColumn& column = recordColumn(currentColumn);
    if (column.field != RecordField::quantity) {
        // The editor works on the record's own field. It changes the target only on acceptance, so
        // a cancel has nothing to undo.
        if (!editLine(textField(record, column.field), column.prompt, column.capacity)) return EditOutcome::cancelled;
        stamp(record, dateHour);
        return EditOutcome::stored;
    }
    // Five characters hold the largest quantity, 65535. The record is written only after the text
    // has passed the range check.
    ShortString<5> quantityText(std::to_string(record.quantity()));
    if (!editLine(quantityText.ref(), column.prompt, column.capacity)) return EditOutcome::cancelled;
    const QuantityReading reading = readQuantity(quantityText.view());
    if (!reading.inRange) return EditOutcome::quantityRefused;
    record.setQuantity(reading.value);
    stamp(record, dateHour);
    return EditOutcome::stored;
}

bool duplicateRecord(PartTable& table, int& cursor, const DateHourFn& dateHour) {
    // A copy by value: the mark and the new stamp go to the copy alone, and the original keeps its
    // own.
    PartRecord copy = table.at(cursor);
    copy.setMarked(true);
    stamp(copy, dateHour);
    if (!table.insertAfter(cursor, copy)) return false;
    ++cursor;
    return true;
}

void deleteRecord(PartTable& table, int& cursor) {
    if (table.count() <= 1) return;
    // After the last record is removed the cursor equals count(), which at() does not accept until
    // the cursor is clamped.
    table.removeAt(cursor);
}

void toggleMark(PartTable& table, int cursor) {
    PartRecord& record = table.at(cursor);
    record.setMarked(!record.marked());
}

void toggleAllMarks(PartTable& table) {
    for (int i = 0; i < table.count(); ++i) toggleMark(table, i);
}

// The merge calls this before it hashes the records: the mark is part of the 112 bytes compared,
// so a mark left set would hide a duplicate.
void clearAllMarks(PartTable& table) {
    for (int i = 0; i < table.count(); ++i) table.at(i).setMarked(false);
}

void nextMarked(const PartTable& table, int& cursor) {
    for (int i = cursor + 1; i < table.count(); ++i) {
        if (table.at(i).marked()) {
            cursor = i;
            return;
        }
    }
}
