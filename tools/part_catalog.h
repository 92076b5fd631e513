// The parts the sample generators draw from: kinds of electronic parts with
// names, nominal values, types, comments and boxes as a workshop would write them,
// and the few helpers both generators share. Texts here are UTF-8 and become code
// page 866 through toCp866; every one fits its field.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "db/database_file.h"
#include "db/part_record.h"

namespace catalog {

// UTF-8 to code page 866 for ASCII, the Russian alphabet and №; anything else '?'.
inline std::string toCp866(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        std::size_t n = 1;
        if (b >= 0xE0 && i + 2 < utf8.size()) {
            c = (b & 0x0Fu) << 12 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6 |
                (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            n = 3;
        } else if (b >= 0xC0 && i + 1 < utf8.size()) {
            c = (b & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            n = 2;
        }
        i += n;
        if (c < 0x80) out += static_cast<char>(c);
        else if (c >= 0x410 && c <= 0x43F) out += static_cast<char>(0x80 + (c - 0x410));  // А..п
        else if (c >= 0x440 && c <= 0x44F) out += static_cast<char>(0xE0 + (c - 0x440));  // р..я
        else if (c == 0x401) out += '\xF0';                                                 // Ё
        else if (c == 0x451) out += '\xF1';                                                 // ё
        else if (c == 0x2116) out += '\xFC';                                                // №
        else out += '?';
    }
    return out;
}

// A small deterministic generator (splitmix64), the same numbers on every system.
struct Rng {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
};

// One kind of part as it stands in a workshop's list. A model fixes the name and
// the type; its nominal, when empty, is picked from the kind's nominals, and its
// comment, when empty, from the kind's comments, which suit every model.
struct Model {
    std::string_view name;
    std::string_view brand;
    std::string_view nominal;
    std::string_view comment;
};

struct PartKind {
    std::span<const Model> models;
    std::span<const std::string_view> nominals;
    std::span<const std::string_view> comments;
    int maxQuantity;
};

namespace lists {
using S = std::string_view;
constexpr Model resistors[] = {
    {"Резистор", "МЛТ-0,25", "", ""},
    {"Резистор", "МЛТ-0,5", "", ""},
    {"Резистор", "МЛТ-1", "", ""},
    {"Резистор", "С2-23", "", ""},
    {"Резистор", "С2-33", "", ""},
    {"Резистор", "ОМЛТ-2", "", "мощные, греются"},
    {"Резистор", "резистор", "", ""},
    {"Резистор переменный", "СП3-4а", "", "с выключателем"},
    {"Резистор переменный", "СП4-1", "", ""},
    {"Резистор подстроечн.", "СП3-19а", "", "многооборотные"},
};
constexpr S resistorNominals[] = {"10к",  "4,7ком", "100ом", "1М",    "220ом", "1,5к", "47к",  "330ом",
                                  "2,2М", "680ом",  "3,3к",  "12к",   "100к",  "560",  "1к",   "22к",
                                  "470к", "33ом",   "10ом",  "6,8ком", "150к", "2,7к", "1мом", "82ом"};
constexpr S resistorComments[] = {"",
                                  "",
                                  "",
                                  "выводные",
                                  "из старого телевизора",
                                  "допуск 5%",
                                  "допуск 1%, для делителя",
                                  "новые, в ленте",
                                  "выпаяны с платы, проверены",
                                  "для блока питания"};

constexpr Model electrolytics[] = {
    {"Конденсатор", "К50-35", "", "электролит"},
    {"Конденсатор", "К50-16", "", "электролит, старые"},
    {"Конденсатор", "К50-6", "", ""},
    {"Конденсатор электр.", "конденсатор", "", "импортные"},
};
constexpr S electrolyticNominals[] = {"4,7мкф", "10мкф", "1000мкф", "220мкф", "1мкф", "100мкф",
                                      "2,2мкф", "47мкф", "470мкф", "22мкф",   "2200мкф"};
constexpr S electrolyticComments[] = {"",       "",       "",         "на 16в",        "на 25в",
                                      "на 63в", "на 400в, осторожно", "для фильтра питания", "с платы, проверены"};

constexpr Model capacitors[] = {
    {"Конденсатор", "К10-17", "", ""},
    {"Конденсатор", "КМ-5", "", ""},
    {"Конденсатор", "КМ-6", "", ""},
    {"Конденсатор", "К73-17", "", "пленочные, 63в"},
    {"Конденсатор", "конденсатор", "", ""},
    {"Конденсатор керамич.", "К10-7в", "", ""},
};
constexpr S capacitorNominals[] = {"100нф", "22пф", "470пф", "47нф", "33пф",  "10нф",
                                   "15пф",  "68нф", "4700пф", "1нф",  "220пф", "0,47мкф"};
constexpr S capacitorComments[] = {"", "", "", "выводные", "для развязки питания", "импортные", "с платы, проверены"};

constexpr Model transistors[] = {
    {"КТ315Б", "транзистор", "0,1а", "n-p-n, пара к КТ361"},
    {"КТ361Г", "транзистор", "0,1а", "p-n-p"},
    {"КТ815А", "транзистор", "1,5а", "n-p-n, КТ-27"},
    {"КТ817Г", "транзистор", "3а", "n-p-n, для блока питания"},
    {"КТ3102Е", "транзистор", "0,1а", "малошумящие"},
    {"КТ805АМ", "транзистор", "5а", "с радиатором"},
    {"КТ972А", "транзистор", "4а", "составной"},
    {"КТ819ГМ", "транзистор", "15а", "металл, для усилителя"},
    {"П416Б", "транзистор", "", "германиевые, старые"},
    {"КП303Е", "транзистор", "", "полевой"},
    {"2N2222", "транзистор", "0,8а", ""},
    {"BC547", "транзистор", "0,1а", ""},
    {"BC557", "транзистор", "0,1а", ""},
    {"2SC945", "транзистор", "0,15а", ""},
    {"IRF540", "транзистор", "33а", "полевой, ТО-220"},
};
constexpr S plainComments[] = {"", "", "", "новые", "выпаяны с платы", "проверить перед установкой", "из запаса"};

constexpr Model diodes[] = {
    {"КД522Б", "диод", "0,1а", "импульсные"},
    {"КД521А", "диод", "0,05а", "импульсные"},
    {"1N4148", "диод", "0,2а", "в ленте"},
    {"1N4007", "диод", "1а", "выпрямительные, 1000в"},
    {"КД226В", "диод", "2а", "для моста"},
    {"Д9Б", "диод", "", "германиевые, для детектора"},
    {"КД105Б", "диод", "0,3а", ""},
    {"1N5819", "диод Шоттки", "1а", ""},
    {"Светодиод АЛ307Б", "светодиод", "0,02а", "красные"},
    {"Светодиод 5 мм", "светодиод", "0,02а", "зеленые"},
};

constexpr Model zeners[] = {
    {"КС156А", "стабилитрон", "5,6в", ""},
    {"КС133А", "стабилитрон", "3,3в", ""},
    {"КС168А", "стабилитрон", "6,8в", ""},
    {"Д814А", "стабилитрон", "7в", "металлические"},
    {"Д814Г", "стабилитрон", "11в", "металлические"},
    {"КС191Ж", "стабилитрон", "9,1в", "для опорного напряжения"},
    {"BZX55C5V1", "стабилитрон", "5,1в", "стеклянные, 0,5 вт"},
    {"КС147А", "стабилитрон", "4,7в", ""},
    {"Д818Е", "стабилитрон", "9в", "термокомпенсированные"},
    {"КС107А", "стабистор", "0,7в", ""},
};

constexpr Model chips[] = {
    {"К155ЛА3", "микросхема", "5в", "логика ТТЛ, 4И-НЕ"},
    {"К155ИЕ2", "микросхема", "5в", "счетчик"},
    {"К561ЛА7", "микросхема", "", "КМОП, беречь от статики"},
    {"К176ИЕ5", "микросхема", "", "КМОП, для часов"},
    {"NE555", "микросхема", "", "таймер"},
    {"LM358", "микросхема", "", "сдвоенный ОУ"},
    {"К140УД7", "микросхема", "", "операционный усилитель"},
    {"LM317", "микросхема", "1,5а", "регулируемый стабилизатор"},
    {"КР142ЕН5А", "микросхема", "5в", "стабилизатор"},
    {"TL431", "микросхема", "2,5в", "источник опорного напряж."},
    {"ATmega8", "микросхема", "", "в панельке, прошиты"},
    {"74HC595", "микросхема", "", "сдвиговый регистр"},
    {"КР580ВМ80", "микросхема", "", "процессор, коллекция"},
    {"КР1006ВИ1", "микросхема", "", "таймер, аналог NE555"},
    {"LM386", "микросхема", "", "усилитель звука"},
    {"MC34063", "микросхема", "1,5а", "для преобразователя"},
};

constexpr Model lamps[] = {
    {"Лампа 6Н2П", "лампа", "6,3в", "двойной триод"},
    {"Лампа 6П14П", "лампа", "6,3в", "для выходного каскада"},
    {"Лампа 6Ж1П", "лампа", "6,3в", "пентод"},
    {"Лампа МН-13", "лампа", "2,5в", "для фонарика"},
    {"Лампа коммутаторная", "лампа", "12в", ""},
    {"Лампа неон. ТН-0,3", "лампа", "220в", "индикатор сети"},
};

constexpr Model connectors[] = {
    {"Разъем СНП58", "разъем", "", "ответная часть в коробке 7"},
    {"Разъем DB-9", "разъем", "", "на кабель, с кожухом"},
    {"Разъем RCA", "разъем", "", "позолоченные контакты"},
    {"Разъем ШР20", "разъем", "", "с кожухом"},
    {"Разъем PLS-40", "разъем", "3а", "штыревые, на плату"},
    {"Гнездо 3,5 мм", "разъем", "", "для наушников"},
    {"Разъем IDC-10", "разъем", "", "для шлейфа"},
    {"Клеммник 2 конт.", "разъем", "250в", "винтовые"},
};

constexpr S boxes[] = {"1",  "2",   "2а",  "3",   "4",   "5б",  "7",   "12",      "К-1", "К-3",
                       "К-5", "Б-7", "Б-12", "Л-2", "М-4", "ящик 3", "полка 2", "шкаф", "10в", "6"};
}  // namespace lists

inline constexpr PartKind partKinds[] = {
    {lists::resistors, lists::resistorNominals, lists::resistorComments, 2500},
    {lists::electrolytics, lists::electrolyticNominals, lists::electrolyticComments, 800},
    {lists::capacitors, lists::capacitorNominals, lists::capacitorComments, 1500},
    {lists::transistors, {}, lists::plainComments, 300},
    {lists::diodes, {}, lists::plainComments, 1200},
    {lists::zeners, {}, lists::plainComments, 150},
    {lists::chips, {}, lists::plainComments, 60},
    {lists::lamps, {}, lists::plainComments, 20},
    {lists::connectors, {}, lists::plainComments, 100},
};

// A part of the given kind: the pick-th model and nominal of its lists (each list
// taken round), quantity, box and stamp from rng. Stamps lie in 1995..2026; tails
// stay zero.
inline PartRecord makePart(const PartKind& kind, std::size_t pick, Rng& rng) {
    const Model& model = kind.models[pick % kind.models.size()];
    PartRecord record;
    record.name.assign(toCp866(model.name));
    record.brand.assign(toCp866(model.brand));
    record.nominal.assign(toCp866(model.nominal.empty() && !kind.nominals.empty()
                                      ? kind.nominals[pick % kind.nominals.size()]
                                      : model.nominal));
    const bool ownComment = !model.comment.empty() && rng.below(3) != 0;
    record.comment.assign(
        toCp866(ownComment ? model.comment : kind.comments[static_cast<std::size_t>(rng.below(static_cast<int>(kind.comments.size())))]));
    record.box.assign(toCp866(lists::boxes[static_cast<std::size_t>(rng.below(std::size(lists::boxes)))]));
    // Most stocks are small; one in five may be a big reel or bag.
    const int quantity = rng.below(5) == 0 ? rng.between(0, kind.maxQuantity) : rng.between(0, kind.maxQuantity / 10);
    record.setQuantity(static_cast<std::uint16_t>(quantity));
    stampRecord(record.stamp, rng.between(1995, 2026), rng.between(1, 12), rng.between(1, 28), rng.between(8, 22));
    return record;
}

}  // namespace catalog
