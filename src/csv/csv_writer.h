// Writing CSV text as RFC 4180 has it: a field is quoted when it holds the
// delimiter, a quote, a line break or a blank at either end, its quotes doubled;
// rows end in CRLF.
#pragma once

#include <string>
#include <string_view>

// Appends one field; the caller puts the delimiters between fields.
void appendCsvField(std::string& out, std::string_view field, char delimiter);

// Appends a whole row, any range of texts, with its line end.
template <typename Fields>
void appendCsvRow(std::string& out, const Fields& fields, char delimiter) {
    bool first = true;
    for (const auto& field : fields) {
        if (!first) out.push_back(delimiter);
        first = false;
        appendCsvField(out, field, delimiter);
    }
    out.append("\r\n");
}
