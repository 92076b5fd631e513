// A Russian-spelled inventory as hobbyists keep it: kinds a builder keeps apart in
// neighbouring drawers, shortened names, part numbers with and without their maker
// prefix and package, in Cyrillic and in Latin, in the name, the nominal or the brand.
#pragma once

#include "support/stocked_parts.h"
#include "text/cp866_literal.h"

// Slots, as the tests name them.
namespace drawer {
constexpr int r1k = 0, trimmer1k = 1, trimmer4k7 = 2, r4k7 = 3, thermistor10k = 4, network10k = 5, r10k = 6,
              electrolytic100u = 7, ceramic100n = 8, trimmerCap20p = 9, speaker8 = 10, trimmer10k = 11, l7805 = 12,
              mc7805 = 13, kr142en5a = 14, sn74hc00n = 15, lm358 = 16, ne555 = 17, kt315b = 18, kt315a = 19,
              diode1n4004 = 20, tl431 = 21, kt361b = 22, lm358n = 23;
}

inline const StockedPart BuilderParts[] = {
    {{.name = "Резистор"_cp866, .nominal = "1к"_cp866, .box = "A1"}, 20},
    {{.name = "Резистор подстр."_cp866, .nominal = "1к"_cp866, .box = "A2"}, 2},
    {{.name = "Резистор подстр."_cp866, .nominal = "4,7к"_cp866, .box = "A3"}, 5},
    {{.name = "Резистор"_cp866, .nominal = "4,7к"_cp866, .box = "A4"}, 10},
    {{.name = "Терморезистор"_cp866, .nominal = "10к"_cp866, .box = "A5"}, 3},
    {{.name = "Резисторная сборка"_cp866, .nominal = "10к"_cp866, .box = "A6"}, 4},
    {{.name = "Резистор МЛТ"_cp866, .nominal = "10к"_cp866, .box = "A7"}, 50},
    {{.name = "Конд. электролит."_cp866, .nominal = "100мкф"_cp866, .box = "C1"}, 6},
    {{.name = "Кер. конденсатор"_cp866, .nominal = "0,1мкф"_cp866, .box = "C2"}, 30},
    {{.name = "Конденсатор подстр."_cp866, .nominal = "20пф"_cp866, .box = "C3"}, 2},
    // The value in the name, the nominal left empty.
    {{.name = "Динамик 8ом"_cp866, .box = "S1"}, 1},
    {{.name = "Подстроечник"_cp866, .nominal = "10к"_cp866, .box = "A8"}, 3},
    {{.name = "Стабилизатор"_cp866, .brand = "L7805CV", .box = "M1"}, 4},
    {{.name = "Микросх."_cp866, .brand = "MC7805", .box = "M2"}, 1},
    {{.name = "Микросхема"_cp866, .brand = "КР142ЕН5А"_cp866, .box = "M3"}, 5},
    {{.name = "Микросхема"_cp866, .brand = "SN74HC00N", .box = "M4"}, 3},
    {{.name = "Микросхема"_cp866, .brand = "LM358", .box = "M5"}, 2},
    {{.name = "Таймер NE555"_cp866, .box = "M6"}, 5},
    {{.name = "Транз."_cp866, .brand = "КТ315Б"_cp866, .box = "T1"}, 10},
    {{.name = "Транзистор"_cp866, .brand = "КТ315А"_cp866, .box = "T2"}, 10},
    {{.name = "Диод"_cp866, .nominal = "1N4004", .box = "D1"}, 20},
    {{.name = "Стабилитрон TL431"_cp866, .box = "D2"}, 3},
    // The kind in the brand.
    {{.name = "КТ361Б"_cp866, .brand = "транзистор"_cp866, .box = "T3"}, 4},
    {{.name = "Микросхема"_cp866, .brand = "LM358N", .box = "M7"}, 5},
};

inline std::unique_ptr<PartTable> builderTable() {
    auto table = std::make_unique<PartTable>();
    for (const StockedPart& part : BuilderParts) appendRecord(*table, stockedRecord(part, noStamp));
    return table;
}
