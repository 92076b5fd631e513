// Type-name completion and accepting the hint.
#include "text/type_name.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/cp866_literal.h"

namespace {

// The hint is the rest of a type name begun by the letters at the end of text. It is empty when
// several names fit, as for т (транзистор, тиристор), when none fits or when the name is complete.
struct HintCase {
    std::string_view text;
    std::string_view hint;
};

// clang-format off
const HintCase HintCases[] = {
    {"к"_cp866, "онденсатор"_cp866},
    {"л"_cp866, "ампа"_cp866},
    {"м"_cp866, "икросхема"_cp866},
    {"д"_cp866, "иод"_cp866},
    {"т"_cp866, ""_cp866},
    {"тр"_cp866, "анзистор"_cp866},
    {"ти"_cp866, "ристор"_cp866},
    {"р"_cp866, ""_cp866},
    {"ре"_cp866, "зистор"_cp866},
    {"ра"_cp866, "зъем"_cp866},
    {"с"_cp866, ""_cp866},
    {"се"_cp866, "мистор"_cp866},
    {"ст"_cp866, ""_cp866},
    {"стаби"_cp866, ""_cp866},
    {"стабил"_cp866, "итрон"_cp866},
    {"стабис"_cp866, "тор"_cp866},
    {"диод"_cp866, ""_cp866},
    {"конденсатор"_cp866, ""_cp866},
    {"диоды"_cp866, ""_cp866},
    {"КТ315 тран"_cp866, "зистор"_cp866},
    {"2д"_cp866, "иод"_cp866},
    {"КОН"_cp866, "денсатор"_cp866},
    {"тРАН"_cp866, "зистор"_cp866},
    {"ёл"_cp866, "ампа"_cp866},
    {"Ёл"_cp866, "ампа"_cp866},
    {"кон "_cp866, ""_cp866},
    {"кон5"_cp866, ""_cp866},
    {""_cp866, ""_cp866},
    {"kо"_cp866, ""_cp866},
    {"транзисторыыыыыыы"_cp866, ""_cp866},
};
// clang-format on

TEST(CompleteTypeName, Hints) {
    // Capitals match too, but the hint stays in small letters. Digits, spaces and ё end the run of
    // letters, so "2д" still completes, while "кон " has no letters at its end.
    for (const HintCase& c : HintCases) {
        EXPECT_EQ(completeTypeName(c.text).view(), c.hint) << c.text;
    }
}

// The bytes on either side of each letter range, in front of д: a letter joins the
// run, which then begins no name; any other byte ends it and leaves д, hint иод.
struct RunByteCase {
    unsigned char byte;
    bool letter;
};

// Small Russian letters lie in two ranges, 0xA0-0xAF and 0xE0-0xEF, with the pseudographics
// 0xB0-0xDF between them; a single range from а to я would take those for letters.
const RunByteCase RunByteCases[] = {
    {0x60, false}, {0x61, true},  {0x7A, true},  {0x7B, false}, {0x5A, true}, {0x9F, true},  {0xA0, true},
    {0xAF, true},  {0xB0, false}, {0xDF, false}, {0xE0, true},  {0xEF, true}, {0xF0, false}, {0xF1, false},
};

TEST(CompleteTypeName, LetterRanges) {
    for (const RunByteCase& c : RunByteCases) {
        const std::string text = std::string(1, static_cast<char>(c.byte)).append("д"_cp866);
        // The byte is turned into an int so that a failure prints its hex number and not a
        // character.
        EXPECT_EQ(completeTypeName(text).view(), c.letter ? ""_cp866 : "иод"_cp866) << std::hex << int{c.byte};
    }
}

// maxLen limits the whole text after accepting, not the part added.
struct AcceptCase {
    std::string_view text;
    int maxLen;
    std::string_view accepted;
    std::string_view nextHint;
};

// "ко" with a limit of 5 has room for three letters of "нденсатор" and becomes "конде"; the cut
// word is still the start of a name, so the next hint is "нсатор".
const AcceptCase AcceptCases[] = {
    {"ко"_cp866, 5, "конде"_cp866, "нсатор"_cp866},
    {"КОН"_cp866, 15, "КОНденсатор"_cp866, ""_cp866},
    {"КТ315 тран"_cp866, 20, "КТ315 транзистор"_cp866, ""_cp866},
    {"ра"_cp866, 4, "разъ"_cp866, "ем"_cp866},
    {"лампа"_cp866, 10, "лампа"_cp866, ""_cp866},
};

TEST(AcceptHint, AppendsAndCutsToTheField) {
    for (const AcceptCase& c : AcceptCases) {
        Text text(c.text);
        // The hint is a view into a temporary, which lives until the end of this statement;
        // keeping the view in a variable would leave it dangling.
        acceptHint(text, completeTypeName(text.view()).view(), c.maxLen);
        EXPECT_EQ(text.view(), c.accepted) << c.text;
        EXPECT_EQ(completeTypeName(text.view()).view(), c.nextHint) << c.text;
    }
}

TEST(AcceptHint, StaysWithinTheWorkingText) {
    // 251 letters and the three bytes of " ди" make 254, so one byte of the hint "од" fits below
    // 255 and the second is dropped.
    Text text(std::string(251, 'x').append(" ди"_cp866));
    acceptHint(text, "од"_cp866, 255);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text.view().substr(251), " дио"_cp866);
}

}  // namespace
