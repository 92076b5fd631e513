/*
 * Exercises a string of fixed capacity whose length and characters are open fields, so the tests
 * can set up leftover or damaged contents directly and then see what an operation leaves behind.
 * Text beyond the capacity is cut without an error, and positions in insert, erase and substr
 * count from one.
 */
#include "text/short_string.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortString, AssignCutsToTheCapacityAndKeepsTheTail) {
    ShortString<5> s;
    // Known letters in the whole array, so that index 2 shows whether assign touched bytes past
    // the new text.
    s.chars = {'v', 'w', 'x', 'y', 'z'};
    s.assign("ab");
    EXPECT_EQ(s.view(), "ab");
    EXPECT_EQ(s.chars[2], 'x') << "the tail keeps its bytes";
    s.assign("abcdefgh");
    EXPECT_EQ(s.view(), "abcde");
    s.assign(std::string_view{});
    EXPECT_TRUE(s.empty());
}

TEST(ShortString, StoreClearedZeroesTheWholeField) {
    ShortString<6> s;
    s.chars = {'1', '2', '3', '4', '5', '6'};
    s.length = 6;
    s.storeCleared("ab");
    EXPECT_EQ(s.length, 2);
    EXPECT_EQ(std::string(s.chars.data(), 6), std::string("ab\0\0\0\0", 6));
    // The source lies inside the field being cleared; zeroing before copying would lose the "b".
    s.storeCleared(s.view().substr(1));  // from its own bytes
    EXPECT_EQ(s.view(), "b");
}

TEST(ShortString, ADamagedLengthReadsAsTheCapacityAndStaysAsItIs) {
    ShortString<3> s;
    s.chars = {'a', 'b', 'c'};
    // Far above the capacity of 3: a view that trusted it would read past the array.
    s.length = 200;
    EXPECT_EQ(s.size(), 3u);
    EXPECT_EQ(s.view(), "abc");
    EXPECT_EQ(s.length, 200);
}

TEST(ShortString, InsertCountsFromOneAndAppendsPastTheEnd) {
    Text s("ac");
    s.insert(2, 'b');
    EXPECT_EQ(s.view(), "abc");
    s.insert(1, '<');
    EXPECT_EQ(s.view(), "<abc");
    s.insert(99, '>');
    EXPECT_EQ(s.view(), "<abc>");
    ShortString<3> full("xyz");
    // The others shift right and the last one, z, drops off.
    full.insert(1, 'w');
    EXPECT_EQ(full.view(), "wxy") << "cut to the capacity";
}

TEST(ShortString, EraseAndSubstrBeyondTheEnd) {
    Text s("abcdef");
    s.erase(7);
    EXPECT_EQ(s.view(), "abcdef");
    s.erase(2, 2);
    EXPECT_EQ(s.view(), "adef");
    // Only one character stands at position 3 or later, so the count is cut to it.
    s.erase(3, 99);
    EXPECT_EQ(s.view(), "ad");
    EXPECT_EQ(s.substr(2, 5), "d");
    EXPECT_EQ(s.substr(3, 1), "");
    s.truncate(1);
    EXPECT_EQ(s.view(), "a");
    s.append("bc");
    EXPECT_EQ(s.view(), "abc");
}

}  // namespace
