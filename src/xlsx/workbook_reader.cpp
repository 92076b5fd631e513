/*
 * Opens a workbook held in memory and streams its first sheet to a callback. readFirstSheet runs
 * five readPart passes at most, in an order that matters: workbook.xml names the sheet's
 * relationship, the .rels part turns it into a path, shared strings and styles are loaded whole,
 * and then the sheet is read against both. Each pass feeds expat's events to one PartHandler,
 * whose fields keep the state between events. Faults travel as texts, an empty one meaning
 * success, while a handler that ends early does so through stop().
 */
#include "xlsx/workbook_reader.h"

#include <expat.h>
#include <zip.h>

#include <charconv>
#include <memory>
#include <unordered_map>
#include <vector>

#include "text/utf8_text.h"

namespace {

// An element's or attribute's name without its prefix: the parts of a workbook
// use one namespace each, which a prefix may name (x:row) or not (row). Reading
// without namespace processing is markedly faster.
std::string_view localName(const XML_Char* name) {
    // The result is a view into expat's own string, so it lasts only as long as the handler call.
    // "r:id" gives "id", and a name without a colon is returned whole.
    const std::string_view full(name);
    const std::size_t colon = full.rfind(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

// Expat passes a flat array of name, value, name, value, ended by a null pointer, hence the step
// of two. A missing attribute and an empty one both come back as an empty view.
std::string_view attribute(const XML_Char** attributes, std::string_view name) {
    for (int k = 0; attributes[k] != nullptr; k += 2)
        if (localName(attributes[k]) == name) return attributes[k + 1];
    return {};
}

// The whole text must be a number that fits an int. An empty text, "12a", "+5" and an overflowing
// value all give the fallback.
int parseInt(std::string_view text, int fallback) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// What a part's handler does with the elements and texts of its XML.
struct PartHandler {
    virtual ~PartHandler() = default;
    virtual void start(std::string_view name, const XML_Char** attributes) = 0;
    virtual void end(std::string_view name) = 0;
    // Expat may deliver one run of text in several calls, so an override has to append rather than
    // assign.
    virtual void text(std::string_view) {}
    // False stops the reading without a fault.
    bool more = true;
    XML_Parser parser = nullptr;  // set while the part is read

    // Ends the reading from within a handler.
    void stop() {
        // XML_StopParser makes XML_Parse report an error. The flag lets readPart tell this
        // deliberate end from malformed XML.
        more = false;
        XML_StopParser(parser, XML_FALSE);
    }
};

// Discarding closes the archive without writing anything back, which suits one opened for reading
// only.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// Reads the part of the archive named path through handler; the fault, or "".
std::string readPart(zip_t* archive, const std::string& path, PartHandler& handler) {
    const std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen(archive, path.c_str(), 0));
    if (!file) return "в книге нет части " + path;
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
    // The stored pointer is a PartHandler*, exactly the type the callbacks cast back to. They
    // capture nothing because expat takes plain C function pointers, so the handler can reach them
    // only this way.
    XML_SetUserData(parser.get(), &handler);
    handler.parser = parser.get();
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            static_cast<PartHandler*>(data)->start(localName(name), attributes);
        },
        [](void* data, const XML_Char* name) { static_cast<PartHandler*>(data)->end(localName(name)); });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
        static_cast<PartHandler*>(data)->text(std::string_view(text, static_cast<std::size_t>(length)));
    });
    char buffer[1 << 16];
    std::size_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0) return "часть " + path + " не распаковывается: " + zip_file_strerror(file.get());
        total += static_cast<std::size_t>(n);
        // Counted on the unpacked bytes as they come, not on a size the archive declares, and
        // checked before parsing, so the chunk that passes the limit never reaches expat. Exactly
        // maxPartBytes is still accepted.
        if (total > maxPartBytes) return "часть " + path + " больше 64 МиБ в распакованном виде";
        // The read that returns 0 bytes is passed on as the final chunk. That lets expat report a
        // document that breaks off before its root element is closed.
        if (XML_Parse(parser.get(), buffer, static_cast<int>(n), n == 0) != XML_STATUS_OK) {
            // Must come before the error text is built: a stopped handler also ends up here, and
            // its own fault, if it has one, is left for the caller to look up.
            if (!handler.more) return {};
            return "часть " + path + ": ошибка XML в строке " + std::to_string(XML_GetCurrentLineNumber(parser.get())) +
                   ": " + XML_ErrorString(XML_GetErrorCode(parser.get()));
        }
        if (!handler.more) return {};
        if (n == 0) return {};
    }
}

