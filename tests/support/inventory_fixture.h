// The small inventory every bill-of-materials test checks against.
#pragma once

#include <cstdint>
#include <string>

#include "db/part_table.h"
#include "support/stocked_parts.h"
#include "text/cp866_literal.h"

// Slots, as the tests name them.
namespace slot {
// Each number is the row's index in StockedParts, so r4k7 (2) is the third row, in box A2. A row
// added in the middle shifts those after it, and these numbers must follow.
constexpr int r10k = 0, r10kLatin = 1, r4k7 = 2, c100n = 3, c100nAsMicro = 4, c1u = 5, kt315 = 6, lm358 = 7, diode = 8,
              r470 = 9, crystal = 10, capacitorLatin = 11, diode914 = 12;
}

// Some rows hold one value written two ways: slots 0 and 1 are 10к with a Cyrillic letter and 10k
// with a Latin one, slots 3 and 4 are 100нф and 0,1мкф.
inline const StockedPart StockedParts[] = {
    {{.name = "резистор"_cp866, .nominal = "10к"_cp866, .box = "A1"}, 50},
    {{.name = "Резистор"_cp866, .nominal = "10k", .box = "B2"}, 30},
    {{.name = "резистор МЛТ"_cp866, .nominal = "4,7к"_cp866, .box = "A2"}, 3},
    {{.name = "конденсатор"_cp866, .nominal = "100нф"_cp866, .box = "C1"}, 40},
    {{.name = "Конденсатор К10-17"_cp866, .nominal = "0,1мкф"_cp866, .box = "C2"}, 5},
    {{.name = "конденсатор"_cp866, .nominal = "1мкф"_cp866, .box = "C3"}, 10},
    {{.name = "транзистор"_cp866, .brand = "КТ315Б"_cp866, .box = "T1"}, 10},
    {{.name = "микросхема"_cp866, .brand = "LM358", .box = "M1"}, 1},
    {{.name = "диод 1N4148", .box = "D1"}, 100},
    {{.name = "резистор"_cp866, .nominal = "470", .box = "A3"}, 20},
    {{.name = "кварц"_cp866, .nominal = "32768", .box = "K1"}, 2},
    // 10к on a capacitor is no resistor's value.
    {{.name = "конденсатор"_cp866, .nominal = "10к"_cp866, .box = "C9"}, 7},
    {{.name = "1N914", .box = "D2"}, 5},
};

inline void fillInventory(PartTable& table) {
    // Records left from earlier would push the first row away from index 0, and the slot numbers
    // would no longer match.
    table.clear();
    for (const StockedPart& part : StockedParts) appendRecord(table, stockedRecord(part, noStamp));
}
