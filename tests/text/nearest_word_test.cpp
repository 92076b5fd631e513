// Edit distances and which known word a mistyped one suggests.
#include "text/nearest_word.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A swap of two neighbouring letters costs 1, as in "bmo" to "bom". "ca" to "abc" costs 3, not 2:
// a swapped pair can't be edited again, so swapping to "ac" and then putting b between doesn't
// count.
TEST(NearestWord, EditDistanceCountsInsertionsDeletionsChangesAndSwaps) {
    struct Case {
        std::string_view a, b;
        std::size_t distance;
    };
    const Case cases[] = {
        {"", "", 0},
        {"", "bom", 3},
        {"bom", "bom", 0},
        {"bmo", "bom", 1},
        {"fromat", "format", 1},
        {"exprot", "export", 1},
        {"exort", "export", 1},
        {"exporrt", "export", 1},
        {"imprt", "import", 1},
        {"kitten", "sitting", 3},
        {"ca", "abc", 3},
        {"fnid", "find", 1},
    };
    // Checked in both directions, since an insertion one way is a deletion the other way and the
    // distance must not change.
    for (const Case& c : cases) {
        EXPECT_EQ(editDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
        EXPECT_EQ(editDistance(c.b, c.a), c.distance) << c.b << " " << c.a;
    }
}

TEST(NearestWord, OnlyACloseWordIsSuggested) {
    // Named arrays, because the spans in the cases only point at them and they must outlive the
    // loop.
    const std::string_view commands[] = {"help", "export", "import", "bom", "find"};
    const std::string_view options[] = {"help", "format", "output", "dry-run", "mark-new", "in-stock"};
    struct Case {
        std::string_view typed;
        std::span<const std::string_view> known;
        std::string_view suggested;
    };
    // A word that is already known gets no suggestion: "export" gives nothing, not even "import"
    // at distance 2. "bo" is one insertion from "bom" and is accepted, while "fmt" is three from
    // "format" and is refused.
    const Case cases[] = {
        {"exprot", commands, "export"},
        {"exort", commands, "export"},
        {"improt", commands, "import"},
        {"bmo", commands, "bom"},
        {"fnid", commands, "find"},
        {"hlep", commands, "help"},
        {"expotr", commands, "export"},
        {"xport", commands, "export"},
        {"bo", commands, "bom"},
        {"fromat", options, "format"},
        {"formt", options, "format"},
        {"dryrun", options, "dry-run"},
        {"instock", options, "in-stock"},
        {"outptu", options, "output"},
        // Too far, or too short to tell.
        {"frobnicate", commands, ""},
        {"x", commands, ""},
        {"ab", commands, ""},
        {"expert", commands, "export"},
        {"delete", commands, ""},
        {"fmt", options, ""},
        {"export", commands, ""},
        {"", commands, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(nearestWord(c.typed, c.known), c.suggested) << c.typed;
}

}  // namespace
