#include "platform/program_locale.h"

#include <gtest/gtest.h>

namespace {

struct LocaleCase {
    const char* codeset;
    const char* named;  // LC_ALL, else LC_CTYPE, else LANG
    bool utf8;
};

TEST(ProgramLocale, UsesUtf8OnlyInPlaceOfThePlainLocale) {
    const LocaleCase cases[] = {
        {"ANSI_X3.4-1968", "", true},  // nothing set: over ssh without LANG
        {"ANSI_X3.4-1968", "C", true},
        {"ANSI_X3.4-1968", "POSIX", true},
        {"ANSI_X3.4-1968", "ru_RU.UTF-8", true},  // named, but not installed here
        {"ANSI_X3.4-1968", "en_US.utf8", true},
        {"ANSI_X3.4-1968", "ru_RU.KOI8-R", false},  // not installed: no guess at its encoding
        {"KOI8-R", "ru_RU.KOI8-R", false},
        {"CP1251", "ru_RU.CP1251", false},
        {"UTF-8", "C.UTF-8", false},  // already UTF-8
        {"ISO-8859-5", "ru_RU", false},
    };
    for (const LocaleCase& c : cases)
        EXPECT_EQ(utf8InPlaceOf(c.codeset, c.named), c.utf8) << c.codeset << " / \"" << c.named << '"';
}

}  // namespace
