// The record relations of the sorts: each is a list of fields taken in order. For
// every field but the last, two records whose texts differ in their bytes are decided
// by that field; equal texts pass on to the next. The last field always decides.
// Text fields are ordered by unsigned bytes within their lengths, the nominal by
// lessNominal, so two nominals of different bytes but equal value («1к», «1000ом»)
// leave the records equivalent and the later fields unread. Each relation is false
// for a record against itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/part_record.h"
#include "db/record_columns.h"

struct RecordRelation {
    std::array<RecordField, 4> fields;
    int fieldCount;

    // True when a must stand before b.
    bool operator()(const PartRecord& a, const PartRecord& b) const;

    bool usesNominal() const;

    // The relation with the nominal order supplied by the caller: nominalLess() is
    // called only when the nominal field decides, and must give lessNominal of the
    // two records' nominals.
    template <class NominalLess>
    bool decide(const PartRecord& a, const PartRecord& b, NominalLess nominalLess) const {
        for (int k = 0; k < fieldCount; ++k) {
            const RecordField field = fields[static_cast<std::size_t>(k)];
            const std::string_view x = fieldText(a, field);
            const std::string_view y = fieldText(b, field);
            if (k + 1 < fieldCount && x == y) continue;
            return field == RecordField::nominal ? nominalLess() : x < y;
        }
        return false;
    }
};

inline constexpr RecordRelation lessByName{{RecordField::name}, 1};
inline constexpr RecordRelation lessByNominal{{RecordField::nominal}, 1};
inline constexpr RecordRelation lessByBrand{{RecordField::brand}, 1};
inline constexpr RecordRelation lessByComment{{RecordField::comment}, 1};
inline constexpr RecordRelation lessByBox{{RecordField::box}, 1};
inline constexpr RecordRelation lessByNameNominalBrand{{RecordField::name, RecordField::nominal, RecordField::brand},
                                                       3};
inline constexpr RecordRelation lessByNameBrandNominal{{RecordField::name, RecordField::brand, RecordField::nominal},
                                                       3};
inline constexpr RecordRelation lessByNameNominalComment{
    {RecordField::name, RecordField::nominal, RecordField::comment}, 3};
inline constexpr RecordRelation lessByBoxNameBrandNominal{
    {RecordField::box, RecordField::name, RecordField::brand, RecordField::nominal}, 4};
