/*
 * Builds four CSV texts side by side in one pass over the table. Each starts with its header row;
 * a record then adds one row to the parts text, a stock row when it has a quantity, and a category
 * or location row when its name comes up for the first time. Two sets of names seen carry that
 * between records. Unique part names are worked out before the loop, because they depend on the
 * whole table.
 */
#include "exchange/inventree_csv.h"

#include <cstdio>
#include <unordered_set>

#include "csv/csv_writer.h"
#include "exchange/field_text.h"
#include "exchange/part_names.h"
#include "exchange/partdb_csv.h"

namespace {

// Appends a row of one name, the first time the name is seen.
void appendNamedOnce(std::string& out, std::unordered_set<std::string>& seen, const std::string& name) {
    // A record with no box adds no location row. insert tells in second whether the name was new,
    // so repeats stop here too.
    if (name.empty() || !seen.insert(name).second) return;
    const std::string_view cells[] = {name, ""};
    appendCsvRow(out, cells, ',');
}

}  // namespace

std::array<ExportFile, 4> exportInvenTree(const PartTable& table) {
    std::array<ExportFile, 4> files{
        {{"1-categories.csv", {}}, {"2-locations.csv", {}}, {"3-parts.csv", {}}, {"4-stock.csv", {}}}};
    std::string& categories = files[0].text;
    std::string& locations = files[1].text;
    std::string& parts = files[2].text;
    std::string& stock = files[3].text;
    appendCsvRow(categories, std::array<std::string_view, 2>{"name", "description"}, ',');
    appendCsvRow(locations, std::array<std::string_view, 2>{"name", "description"}, ',');
    appendCsvRow(parts,
                 std::array<std::string_view, 7>{"name", "description", "category", "IPN", "keywords", "notes",
                                                 "default_location"},
                 ',');
    appendCsvRow(stock, std::array<std::string_view, 3>{"part", "location", "quantity"}, ',');

    // Indexed by record position below, so it has to come from the same table, unchanged.
    const std::vector<std::string> names = uniquePartNames(table);
    std::unordered_set<std::string> seenCategories;
    std::unordered_set<std::string> seenLocations;
    for (int i = 0; i < table.count(); ++i) {
        const PartRecord& r = table.at(i);
        const std::string category = partCategory(r);
        const std::string box = exportedText(r.box.view());
        appendNamedOnce(categories, seenCategories, category);
        appendNamedOnce(locations, seenLocations, box);
        std::string keywords = exportedText(r.brand.view());
        // Keywords are parted by a blank: a marked record of brand "ABC" gives "ABC marked", one
        // with no brand just "marked".
        if (r.marked()) keywords += keywords.empty() ? markedTag : " " + std::string(markedTag);
        char ipn[16];
        // The number is the record's position from 1, so record 0 is PB-0001 and record 10000 is
        // PB-10001, one digit wider. The parts row and the stock row share this text, which is
        // what links them.
        std::snprintf(ipn, sizeof ipn, "PB-%04d", i + 1);
        const std::string& name = names[static_cast<std::size_t>(i)];
        const std::string notes = std::string(stampNoteLabel) + stampText(r.stamp);
        const std::string partCells[] = {name, exportedText(r.comment.view()), category, ipn, keywords, notes, box};
        appendCsvRow(parts, partCells, ',');
        if (r.quantity() > 0) {
            const std::string stockCells[] = {ipn, box, std::to_string(r.quantity())};
            appendCsvRow(stock, stockCells, ',');
        }
    }
    return files;
}
