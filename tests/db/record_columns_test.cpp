// The table of columns against the record it describes: each text column's editor
// takes exactly what its field holds, and the quantity's takes the digits of 65535.
#include "db/record_columns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The field's capacity, found by filling every byte of a record and reading the field.
std::size_t storedCapacity(RecordField field) {
    unsigned char bytes[recordSize];
    std::memset(bytes, 'x', sizeof bytes);
    PartRecord record;
    std::memcpy(static_cast<void*>(&record), bytes, sizeof bytes);
    return fieldText(record, field).size();
}

TEST(RecordColumns, EachEditorTakesWhatItsFieldHolds) {
    for (int column = firstRecordColumn; column <= lastRecordColumn; ++column) {
        const RecordColumn& c = recordColumn(column);
        if (c.field == RecordField::quantity) {
            EXPECT_EQ(c.capacity, static_cast<int>(std::to_string(65535).size()));
            EXPECT_FALSE(c.searched);
            EXPECT_FALSE(c.measured);
        } else {
            EXPECT_EQ(static_cast<std::size_t>(c.capacity), storedCapacity(c.field)) << "column " << column;
        }
        EXPECT_FALSE(c.label.empty()) << "column " << column;
        EXPECT_FALSE(c.prompt.empty()) << "column " << column;
    }
}

TEST(RecordColumns, TheColumnsShowTheFieldsInRecordOrderOnce) {
    const RecordField order[] = {RecordField::name,     RecordField::nominal, RecordField::brand,
                                 RecordField::quantity, RecordField::comment, RecordField::box};
    for (int column = firstRecordColumn; column <= lastRecordColumn; ++column)
        EXPECT_EQ(recordColumn(column).field, order[column - 1]) << "column " << column;
}

}  // namespace
