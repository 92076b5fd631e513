// The whole of an input file or of standard input in memory, within a bound: what
// every subcommand reads (a bill, a sheet of a schematic, an import file). Only
// regular files are read; a pipe or a device given by name is refused before any
// read, since reading it could block for ever or never end. Standard input may be
// a pipe, and is read up to the bound alone.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

// 64 MiB: forty times a full table's export (9999 records make 1 to 1.5 MB) and
// room for the largest schematic sheets, while the reading, the parsing and the
// checks of such a file stay well inside 256 MB.
inline constexpr std::size_t maxInputBytes = std::size_t{64} << 20;

enum class InputFault {
    none,
    cannotOpen,  // error holds why
    folder,
    notRegular,  // a pipe, a device or a socket
    tooLarge,    // more than maxInputBytes
    readFailed,  // error holds why, when the system said
};

struct WholeInput {
    std::string text;
    InputFault fault = InputFault::none;
    int error = 0;  // errno of a failed open or read; 0 when there is none

    bool ok() const { return fault == InputFault::none; }
};

// The regular file at path.
WholeInput readInputFile(const std::string& path);

// All that in gives, up to maxInputBytes.
WholeInput readInputStream(std::istream& in);

// What went wrong, in Russian, for a message that names the file first
// ("FILE: больше 64 МиБ ..."); the system's words for error follow it where
// error is set.
std::string inputFaultText(InputFault fault);