// workbook.xml: the first sheet's relationship and the date system.
struct WorkbookPart : PartHandler {
    std::string firstSheet;
    bool date1904 = false;
    void start(std::string_view name, const XML_Char** attributes) override {
        // Only the first sheet in document order with an id counts. The attribute is usually
        // written r:id; sheetId does not match, since whole local names are compared.
        if (name == "sheet" && firstSheet.empty()) firstSheet = attribute(attributes, "id");
        if (name == "workbookPr") {
            const std::string_view flag = attribute(attributes, "date1904");
            date1904 = flag == "1" || flag == "true";
        }
    }
    void end(std::string_view) override {}
};

// A .rels part: each relationship's target by its id, and the targets by type.
struct RelationshipsPart : PartHandler {
    std::unordered_map<std::string, std::string> targets;
    std::string sharedStrings, styles;
    void start(std::string_view name, const XML_Char** attributes) override {
        if (name != "Relationship") return;
        const std::string target(attribute(attributes, "Target"));
        const std::string_view type = attribute(attributes, "Type");
        // Kept under its id because the sheet is looked up by the id from workbook.xml. An id that
        // occurs twice keeps the later target.
        targets[std::string(attribute(attributes, "Id"))] = target;
        // Only the end of the type is compared, because the strict and transitional variants of
        // the format use different URI prefixes.
        if (type.ends_with("/sharedStrings")) sharedStrings = target;
        if (type.ends_with("/styles")) styles = target;
    }
    void end(std::string_view) override {}
};

// A target of xl/_rels/workbook.xml.rels as a path in the archive.
std::string partPath(const std::string& target) {
    // Names in the archive have no leading slash. "/xl/styles.xml" becomes "xl/styles.xml", and
    // the relative "styles.xml" becomes the same path.
    if (target.starts_with('/')) return target.substr(1);
    return "xl/" + target;
}

// sharedStrings.xml: every string's text, runs joined, phonetic guides left out.
struct SharedStringsPart : PartHandler {
    std::string texts;                  // all of them, one after the other
    std::vector<std::uint32_t> starts;  // where each begins in texts, which maxPartBytes bounds
    int phonetic = 0;
    bool inText = false;
    void start(std::string_view name, const XML_Char**) override {
        // Noted when the item opens, before its text, and also for an item without text. Cells
        // refer to strings by position, so a skipped item would shift all later ones.
        if (name == "si") starts.push_back(static_cast<std::uint32_t>(texts.size()));
        if (name == "rPh") ++phonetic;
        // A <t> within a phonetic run is a reading aid, not the string's text. The runs of a rich
        // string each have their own <t> and are simply appended in turn.
        if (name == "t") inText = phonetic == 0;
    }
    void end(std::string_view name) override {
        if (name == "rPh") --phonetic;
        if (name == "t") inText = false;
    }
    void text(std::string_view text) override {
        if (inText && !starts.empty()) texts.append(text);
    }
    // k must be below starts.size(); endCell checks that. A string ends where the next begins, the
    // last one at the end of texts. The view points into texts, which is complete before the sheet
    // is read.
    std::string_view at(std::size_t k) const {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : texts.size();
        return std::string_view(texts).substr(starts[k], end - starts[k]);
    }
};

