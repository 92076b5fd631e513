// The small inventory the find tests search: one value in several spellings, values
// near and far from each other, kinds, look-alike letters and Soviet type names in
// both alphabets.
#pragma once

#include "support/stocked_parts.h"
#include "text/cp866_literal.h"

// Record numbers as find shows them (from 1).
namespace found {
constexpr int r4k7 = 1, r4k7Latin = 2, r4k3 = 3, r220k = 4, r200k = 5, r250k = 6, c100n = 7, c100nAsMicro = 8, c1u = 9,
              c4n7 = 10, c4k7 = 11, kt315 = 12, kt315Latin = 13, k155la3 = 14, ne555 = 15, choke = 16;
}

inline const StockedPart FindParts[] = {
    {{.name = "резистор"_cp866, .nominal = "4,7к"_cp866, .brand = "МЛТ-0,25"_cp866, .box = "А1"_cp866}, 10},
    {{.name = "Резистор"_cp866, .nominal = "4k7", .box = "B2"}, 0},
    // Latin M and T in the brand, a Latin A in the box.
    {{.name = "резистор"_cp866, .nominal = "4,3к"_cp866, .brand = "MЛT-0,5"_cp866, .box = "A1"}, 5},
    {{.name = "резистор"_cp866, .nominal = "220к"_cp866, .box = "A4"}, 3},
    {{.name = "резистор"_cp866, .nominal = "200к"_cp866, .comment = "для \"усилителя\", №2"_cp866}, 2},
    {{.name = "резистор"_cp866, .nominal = "250к"_cp866}, 4},
    {{.name = "конденсатор"_cp866, .nominal = "100нф"_cp866, .box = "C1"}, 40},
    {{.name = "Конденсатор К10-17"_cp866, .nominal = "0,1мкф"_cp866, .box = "C2"}, 5},
    {{.name = "конденсатор"_cp866, .nominal = "1мкф"_cp866, .box = "C3"}, 10},
    {{.name = "конденсатор"_cp866, .nominal = "4,7нф"_cp866}, 6},
    // 4,7к on a capacitor is no resistor's value.
    {{.name = "конденсатор"_cp866, .nominal = "4,7к"_cp866}, 1},
    {{.name = "транзистор"_cp866, .brand = "КТ315Б"_cp866, .box = "T1"}, 10},
    {{.name = "транзистор"_cp866, .brand = "KT315B", .comment = "из запаса"_cp866}, 0},
    {{.name = "микросхема"_cp866, .brand = "К155ЛА3"_cp866}, 2},
    {{.name = "микросхема"_cp866, .brand = "NE555", .comment = "таймер"_cp866}, 7},
    {{.name = "дроссель"_cp866, .nominal = "10мкгн"_cp866}, 3},
};
