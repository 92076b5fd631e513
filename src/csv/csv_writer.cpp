/*
 * Scans a field once to decide whether it needs quotes, then appends it whole or quoted.
 */
#include "csv/csv_writer.h"

void appendCsvField(std::string& out, std::string_view field, char delimiter) {
    // front() and back() are undefined on an empty field, so emptiness is tested first.
    bool quoted = !field.empty() && (field.front() == ' ' || field.back() == ' ');
    for (std::size_t k = 0; k < field.size() && !quoted; ++k) {
        const char c = field[k];
        quoted = c == delimiter || c == '"' || c == '\r' || c == '\n';
    }
    if (!quoted) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (const char c : field) {
        // The field a"b comes out as "a""b".
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}
