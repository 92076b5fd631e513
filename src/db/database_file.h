// The database file: count records of 112 bytes, no header. Loading stops the
// program on a missing or damaged file (RunTimeStop); saving never loses the old
// file: the table goes to a new file in the same folder, which replaces the old
// one only once it is whole on disk.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "db/part_table.h"
#include "db/run_time_stop.h"

constexpr const char* databaseFileName = "partbase.dat";

// Fills the (empty) table from the file at path; throws RunTimeStop.
void loadDatabase(PartTable& table, const std::string& path);

struct SaveResult {
    bool ok = true;
    int error = 0;           // errno of the failed step
    std::string failedStep;  // what failed, for the message
};

// Writes every record to a new file beside path and renames it over path (over the
// target of a symbolic link); on failure the old file is left as it was.
SaveResult saveDatabase(const PartTable& table, const std::string& path);

// The status-line message for a failed save, in code page 866, at most 79
// characters: "Не удалось записать partbase.dat: " and the cause.
std::string saveFailureMessage(const SaveResult& result);

// Writes the date and hour: year - 1980 (mod 256), hour, day, month.
void stampRecord(std::array<std::uint8_t, 4>& stamp, int year, int month, int day, int hour);
