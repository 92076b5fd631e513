// The journal's text: every byte of a record comes back from it, a journal cut
// short anywhere still parses, and lines it does not know are problems, not guesses.
#include "journal/journal_text.h"

#include <gtest/gtest.h>

#include "support/db_files.h"

namespace {

// Builds operations from pairs of record tables, writes them as journal text, parses that text
// again and compares what was read with what was written. compareTables supplies the changes of an
// operation, operationText turns it into lines, and parseJournal puts operations and problems into
// a ParsedJournal. The counter ends the id, so operations in one journal need different counters
// to be told apart. The text may start with the journal header or directly with an operation.
Operation operationOf(const std::vector<PartRecord>& before, const std::vector<PartRecord>& after, long counter) {
    Operation op;
    op.id = "20250101-120000-" + std::to_string(counter);
    op.when = "2025-01-01 12:00:00";
    // The file name holds a tab, a backslash and a newline. Tab and newline also separate the
    // cells and lines of the journal, so they come back only if the writer escapes them and the
    // parser undoes it.
    op.source = {
        .name = "bom --take", .file = "a\tb\\c\nd.csv", .bill = "12:abc", .references = "R1, R2", .undoes = ""};
    op.changes = compareTables(recordBytes(before), recordBytes(after));
    // Fixed texts, not digests of the two tables: the parser has to return them as written, not
    // check them against the records.
    op.before = "1:0";
    op.after = "2:1";
    op.complete = true;
    return op;
}

TEST(JournalText, EveryByteOfEveryRecordAndTheSourceComeBack) {
    std::vector<PartRecord> before;
    std::vector<PartRecord> after;
    for (unsigned seed = 0; seed < 300; ++seed) {
        before.push_back(recordOf(sampleImage(seed)));
        after.push_back(recordOf(sampleImage(seed + 5000)));
    }
    const Operation written = operationOf(before, after, 3);
    ParsedJournal parsed;
    // journalHeader has no line end of its own, so it is added here; operationText ends its own
    // lines.
    parseJournal(std::string(journalHeader) + "\n" + operationText(written), parsed);
    ASSERT_TRUE(parsed.problems.empty()) << parsed.problems.front().line << ": " << parsed.problems.front().what;
    ASSERT_EQ(parsed.operations.size(), 1U);
    const Operation& read = parsed.operations.front();
    EXPECT_EQ(read.source.file, written.source.file);
    EXPECT_EQ(read.source.references, "R1, R2");
    EXPECT_EQ(read.before, "1:0");
    EXPECT_EQ(read.after, "2:1");
    EXPECT_TRUE(read.complete);
    // Stops the test on unequal sizes, because the loop indexes both vectors with the same k.
    ASSERT_EQ(read.changes.records.size(), written.changes.records.size());
    for (std::size_t k = 0; k < read.changes.records.size(); ++k) {
        EXPECT_TRUE(sameBytes(read.changes.records[k].old, written.changes.records[k].old)) << k;
        EXPECT_TRUE(sameBytes(read.changes.records[k].fresh, written.changes.records[k].fresh)) << k;
    }
}

TEST(JournalText, AJournalCutAtAnyByteParsesAndItsLastOperationIsIncomplete) {
    const std::vector<PartRecord> before{recordOf(sampleImage(1)), recordOf(sampleImage(2))};
    const std::vector<PartRecord> after{recordOf(sampleImage(2)), recordOf(sampleImage(3))};
    const std::string first = std::string(journalHeader) + "\n" + operationText(operationOf(before, after, 1));
    const std::string second = operationText(operationOf(after, before, 2));
    // cut stays below second.size(), so the whole text is never tried. The longest cut lacks just
    // the final byte, and even then the operation must read as incomplete.
    for (std::size_t cut = 0; cut < second.size(); ++cut) {
        ParsedJournal parsed;
        parseJournal(first + second.substr(0, cut), parsed);
        EXPECT_TRUE(parsed.problems.empty()) << cut;
        ASSERT_GE(parsed.operations.size(), 1U);
        EXPECT_TRUE(parsed.operations.front().complete);
        // With the second operation cut away entirely, back() is the complete first one; the size
        // test keeps that case from failing.
        EXPECT_FALSE(parsed.operations.back().complete && parsed.operations.size() == 2) << cut;
    }
}

TEST(JournalText, AMarkMakesItsOperationNotLanded) {
    const std::vector<PartRecord> before{recordOf(sampleImage(1))};
    const std::vector<PartRecord> after{recordOf(sampleImage(4))};
    ParsedJournal parsed;
    // The mark comes after both operations and names the second by its full id, so the first must
    // stay landed.
    parseJournal(operationText(operationOf(before, after, 1)) + operationText(operationOf(after, before, 2)) +
                     notLandedText("20250101-120000-2"),
                 parsed);
    ASSERT_EQ(parsed.operations.size(), 2U);
    EXPECT_TRUE(parsed.operations[0].landed);
    EXPECT_FALSE(parsed.operations[1].landed);
    // The counter alone finds an operation as well as the full id does. The addresses are compared
    // because the result points into parsed.operations and is no copy.
    EXPECT_EQ(findOperation(parsed, "2"), &parsed.operations[1]);
    EXPECT_EQ(findOperation(parsed, "20250101-120000-1"), &parsed.operations[0]);
    EXPECT_EQ(findOperation(parsed, "3"), nullptr);
}

TEST(JournalText, UnknownLinesAndAnotherVersionAreProblemsWithTheirLine) {
    const std::string lines[] = {
        "partbase journal 2",
        "something else",
        "changed\t1\t1\tname",
        "operation\tX\t2025-01-01 12:00:00\tF2\nchanged\t1\t1\tname\tonly a few cells",
        "operation\tX\t2025-01-01 12:00:00\tF2\norder\t5-2",
    };
    for (const std::string& text : lines) {
        ParsedJournal parsed;
        parseJournal(text + "\n", parsed);
        // Exactly one problem per text: in the two-line cases the operation that never ends must
        // not count as a second one.
        ASSERT_EQ(parsed.problems.size(), 1U) << text;
        EXPECT_GE(parsed.problems.front().line, 1);
    }
}

TEST(JournalText, ChangedFieldsAreNamedByTheirColumns) {
    PartRecord a = recordOf(sampleImage(9));
    PartRecord b = a;
    // The sum is an int and is cut back to 16 bits: 65535 becomes 0, which still differs from the
    // old quantity.
    b.setQuantity(static_cast<std::uint16_t>(a.quantity() + 1));
    b.box.assign("X");
    EXPECT_EQ(changedFields(a, b), (std::vector<std::string_view>{"quantity", "box"}));
    PartRecord tail = a;  // a name of 9 characters: the last byte is behind it
    // Index 19 is the twentieth character, so it lies behind the text only while the name is
    // shorter than 20.
    ASSERT_LT(tail.name.size(), 20U);
    tail.name.chars[19] = static_cast<char>(tail.name.chars[19] + 1);
    // No field's text differs, only a byte behind one, and such a difference is reported as
    // "tails" instead of the field's name.
    EXPECT_EQ(changedFields(a, tail), std::vector<std::string_view>{"tails"});
}

}  // namespace
