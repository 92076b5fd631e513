/*
 * Lists the operations in a database's journal and reverses one of them. Both commands load the
 * journal with readJournal() and report its skipped lines without stopping. runLog() works from
 * the journal alone: it filters operations by id, date and words, then prints them as text or
 * JSON. runUndo() also opens the database, rebuilds the records as they were before the operation
 * and saves them with the id of the operation undone. That id later stops the same operation from
 * being undone twice.
 */
#include "cli/journal_commands.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <regex>

#include "cli/database_access.h"
#include "cli/options.h"
#include "db/database_file.h"
#include "exchange/lossless_csv.h"
#include "exchange/part_names.h"
#include "journal/journal_file.h"
#include "text/case_fold.h"
#include "text/utf8_text.h"

namespace {

// The fields as log names them, in the lossless columns' order.
constexpr std::string_view fieldWords[] = {"название",    "номинал", "марка",    "количество",
                                           "комментарий", "ящик",    "изменено", "отметка"};

// Goes by the column's position, so fieldWords needs a word for each of the first
// losslessRecordCellCount columns. Any other column gets the fallback, bytes past the text.
std::string fieldWord(std::string_view column) {
    for (std::size_t k = 0; k < losslessRecordCellCount; ++k) {
        if (LosslessColumns[k] == column) return std::string(fieldWords[k]);
    }
    return "байты за текстом";
}

std::size_t countOf(const Operation& op, ChangeKind kind) {
    return static_cast<std::size_t>(std::count_if(op.changes.records.begin(), op.changes.records.end(),
                                                  [&](const RecordChange& c) { return c.kind == kind; }));
}

// Parts that are empty are left out. An operation saved by runUndo() has the name undo and the id
// it reversed, so it reads «undo операции» and that id.
std::string sourceText(const Operation& op) {
    std::string text = op.source.name;
    if (!op.source.file.empty()) text += " " + op.source.file;
    if (!op.source.references.empty()) text += " (" + op.source.references + ")";
    if (!op.source.undoes.empty()) text += " операции " + op.source.undoes;
    return text;
}

// Kinds with no changes are left out: two changed records and one added give «записей 3: изменено
// 2, добавлено 1». A pure reordering gives «записей 0: порядок изменён».
std::string summaryText(const Operation& op) {
    std::string text;
    const std::pair<ChangeKind, const char*> kinds[] = {
        {ChangeKind::changed, "изменено"}, {ChangeKind::added, "добавлено"}, {ChangeKind::removed, "удалено"}};
    for (const auto& [kind, word] : kinds) {
        if (const std::size_t n = countOf(op, kind); n > 0) {
            text += (text.empty() ? "" : ", ") + std::string(word) + " " + std::to_string(n);
        }
    }
    if (op.changes.orderChanged()) text += (text.empty() ? "" : ", ") + std::string("порядок изменён");
    text = "записей " + std::to_string(op.changes.records.size()) + (text.empty() ? "" : ": " + text);
    if (!op.complete) text += "; прервана, не записана";
    if (op.complete && !op.landed) text += "; запись базы не состоялась";
    return text;
}

std::string recordName(const PartRecord& r) { return inQuotes(partFullName(r)); }

// Positions count from 0 and are printed from 1. An added record is numbered by its place after
// the operation, a removed one by its place before. A changed record that went from index 4 to 6
// reads «изменена запись 7 (была 5)».
std::string changeText(const RecordChange& c) {
    switch (c.kind) {
        case ChangeKind::added: return "добавлена запись " + std::to_string(c.after + 1) + " " + recordName(c.fresh);
        case ChangeKind::removed: return "удалена запись " + std::to_string(c.before + 1) + " " + recordName(c.old);
        case ChangeKind::changed: break;
    }
    std::string text = "изменена запись " + std::to_string(c.after + 1);
    if (c.before != c.after) text += " (была " + std::to_string(c.before + 1) + ")";
    text += " " + recordName(c.fresh) + ":";
    const LosslessCells before = losslessRecordCells(c.old);
    const LosslessCells after = losslessRecordCells(c.fresh);
    bool first = true;
    for (const std::string_view field : changedFields(c.old, c.fresh)) {
        text += first ? " " : ", ";
        first = false;
        text += fieldWord(field);
        // A column that isn't found gives the end position, so k falls outside the cells and the
        // field is named without its values.
        const auto k = static_cast<std::size_t>(std::find(LosslessColumns.begin(), LosslessColumns.end(), field) -
                                                LosslessColumns.begin());
        if (k < losslessRecordCellCount) text += " " + before[k] + " → " + after[k];
    }
    return text;
}

// Whether every word of the query is in the record's texts, in any case.
bool recordMatches(const PartRecord& r, const std::vector<std::string>& words) {
    // The space between the texts keeps a word from matching across two fields: the words were
    // split at spaces and hold none.
    const std::string texts = std::string(r.name.view()) + ' ' + std::string(r.nominal.view()) + ' ' +
                              std::string(r.brand.view()) + ' ' + std::string(r.comment.view()) + ' ' +
                              std::string(r.box.view());
    // Both sides must be folded the same way; queryWords() has already folded the words, also in
    // code page 866.
    const Text folded = foldCase(texts);
    return std::all_of(words.begin(), words.end(),
                       [&](const std::string& word) { return folded.view().find(word) != std::string_view::npos; });
}

// A change matches by its old or its new state, so searching for a value also finds the edit that
// replaced it. All the words must be in the same state. A negative index means the record has no
// such side.
bool changeMatches(const RecordChange& c, const std::vector<std::string>& words) {
    return (c.before >= 0 && recordMatches(c.old, words)) || (c.after >= 0 && recordMatches(c.fresh, words));
}

// An empty or blank query gives an empty list, which runLog() takes as no filter. The result is
// nullopt only when a word can't be written in code page 866.
std::optional<std::vector<std::string>> queryWords(const std::string& query) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = query.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = query.find(' ', at);
        // For the last word end is npos: substr() then stops at the end of the text, and the next
        // search from npos finds nothing and ends the loop.
        const Cp866Text word = utf8ToCp866(query.substr(at, end - at));
        if (!word.ok()) return std::nullopt;
        words.push_back(std::string(foldCase(word.bytes).view()));
        at = end;
    }
    return words;
}