// Whether a number format code shows a date or a time: a y, m, d, h or s outside
// quoted texts, escaped characters and bracketed colours or conditions.
bool isDateFormatCode(std::string_view code) {
    // The first deciding character settles it: "dd.mm.yyyy" is a date at once, while "General" and
    // "[Red]0.00" run to the end without a match.
    for (std::size_t k = 0; k < code.size(); ++k) {
        const char c = code[k];
        if (c == '"') {
            k = code.find('"', k + 1);
            if (k == std::string_view::npos) return false;
        } else if (c == '\\' || c == '_' || c == '*') {
            // The character after any of these three is shown, used as a width or repeated, so it
            // is no part of a date even if it is a d or an s. Stepping past the end is harmless,
            // as the loop condition ends it.
            ++k;
        } else if (c == '[') {
            const std::size_t close = code.find(']', k);
            if (close == std::string_view::npos) return false;
            const std::string_view inside = code.substr(k + 1, close - k - 1);
            // [h], [mm], [ss]: elapsed time.
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
            // The d in [Red] must not count as a day, so the bracket's contents are passed over.
            k = close;
        } else if (std::string_view("yYmMdDhHsS").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// The built-in number formats that show dates and times.
bool isBuiltInDateFormat(int id) {
    // The file need not spell out the codes of these ids, so they are recognised by number.
    // showsDate asks here only for an id that customDates lacks.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// styles.xml: for each cell format, whether it shows a date.
struct StylesPart : PartHandler {
    std::unordered_map<int, bool> customDates;  // the file's own number formats
    std::vector<int> cellFormats;               // number format of each cell format, by index
    bool inCellFormats = false;
    void start(std::string_view name, const XML_Char** attributes) override {
        if (name == "numFmt")
            customDates[parseInt(attribute(attributes, "numFmtId"), -1)] =
                isDateFormatCode(attribute(attributes, "formatCode"));
        if (name == "cellXfs") inCellFormats = true;
        // Cells index the xf entries of cellXfs only. The xf entries under cellStyleXfs look
        // alike, and counting them would shift every index.
        if (name == "xf" && inCellFormats) cellFormats.push_back(parseInt(attribute(attributes, "numFmtId"), 0));
    }
    void end(std::string_view name) override {
        if (name == "cellXfs") inCellFormats = false;
    }
    bool showsDate(int style) const {
        // Covers a cell without a style too, which arrives as -1 and counts as a plain number.
        if (style < 0 || static_cast<std::size_t>(style) >= cellFormats.size()) return false;
        const int id = cellFormats[static_cast<std::size_t>(style)];
        const auto custom = customDates.find(id);
        return custom != customDates.end() ? custom->second : isBuiltInDateFormat(id);
    }
};

// The column of a reference such as "B3", from 0; -1 when it has no letters.
int columnOf(std::string_view reference) {
    // Letters are base-26 digits from A = 1 to Z = 26, less one at the end: "B3" gives 1, "AA10"
    // gives 1 * 26 + 1 - 1 = 26, "XFD1" gives 16383. Stopping at three letters keeps the value
    // small; endCell rejects columns beyond the sheet.
    int column = 0;
    std::size_t k = 0;
    for (; k < reference.size() && k < 3 && reference[k] >= 'A' && reference[k] <= 'Z'; ++k)
        column = column * 26 + (reference[k] - 'A' + 1);
    return k == 0 ? -1 : column - 1;
}

// A sheet has at most 16384 columns (A to XFD).
constexpr int maxColumns = 16384;

// Turns the sheet's XML into rows, holding one row at a time. It keeps references to the strings,
// the styles and the callback, so these must outlive it, and the first two must be read already.
struct SheetPart : PartHandler {
    const SharedStringsPart& strings;
    const StylesPart& styles;
    bool date1904 = false;
    const std::function<bool(SheetRow&)>& onRow;

    // Reused for every row. Its line also serves as the place of a fault once the reading has
    // ended.
    SheetRow row;
    bool inRow = false;
    int column = -1;
    std::string type;
    int style = -1;
    std::string value;
    bool inValue = false, inInline = false, inText = false;
    int phonetic = 0;
    std::string fault;

    SheetPart(const SharedStringsPart& s, const StylesPart& st, bool d, const std::function<bool(SheetRow&)>& on)
        : strings(s), styles(st), date1904(d), onRow(on) {}

    void fail(std::string what) {
        // The first fault is kept: expat may still make some calls after a stop, and a later fault
        // must not hide the cause.
        if (fault.empty()) fault = std::move(what);
        stop();
    }

    void start(std::string_view name, const XML_Char** attributes) override {
        if (name == "row") {
            // A row without a number follows the one before it: after row 5 comes 6, and the first
            // row is 1. The callback gets this same object, so changing its line would shift the
            // rows that rely on this.
            row.line = parseInt(attribute(attributes, "r"), row.line + 1);
            // The callback may have moved the cells away; clearing gives the vector a known state
            // again.
            row.cells.clear();
            inRow = true;
            column = -1;
        } else if (name == "c" && inRow) {
            const int named = columnOf(attribute(attributes, "r"));
            // A cell without a reference stands right after the previous one. After "D2" (column
            // 3) it is column 4; at the start of a row, -1 + 1 gives column 0.
            column = named >= 0 ? named : column + 1;
            type = attribute(attributes, "t");
            style = parseInt(attribute(attributes, "s"), -1);
            // Needed for a cell without a value, which would otherwise take the previous cell's,
            // and because endCell may have moved the string away.
            value.clear();
        } else if (name == "v") {
            // Text is gathered only inside <v> or an inline <t>. A formula's own text in <f> is
            // therefore dropped and its saved result kept.
            inValue = true;
        } else if (name == "is") {
            inInline = true;
        } else if (name == "rPh") {
            ++phonetic;
        } else if (name == "t" && inInline) {
            inText = phonetic == 0;
        }
    }

    void text(std::string_view text) override {
        if (inValue || inText) value.append(text);
    }

    void end(std::string_view name) override {
        if (name == "v") inValue = false;
        if (name == "t") inText = false;
        if (name == "is") inInline = false;
        if (name == "rPh") --phonetic;
        if (name == "c" && inRow) endCell();
        if (name == "row" && inRow) {
            inRow = false;
            // A refusal by the callback leaves fault empty, so it counts as a successful reading.
            // Rows the file leaves out are not handed on; the gap shows only in line.
            if (!onRow(row)) stop();
        }
    }

    void endCell() {
        // Checked before the column is used as an index, which also bounds how far a row can be
        // resized.
        if (column < 0 || column >= maxColumns) return fail("столбец за пределами листа");
        SheetCell cell;
        if (type == "s") {
            std::size_t index = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
            // A shared-string cell without an index stays empty. This comes before the error test,
            // since from_chars reports an empty text as an error.
            if (value.empty()) return;
            if (error != std::errc() || end != value.data() + value.size() || index >= strings.starts.size())
                return fail("ссылка на общую строку " + value + ", которой нет");
            cell.kind = CellKind::text;
            cell.text = unescapedCellText(std::string(strings.at(index)));
        } else if (type == "inlineStr" || type == "str") {
            cell.kind = CellKind::text;
            // "str" is a formula's text result. An empty one still makes a text cell, unlike an
            // empty number or boolean, which leaves no cell.
            cell.text = unescapedCellText(std::move(value));
        } else if (type == "e") {
            cell.kind = CellKind::error;
            cell.text = value;
        } else if (value.empty()) {
            return;
        } else if (type == "b") {
            cell.kind = CellKind::boolean;
            cell.number = value == "1" || value == "true";
        } else if (type == "d") {
            cell.kind = CellKind::text;  // an ISO 8601 date written as text
            cell.text = value;
        } else {
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), cell.number);
            // The whole value has to be a number, with a point as the decimal mark in any locale.
            // The quoted excerpt is cut at 40 bytes, possibly inside a character, hence validUtf8.
            if (error != std::errc() || end != value.data() + value.size())
                return fail("число " + validUtf8(value.substr(0, 40)) + " не читается");
            cell.kind = styles.showsDate(style) ? CellKind::dateTime : CellKind::number;
            // Only dates are shifted; plain numbers stay as stored. A saved 0 becomes 1462, which
            // is 1904-01-01 in the 1900 system.
            if (cell.kind == CellKind::dateTime && date1904) cell.number += serial1904;
        }
        // Grows the row up to this column only: cells in A and D give four entries, with B and C
        // empty. Cells without a value returned earlier, so they do not lengthen a row. A column
        // that occurs twice keeps its later cell.
        if (row.cells.size() <= static_cast<std::size_t>(column))
            row.cells.resize(static_cast<std::size_t>(column) + 1);
        row.cells[static_cast<std::size_t>(column)] = std::move(cell);
    }
};

}  // namespace

bool looksLikeZip(std::string_view bytes) { return bytes.starts_with(std::string_view("PK\x03\x04", 4)); }

std::string unescapedCellText(std::string text) {
    if (text.find("_x") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        unsigned code = 0;
        // An escape takes seven characters, and the length test keeps text[k + 6] in range. In
        // "a_x000D_b" it starts at 1, the digits give 13, and k moves to 7 so that the loop goes
        // on at the b. Anything short of four hex digits stays literal.
        if (text[k] == '_' && text.size() - k >= 7 && text[k + 1] == 'x' && text[k + 6] == '_') {
            const auto [end, error] = std::from_chars(text.data() + k + 2, text.data() + k + 6, code, 16);
            if (error == std::errc() && end == text.data() + k + 6) {
                appendUtf8(out, static_cast<char32_t>(code));
                // The closing underscore is consumed with the rest, so it cannot open another
                // escape: "_x005F_x000D_" becomes the literal "_x000D_".
                k += 6;
                continue;
            }
        }
        out += text[k];
    }
    return out;
}

SheetReading readFirstSheet(std::string_view bytes, const std::function<bool(SheetRow&)>& onRow) {
    SheetReading reading;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves ownership of the bytes with the caller; libzip reads them in place, so they
    // must stay valid until the archive is closed.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    std::unique_ptr<zip_t, ZipCloser> archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    if (!archive) {
        // An opened archive owns its source. After a failed opening it is still ours to free.
        if (source) zip_source_free(source);
        reading.fault = zip_error_code_zip(&error) == ZIP_ER_NOZIP
                            ? std::string("не книга xlsx: это не архив zip")
                            : std::string("не книга xlsx: ") + zip_error_strerror(&error);
        // Released only after the message is built, because the error's text may belong to it.
        zip_error_fini(&error);
        return reading;
    }
    zip_error_fini(&error);

    WorkbookPart workbook;
    RelationshipsPart relationships;
    if (std::string fault = readPart(archive.get(), "xl/workbook.xml", workbook); !fault.empty()) {
        reading.fault = "не книга xlsx: " + fault;
        return reading;
    }
    // Set before any row is read, so it is known even when a later part fails.
    reading.date1904 = workbook.date1904;
    if (std::string fault = readPart(archive.get(), "xl/_rels/workbook.xml.rels", relationships); !fault.empty()) {
        reading.fault = "не книга xlsx: " + fault;
        return reading;
    }
    const auto sheetTarget = relationships.targets.find(workbook.firstSheet);
    if (workbook.firstSheet.empty() || sheetTarget == relationships.targets.end()) {
        reading.fault = "в книге нет листа";
        return reading;
    }
    SharedStringsPart strings;
    StylesPart styles;
    // A workbook without strings or formats has no such part.
    if (!relationships.sharedStrings.empty()) {
        if (std::string fault = readPart(archive.get(), partPath(relationships.sharedStrings), strings);
            !fault.empty()) {
            reading.fault = fault;
            return reading;
        }
    }
    if (!relationships.styles.empty()) {
        if (std::string fault = readPart(archive.get(), partPath(relationships.styles), styles); !fault.empty()) {
            reading.fault = fault;
            return reading;
        }
    }
    SheetPart sheet(strings, styles, workbook.date1904, onRow);
    std::string fault = readPart(archive.get(), partPath(sheetTarget->second), sheet);
    // A handler that stopped itself makes readPart return "", so its fault has to be fetched from
    // the handler.
    if (!sheet.fault.empty()) fault = sheet.fault;
    if (!fault.empty()) {
        reading.fault = fault;
        // The last row begun, or 0 if none was. Rows before it have already gone to onRow, so a
        // caller that needs all or nothing must drop them when ok() is false.
        reading.faultLine = sheet.row.line;
    }
    return reading;
}
