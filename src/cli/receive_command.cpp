// The receive subcommand: read the order file and the database, match every line,
// show the plan, and with --apply add the quantities and the new records under the
// database's lock, all or none, the order's number kept in the journal so that one
// order is received once.
#include "cli/receive_command.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "cli/colour.h"
#include "cli/command_files.h"
#include "cli/database_access.h"
#include "cli/options.h"
#include "db/database_file.h"
#include "exchange/table_replace.h"
#include "journal/journal_file.h"
#include "orders/order_file.h"
#include "parts/distributor_codes.h"
#include "parts/latin_spelling.h"
#include "parts/look_alike.h"
#include "parts/part_number.h"
#include "text/utf8_text.h"

namespace {

// Works out the whole effect of an order in memory before a single record is changed. runReceive
// reads the options, the order and the database. planReceipt then matches each line through a
// RecordIndex and sums what each record will hold, writePlan prints the result, and refused or an
// earlier receipt in the journal can still stop the run. One numbering of records runs through all
// of it: numbers below table.count() are in the table, and table.count() + k is the k-th new
// record. The plan therefore holds only while the table keeps the count it was made with.
constexpr std::string_view name = "receive";
struct ReceiveOptions {
    std::string file;
    std::string database = databaseFileName;
    std::string box;
    std::string columns;
    bool apply = false;
    bool markNew = false;
    bool again = false;
};

// fresh is given to the line that proposes a new record and also to later lines that add to it, so
// it counts lines, not new records.
enum class LineMatch { record, fresh, ambiguous };

// What one line of the order does: adds to a record of the table (or to a new one
// an earlier line of the order proposed), or waits for the builder's choice.
struct PlannedLine {
    // Points into the lines of the OrderFile, which must outlive the plan and stay unchanged.
    const OrderLine* line = nullptr;
    LineMatch match = LineMatch::fresh;
    // Stays -1 for an ambiguous line, and planReceipt then adds its quantity to no total.
    int record = -1;  // in the table, or table.count() + k for the k-th new record
    // Filled for ambiguous lines only. The numbers may include new records proposed by earlier
    // lines.
    std::vector<int> candidates{};
    bool byCode = false;
};

struct ReceivePlan {
    std::vector<PlannedLine> lines;
    std::vector<PartRecord> fresh;
    // Wider than the 16 bits a record stores, so a sum past 65535 can be seen here before it is
    // narrowed.
    std::vector<long> totals;  // what each record holds after the order, table records then new ones
    // The first line, in the order's sequence, that took a total past 65535; null when none did.
    const OrderLine* overflow = nullptr;
    int ambiguous = 0;
};

// Both the index and the lookup build their keys here, so the two sides are folded in the same
// way. Codes must come in as CP866, the encoding of the record fields.
std::string codeKey(std::string_view key, std::string_view code) {
    return std::string(foldLookAlikes(key).view()) + ':' + std::string(foldLookAlikes(code).view());
}

// The records by their distributor codes and by the bodies of their part numbers,
// so a line costs a lookup rather than a pass over the table.
struct RecordIndex {
    std::unordered_map<std::string, std::vector<int>> byCode;
    std::unordered_map<std::string, std::vector<int>> byBody;
    // One spelling per record, found by the record's number. indexRecord only appends, so records
    // must be indexed as 0, 1, 2 and so on without a gap.
    std::vector<std::string> latin;
};

void indexRecord(RecordIndex& index, const PartRecord& record, int at) {
    for (std::size_t d = 0; d < distributorCount; ++d) {
        const auto distributor = static_cast<Distributor>(d);
        const std::string code = findDistributorCode(record.comment.view(), distributor);
        if (!code.empty()) index.byCode[codeKey(distributorKey(distributor), code)].push_back(at);
    }
    // The zero byte keeps the end of the name from touching the start of the brand: a name ending
    // in AB and a brand starting with 12 do not become AB12.
    std::string joined(record.name.view());
    joined += '\0';
    joined += record.brand.view();
    index.latin.push_back(latinSpelling(joined));
    forEachNumberWord(index.latin.back(), [&](std::string_view word) {
        std::vector<int>& records = index.byBody[std::string(numberBody(word))];
        // Records arrive in rising order, so looking at the last entry is enough to list a record
        // once when its name and brand share a body.
        if (records.empty() || records.back() != at) records.push_back(at);
    });
}

// Records whose name or brand holds the part number as a word of its own.
std::vector<int> partNumberHolders(const RecordIndex& index, std::string_view partNumber) {
    std::vector<int> found;
    // Goes through the same CP866 and Latin steps as the index, otherwise equal numbers would not
    // compare equal.
    const std::string latin = latinSpelling(utf8ToCp866(partNumber).bytes);
    std::string body;
    // Only the first word with a body picks the bucket; the full comparison below uses the whole
    // number.
    forEachNumberWord(latin, [&](std::string_view word) {
        if (body.empty()) body = numberBody(word);
    });
    const auto holders = index.byBody.find(body);
    // A part number that gives no body matches nothing, rather than every record.
    if (body.empty() || holders == index.byBody.end()) return found;
    for (const int k : holders->second) {
        // Sharing a body only makes a record a candidate; anything less than an exact match is
        // dropped.
        if (matchPartNumber(index.latin[static_cast<std::size_t>(k)], latin) == NumberMatch::exact) found.push_back(k);
    }
    return found;
}

// Cut to the field, so that a text too long is left out rather than written half.
template <std::size_t Size>
bool assignWhole(ShortString<Size>& field, std::string_view text) {
    // On false the field keeps what it held, which for a newly made record is its initial content.
    if (text.size() > Size) return false;
    field.assign(text);
    return true;
}

// Leaves the quantity alone: the sum over all lines of the part is kept in ReceivePlan::totals and
// set when the plan is applied. The box must already be checked for length, as runReceive does.
PartRecord proposedRecord(const OrderLine& line, const std::string& box) {
    PartRecord record;
    const DescribedPart part = describedPart(line.description);
    const std::string partNumber = utf8ToCp866(line.partNumber).bytes;
    // When no name can be drawn from the description, its first 20 bytes serve. The cut is made
    // after conversion to CP866, where a character is one byte, so no letter is split.
    if (!part.name.empty())
        record.name.assign(part.name);
    else
        record.name.assign(std::string_view(utf8ToCp866(line.description).bytes).substr(0, 20));
    record.nominal.assign(part.nominal);
    // The brand field carries the part number because indexRecord reads name and brand, which lets
    // a later line of the same order find this record.
    assignWhole(record.brand, partNumber);
    if (!line.code.empty()) assignWhole(record.comment, line.key + ':' + utf8ToCp866(line.code).bytes);
    record.box.assign(utf8ToCp866(box).bytes);
    const DateHour now = currentHour();
    // This stamp is final: applying the plan copies the record without stamping it again.
    stampRecord(record.stamp, now.year, now.month, now.day, now.hour);
    return record;
}

// Lines are taken in order, and each sees the new records of the lines before it. With 100 records
// in the table, two lines of 10 and 20 pieces of one unknown part both end at record 100, whose
// total goes from 0 to 10 to 30.
ReceivePlan planReceipt(const OrderFile& order, const PartTable& table, const std::string& box) {
    ReceivePlan plan;
    RecordIndex index;
    for (int k = 0; k < table.count(); ++k) indexRecord(index, table.at(k), k);
    // Totals start from the present stock, so a record no line touches ends with a total equal to
    // its quantity.
    for (int k = 0; k < table.count(); ++k) plan.totals.push_back(table.at(k).quantity());
    for (const OrderLine& line : order.lines) {
        PlannedLine planned{.line = &line};
        const auto coded =
            line.code.empty() ? index.byCode.end() : index.byCode.find(codeKey(line.key, utf8ToCp866(line.code).bytes));
        std::vector<int> found;
        // A code the index knows decides alone, even if it leads to several records. A code it
        // does not know falls through to the part number.
        if (coded != index.byCode.end()) {
            found = coded->second;
            planned.byCode = true;
        } else if (!line.partNumber.empty()) {
            found = partNumberHolders(index, line.partNumber);
        }
        if (found.size() > 1) {
            planned.match = LineMatch::ambiguous;
            planned.candidates = found;
            ++plan.ambiguous;
        } else if (found.size() == 1) {
            // The single hit may be a record proposed earlier in this order, and then the line
            // still counts as fresh.
            planned.match = found.front() < table.count() ? LineMatch::record : LineMatch::fresh;
            planned.record = found.front();
        } else {
            // Later lines of the same part add to this one.
            planned.record = table.count() + static_cast<int>(plan.fresh.size());
            plan.fresh.push_back(proposedRecord(line, box));
            // Indexed at once, under the number it will have in the table after the append.
            indexRecord(index, plan.fresh.back(), planned.record);
            // Starts at zero because the common step below adds this line's quantity, as it does
            // for a matched record.
            plan.totals.push_back(0);
        }
        if (planned.record >= 0) {
            long& total = plan.totals[static_cast<std::size_t>(planned.record)];
            total += line.quantity;
            // With 65000 in stock, a line of 600 gives 65600 and is noted. Planning goes on, so
            // the printed plan still covers the whole order.
            if (total > std::numeric_limits<std::uint16_t>::max() && plan.overflow == nullptr) plan.overflow = &line;
        }
        plan.lines.push_back(std::move(planned));
    }
    return plan;
}

std::string lineText(const OrderLine& line) {
    std::string text = "строка " + std::to_string(line.line) + ": ";
    if (!line.code.empty()) text += line.key + ':' + line.code + ' ';
    if (!line.partNumber.empty()) text += line.partNumber + ' ';
    return text + std::to_string(line.quantity) + " шт.";
}

std::string labelOf(const ReceivePlan& plan, const PartTable& table, int record) {
    return recordLabel(record < table.count() ? table.at(record)
                                              : plan.fresh[static_cast<std::size_t>(record - table.count())]);
}

void writePlan(const ReceivePlan& plan, const PartTable& table, CliIo& io) {
    for (const PlannedLine& p : plan.lines) {
        const OrderLine& line = *p.line;
        if (p.match == LineMatch::ambiguous) {
            io.out << painted("?", Colour::red, io.outColour) << ' ' << lineText(line) << " → неоднозначно, записи:";
            // Records are counted from 0 inside and shown from 1.
            for (const int k : p.candidates) io.out << ' ' << k + 1 << " (" << labelOf(plan, table, k) << ')';
            io.out << '\n';
            continue;
        }
        const bool fresh = p.record >= table.count();
        io.out << painted(fresh ? "+" : "=", fresh ? Colour::yellow : Colour::green, io.outColour) << ' '
               << lineText(line) << " → " << (fresh ? "новая запись " : "запись ") << p.record + 1 << ": "
               << labelOf(plan, table, p.record);
        if (!fresh) io.out << (p.byCode ? ", по коду" : ", по номеру производителя");
        io.out << '\n';
    }
    // The three counts need not add up to the number of lines: two lines sharing one new record
    // count as two lines but one new record.
    const long matched = std::count_if(plan.lines.begin(), plan.lines.end(),
                                       [](const PlannedLine& p) { return p.match == LineMatch::record; });
    io.out << "Строк заказа: " << plan.lines.size() << "; найдено в базе: " << matched
           << ", новых записей: " << plan.fresh.size() << ", неоднозначных: " << plan.ambiguous << '\n';
}

// What keeps the order out of the database, said on io.err; false when nothing does.
bool refused(const ReceivePlan& plan, const std::string& file, const std::string& database, CliIo& io) {
    // Only the first reason that applies is reported, in the order overflow, ambiguity, table
    // size.
    if (plan.overflow != nullptr) {
        reportProblem(io, name,
                      placeOf(file, plan.overflow->line) + ": количество в записи стало бы больше 65535; " +
                          databaseUnchanged(database));
        return true;
    }
    if (plan.ambiguous > 0) {
        reportProblem(io, name,
                      "неоднозначных строк: " + std::to_string(plan.ambiguous) +
                          "; впишите код поставщика (например, lcsc:C25804) в комментарий нужной записи; " +
                          databaseUnchanged(database));
        return true;
    }
    // totals has one entry per record, old and new, so its size is the table's count after the
    // order.
    if (static_cast<std::size_t>(plan.totals.size()) > static_cast<std::size_t>(maxRecords)) {
        reportProblem(
            io, name,
            "в базе стало бы больше " + std::to_string(maxRecords) + " записей; " + databaseUnchanged(database));
        return true;
    }
    return false;
}

// What the journal knows the order by: its number, else the file's name and content.
std::string orderDigest(const OrderFile& order, const std::string& file, const std::string& text) {
    // The leading word keeps an order's number from ever equalling a file's digest.
    if (!order.number.empty()) return "order " + order.number;
    // The folder is dropped, so the same file read from another place is still recognised:
    // in/may.csv counts as may.csv.
    const std::size_t slash = file.find_last_of('/');
    return "file " + file.substr(slash == std::string::npos ? 0 : slash + 1) + ' ' +
           fileDigest(text.data(), text.size());
}

}  // namespace