nlohmann::json recordJson(const PartRecord& r) {
    const LosslessCells cells = losslessRecordCells(r);
    nlohmann::json record = nlohmann::json::object();
    for (std::size_t k = 0; k < losslessRecordCellCount; ++k) record[std::string(LosslessColumns[k])] = cells[k];
    return record;
}

// shown may be a part of the operation's changes, while the count under records is of all of them,
// so after a word search it can exceed the length of the changes array.
nlohmann::json operationJson(const Operation& op, const std::vector<const RecordChange*>& shown) {
    nlohmann::json changes = nlohmann::json::array();
    for (const RecordChange* c : shown) {
        nlohmann::json change = {{"op", c->kind == ChangeKind::added     ? "added"
                                        : c->kind == ChangeKind::removed ? "removed"
                                                                         : "changed"}};
        // Keys for a missing side are left out: an added record has no before_record or before, a
        // removed one no after_record or after.
        if (c->before >= 0) change["before_record"] = c->before + 1;
        if (c->after >= 0) change["after_record"] = c->after + 1;
        if (c->kind == ChangeKind::changed) {
            nlohmann::json fields = nlohmann::json::array();
            for (const std::string_view f : changedFields(c->old, c->fresh)) fields.push_back(std::string(f));
            change["fields"] = fields;
        }
        if (c->before >= 0) change["before"] = recordJson(c->old);
        if (c->after >= 0) change["after"] = recordJson(c->fresh);
        changes.push_back(change);
    }
    return {{"id", op.id},
            {"when", op.when},
            {"source", op.source.name},
            {"file", op.source.file},
            {"references", op.source.references},
            {"undoes", op.source.undoes},
            {"records", op.changes.records.size()},
            {"order_changed", op.changes.orderChanged()},
            {"complete", op.complete},
            {"landed", op.complete && op.landed},
            {"changes", changes}};
}

// Accepts a day alone or with a time, such as 2024-05-01 or 2024-05-01 14:30. The fixed widths and
// leading zeros matter, because runLog() compares the text itself.
bool validSince(const std::string& date) {
    static const std::regex form(R"(\d{4}-\d{2}-\d{2}( \d{2}(:\d{2}(:\d{2})?)?)?)");
    return std::regex_match(date, form);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void reportJournalProblems(const ParsedJournal& journal, const std::string& database, std::string_view command,
                           CliIo& io) {
    for (const JournalProblem& p : journal.problems) {
        reportProblem(
            io, command,
            placeOf(journalFileOf(database), static_cast<int>(p.line)) + ": " + p.what + "; строка пропущена");
    }
}

}  // namespace

