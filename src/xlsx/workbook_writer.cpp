/*
 * Builds a one-sheet workbook through libxlsxwriter and returns it as bytes. writeWorkbook
 * reserves a scratch file, has the library write to its path, and reads the file back once the
 * workbook is closed; ScratchFile removes it on every return after that point. Texts pass through
 * escapedCellText on their way into a cell, while column widths are measured on the unescaped
 * text, as that is what is shown.
 */
#include "xlsx/workbook_writer.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "text/utf8_text.h"

namespace {

// Both cases count, because unescapedCellText reads both as hex digits.
bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether text[at] begins an escape _xHHHH_.
bool escapeAt(std::string_view text, std::size_t at) {
    // The length test comes first and keeps text[at + 6] in range. It needs at to be no greater
    // than the text's size, or the unsigned subtraction would wrap.
    return text.size() - at >= 7 && text.substr(at, 2) == "_x" &&
           std::all_of(text.begin() + at + 2, text.begin() + at + 6, isHex) && text[at + 6] == '_';
}

// Characters a column shows of a cell: its text, or a number's usual length.
std::size_t shownWidth(const SheetCell& cell) {
    switch (cell.kind) {
        case CellKind::text: return utf8Length(cell.text);
        // The length of "dd.mm.yyyy hh:mm", the format writeWorkbook gives to dates; change the
        // two together.
        case CellKind::dateTime: return 16;
        case CellKind::number: return 10;
        default: return 0;
    }
}

struct ScratchFile {
    std::string path;
    ~ScratchFile() {
        if (!path.empty()) ::unlink(path.c_str());
    }
};

// Appends to bytes and may leave part of the file there on failure, so the caller clears them.
bool readBack(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[1 << 16];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    // read returns 0 at the end of the file and -1 on an error.
    return n == 0;
}

}  // namespace

std::string escapedCellText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '_' && escapeAt(text, k)) {
            // The underscore copied next closes this escape: "_x000D_" becomes "_x005F_x000D_",
            // which unescapedCellText turns back into "_x000D_". An underscore that begins no
            // escape is left alone.
            out += "_x005F";
        }
        out += text[k];
    }
    return out;
}

WrittenWorkbook writeWorkbook(const SheetToWrite& sheet, const std::string& scratchFolder) {
    WrittenWorkbook result;
    std::string pattern = scratchFolder + "/partbase-XXXXXX.xlsx";
    // Replaces the X's in place, so pattern then holds the real name. The 5 is the length of
    // ".xlsx", which has to follow the X's directly.
    const int fd = ::mkstemps(pattern.data(), 5);
    if (fd < 0) {
        result.fault = "не удалось создать временный файл в " + scratchFolder + ": " + std::strerror(errno);
        return result;
    }
    ::close(fd);
    // Declared only once the file exists, so that nothing else is unlinked.
    const ScratchFile scratch{pattern};

    // The library's own scratch files go to the same folder, not to a fixed /tmp.
    std::string tmpdir = scratchFolder;
    // Options not set below stay zero.
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    lxw_workbook* workbook = workbook_new_opt(scratch.path.c_str(), &options);
    if (workbook == nullptr) {
        result.fault = "библиотека xlsxwriter не создала книгу";
        return result;
    }
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.c_str());
    lxw_format* dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "dd.mm.yyyy hh:mm");

    std::vector<std::size_t> widths(sheet.header.size());
    for (std::size_t c = 0; c < sheet.header.size(); ++c) {
        worksheet_write_string(worksheet, 0, static_cast<lxw_col_t>(c), escapedCellText(sheet.header[c]).c_str(),
                               nullptr);
        // One width per header column. Cells beyond the header are still written but get no width.
        widths[c] = utf8Length(sheet.header[c]) + 3;  // room for the filter's button
    }
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
        // Row 0 holds the header, so rows[0] goes to row 1.
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            const SheetCell& cell = sheet.rows[r][c];
            const auto column = static_cast<lxw_col_t>(c);
            switch (cell.kind) {
                case CellKind::text:
                    // An empty text leaves no cell at all, just like the empty and error kinds.
                    if (!cell.text.empty())
                        worksheet_write_string(worksheet, row, column, escapedCellText(cell.text).c_str(), nullptr);
                    break;
                case CellKind::number: worksheet_write_number(worksheet, row, column, cell.number, nullptr); break;
                // The day number is written unchanged, being in the 1900 system already; without
                // the format it would show as a bare number.
                case CellKind::dateTime: worksheet_write_number(worksheet, row, column, cell.number, dateFormat); break;
                case CellKind::boolean:
                    worksheet_write_boolean(worksheet, row, column, cell.number != 0, nullptr);
                    break;
                case CellKind::empty:
                case CellKind::error: break;
            }
            if (c < widths.size()) widths[c] = std::max(widths[c], shownWidth(cell));
        }
    }
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const auto column = static_cast<lxw_col_t>(c);
        // Long texts are capped: 75 characters give a width of 61, 16 give 17.
        worksheet_set_column(worksheet, column, column, static_cast<double>(std::min<std::size_t>(widths[c], 60)) + 1,
                             nullptr);
    }
    worksheet_freeze_panes(worksheet, 1, 0);
    // Without a header, size() - 1 would wrap around. With three rows the filter spans rows 0 to
    // 3.
    if (!sheet.header.empty())
        worksheet_autofilter(worksheet, 0, 0, static_cast<lxw_row_t>(sheet.rows.size()),
                             static_cast<lxw_col_t>(sheet.header.size() - 1));
    // Closing is what writes the file, so reading it back has to wait until here, and the
    // workbook's pointers must not be used afterwards.
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR) {
        result.fault = std::string("книга не записана: ") + lxw_strerror(closed);
        return result;
    }
    if (!readBack(scratch.path, result.bytes)) {
        // Keeps a fault from coming with half a file.
        result.bytes.clear();
        result.fault = "не удалось прочитать записанную книгу: " + std::string(std::strerror(errno));
    }
    return result;
}
