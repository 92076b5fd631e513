// Writing CSV text as RFC 4180 has it: a field is quoted when it holds the
// delimiter, a quote, a line break or a blank at either end, its quotes doubled;
// rows end in CRLF.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Appends one field; the caller puts the delimiters between fields.
void appendCsvField(std::string& out, std::string_view field, char delimiter);

// Appends a whole row with its line end.
void appendCsvRow(std::string& out, std::span<const std::string_view> fields, char delimiter);