int runLog(const std::vector<std::string>& args, CliIo& io) {
    const auto app = makeOptions("log",
                                 "Показывает журнал записей базы: когда, что и сколько записей изменила каждая "
                                 "запись базы,\nстарые внизу. С --op или словами для поиска также сами записи и их "
                                 "изменённые поля.\nОдно слово, которое называет существующий файл, — это база.");
    std::string since;
    std::string opId;
    bool json = false;
    std::vector<std::string> positional;
    app->add_option("--since", since, "только операции с этой даты (ГГГГ-ММ-ДД[ ЧЧ:ММ])")->option_text("ДАТА");
    app->add_option("--op", opId, "одна операция и её записи")->option_text("НОМЕР");
    app->add_flag("--json", json, "вывести в JSON");
    app->add_option("QUERY DATABASE", positional, "слова для поиска в записях; файл базы (по умолчанию partbase.dat)")
        ->option_text("СЛОВА БАЗА")
        ->expected(0, 2);
    if (const auto exit = parseOptions(*app, args, io)) return *exit;
    if (!since.empty() && !validSince(since)) {
        reportProblem(io, "log", "дата " + inQuotes(since) + " не в виде ГГГГ-ММ-ДД или ГГГГ-ММ-ДД ЧЧ:ММ");
        return cliExit::badUsage;
    }
    std::string database = databaseFileName;
    std::string query;
    // With two arguments the words come first. A single one is the database if it names an
    // existing regular file, else it is searched for in the default database's journal.
    if (positional.size() == 2) {
        query = positional[0];
        database = positional[1];
    } else if (positional.size() == 1) {
        (isRegularFile(positional[0]) ? database : query) = positional[0];
    }
    const std::optional<std::vector<std::string>> words = queryWords(query);
    if (!words) {
        reportProblem(io, "log", "слова для поиска " + inQuotes(query) + " нельзя записать в кодировке 866");
        return cliExit::badUsage;
    }
    const ParsedJournal journal = readJournal(database);
    reportJournalProblems(journal, database, "log", io);
    const Operation* only = nullptr;
    if (!opId.empty() && (only = findOperation(journal, opId)) == nullptr) {
        reportProblem(io, "log", "в журнале " + inQuotes(journalFileOf(database)) + " нет операции " + inQuotes(opId));
        return cliExit::badUsage;
    }
    const bool withRecords = only != nullptr || !words->empty();
    nlohmann::json shownJson = nlohmann::json::array();
    for (const Operation& op : journal.operations) {
        if (only != nullptr && &op != only) continue;
        // Text order is time order as long as op.when is written in the same form. A bare date is
        // a prefix of that day's times and sorts before them, so the whole day is kept.
        if (!since.empty() && op.when < since) continue;
        std::vector<const RecordChange*> shown;
        for (const RecordChange& c : op.changes.records) {
            if (words->empty() || changeMatches(c, *words)) shown.push_back(&c);
        }
        // Only a word search drops operations without matching records; otherwise one that merely
        // reordered the table is still listed.
        if (!words->empty() && shown.empty()) continue;
        if (json) {
            shownJson.push_back(operationJson(op, shown));
            continue;
        }
        io.out << op.id << "  " << op.when << "  " << sourceText(op) << ": " << summaryText(op) << '\n';
        if (!withRecords) continue;
        for (const RecordChange* c : shown) io.out << "    " << changeText(*c) << '\n';
        if (op.changes.orderChanged() && words->empty()) io.out << "    порядок записей изменён\n";
    }
    if (json) io.out << shownJson.dump(2) << '\n';
    return cliExit::success;
}

namespace {

// The operation undo takes back: the one named, or the last one that was saved.
const Operation* operationToUndo(const ParsedJournal& journal, const std::string& id) {
    // A named operation is returned in whatever state it is, and runUndo() checks that. The search
    // without an id doesn't pass over undo operations, so a second plain undo takes back the
    // first.
    if (!id.empty()) return findOperation(journal, id);
    for (auto op = journal.operations.rbegin(); op != journal.operations.rend(); ++op) {
        if (op->complete && op->landed) return &*op;
    }
    return nullptr;
}

// Tells what a lone argument is: 12 and 20240501-143000-7 are ids, partbase.dat is a database. A
// file named in digits alone has to be given second, after an id.
bool looksLikeId(const std::string& word) {
    static const std::regex form(R"((\d{8}-\d{6}-)?\d+)");
    return std::regex_match(word, form);
}

}  // namespace

