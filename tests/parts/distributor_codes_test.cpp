// Distributor code tokens read from a comment.
#include "parts/distributor_codes.h"

#include <gtest/gtest.h>

#include <string_view>

#include "text/cp866_literal.h"

namespace {

struct CodeCase {
    std::string_view comment;  // code page 866, as a record holds it
    Distributor distributor;
    std::string_view code;
};

const CodeCase CodeCases[] = {
    {"lcsc:C25804", Distributor::lcsc, "C25804"},
    {"smd 0603 lcsc:C25804 запас", Distributor::lcsc, "C25804"},
    // Keys in any case; the C typed in Cyrillic, in either case.
    {"LCSC:C25804", Distributor::lcsc, "C25804"},
    {"lcsc:С25804"_cp866, Distributor::lcsc, "C25804"},
    {"lcsc:с25804"_cp866, Distributor::lcsc, "C25804"},
    {"Lсsс:c25804"_cp866, Distributor::lcsc, "C25804"},
    {"mouser:71-CRCW060310K0FKEA", Distributor::mouser, "71-CRCW060310K0FKEA"},
    {"dk:311-10.0KHRCT-ND", Distributor::digikey, "311-10.0KHRCT-ND"},
    {"CD:9000681245", Distributor::chipdip, "9000681245"},
    {"сd:9000681245"_cp866, Distributor::chipdip, "9000681245"},
    // Several tokens: each distributor finds its own; punctuation after a token is not the code's.
    {"lcsc:C1, mouser:595-NE555P; dk:296-1411-5-ND", Distributor::mouser, "595-NE555P"},
    {"lcsc:C1, mouser:595-NE555P; dk:296-1411-5-ND", Distributor::lcsc, "C1"},
    {"lcsc:C1, mouser:595-NE555P; dk:296-1411-5-ND", Distributor::digikey, "296-1411-5-ND"},
    {"lcsc:C1 lcsc:C2", Distributor::lcsc, "C1"},
    // No token: another key, a blank after the colon, a key inside a word, free text.
    {"mouser:595-NE555P", Distributor::lcsc, ""},
    {"lcsc: C25804", Distributor::lcsc, ""},
    {"xlcsc:C25804", Distributor::lcsc, ""},
    {"время 12:30", Distributor::lcsc, ""},
    {"", Distributor::lcsc, ""},
};

TEST(DistributorCodes, FindsTheCodeOfEachDistributorInTheComment) {
    for (const CodeCase& c : CodeCases) {
        EXPECT_EQ(findDistributorCode(c.comment, c.distributor), c.code) << c.comment;
    }
}

TEST(DistributorCodes, KeysNameTheirDistributor) {
    for (const Distributor d : {Distributor::lcsc, Distributor::mouser, Distributor::digikey, Distributor::chipdip}) {
        EXPECT_EQ(distributorOfKey(distributorKey(d)), d);
    }
    EXPECT_EQ(distributorOfKey("DK"), Distributor::digikey);
    EXPECT_EQ(distributorOfKey("digi"), std::nullopt);
}

}  // namespace
