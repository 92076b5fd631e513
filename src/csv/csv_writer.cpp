#include "csv/csv_writer.h"

void appendCsvField(std::string& out, std::string_view field, char delimiter) {
    const bool quoted = field.find_first_of(std::string{delimiter, '"', '\r', '\n'}) != std::string_view::npos ||
                        (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quoted) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (const char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}
