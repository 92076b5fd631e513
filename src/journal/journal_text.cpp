/*
 * Turns operations on the part table into tab-separated journal lines and reads them back.
 * operationText writes an operation line, a line per changed record holding its old and new
 * states, an order line when needed and an end line; parseJournal takes them in that order, and
 * only a matching end line makes the open operation complete. A record state is its lossless cells
 * plus one field of tails, the bytes behind its texts. A not-landed line further on takes back an
 * operation already written. journalEnd is the lighter reader, keeping just the last ids and
 * digest. No state is kept between calls.
 */
#include "journal/journal_text.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "exchange/lossless_csv.h"

namespace {

constexpr std::size_t recordFields = losslessRecordCellCount + 1;  // the cells and the tails

// A value of the operation line with its tabs, line ends and backslashes escaped.
std::string escaped(std::string_view value) {
    // Lines are cut at '\n' and fields at '\t' before anything is unescaped, so neither may stand
    // raw in a value. The backslash is doubled so that a value already holding a backslash and a
    // 't' does not come back as a tab.
    std::string out;
    for (const char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// The reverse of escaped. A lone backslash at the very end is kept, and a backslash before any
// letter but t, n or r gives that character itself, which is also how a doubled backslash becomes
// one.
std::string unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char c = value[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

constexpr char hexDigits[] = "0123456789abcdef";

// The bytes behind one text up to its last nonzero one, in hex.
template <std::size_t Capacity>
void appendTail(std::string& out, const ShortString<Capacity>& text) {
    // The walk goes down from the capacity, so zeros between the text and a later nonzero byte are
    // kept and only the trailing ones dropped. With a text of 3 in a capacity of 8 and only byte 5
    // nonzero, say 0x0a, end stops at 6 and bytes 3 to 5 give 00000a.
    std::size_t end = Capacity;
    while (end > text.size() && text.chars[end - 1] == 0) --end;
    for (std::size_t i = text.size(); i < end; ++i) {
        const auto byte = static_cast<unsigned char>(text.chars[i]);
        out += hexDigits[byte >> 4];
        out += hexDigits[byte & 15];
    }
}

// The tails of the five texts joined by '/'; empty when every tail is zero.
std::string tailsText(const PartRecord& r) {
    std::string out;
    appendTail(out, r.name);
    out += '/';
    appendTail(out, r.nominal);
    out += '/';
    appendTail(out, r.brand);
    out += '/';
    appendTail(out, r.comment);
    out += '/';
    appendTail(out, r.box);
    return out == "////" ? std::string() : out;
}

// Takes the lower-case digits hexDigits holds; -1 for any other character, capitals included.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Puts the tails back behind the texts of r, whose cells must have been read already: the size of
// each text tells where its tail starts. An empty field, written when every tail is zero, leaves r
// as it is.
bool readTails(std::string_view text, PartRecord& r) {
    if (text.empty()) return true;
    const TextRef texts[] = {r.name.ref(), r.nominal.ref(), r.brand.ref(), r.comment.ref(), r.box.ref()};
    for (const TextRef& t : texts) {
        const std::size_t slash = text.find('/');
        const std::string_view hex = text.substr(0, slash);
        // Two digits make a byte, and the bytes must fit between the text's end and its capacity,
        // or the writes below would run past the array. A text of 3 in a capacity of 8 takes at
        // most 10 digits.
        if (hex.size() % 2 != 0 || t.size() + hex.size() / 2 > t.capacity) return false;
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int high = hexValue(hex[i]);
            const int low = hexValue(hex[i + 1]);
            if (high < 0 || low < 0) return false;
            t.chars[t.size() + i / 2] = static_cast<char>(high * 16 + low);
        }
        // After the last slash the text is empty, so the remaining tails read as empty and pass.
        // Anything still left after the fifth tail fails the read.
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
    }
    return text.empty();
}

// Each field brings its own tab in front, so the caller leaves none behind. A missing record still
// takes recordFields empty fields, which keeps the second record at a fixed place in the line.
void appendRecord(std::string& out, const PartRecord* r, const LosslessCells& cells) {
    if (r == nullptr) {
        out.append(recordFields, '\t');
        return;
    }
    for (const std::string& cell : cells) {
        out += '\t';
        out += cell;
    }
    out += '\t';
    out += tailsText(*r);
}

std::vector<std::string_view> fieldsThatDiffer(const LosslessCells& before, const LosslessCells& after,
                                               const PartRecord& a, const PartRecord& b) {
    std::vector<std::string_view> names;
    for (std::size_t k = 0; k < losslessRecordCellCount; ++k) {
        if (before[k] != after[k]) names.push_back(LosslessColumns[k]);
    }
    // Tails are named only when no cell differs; otherwise a change hidden behind the texts would
    // be written with no field named at all.
    if (names.empty() && !sameBytes(a, b)) names.push_back("tails");
    return names;
}

// Positions count from 0 in memory and from 1 in the journal, with - for a missing one;
// readPosition turns them back.
std::string number(int index) { return index < 0 ? "-" : std::to_string(index + 1); }

// The runs of consecutive positions: 1-56,57-9998.
std::string runsText(const std::vector<int>& positions) {
    std::string out;
    for (std::size_t k = 0; k < positions.size();) {
        // end stands one past the run. Positions 0, 1, 2, 7 give end 3 and the text 1-3, then a
        // run of one written as 8 alone: 1-3,8.
        std::size_t end = k + 1;
        while (end < positions.size() && positions[end] == positions[end - 1] + 1) ++end;
        if (!out.empty()) out += ',';
        out += std::to_string(positions[k] + 1);
        if (end - k > 1) out += '-' + std::to_string(positions[end - 1] + 1);
        k = end;
    }
    return out;
}

// The fields are views into line and live no longer than its bytes. An empty line still gives one
// empty field, so f[0] can always be read.
std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

// The whole text must be a number: an empty one, trailing characters or an overflow fail. A minus
// sign is accepted, so callers check the range themselves. The value counts only when true is
// returned.
bool readNumber(std::string_view text, long& value) {
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    return fault == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A record position from 1, or - for none (-1).
bool readPosition(std::string_view text, int& index) {
    if (text == "-") {
        index = -1;
        return true;
    }
    long value = 0;
    if (!readNumber(text, value) || value < 1 || value > maxRecords) return false;
    index = static_cast<int>(value - 1);
    return true;
}

// Reads what runsText writes and appends the positions, counted from 0 again. An empty text is a
// valid empty list.
bool readRuns(std::string_view text, std::vector<int>& positions) {
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view run = text.substr(0, comma);
        const std::size_t dash = run.find('-');
        long first = 0;
        long last = 0;
        if (!readNumber(run.substr(0, dash), first)) return false;
        last = first;
        if (dash != std::string_view::npos && !readNumber(run.substr(dash + 1), last)) return false;
        // The order of the tests matters: once first and last are known to be in range, the length
        // of the run is positive and small, and can be cast and added. The sum bounds the whole
        // list, so two runs that each cover a full table fail at the second.
        if (first < 1 || last < first || last > maxRecords ||
            positions.size() + static_cast<std::size_t>(last - first + 1) > static_cast<std::size_t>(maxRecords))
            return false;
        for (long p = first; p <= last; ++p) positions.push_back(static_cast<int>(p - 1));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return true;
}

// Needs recordFields fields. The cells go first because they set the texts behind which readTails
// writes; when the tails are bad, r has already been overwritten.
bool readRecord(std::span<const std::string_view> fields, PartRecord& r) {
    std::array<std::string_view, losslessRecordCellCount> cells{};
    std::copy_n(fields.begin(), losslessRecordCellCount, cells.begin());
    const auto read = recordFromLosslessCells(cells);
    if (!read) return false;
    r = *read;
    return readTails(fields[losslessRecordCellCount], r);
}

// Returns null for a good line, otherwise the words for the journal's problems. Any kind but added
// and removed is taken as changed, so the caller must have checked the word first.
const char* recordLineFault(const std::vector<std::string_view>& f, RecordChange& change) {
    // Four fields stand before the records: the kind, the two positions and the names of the
    // changed fields. The names are not read back, since they follow from the two records.
    if (f.size() != 4 + 2 * recordFields) return "не то число полей в строке записи";
    change.kind = f[0] == "added" ? ChangeKind::added : f[0] == "removed" ? ChangeKind::removed : ChangeKind::changed;
    if (!readPosition(f[1], change.before) || !readPosition(f[2], change.after)) return "неверный номер записи";
    // Only an added record lacks a position before, and only a removed one lacks a position after.
    // Thus added with - and 5 passes as -1 and 4, while changed needs both.
    if ((change.before < 0) != (change.kind == ChangeKind::added) ||
        (change.after < 0) != (change.kind == ChangeKind::removed))
        return "номера записи не подходят к действию";
    const std::span<const std::string_view> all(f);
    if (change.before >= 0 && !readRecord(all.subspan(4, recordFields), change.old)) return "неверная запись «до»";
    if (change.after >= 0 && !readRecord(all.subspan(4 + recordFields, recordFields), change.fresh))
        return "неверная запись «после»";
    return nullptr;
}

}  // namespace

// Takes the number behind the last dash, or the whole id when it has none; an id ending in -17
// gives 17. Unreadable ids give 0, so numbering built on it starts from 1.
long idCounter(std::string_view id) {
    const std::size_t dash = id.rfind('-');
    long counter = 0;
    return readNumber(dash == std::string_view::npos ? id : id.substr(dash + 1), counter) ? counter : 0;
}

// The counter must stay last, behind a dash, for idCounter to find it. It also tells apart
// operations made within the same second.
std::string operationId(long counter, const struct tm& local) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(stamp) + "-" + std::to_string(counter);
}

std::string operationTime(const struct tm& local) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return stamp;
}

// For callers that have no cells at hand; operationText has already made them and goes to
// fieldsThatDiffer directly.
std::vector<std::string_view> changedFields(const PartRecord& a, const PartRecord& b) {
    return fieldsThatDiffer(losslessRecordCells(a), losslessRecordCells(b), a, b);
}

std::string operationText(const Operation& operation) {
    std::string out = "operation\t" + operation.id + '\t' + operation.when + '\t' + escaped(operation.source.name);
    const std::pair<const char*, const std::string*> details[] = {{"file", &operation.source.file},
                                                                  {"bill", &operation.source.bill},
                                                                  {"references", &operation.source.references},
                                                                  {"undoes", &operation.source.undoes}};
    for (const auto& [key, value] : details) {
        // An empty detail is left out, and parseJournal leaves a detail it does not meet empty, so
        // both read back alike.
        if (!value->empty()) out += std::string("\t") + key + '=' + escaped(*value);
    }
    out += '\n';
    for (const RecordChange& c : operation.changes.records) {
        const LosslessCells before = c.before >= 0 ? losslessRecordCells(c.old) : LosslessCells{};
        const LosslessCells after = c.after >= 0 ? losslessRecordCells(c.fresh) : LosslessCells{};
        out += c.kind == ChangeKind::added ? "added" : c.kind == ChangeKind::removed ? "removed" : "changed";
        out += '\t' + number(c.before) + '\t' + number(c.after) + '\t';
        if (c.kind == ChangeKind::changed) {
            std::string names;
            for (const std::string_view name : fieldsThatDiffer(before, after, c.old, c.fresh)) {
                if (!names.empty()) names += ',';
                names += name;
            }
            out += names;
        } else {
            // The dash holds the place of the names, so the records begin at the fifth field for
            // every kind.
            out += '-';
        }
        appendRecord(out, c.before >= 0 ? &c.old : nullptr, before);
        appendRecord(out, c.after >= 0 ? &c.fresh : nullptr, after);
        out += '\n';
    }
    if (operation.changes.orderChanged()) out += "order\t" + runsText(operation.changes.keptOrder) + '\n';
    out += "end\t" + operation.id + '\t' + std::to_string(operation.changes.records.size()) +
           "\tbefore=" + operation.before + "\tafter=" + operation.after + '\n';
    return out;
}

// Digits alone also match the counter, so 17 finds the id ending in -17. The search runs from the
// newest operation back, and does not look at complete or landed. The pointer leads into journal
// and holds only while its operations stay in place.
const Operation* findOperation(const ParsedJournal& journal, std::string_view id) {
    const bool counterAlone = !id.empty() && id.find_first_not_of("0123456789") == std::string_view::npos;
    for (auto op = journal.operations.rbegin(); op != journal.operations.rend(); ++op) {
        if (op->id == id || (counterAlone && std::to_string(idCounter(op->id)) == id)) return &*op;
    }
    return nullptr;
}

// Later lines overwrite earlier ones, so one pass leaves the last of each. The text may begin in
// the middle of an operation, as when only the tail of a file was read, so an end line counts
// without its operation line.
JournalEnd journalEnd(std::string_view text) {
    JournalEnd end;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        if (newline == std::string_view::npos) break;  // a line cut short
        const std::vector<std::string_view> f = split(text.substr(0, newline));
        text.remove_prefix(newline + 1);
        if (f.size() < 2) continue;
        // An operation without an end line still sets lastId, so that its counter is not given out
        // again; endedId waits for an end line.
        if (f[0] == "operation") end.lastId = f[1];
        if (f[0] == "end" && f.size() == 5 && f[4].starts_with("after=")) {
            end.lastId = end.endedId = f[1];
            end.endedAfter = f[4].substr(6);
            end.endedLanded = true;
        }
        // A mark that names an earlier operation than the last ended one changes nothing here.
        if (f[0] == "not-landed" && f[1] == end.endedId) end.endedLanded = false;
    }
    return end;
}

