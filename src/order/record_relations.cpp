// The record relations evaluated on the records themselves, reading each nominal
// afresh whenever it decides.
#include "order/record_relations.h"

#include "text/nominal.h"

bool RecordRelation::operator()(const PartRecord& a, const PartRecord& b) const {
    return decide(a, b, [&] { return lessNominal(a.nominal.view(), b.nominal.view()); });
}

bool RecordRelation::usesNominal() const {
    for (int k = 0; k < fieldCount; ++k) {
        if (fields[static_cast<std::size_t>(k)] == RecordField::nominal) return true;
    }
    return false;
}
