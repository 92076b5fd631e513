// Code page 866 texts through the locale (C.UTF-8, and the C locale that has no
// Cyrillic).
#include "platform/cp866.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace {

// Sets a locale for one test and puts the previous one back.
class LocaleGuard {
public:
    explicit LocaleGuard(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }
    bool ok() const { return ok_; }

private:
    std::string saved_;
    bool ok_ = false;
};

TEST(Cp866Locale, Utf8BothWays) {
    LocaleGuard locale("C.UTF-8");
    ASSERT_TRUE(locale.ok());
    const std::string cp866 = "\x8f\xe0\xa8\xa2\xa5\xe2 \xf0\xf1 \xc9\xcd\xbb \xb0\xb2 10\xaa";
    const std::string utf8 = "Привет Ёё ╔═╗ ░▓ 10к";
    EXPECT_EQ(cp866ToLocale(cp866), utf8);
    EXPECT_EQ(localeToCp866(utf8), cp866);
}

TEST(Cp866Locale, Utf8RoundTripOfEveryPrintableByte) {
    LocaleGuard locale("C.UTF-8");
    ASSERT_TRUE(locale.ok());
    std::string all;
    for (int b = 0x20; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(localeToCp866(cp866ToLocale(all)), all);
}

TEST(Cp866Locale, ControlCharactersStayControls) {
    LocaleGuard locale("C.UTF-8");
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(cp866ToLocale("a\r\nb\t"), "a\r\nb\t");
    EXPECT_EQ(localeToCp866("a\r\nb\t"), "a\r\nb\t");
}

TEST(Cp866Locale, ForeignInvalidAndCutCharactersAreDropped) {
    LocaleGuard locale("C.UTF-8");
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(localeToCp866("a€b"), "ab");
    EXPECT_EQ(localeToCp866("a\377b"), "ab");  // not UTF-8
    EXPECT_EQ(localeToCp866("a\xd1"), "a");    // the end cuts «р» in half
    EXPECT_EQ(localeToCp866("\xd1\x80\xd1"), "\xe0");
}

TEST(Cp866Locale, CLocaleKeepsAsciiAndMarksTheRest) {
    LocaleGuard locale("C");
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(cp866ToLocale("partbase.dat"), "partbase.dat");
    EXPECT_EQ(cp866ToLocale("\x8f\xe0 1"), "?? 1");
    EXPECT_EQ(localeToCp866("partbase.dat"), "partbase.dat");
}

// A file name must come out exact or not at all: with '?' in place of a letter it
// would name another file.
TEST(Cp866Locale, ExactConversionRefusesWhatTheLocaleCannotEncode) {
    {
        LocaleGuard locale("C");
        ASSERT_TRUE(locale.ok());
        EXPECT_EQ(cp866ToLocaleExact("partbase.dat"), std::optional<std::string>("partbase.dat"));
        EXPECT_EQ(cp866ToLocaleExact("\xa1\xa0\xa7\xa0.dat"), std::nullopt);  // база.dat
        EXPECT_EQ(cp866ToLocaleExact("old\xb3.dat"), std::nullopt);           // a box drawing line
        EXPECT_EQ(cp866ToLocaleExact(""), std::optional<std::string>(""));
    }
    LocaleGuard locale("C.UTF-8");
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(cp866ToLocaleExact("\xa1\xa0\xa7\xa0.dat"), std::optional<std::string>("база.dat"));
    EXPECT_EQ(cp866ToLocaleExact("old\xb3.dat"), std::optional<std::string>("old│.dat"));
}

}  // namespace
