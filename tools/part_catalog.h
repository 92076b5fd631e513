// The parts the sample generators draw from: kinds of electronic parts with
// names, nominal values, types, comments and boxes as a workshop would write them,
// and the few helpers both generators share. Texts are code page 866 literals; every
// one fits its field.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "db/database_file.h"
#include "db/part_record.h"
#include "db/part_table.h"
#include "text/cp866_literal.h"

namespace catalog {

// A small deterministic generator (splitmix64), the same numbers on every system.
struct Rng {
    // The whole state of the generator; any seed will do, 0 included. Each draw changes it, so an
    // Rng is handed on by reference: a copy would give the same numbers again.
    std::uint64_t state;
    std::uint64_t next() {
        // Unsigned arithmetic wraps modulo 2^64 by the rules of the language. The step is odd, so
        // the state runs through all 2^64 values before it repeats.
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        // A shift-xor and a multiplication by an odd number can both be undone, so different
        // states never give the same result.
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // Both ends are included: between(8, 22) is 8 + below(15). low must not exceed high; with high
    // = low - 1 the remainder would be taken by zero. Equal ends still use up one draw.
    int between(int low, int high) { return low + below(high - low + 1); }
};

// One kind of part as it stands in a workshop's list. A model fixes the name and
// the type; its nominal, when empty, is picked from the kind's nominals, and its
// comment, when empty, from the kind's comments, which suit every model.
struct Model {
    // What stands here differs by kind: resistors and capacitors have the general word as name and
    // the type in brand, while transistors and diodes have the type as name and the general word
    // in brand.
    std::string_view name;
    std::string_view brand;
    // Stays empty in the record when the kind has no nominals either, as with П416Б.
    std::string_view nominal;
    // Not used every time even when given: makePart takes it in two cases out of three, and
    // otherwise one from the kind's list.
    std::string_view comment;
};

// The spans do not own their lists, so these must live as long as the program, as the constexpr
// arrays below do. models and comments must not be empty, since makePart takes remainders by their
// sizes; nominals may be.
struct PartKind {
    std::span<const Model> models;
    std::span<const std::string_view> nominals;
    std::span<const std::string_view> comments;
    // The upper limit of a big stock; ordinary ones stop at a tenth of it. It must fit in 16 bits,
    // the width the quantity is cast to.
    int maxQuantity;
};

namespace lists {
using S = std::string_view;
// The order counts: pick chooses by position, so an entry inserted here changes which parts the
// generators make. The same holds for the lists below.
constexpr Model resistors[] = {
    {"Резистор"_cp866, "МЛТ-0,25"_cp866, "", ""},
    {"Резистор"_cp866, "МЛТ-0,5"_cp866, "", ""},
    {"Резистор"_cp866, "МЛТ-1"_cp866, "", ""},
    {"Резистор"_cp866, "С2-23"_cp866, "", ""},
    {"Резистор"_cp866, "С2-33"_cp866, "", ""},
    {"Резистор"_cp866, "ОМЛТ-2"_cp866, "", "мощные, греются"_cp866},
    {"Резистор"_cp866, "резистор"_cp866, "", ""},
    {"Резистор переменный"_cp866, "СП3-4а"_cp866, "", "с выключателем"_cp866},
    {"Резистор переменный"_cp866, "СП4-1"_cp866, "", ""},
    {"Резистор подстроечн."_cp866, "СП3-19а"_cp866, "", "многооборотные"_cp866},
};
// With 10 models and 24 nominals, the pairs repeat only after 120 picks, the least common
// multiple, so the 90 resistors of the sample are all different pairs. The spellings are mixed: к
// beside ком, М beside мом, and a bare 560.
constexpr S resistorNominals[] = {"10к"_cp866,  "4,7ком"_cp866, "100ом"_cp866, "1М"_cp866,   "220ом"_cp866,
                                  "1,5к"_cp866, "47к"_cp866,    "330ом"_cp866, "2,2М"_cp866, "680ом"_cp866,
                                  "3,3к"_cp866, "12к"_cp866,    "100к"_cp866,  "560"_cp866,  "1к"_cp866,
                                  "22к"_cp866,  "470к"_cp866,   "33ом"_cp866,  "10ом"_cp866, "6,8ком"_cp866,
                                  "150к"_cp866, "2,7к"_cp866,   "1мом"_cp866,  "82ом"_cp866};
// Each entry is equally likely, so repeating the empty one sets its weight: three of ten, and
// about three resistors in ten that draw from this list have no comment.
constexpr S resistorComments[] = {"",
                                  "",
                                  "",
                                  "выводные"_cp866,
                                  "из старого телевизора"_cp866,
                                  "допуск 5%"_cp866,
                                  "допуск 1%, для делителя"_cp866,
                                  "новые, в ленте"_cp866,
                                  "выпаяны с платы, проверены"_cp866,
                                  "для блока питания"_cp866};

constexpr Model electrolytics[] = {
    {"Конденсатор"_cp866, "К50-35"_cp866, "", "электролит"_cp866},
    {"Конденсатор"_cp866, "К50-16"_cp866, "", "электролит, старые"_cp866},
    {"Конденсатор"_cp866, "К50-6"_cp866, "", ""},
    {"Конденсатор электр."_cp866, "конденсатор"_cp866, "", "импортные"_cp866},
};
// 11 nominals against 4 models repeat after 44 picks, more than the 40 the sample takes.
constexpr S electrolyticNominals[] = {"4,7мкф"_cp866, "10мкф"_cp866,  "1000мкф"_cp866, "220мкф"_cp866,
                                      "1мкф"_cp866,   "100мкф"_cp866, "2,2мкф"_cp866,  "47мкф"_cp866,
                                      "470мкф"_cp866, "22мкф"_cp866,  "2200мкф"_cp866};
constexpr S electrolyticComments[] = {"",
                                      "",
                                      "",
                                      "на 16в"_cp866,
                                      "на 25в"_cp866,
                                      "на 63в"_cp866,
                                      "на 400в, осторожно"_cp866,
                                      "для фильтра питания"_cp866,
                                      "с платы, проверены"_cp866};

constexpr Model capacitors[] = {
    {"Конденсатор"_cp866, "К10-17"_cp866, "", ""},
    {"Конденсатор"_cp866, "КМ-5"_cp866, "", ""},
    {"Конденсатор"_cp866, "КМ-6"_cp866, "", ""},
    {"Конденсатор"_cp866, "К73-17"_cp866, "", "пленочные, 63в"_cp866},
    {"Конденсатор"_cp866, "конденсатор"_cp866, "", ""},
    {"Конденсатор керамич."_cp866, "К10-7в"_cp866, "", ""},
};
// 12 is a multiple of the 6 models, so each model meets only two of these nominals: К10-17 gets
// the entries 0 and 6, 100нф and 15пф. Changing the length of either list changes all these pairs.
constexpr S capacitorNominals[] = {"100нф"_cp866,  "22пф"_cp866, "470пф"_cp866, "47нф"_cp866,
                                   "33пф"_cp866,   "10нф"_cp866, "15пф"_cp866,  "68нф"_cp866,
                                   "4700пф"_cp866, "1нф"_cp866,  "220пф"_cp866, "0,47мкф"_cp866};
constexpr S capacitorComments[] = {
    "", "", "", "выводные"_cp866, "для развязки питания"_cp866, "импортные"_cp866, "с платы, проверены"_cp866};

constexpr Model transistors[] = {
    {"КТ315Б"_cp866, "транзистор"_cp866, "0,1а"_cp866, "n-p-n, пара к КТ361"_cp866},
    {"КТ361Г"_cp866, "транзистор"_cp866, "0,1а"_cp866, "p-n-p"_cp866},
    {"КТ815А"_cp866, "транзистор"_cp866, "1,5а"_cp866, "n-p-n, КТ-27"_cp866},
    {"КТ817Г"_cp866, "транзистор"_cp866, "3а"_cp866, "n-p-n, для блока питания"_cp866},
    {"КТ3102Е"_cp866, "транзистор"_cp866, "0,1а"_cp866, "малошумящие"_cp866},
    {"КТ805АМ"_cp866, "транзистор"_cp866, "5а"_cp866, "с радиатором"_cp866},
    {"КТ972А"_cp866, "транзистор"_cp866, "4а"_cp866, "составной"_cp866},
    {"КТ819ГМ"_cp866, "транзистор"_cp866, "15а"_cp866, "металл, для усилителя"_cp866},
    {"П416Б"_cp866, "транзистор"_cp866, "", "германиевые, старые"_cp866},
    {"КП303Е"_cp866, "транзистор"_cp866, "", "полевой"_cp866},
    {"2N2222"_cp866, "транзистор"_cp866, "0,8а"_cp866, ""},
    {"BC547"_cp866, "транзистор"_cp866, "0,1а"_cp866, ""},
    {"BC557"_cp866, "транзистор"_cp866, "0,1а"_cp866, ""},
    {"2SC945"_cp866, "транзистор"_cp866, "0,15а"_cp866, ""},
    {"IRF540"_cp866, "транзистор"_cp866, "33а"_cp866, "полевой, ТО-220"_cp866},
};
// Shared by the six kinds from transistors to connectors, so a text added here has to suit a lamp
// as well as a chip.
constexpr S plainComments[] = {
    "", "", "", "новые"_cp866, "выпаяны с платы"_cp866, "проверить перед установкой"_cp866, "из запаса"_cp866};

constexpr Model diodes[] = {
    {"КД522Б"_cp866, "диод"_cp866, "0,1а"_cp866, "импульсные"_cp866},
    {"КД521А"_cp866, "диод"_cp866, "0,05а"_cp866, "импульсные"_cp866},
    {"1N4148"_cp866, "диод"_cp866, "0,2а"_cp866, "в ленте"_cp866},
    {"1N4007"_cp866, "диод"_cp866, "1а"_cp866, "выпрямительные, 1000в"_cp866},
    {"КД226В"_cp866, "диод"_cp866, "2а"_cp866, "для моста"_cp866},
    {"Д9Б"_cp866, "диод"_cp866, "", "германиевые, для детектора"_cp866},
    {"КД105Б"_cp866, "диод"_cp866, "0,3а"_cp866, ""},
    {"1N5819"_cp866, "диод Шоттки"_cp866, "1а"_cp866, ""},
    {"Светодиод АЛ307Б"_cp866, "светодиод"_cp866, "0,02а"_cp866, "красные"_cp866},
    {"Светодиод 5 мм"_cp866, "светодиод"_cp866, "0,02а"_cp866, "зеленые"_cp866},
};

constexpr Model zeners[] = {
    {"КС156А"_cp866, "стабилитрон"_cp866, "5,6в"_cp866, ""},
    {"КС133А"_cp866, "стабилитрон"_cp866, "3,3в"_cp866, ""},
    {"КС168А"_cp866, "стабилитрон"_cp866, "6,8в"_cp866, ""},
    {"Д814А"_cp866, "стабилитрон"_cp866, "7в"_cp866, "металлические"_cp866},
    {"Д814Г"_cp866, "стабилитрон"_cp866, "11в"_cp866, "металлические"_cp866},
    {"КС191Ж"_cp866, "стабилитрон"_cp866, "9,1в"_cp866, "для опорного напряжения"_cp866},
    {"BZX55C5V1"_cp866, "стабилитрон"_cp866, "5,1в"_cp866, "стеклянные, 0,5 вт"_cp866},
    {"КС147А"_cp866, "стабилитрон"_cp866, "4,7в"_cp866, ""},
    {"Д818Е"_cp866, "стабилитрон"_cp866, "9в"_cp866, "термокомпенсированные"_cp866},
    {"КС107А"_cp866, "стабистор"_cp866, "0,7в"_cp866, ""},
};

constexpr Model chips[] = {
    {"К155ЛА3"_cp866, "микросхема"_cp866, "5в"_cp866, "логика ТТЛ, 4И-НЕ"_cp866},
    {"К155ИЕ2"_cp866, "микросхема"_cp866, "5в"_cp866, "счетчик"_cp866},
    {"К561ЛА7"_cp866, "микросхема"_cp866, "", "КМОП, беречь от статики"_cp866},
    {"К176ИЕ5"_cp866, "микросхема"_cp866, "", "КМОП, для часов"_cp866},
    {"NE555"_cp866, "микросхема"_cp866, "", "таймер"_cp866},
    {"LM358"_cp866, "микросхема"_cp866, "", "сдвоенный ОУ"_cp866},
    {"К140УД7"_cp866, "микросхема"_cp866, "", "операционный усилитель"_cp866},
    {"LM317"_cp866, "микросхема"_cp866, "1,5а"_cp866, "регулируемый стабилизатор"_cp866},
    {"КР142ЕН5А"_cp866, "микросхема"_cp866, "5в"_cp866, "стабилизатор"_cp866},
    {"TL431"_cp866, "микросхема"_cp866, "2,5в"_cp866, "источник опорного напряж."_cp866},
    {"ATmega8"_cp866, "микросхема"_cp866, "", "в панельке, прошиты"_cp866},
    {"74HC595"_cp866, "микросхема"_cp866, "", "сдвиговый регистр"_cp866},
    {"КР580ВМ80"_cp866, "микросхема"_cp866, "", "процессор, коллекция"_cp866},
    {"КР1006ВИ1"_cp866, "микросхема"_cp866, "", "таймер, аналог NE555"_cp866},
    {"LM386"_cp866, "микросхема"_cp866, "", "усилитель звука"_cp866},
    {"MC34063"_cp866, "микросхема"_cp866, "1,5а"_cp866, "для преобразователя"_cp866},
};

// The sample takes 12 lamps, so each of these six comes up twice.
constexpr Model lamps[] = {
    {"Лампа 6Н2П"_cp866, "лампа"_cp866, "6,3в"_cp866, "двойной триод"_cp866},
    {"Лампа 6П14П"_cp866, "лампа"_cp866, "6,3в"_cp866, "для выходного каскада"_cp866},
    {"Лампа 6Ж1П"_cp866, "лампа"_cp866, "6,3в"_cp866, "пентод"_cp866},
    {"Лампа МН-13"_cp866, "лампа"_cp866, "2,5в"_cp866, "для фонарика"_cp866},
    {"Лампа коммутаторная"_cp866, "лампа"_cp866, "12в"_cp866, ""},
    {"Лампа неон. ТН-0,3"_cp866, "лампа"_cp866, "220в"_cp866, "индикатор сети"_cp866},
};

constexpr Model connectors[] = {
    {"Разъем СНП58"_cp866, "разъем"_cp866, "", "ответная часть в коробке 7"_cp866},
    {"Разъем DB-9"_cp866, "разъем"_cp866, "", "на кабель, с кожухом"_cp866},
    {"Разъем RCA"_cp866, "разъем"_cp866, "", "позолоченные контакты"_cp866},
    {"Разъем ШР20"_cp866, "разъем"_cp866, "", "с кожухом"_cp866},
    {"Разъем PLS-40"_cp866, "разъем"_cp866, "3а"_cp866, "штыревые, на плату"_cp866},
    {"Гнездо 3,5 мм"_cp866, "разъем"_cp866, "", "для наушников"_cp866},
    {"Разъем IDC-10"_cp866, "разъем"_cp866, "", "для шлейфа"_cp866},
    {"Клеммник 2 конт."_cp866, "разъем"_cp866, "250в"_cp866, "винтовые"_cp866},
};

// Boxes are texts, not numbers: some have letters or words. Each is drawn with the same chance,
// whatever the kind of part.
constexpr S boxes[] = {"1"_cp866,      "2"_cp866,       "2а"_cp866,   "3"_cp866,   "4"_cp866,
                       "5б"_cp866,     "7"_cp866,       "12"_cp866,   "К-1"_cp866, "К-3"_cp866,
                       "К-5"_cp866,    "Б-7"_cp866,     "Б-12"_cp866, "Л-2"_cp866, "М-4"_cp866,
                       "ящик 3"_cp866, "полка 2"_cp866, "шкаф"_cp866, "10в"_cp866, "6"_cp866};
}  // namespace lists

// The position of a kind ties it to its count in samplePartsPerKind, so the two lists must be
// reordered together. make_large draws a kind by position, so a new or moved kind changes its
// files too. Kinds with {} for nominals rely on the nominal of each model.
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
    // pick may be any number. For resistors, 23 gives model 23 % 10 = 3, С2-23, and below nominal
    // 23 % 24 = 23, 82ом.
    const Model& model = kind.models[pick % kind.models.size()];
    PartRecord record;
    record.name.assign(model.name);
    record.brand.assign(model.brand);
    // The model's own nominal goes first, then the kind's list; with neither, the empty nominal is
    // assigned. Testing the list for emptiness also keeps the remainder from being taken by zero.
    record.nominal.assign(model.nominal.empty() && !kind.nominals.empty() ? kind.nominals[pick % kind.nominals.size()]
                                                                          : model.nominal);
    // The draw is made only for a model with a comment of its own, because && stops early. Giving
    // a model a comment, or taking one away, therefore shifts the numbers for everything drawn
    // after it.
    const bool ownComment = !model.comment.empty() && rng.below(3) != 0;
    // Drawn even when the model's own comment wins, so that choice does not change how many
    // numbers are used.
    const auto comment = static_cast<std::size_t>(rng.below(static_cast<int>(kind.comments.size())));
    record.comment.assign(ownComment ? model.comment : kind.comments[comment]);
    record.box.assign(lists::boxes[static_cast<std::size_t>(rng.below(std::size(lists::boxes)))]);
    // Most stocks are small; one in five may be a big reel or bag.
    const int quantity = rng.below(5) == 0 ? rng.between(0, kind.maxQuantity) : rng.between(0, kind.maxQuantity / 10);
    // For resistors four in five stocks lie in 0..250 and the rest in 0..2500; for lamps 0..2 and
    // 0..20. The largest limit in the catalog is 2500, so the cast loses nothing; above 65535 it
    // would wrap.
    record.setQuantity(static_cast<std::uint16_t>(quantity));
    // One draw per statement: the order in which a call's arguments are evaluated is
    // the compiler's choice, and the file must not depend on it.
    const int hour = rng.between(8, 22);
    // Stopping at 28 makes every day valid in every month, February included, without looking at
    // the month or year.
    const int day = rng.between(1, 28);
    const int month = rng.between(1, 12);
    const int year = rng.between(1995, 2026);
    // The arguments go from year to hour, the draws above from hour to year. Putting the draws in
    // the order of the arguments would change every stamp.
    stampRecord(record.stamp, year, month, day, hour);
    return record;
}

// How many parts of each kind the sample holds, in the catalog's order.
inline constexpr int samplePartsPerKind[] = {90, 40, 30, 32, 25, 15, 36, 12, 20};
// A kind added without its count stops the build here; otherwise fillSample would read past the
// end of the counts. The counts add up to 300.
static_assert(std::size(samplePartsPerKind) == std::size(partKinds));

// Every sampleMarkEvery-th part of the sample is marked, so it shows a few marked rows.
inline constexpr int sampleMarkEvery = 37;

// Appends the sample inventory to the (empty) table: a fixed walk over the catalog
// with a fixed seed, the same records on every run.
inline void fillSample(PartTable& table) {
    // One generator serves all kinds in turn, so a change in the count of an early kind also
    // alters the quantities, boxes and stamps of the kinds after it.
    Rng rng{20260101};
    for (std::size_t kind = 0; kind < std::size(partKinds); ++kind) {
        // pick starts from 0 for each kind and may run past its models: 32 transistors go twice
        // through the 15 models and then take the first two again.
        for (int pick = 0; pick < samplePartsPerKind[kind]; ++pick) {
            PartRecord record = makePart(partKinds[kind], static_cast<std::size_t>(pick), rng);
            // count() + 1 is the number, from 1, of the record about to be added, so this must
            // come before append. Of 300 parts, numbers 37, 74 and so on up to 296 are marked,
            // eight in all; a table that already held records would shift them.
            record.setMarked((table.count() + 1) % sampleMarkEvery == 0);
            table.append(record);
        }
    }
}

}  // namespace catalog
