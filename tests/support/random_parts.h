// A full table of 9999 made-up but plausible parts for the order benchmarks: type
// names and part numbers, nominals of every unit (a few that are no value), a handful
// of brands and boxes, so that keys repeat as they do in a real inventory. The seed is
// fixed: every run sorts the same data.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "db/part_table.h"
#include "support/table_fixture.h"
#include "text/cp866_literal.h"

template <std::size_t N>
std::string_view pickText(std::mt19937& random, const std::string_view (&texts)[N]) {
    return texts[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

inline std::unique_ptr<PartTable> makeRandomParts(unsigned seed) {
    static constexpr std::string_view NamePrefixes[] = {
        "КТ"_cp866,           "К561ЛА"_cp866, "К155ИЕ"_cp866, "КР142ЕН"_cp866,       "BC", "1N", "резистор "_cp866,
        "конденсатор "_cp866, "диод "_cp866,  "Д"_cp866,      "транзистор КТ"_cp866, "NE"};
    static constexpr std::string_view Units[] = {"ом"_cp866, "к"_cp866,  "ком"_cp866, "м"_cp866,
                                                 "пф"_cp866, "нф"_cp866, "мкф"_cp866, "в"_cp866,
                                                 "а"_cp866,  "К"_cp866,  "МКФ"_cp866, ""};
    static constexpr std::string_view Brands[] = {"МЛТ"_cp866, "С2-23"_cp866, "К50-35"_cp866, "КМ-5"_cp866, "Philips",
                                                  "",          "ОМЛТ"_cp866,  "К73-17"_cp866};
    static constexpr std::string_view Comments[] = {"",         "из старого блока"_cp866, "новые"_cp866, "б/у"_cp866,
                                                    "SMD 0805", "выводные"_cp866};

    std::mt19937 random(seed);
    auto table = std::make_unique<PartTable>();
    for (int k = 0; k < maxRecords; ++k) {
        PartRecord record;
        std::string name(pickText(random, NamePrefixes));
        name += std::to_string(std::uniform_int_distribution<int>(1, 999)(random));
        record.name.assign(name);

        std::string nominal = std::to_string(std::uniform_int_distribution<int>(1, 470)(random));
        if (random() % 3 == 0) nominal.append(",").append(std::to_string(random() % 10));
        nominal += pickText(random, Units);
        record.nominal.assign(nominal);

        record.brand.assign(pickText(random, Brands));
        record.comment.assign(pickText(random, Comments));
        record.box.assign(std::to_string(std::uniform_int_distribution<int>(1, 40)(random)));
        record.setQuantity(static_cast<std::uint16_t>(random() % 500));
        appendRecord(*table, record);
    }
    return table;
}