int runReceive(const std::vector<std::string>& args, CliIo& io) {
    const auto options = makeOptions(name,
                                     "Принимает на склад заказ из выгрузки LCSC, Mouser или DigiKey (или любой\n"
                                     "таблицы с --columns): без --apply показывает, что куда ляжет.");
    ReceiveOptions o;
    options->add_flag("--apply", o.apply, "добавить количества и новые записи и сохранить базу");
    options->add_option("--box", o.box, "ящик новых записей")->option_text("ЯЩИК");
    options->add_flag("--mark-new", o.markNew, "отметить новые записи и снять прочие отметки");
    options->add_flag("--again", o.again, "принять, даже если этот заказ уже принимали");
    options->add_option("--columns", o.columns, "столбцы другой таблицы: code=…,qty=…,mpn=…[,key=cd]")
        ->option_text("СТОЛБЦЫ");
    options->add_option("ORDER_FILE", o.file, "файл заказа CSV; - стандартный ввод")->option_text("ФАЙЛ")->required();
    options->add_option("DATABASE", o.database, "файл базы, по умолчанию partbase.dat")->option_text("БАЗА");
    options->footer("Коды поставщиков хранятся в комментарии записи: lcsc:C25804, mouser:…, dk:…, cd:….");
    if (const auto exit = parseOptions(*options, args, io)) return *exit;
    OrderColumns columns;
    if (!o.columns.empty() && !parseOrderColumns(o.columns, columns)) {
        reportProblem(io, name,
                      "--columns " + inQuotes(o.columns) + ": нужны qty= и code= или mpn= (и, если надо, key=)");
        return cliExit::badUsage;
    }
    // Asked before the order is read, and without --apply as well.
    if (refusedForWriting(o.database, nullptr, name, io)) return cliExit::badUsage;
    // Measured in CP866, not UTF-8: ten Cyrillic letters take 20 bytes in UTF-8 but 10 here, and
    // fit. proposedRecord relies on this check.
    if (!utf8ToCp866(o.box).ok() || utf8ToCp866(o.box).bytes.size() > 10) {
        reportProblem(io, name, "--box " + inQuotes(o.box) + ": ящик длиннее 10 знаков");
        return cliExit::badUsage;
    }
    std::string text;
    if (!readInput(o.file, text, name, io)) return cliExit::badUsage;
    const OrderFile order = readOrderFile(text, o.file, columns);
    if (!order.fault.empty()) {
        reportProblem(io, name, placeOf(o.file, order.faultLine) + ": " + order.fault);
        return cliExit::badUsage;
    }
    // Write access is asked for only with --apply. The same opened table serves for planning and
    // saving, so the totals are applied to the records they were computed from.
    std::optional<CommandDatabase> opened = openCommandDatabase(o.database, {.write = o.apply}, name, io);
    if (!opened) return cliExit::badUsage;
    PartTable& table = *opened->table;

    const ReceivePlan plan = planReceipt(order, table, o.box);
    writePlan(plan, table, io);
    const JournalSource source{.name = std::string(name), .file = o.file, .bill = orderDigest(order, o.file, text)};
    // Comes after the plan is printed and before refused, so a repeated order is named as such
    // even if its lines are now ambiguous. It also applies without --apply.
    if (const std::optional<Operation> earlier = earlierOperation(o.database, source.name, source.bill);
        earlier && !o.again) {
        io.err << "partbase receive: этот заказ уже принят (операция " << earlier->id << ", " << earlier->when
               << "); чтобы принять ещё раз, добавьте --again; " << databaseUnchanged(o.database) << '\n';
        return cliExit::negative;
    }
    // Stands before the --apply test, so a trial run returns the same negative code as the real
    // one would.
    if (refused(plan, o.file, o.database, io)) return cliExit::negative;
    if (!o.apply) {
        io.out << "Проверка без записи: чтобы принять, добавьте --apply\n";
        return cliExit::success;
    }
    const DateHour now = currentHour();
    for (int k = 0; k < table.count(); ++k) {
        // Fits 16 bits, since refused has already turned away a plan with an overflow.
        const long total = plan.totals[static_cast<std::size_t>(k)];
        PartRecord& record = table.at(k);
        // A record whose quantity does not change keeps its old stamp.
        if (total == record.quantity()) continue;
        record.setQuantity(static_cast<std::uint16_t>(total));
        stampRecord(record.stamp, now.year, now.month, now.day, now.hour);
    }
    // Must run before the new records are appended, or the loop would reach them and clear their
    // marks too.
    if (o.markNew) {
        for (int k = 0; k < table.count(); ++k) table.at(k).setMarked(false);
    }
    // Taken before the loop because each append raises table.count(), while totals is laid out by
    // the old count.
    const std::size_t firstNew = static_cast<std::size_t>(table.count());
    for (std::size_t k = 0; k < plan.fresh.size(); ++k) {
        PartRecord record = plan.fresh[k];
        record.setQuantity(static_cast<std::uint16_t>(plan.totals[firstNew + k]));
        record.setMarked(o.markNew);
        table.append(record);
    }
    // source goes along with the save; its name and bill are what the check for an earlier receipt
    // asks the journal for.
    if (!saveCommandDatabase(*opened, name, io, source)) return cliExit::badUsage;
    io.out << "Принято; база " << o.database << " записана.\n";
    return cliExit::success;
}
