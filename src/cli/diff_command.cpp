// Both databases are read as every reader reads one; the comparison is the table
// comparison's, and the fields are shown in the texts the lossless export writes,
// without its formula apostrophe, which would read as part of the text.
#include "cli/diff_command.h"

#include <array>
#include <nlohmann/json.hpp>

#include "cli/colour.h"
#include "cli/database_access.h"
#include "cli/options.h"
#include "compare/table_comparison.h"
#include "exchange/lossless_csv.h"

namespace {

// Compares two databases and prints the result as text or as JSON. runDiff opens both for reading,
// hands the tables to compareTables, and passes the resulting list of differences to writeText or
// writeJson. Those two walk the same list and turn records into column texts with losslessTexts,
// so both answers show the same values. Positions in the list count from 0 and are printed from 1;
// a negative one means the record is absent on that side. The exit code comes from the same
// tablesEqual test that the printed answer uses.
static_assert(recordPartCount == recordColumnCount + 1, "a part for each column of the record, then the tails");

// The table of labels is indexed by the value of RecordPart, so its rows must stand in the order
// of that enum. The assertion above checks the count alone; two swapped rows would still compile
// and mislabel the fields.
struct PartLabel {
    std::string_view words;  // Russian, as a reader is told the part
    std::string_view key;    // of the JSON: the lossless export's column
    bool quoted;             // a text, shown in quotes so that an empty one or its blanks show
};

constexpr std::array<PartLabel, recordPartCount> PartLabels{{
    {"название", LosslessColumns[0], true},
    {"номинал", LosslessColumns[1], true},
    {"марка", LosslessColumns[2], true},
    {"количество", LosslessColumns[3], false},
    {"комментарий", LosslessColumns[4], true},
    {"коробка", LosslessColumns[5], true},
    {"изменено", LosslessColumns[6], false},
    {"отметка", LosslessColumns[7], false},
    {"хвосты полей", "tails", false},
}};

// Valid for tails too, which has a label although it has no column text.
const PartLabel& labelOf(RecordPart part) { return PartLabels[static_cast<std::size_t>(part)]; }

using Texts = std::array<std::string, recordColumnCount>;

// Must not be called with RecordPart::tails: the texts have one entry per column, and tails is the
// part after the last of them.
std::string shown(const Texts& texts, RecordPart part) {
    const std::string& text = texts[static_cast<std::size_t>(part)];
    return labelOf(part).quoted ? inQuotes(text) : text;
}

// " «Резистор 10к МЛТ»", with the blank before it: what the table shows first of a
// record; empty when all three texts are.
std::string identity(const Texts& texts) {
    std::string words;
    // Empty texts are skipped before the blank is added, so a record with a name and a brand but
    // no nominal gets one blank between them, not two.
    for (const RecordPart part : {RecordPart::name, RecordPart::nominal, RecordPart::brand}) {
        const std::string& text = texts[static_cast<std::size_t>(part)];
        if (text.empty()) continue;
        if (!words.empty()) words += ' ';
        words += text;
    }
    return words.empty() ? words : " " + inQuotes(words);
}

// The whole record of a line added or removed: its texts that are not empty, the
// quantity and the stamp, the flags where any is set.
std::string wholeRecord(const PartRecord& record, const Texts& texts) {
    std::string line;
    // Stops at the column count, one short of the parts, which keeps tails away from shown().
    for (int k = 0; k < static_cast<int>(recordColumnCount); ++k) {
        const auto part = static_cast<RecordPart>(k);
        // The quoted flag doubles as the mark of a text column: an empty text is dropped, while
        // the quantity and the stamp are printed whatever they hold.
        if (labelOf(part).quoted && texts[static_cast<std::size_t>(k)].empty()) continue;
        // Tests the record's own flags and not their text, so the result does not depend on how
        // the export spells a record without flags.
        if (part == RecordPart::flags && record.flags() == 0) continue;
        line += (line.empty() ? "" : ", ") + std::string(labelOf(part).words) + " " + shown(texts, part);
    }
    return line;
}

// The record's number in the table, "old → new" where the two differ.
std::string numbers(const RecordDifference& d) {
    // An added record has no old position and a removed one no new position, so the side that
    // exists is printed. With oldIndex 4 and newIndex 4 the answer is "5"; with 4 and 6 it is "5 →
    // 7".
    if (d.oldIndex < 0 || d.newIndex < 0 || d.oldIndex == d.newIndex)
        return std::to_string((d.newIndex < 0 ? d.oldIndex : d.newIndex) + 1);
    return std::to_string(d.oldIndex + 1) + " → " + std::to_string(d.newIndex + 1);
}

// Prints one line per difference in the order of the comparison, then one closing line. An index
// is used with at() only in the kinds that have it: both for a changed record, one for an added or
// a removed one.
void writeText(const PartTable& before, const PartTable& after, const TableComparison& comparison, CliIo& io) {
    for (const RecordDifference& d : comparison.differences) {
        const std::string number = numbers(d);
        switch (d.kind) {
            case DifferenceKind::changed: {
                const Texts old = losslessTexts(before.at(d.oldIndex));
                const Texts now = losslessTexts(after.at(d.newIndex));
                // The record is introduced by its new texts, so a renamed one appears under its
                // new name; the old name follows among the changed fields.
                io.out << painted("изменена", Colour::yellow, io.outColour) << " запись " << number << identity(now)
                       << ':';
                // The first field follows the colon after a blank, the later ones after a comma.
                // The separator changes only once a field has been printed, so skipped parts leave
                // no stray commas.
                const char* separator = " ";
                for (int k = 0; k < recordPartCount; ++k) {
                    const auto part = static_cast<RecordPart>(k);
                    if (!hasPart(d.parts, part)) continue;
                    io.out << separator << labelOf(part).words;
                    // Changed tails are named without values, since the column texts hold nothing
                    // for them.
                    if (part != RecordPart::tails) io.out << ' ' << shown(old, part) << " → " << shown(now, part);
                    separator = ", ";
                }
                io.out << '\n';
                break;
            }
            case DifferenceKind::added:
            case DifferenceKind::removed: {
                const bool added = d.kind == DifferenceKind::added;
                const PartRecord& record = added ? after.at(d.newIndex) : before.at(d.oldIndex);
                io.out << painted(added ? "добавлена" : "удалена", added ? Colour::green : Colour::red, io.outColour)
                       << " запись " << number << ": " << wholeRecord(record, losslessTexts(record)) << '\n';
                break;
            }
            case DifferenceKind::moved:
                io.out << painted("перемещена", Colour::bold, io.outColour) << " запись " << number
                       << identity(losslessTexts(after.at(d.newIndex))) << '\n';
                break;
        }
    }
    // With no differences the count of unchanged records stands alone instead of a row of zero
    // totals.
    if (tablesEqual(comparison)) {
        io.out << "Различий нет: записей " << comparison.unchanged << '\n';
        return;
    }
    io.out << "Итого: изменено " << comparison.changed << ", добавлено " << comparison.added << ", удалено "
           << comparison.removed << ", перемещено " << comparison.moved << ", без изменений " << comparison.unchanged
           << '\n';
}

using Json = nlohmann::ordered_json;

// The ordered JSON type keeps the keys in the order they are inserted, here that of the columns.
// Values are strings throughout, the quantity included, and carry no display quotes.
Json recordJson(const PartRecord& record) {
    const Texts texts = losslessTexts(record);
    Json object = Json::object();
    for (std::size_t k = 0; k < recordColumnCount; ++k) object[std::string(PartLabels[k].key)] = texts[k];
    return object;
}

void writeJson(const std::string& oldPath, const std::string& newPath, const PartTable& before, const PartTable& after,
               const TableComparison& comparison, CliIo& io) {
    Json differences = Json::array();
    for (const RecordDifference& d : comparison.differences) {
        Json entry = {{"kind", differenceKindName(d.kind)}};
        // A missing side leaves its key out instead of giving a null or a 0, so a script tells the
        // sides apart by which keys are present. The whole records "old" and "new" below follow
        // the same rule.
        if (d.oldIndex >= 0) entry["old_number"] = d.oldIndex + 1;
        if (d.newIndex >= 0) entry["new_number"] = d.newIndex + 1;
        if (d.kind == DifferenceKind::changed) {
            const Texts old = losslessTexts(before.at(d.oldIndex));
            const Texts now = losslessTexts(after.at(d.newIndex));
            Json fields = Json::array();
            for (int k = 0; k < recordPartCount; ++k) {
                const auto part = static_cast<RecordPart>(k);
                if (!hasPart(d.parts, part)) continue;
                Json field = {{"field", labelOf(part).key}};
                // For tails the entry has "field" alone; reading old[k] here would run past the
                // end of the column texts.
                if (part != RecordPart::tails) {
                    field["old"] = old[static_cast<std::size_t>(k)];
                    field["new"] = now[static_cast<std::size_t>(k)];
                }
                fields.push_back(std::move(field));
            }
            entry["fields"] = std::move(fields);
        }
        if (d.oldIndex >= 0) entry["old"] = recordJson(before.at(d.oldIndex));
        if (d.newIndex >= 0) entry["new"] = recordJson(after.at(d.newIndex));
        differences.push_back(std::move(entry));
    }
    const Json answer = {
        {"old", oldPath},
        {"new", newPath},
        {"equal", tablesEqual(comparison)},
        {"counts",
         {{"unchanged", comparison.unchanged},
          {"changed", comparison.changed},
          {"added", comparison.added},
          {"removed", comparison.removed},
          {"moved", comparison.moved}}},
        {"differences", std::move(differences)},
    };
    // The record texts are UTF-8 by construction; a file name need not be.
    io.out << answer.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace

// Parsing fills the variables through the references given to add_flag and add_option, so the
// paths are read only after parseOptions has returned without an exit code.
int runDiff(const std::vector<std::string>& args, CliIo& io) {
    const auto options = makeOptions("diff",
                                     "Сравнивает две базы запись за записью: что изменено (и в каких полях), "
                                     "добавлено, удалено, перемещено. Выход 0, когда различий нет, 1, когда есть.");
    bool json = false;
    std::string oldPath;
    std::string newPath;
    options->add_flag("--json", json, "ответ в JSON (UTF-8) для программ");
    options->add_option("OLD", oldPath, "прежняя база, например partbase.bak")->option_text("СТАРАЯ")->required();
    options->add_option("NEW", newPath, "новая база, например partbase.dat")->option_text("НОВАЯ")->required();
    if (const auto exit = parseOptions(*options, args, io)) return *exit;
    // The default use opens for reading, without the writers' lock, and does not take a missing
    // file as empty: a mistyped path ends in a refusal and not in a list where the whole other
    // table is added or removed.
    const std::optional<CommandDatabase> before = openCommandDatabase(oldPath, {}, "diff", io);
    if (!before) return cliExit::badUsage;
    const std::optional<CommandDatabase> after = openCommandDatabase(newPath, {}, "diff", io);
    if (!after) return cliExit::badUsage;
    const TableComparison comparison = compareTables(*before->table, *after->table);
    if (json) {
        writeJson(oldPath, newPath, *before->table, *after->table, comparison, io);
    } else {
        writeText(*before->table, *after->table, comparison, io);
    }
    // A failure to open has already returned badUsage, so a script can tell "they differ" from
    // "could not compare".
    return tablesEqual(comparison) ? cliExit::success : cliExit::negative;
}
