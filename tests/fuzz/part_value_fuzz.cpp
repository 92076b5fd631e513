// libFuzzer target for the reading of part values, the nominal reading below it
// and the nominal order: arbitrary code page 866 texts, for a part of any kind.
// Besides the sanitizers it checks what matching a bill and sorting the table rely
// on: a value that reads has a class of its own and no NaN; the nominal order is a
// strict weak order, as the sort needs; and a nominal that reads comes back as the
// same value from the forms the exchange files write it in: the plain decimal with
// its unit of our own table (exact to single precision) and the EDA value of the
// Part-DB file (to the six digits it keeps, where it is a plain decimal with a
// prefix the bill reader knows). Built by PARTBASE_FUZZ and run
// by scripts/fuzz; replayed by test_fuzz_part_value.
//
// The input: byte 0 picks the kind, then up to three texts separated by line feeds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "db/part_record.h"
#include "exchange/field_text.h"
#include "parts/part_value.h"
#include "text/case_fold.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void requireStrictWeakOrder(const std::vector<std::string_view>& texts) {
    for (const std::string_view a : texts) {
        require(!lessNominal(a, a));
        for (const std::string_view b : texts) {
            if (lessNominal(a, b)) require(!lessNominal(b, a));
            for (const std::string_view c : texts) {
                if (lessNominal(a, b) && lessNominal(b, c)) require(lessNominal(a, c));
                // Texts neither before the other are equivalent, and that is transitive too.
                const bool abEquivalent = !lessNominal(a, b) && !lessNominal(b, a);
                const bool bcEquivalent = !lessNominal(b, c) && !lessNominal(c, b);
                if (abEquivalent && bcEquivalent) require(!lessNominal(a, c) && !lessNominal(c, a));
            }
        }
    }
}

// A bill spells Ω as ohm before the value is read (the stock check does).
std::string billUnit(std::string_view unit) {
    if (unit == "Ω") return "ohm";
    return std::string(unit);
}

// The kind whose bare numbers and lone prefixes read in the class, as an EDA value
// has them.
PartKind kindOfClass(std::uint8_t unitClass) {
    if (unitClass == resistanceClass) return PartKind::resistor;
    if (unitClass == capacitanceClass) return PartKind::capacitor;
    return PartKind::none;
}

void requireWrittenFormsReadBack(std::string_view nominal) {
    const NominalValue own = parseNominal(foldCase(nominal).view());
    if (!own.ok || !std::isfinite(own.value)) return;
    // The bill reader reads no sign: a negative value (or -0) has no spelling it takes.
    if (std::signbit(own.value)) return;

    const NominalNumber number = nominalNumber(nominal);
    require(!number.value.empty());
    // Far below any part's value (the reading of ",7e-43м" passes through the
    // subnormal range, or under it to 0, where single precision keeps too few
    // digits): the exact decimal written and the product the reading made differ.
    const double exact = std::strtod(number.value.c_str(), nullptr);
    if ((own.value != 0 && own.value < 1e-30f) || (exact != 0 && exact < 1e-30)) return;
    const NominalValue plain = readPartValue(number.value + billUnit(number.unit), PartKind::none);
    require(plain.ok && plain.unitClass == own.unitClass && sameValue(plain, own));

    const std::string eda = edaValue(nominal);
    if (eda.find_first_of("eE") != std::string::npos) return;
    // The bill reader knows the prefixes from p to G, and M as milli outside
    // resistances: a teraohm or a megavolt has no EDA spelling it reads back.
    const float firstUnread = own.unitClass == voltsAmperesClass ? 1e6f : 1e12f;
    if (own.value >= firstUnread * (1 - 1e-6f)) return;
    const NominalValue read = readPartValue(eda, kindOfClass(own.unitClass));
    require(read.ok && read.unitClass == own.unitClass);
    require(std::fabs(read.value - own.value) <= std::fabs(own.value) * 1e-5f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto kind = static_cast<PartKind>(data[0] % partKindCount);
    std::vector<std::string_view> texts;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    while (texts.size() < 3) {
        const std::size_t end = rest.find('\n');
        texts.push_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }

    for (const std::string_view text : texts) {
        const NominalValue value = readPartValue(text, kind);
        if (value.ok) {
            require(value.unitClass <= frequencyClass);
            require(!std::isnan(value.value));
        }
        // A record's nominal holds ten characters.
        if (text.size() <= decltype(PartRecord::nominal)::capacity()) requireWrittenFormsReadBack(text);
    }
    requireStrictWeakOrder(texts);
    return 0;
}
