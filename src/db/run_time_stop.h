// A run-time stop: the program ends with "Runtime error N at SSSS:OOOO." and exit
// code N. Thrown where the stop is the intended behaviour (a missing or damaged
// database at start-up) and caught once, in main, after the terminal is restored.
#pragma once

#include <cstdint>
#include <string>

struct RunTimeStop {
    int code;
    std::uint16_t segment;  // a fixed code per failure site
    std::uint16_t offset;
    std::string reason;  // what failed and why, one plain phrase in code page 866
    std::string file;    // the file it concerns, in the system's encoding; "" for none
};

// The error codes of run-time stops.
namespace stopCode {
constexpr int fileNotFound = 2;
constexpr int diskRead = 100;
constexpr int rangeCheck = 201;
constexpr int heapOverflow = 203;
}  // namespace stopCode

// "Runtime error N at SSSS:OOOO." with its line end.
std::string runTimeStopMessage(const RunTimeStop& stop);