std::string notLandedText(std::string_view id) { return "not-landed\t" + std::string(id) + '\n'; }

// Adds to what into already holds, which lets readJournal put two generations together. Line
// numbers start from 1 in each call, and an operation left open by one text is not continued by
// the next.
void parseJournal(std::string_view text, ParsedJournal& into) {
    long lineNumber = 0;
    Operation* open = nullptr;
    const auto problem = [&](std::string what) { into.problems.push_back({lineNumber, std::move(what)}); };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const bool whole = end != std::string_view::npos;
        const std::string_view line = text.substr(0, end);
        text = whole ? text.substr(end + 1) : std::string_view();
        ++lineNumber;
        if (!whole) break;  // cut short while written: its operation has no end line either
        const std::vector<std::string_view> f = split(line);
        const std::string_view kind = f[0];
        if (line == journalHeader || line.empty()) continue;
        if (line.starts_with("partbase journal ")) {
            problem("журнал другой версии: " + std::string(line));
            continue;
        }
        if (kind == "operation") {
            if (f.size() < 4) {
                problem("неполная строка операции");
                // Closing the open operation keeps the records that follow from joining the one
                // before; they are reported as standing outside an operation.
                open = nullptr;
                continue;
            }
            Operation& op = into.operations.emplace_back();
            op.id = f[1];
            op.when = f[2];
            op.source.name = unescaped(f[3]);
            for (std::size_t k = 4; k < f.size(); ++k) {
                // Only the first '=' splits, so a value may hold more of them. Unknown keys are
                // passed over without a problem.
                const std::size_t eq = f[k].find('=');
                const std::string_view key = f[k].substr(0, eq);
                const std::string value = eq == std::string_view::npos ? std::string() : unescaped(f[k].substr(eq + 1));
                if (key == "file") op.source.file = value;
                if (key == "bill") op.source.bill = value;
                if (key == "references") op.source.references = value;
                if (key == "undoes") op.source.undoes = value;
            }
            // Adding to the vector may move its operations and leave the old pointer dangling, so
            // open is set anew before anything uses it.
            open = &op;
        } else if (kind == "added" || kind == "removed" || kind == "changed") {
            if (open == nullptr) {
                problem("строка записи вне операции");
                continue;
            }
            RecordChange change;
            if (const char* fault = recordLineFault(f, change)) {
                problem(fault);
                continue;
            }
            open->changes.records.push_back(change);
        } else if (kind == "order") {
            if (open == nullptr || f.size() != 2 || !readRuns(f[1], open->changes.keptOrder))
                problem("неверная строка порядка");
        } else if (kind == "end") {
            // The end line must name the operation that is open; otherwise that operation stays
            // incomplete and is closed.
            if (open == nullptr || f.size() != 5 || f[1] != open->id || !f[3].starts_with("before=") ||
                !f[4].starts_with("after=")) {
                problem("неверная строка конца операции");
                open = nullptr;
                continue;
            }
            open->before = f[3].substr(7);
            open->after = f[4].substr(6);
            open->complete = true;
            open = nullptr;
        } else if (kind == "not-landed") {
            open = nullptr;
            // The search covers all of into, so a mark at the start of the newer generation still
            // reaches an operation in the older one. A mark whose id is not found is passed over.
            for (auto op = into.operations.rbegin(); op != into.operations.rend(); ++op) {
                if (op->id == (f.size() > 1 ? f[1] : std::string_view())) {
                    op->landed = false;
                    break;
                }
            }
        } else {
            problem("непонятная строка");
        }
    }
}
