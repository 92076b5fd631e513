// UTF-8 against code page 866 text: every byte there and back, and the faults
// located where they are.
#include "text/utf8_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/cp866_literal.h"

namespace {

TEST(Utf8Text, EveryByteGoesToUtf8AndBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string utf8 = cp866ToUtf8(all, NulByte::symbol);
    const Cp866Text back = utf8ToCp866(utf8);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.bytes, all);
    EXPECT_EQ(utf8Length(utf8), 256u);
}

TEST(Utf8Text, CornerCharacters) {
    struct Case {
        std::string_view cp866;
        std::string_view utf8;
    };
    const Case cases[] = {
        {"Резистор 4,7к"_cp866, "Резистор 4,7к"}, {"ЁёЎў№√■"_cp866, "ЁёЎў№√■"},
        {"\x01\x0A\x0D\x1B\x7F", "☺◙♪←⌂"},        {"\xFF", "\u00A0"},
        {"░▒▓│┼═█▀"_cp866, "░▒▓│┼═█▀"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp866ToUtf8(c.cp866), c.utf8);
        const Cp866Text back = utf8ToCp866(c.utf8);
        ASSERT_TRUE(back.ok()) << c.utf8;
        EXPECT_EQ(back.bytes, c.cp866);
    }
}

TEST(Utf8Text, NulIsABlankOrItsOwnSymbol) {
    const std::string_view nul("a\0b", 3);
    EXPECT_EQ(cp866ToUtf8(nul), "a b");
    EXPECT_EQ(cp866ToUtf8(nul, NulByte::symbol), "a␀b");
    EXPECT_EQ(utf8ToCp866("a␀b").bytes, nul);
    // Real control characters typed elsewhere stay themselves.
    EXPECT_EQ(utf8ToCp866("a\tb\r\n").bytes, "a\tb\r\n");
}

TEST(Utf8Text, FaultsAreLocated) {
    struct Case {
        std::string_view utf8;
        TextFault fault;
        std::size_t offset;
        std::size_t character;
        char32_t codePoint;
    };
    const Case cases[] = {
        {"ab€c", TextFault::notInCodePage, 2, 3, U'€'},    {"Ом😀", TextFault::notInCodePage, 4, 3, U'😀'},
        {"µ", TextFault::notInCodePage, 0, 1, U'µ'},       {"ab\xFF", TextFault::invalidUtf8, 2, 3, 0},
        {"я\xD0", TextFault::invalidUtf8, 2, 2, 0},         // cut sequence at the end
        {"x\xC0\xAF", TextFault::invalidUtf8, 1, 2, 0},     // overlong '/'
        {"\xED\xA0\x80", TextFault::invalidUtf8, 0, 1, 0},  // surrogate
        {"\x80z", TextFault::invalidUtf8, 0, 1, 0},         // stray continuation byte
    };
    for (const Case& c : cases) {
        const Cp866Text result = utf8ToCp866(c.utf8);
        EXPECT_EQ(result.fault, c.fault) << c.utf8;
        EXPECT_EQ(result.offset, c.offset) << c.utf8;
        EXPECT_EQ(result.character, c.character) << c.utf8;
        EXPECT_EQ(result.codePoint, c.codePoint) << c.utf8;
    }
}

TEST(Utf8Text, CutToAWidthWithAnEllipsis) {
    const struct {
        std::string_view text;
        std::size_t width;
        std::string_view cut;
    } cases[] = {
        {"", 3, ""}, {"abc", 3, "abc"}, {"abcd", 3, "ab…"}, {"Резистор", 4, "Рез…"}, {"ж€ж", 3, "ж€ж"},
    };
    for (const auto& c : cases) EXPECT_EQ(cutUtf8(c.text, c.width), c.cut) << c.text;
}

// Counting must not trust a lead byte's promise of more bytes: the vector holds
// exactly the text, so a read past it is a sanitizer report.
TEST(Utf8Text, MalformedTextIsCountedWithinItsBytes) {
    const struct {
        std::string_view text;
        std::size_t length;  // each byte that is no continuation byte begins a character
    } cases[] = {{"a\xF0", 2}, {"\xE0", 1}, {"ab\xC3", 3}, {"\xF4\x80", 1}, {"\x80\x80", 0}};
    for (const auto& c : cases) {
        const std::vector<char> bytes(c.text.begin(), c.text.end());
        const std::string_view exact(bytes.data(), bytes.size());
        EXPECT_EQ(utf8Length(exact), c.length) << c.text;
        EXPECT_EQ(cutUtf8(exact, c.length), c.text);
    }
}

TEST(Utf8Text, MalformedSequencesShowAsReplacementCharacters) {
    EXPECT_EQ(validUtf8("ab\377c"), "ab\uFFFDc");
    EXPECT_EQ(validUtf8("Ом"), "Ом");
}

}  // namespace