int runUndo(const std::vector<std::string>& args, CliIo& io) {
    const auto app = makeOptions("undo",
                                 "Отменяет одну операцию журнала (по умолчанию последнюю): возвращает записи, "
                                 "как они были до неё.\nОтказывается, ничего не меняя, если запись, которую она "
                                 "задела, с тех пор изменилась.");
    bool dryRun = false;
    std::vector<std::string> positional;
    app->add_flag("-n,--dry-run", dryRun, "только показать, что было бы сделано");
    app->add_option("ID DATABASE", positional, "операция (см. partbase log); файл базы (по умолчанию partbase.dat)")
        ->option_text("НОМЕР БАЗА")
        ->expected(0, 2);
    if (const auto exit = parseOptions(*app, args, io)) return *exit;
    std::string id;
    std::string database = databaseFileName;
    if (positional.size() == 2) {
        id = positional[0];
        database = positional[1];
    } else if (positional.size() == 1) {
        (looksLikeId(positional[0]) ? id : database) = positional[0];
    }
    std::optional<CommandDatabase> opened = openCommandDatabase(database, {.write = !dryRun}, "undo", io);
    if (!opened) return cliExit::badUsage;
    const ParsedJournal journal = readJournal(database);
    reportJournalProblems(journal, database, "undo", io);
    const auto refuse = [&](const std::string& why) {
        reportProblem(io, "undo", databaseUnchanged(database) + ": " + why);
        return cliExit::badUsage;
    };
    const Operation* op = operationToUndo(journal, id);
    if (op == nullptr) {
        return refuse(id.empty() ? "в журнале " + inQuotes(journalFileOf(database)) + " нет операций"
                                 : "в журнале нет операции " + inQuotes(id));
    }
    if (!op->complete || !op->landed) return refuse("операция " + op->id + " не была записана в базу");
    // Only an undo that was itself saved counts, so one that failed can be tried again.
    for (const Operation& later : journal.operations) {
        if (later.complete && later.landed && later.source.undoes == op->id) {
            return refuse("операция " + op->id + " уже отменена операцией " + later.id);
        }
    }
    const std::vector<PartRecord> current = recordsOf(*opened->table);
    std::optional<std::vector<PartRecord>> before;
    // The database as the operation left it goes back byte for byte, order included.
    if (recordsDigest(current) == op->after) before = tableBefore(current, op->changes);
    // Reached when the database has changed since the operation, or when tableBefore() gave
    // nothing. The changes are then reversed on the current records, and a record no longer as the
    // operation left it stops the whole undo.
    if (!before) {
        Reversal reversal = reverseChanges(current, op->changes);
        if (reversal.missing != nullptr) {
            const RecordChange& c = *reversal.missing;
            return refuse("запись " + std::to_string(c.after + 1) + " " + recordName(c.fresh) +
                          " изменилась после операции " + op->id + "; отменить её нельзя");
        }
        before = std::move(reversal.table);
    }
    // Bringing back removed records can pass the limit when others were added since: 9998 records
    // now and 3 returning make 10001.
    if (before->size() > static_cast<std::size_t>(maxRecords)) return refuse("в базе стало бы больше 9999 записей");
    // Compared from the current table to the restored one, so the lines show what the undo does: a
    // record the operation added is listed as removed.
    const TableChanges undone = compareTables(recordBytes(current), recordBytes(*before));
    io.out << (dryRun ? "Будет отменена операция " : "Отменена операция ") << op->id << " (" << sourceText(*op) << ", "
           << op->when << ")\n";
    for (const RecordChange& c : undone.records) io.out << "    " << changeText(c) << '\n';
    if (undone.orderChanged()) io.out << "    порядок записей восстановлен\n";
    if (dryRun) return cliExit::success;
    PartTable& table = *opened->table;
    // before holds its own records, so clearing the table doesn't lose them, and appending them in
    // order restores their numbering. The refusals above all come before this point.
    table.clear();
    for (const PartRecord& r : *before) table.append(r);
    // The id saved here is what the check for an earlier undo looks for.
    if (!saveCommandDatabase(*opened, "undo", io, {.name = "undo", .undoes = op->id})) return cliExit::badUsage;
    io.out << "База " << database << " записана.\n";
    return cliExit::success;
}
