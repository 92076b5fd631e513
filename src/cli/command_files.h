// The files a subcommand reads and writes besides the database: a whole input
// file or standard input, an output file or standard output. Failures are reported
// on io.err naming the file.
#pragma once

#include <string>
#include <string_view>

#include "cli/cli_io.h"

// The whole of the file at path ("-": io.in) into text; false after reporting why not.
bool readInput(const std::string& path, std::string& text, std::string_view command, CliIo& io);

// Whether the output file at path ("" or "-": io.out) is some other file than the
// database; false after reporting that it is the database itself.
bool outputSparesDatabase(const std::string& path, const std::string& database, std::string_view command, CliIo& io);

// Flushes io.out; false after reporting that standard output could not be written
// (and that the database was, after a save).
bool standardOutputWritten(std::string_view command, CliIo& io);

// text into the file at path, made or emptied first ("" or "-": io.out); false
// after reporting why not. A regular file left incomplete is removed.
bool writeOutput(const std::string& path, const std::string& text, std::string_view command, CliIo& io);
