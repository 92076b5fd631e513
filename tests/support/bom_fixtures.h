// The bills of materials and schematics kept for the tests, by file name.
#pragma once

#include <string>

inline std::string bomFixture(const std::string& name) {
    return std::string(PARTBASE_SOURCE_DIR) + "/tests/bom/fixtures/" + name;
}
