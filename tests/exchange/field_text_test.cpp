// The cells of the exchange files: formula escapes, stamps, flags, the nominal's
// number and unit and its EDA form, code page 866 corner characters.
#include "exchange/field_text.h"

#include <gtest/gtest.h>

#include "text/cp866_literal.h"

namespace {

using Stamp = std::array<std::uint8_t, 4>;  // year - 1980, hour, day, month

// Only the first character decides: a minus, equals sign, plus, at sign, tab, carriage return or
// apostrophe there is escaped, while a=b and 5- stay as they are. The apostrophe has to be among
// them, since import takes one off: a text with its own needs a second to come back whole.
TEST(FormulaEscape, CellsASpreadsheetWouldRunGetAnApostropheThatImportTakesAway) {
    struct Case {
        std::string_view text;
        std::string_view cell;
    };
    const Case cases[] = {
        {"-5в", "'-5в"},
        {"=1+2", "'=1+2"},
        {"+7", "'+7"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "'\rx"},
        {"'quoted", "''quoted"},
        {"''", "'''"},
        {"a=b", "a=b"},
        {"", ""},
        {"5-", "5-"},
        {"Резистор", "Резистор"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formulaEscaped(std::string(c.text)), c.cell) << c.text;
        EXPECT_EQ(unescapedCell(c.cell), c.text) << c.cell;
    }
}

TEST(ExportedText, ControlBytesAndCornerCharactersHaveCharactersOfTheirOwn) {
    struct Case {
        std::string_view cp866;
        std::string_view utf8;
    };
    // The first row gives its length because it starts with a zero byte: a view made from the bare
    // literal would be empty. Byte 0xFF must become a no-break space, or it would come back as
    // 0x20.
    const Case cases[] = {
        {std::string_view("\0\x01\x09\x0A\x0D\x1F\x7F", 7), "␀☺○◙♪▼⌂"},
        {"ЁёЄєЇїЎў"_cp866, "ЁёЄєЇїЎў"},
        {"°∙·√№¤■"_cp866, "°∙·√№¤■"},
        {"\xFF \x20", "\u00A0  "},
        {"░▓█┼╬"_cp866, "░▓█┼╬"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exportedText(c.cp866), c.utf8);
        EXPECT_EQ(utf8ToCp866(c.utf8).bytes, c.cp866);
    }
}

// The text orders the bytes differently from the stamp: {46, 10, 25, 12} is year 1980 + 46, hour
// 10, day 25, month 12. Bytes that make no real date are written as plain numbers, so they too
// survive the way out and back.
TEST(StampText, EveryStampIsWrittenAsADateAndReadBackExactly) {
    struct Case {
        Stamp stamp;
        std::string_view text;
    };
    const Case cases[] = {
        {{46, 10, 25, 12}, "2026-12-25 10:00"}, {{0, 0, 1, 1}, "1980-01-01 00:00"},
        {{0, 0, 0, 0}, "1980-00-00 00:00"},      // never stamped
        {{45, 99, 31, 13}, "2025-13-31 99:00"},  // no month 13, no hour 99
        {{44, 24, 30, 2}, "2024-02-30 24:00"},  {{255, 255, 255, 255}, "2235-255-255 255:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stampText(c.stamp), c.text);
        EXPECT_EQ(parseStampText(c.text), c.stamp) << c.text;
    }
}

TEST(StampText, ASpreadsheetsOwnFormsReadTooAndOthersDoNot) {
    const Stamp christmas{46, 10, 25, 12};
    for (const std::string_view text :
         {"2026-12-25 10:00:00", "2026-12-25T10:00", "25.12.2026 10:00", "25.12.2026 10:00:00"})
        EXPECT_EQ(parseStampText(text), christmas) << text;
    // The year must fit one byte, so 1979 and 2236 lie just outside 1980 to 2235. Impossible hours
    // and dates read back in the form stampText writes, such as 24:00 above, but are refused in
    // other forms, such as 24:30 here.
    for (const std::string_view text :
         {"", "26-12-25 10:00", "1979-12-25 10:00", "2236-01-01 00:00", "2026-256-01 00:00", "2026-12-25 10:00 ",
          "2026/12/25 10:00", "2026-12-25 10:60", "2026-12-25 10:00:60", "2026-12-25 10:", "2026-12-25 24:30",
          "2026-13-01 10:30", "2026-02-30", "31.04.2026 10:15", "25.12.26 10:00", "2026-12-25 10:00:5"})
        EXPECT_EQ(parseStampText(text), std::nullopt) << text;
}

// What spreadsheets make of a stamp: a date-time one second short of the hour (the
// binary fraction), another time within the hour, a date alone.
TEST(StampText, ATimeIsTheHourItFallsInAndASecondShortIsTheNextHour) {
    struct Case {
        std::string_view text;
        Stamp stamp;
    };
    // Written seconds decide the rounding: 16:59:00 goes up to hour 17, but a bare 16:59 stays at
    // 16. Going up from hour 23 carries by the calendar: 28 February 23:59:30 gives the 29th in
    // 2024 and 1 March in 2025.
    const Case cases[] = {
        {"2026-12-25 16:59:59", {46, 17, 25, 12}}, {"25.12.2026 16:59:00", {46, 17, 25, 12}},
        {"2026-12-25 16:59", {46, 16, 25, 12}},  // no seconds: no fraction either
        {"2026-12-25 16:58:59", {46, 16, 25, 12}}, {"2026-12-25 19:30", {46, 19, 25, 12}},
        {"2026-12-25T19:30:15", {46, 19, 25, 12}}, {"5.1.2026 9:05", {46, 9, 5, 1}},
        {"25.12.2026", {46, 0, 25, 12}},           {"2026-12-25", {46, 0, 25, 12}},
        {"2026-12-31 23:59:59", {47, 0, 1, 1}},    {"2024-02-28 23:59:30", {44, 0, 29, 2}},
        {"2025-02-28 23:59:30", {45, 0, 1, 3}},    {"2026-04-30 23:59:59", {46, 0, 1, 5}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseStampText(c.text), c.stamp) << c.text;
}

// The leading digit is bit 0. The whole word follows in hex only when other bits are set, so that
// they are not lost: 0x8005 gives 1 (0x8005).
TEST(FlagsText, TheMarkAndOtherBits) {
    struct Case {
        std::uint16_t flags;
        std::string_view text;
    };
    const Case cases[] = {{0, "0"}, {1, "1"}, {0x8005, "1 (0x8005)"}, {0x0002, "0 (0x0002)"}, {0xFFFF, "1 (0xFFFF)"}};
    for (const Case& c : cases) {
        EXPECT_EQ(flagsText(c.flags), c.text);
        EXPECT_EQ(parseFlagsText(c.text), c.flags) << c.text;
    }
    EXPECT_EQ(parseFlagsText(""), 0);
    // The digit must agree with bit 0 of the hex word: 0x8004 has it clear and 0x0003 has it set,
    // so both contradict their digit.
    for (const std::string_view text : {"2", "yes", "1 (0x8004)", "0 (0x0003)", "1 (0x800G)", "1 (8005)", "01"})
        EXPECT_EQ(parseFlagsText(text), std::nullopt) << text;
}

TEST(NominalCells, NumberUnitAndEdaForm) {
    struct Case {
        std::string_view nominal;
        std::string_view value;
        std::string_view unit;
        std::string_view eda;
    };
    // The EDA form picks a prefix by size: 0,1мкф is 100n and 0,5а is 500mA. Ohms get no unit
    // letter and no milli, so 0,33ом stays 0.33, and 1000мкф stays 1000u. A nominal that cannot be
    // read gives an empty value and unit, and its own text as the EDA form.
    const Case cases[] = {
        {"4,7мкф"_cp866, "0.0000047", "F", "4.7u"},
        {"10к"_cp866, "10000", "Ω", "10k"},
        {"220ом"_cp866, "220", "Ω", "220"},
        {"1м"_cp866, "1000000", "Ω", "1M"},
        {"2,2МОм"_cp866, "2200000", "Ω", "2.2M"},
        {"100пф"_cp866, "0.0000000001", "F", "100p"},
        {"0,1мкф"_cp866, "0.0000001", "F", "100n"},
        // Worked out in decimal: the single-precision value carries noise in these.
        {"100нф"_cp866, "0.0000001", "F", "100n"},
        {"2,2мкф"_cp866, "0.0000022", "F", "2.2u"},
        {"4,7к"_cp866, "4700", "Ω", "4.7k"},
        {"4,70к"_cp866, "4700", "Ω", "4.7k"},
        {"1,5e-3мкф"_cp866, "0.0000000015", "F", "1.5n"},
        {"0ом"_cp866, "0", "Ω", "0"},
        {"1000мкф"_cp866, "0.001", "F", "1000u"},
        // A bare number reads as ohms: farads stay in u, no capacitance at all too.
        {"0мкф"_cp866, "0", "F", "0u"},
        {"0ом"_cp866, "0", "Ω", "0"},
        {"-5в"_cp866, "-5", "V", "-5V"},
        {"0,5а"_cp866, "0.5", "A", "500mA"},
        {"1e3ом"_cp866, "1000", "Ω", "1k"},
        {"0,33ом"_cp866, "0.33", "Ω", "0.33"},
        {"0,05ом"_cp866, "0.05", "Ω", "0.05"},
        {"б/у"_cp866, "", "", "б/у"},
        {"10k", "", "", "10k"},  // a Latin k is no unit of ours
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const NominalNumber number = nominalNumber(c.nominal);
        // The message shows the EDA form because the nominal is in code page 866 and would print
        // as broken UTF-8.
        EXPECT_EQ(number.value, c.value) << c.eda;
        EXPECT_EQ(number.unit, c.unit) << c.eda;
        EXPECT_EQ(edaValue(c.nominal), c.eda);
    }
    EXPECT_EQ(nominalNumber("2,2мкф"_cp866, ',').value, "0,0000022");
    EXPECT_EQ(nominalNumber("10к"_cp866, ',').value, "10000");
}

}  // namespace
