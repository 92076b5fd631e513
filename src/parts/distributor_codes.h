// Distributors' part codes kept as tokens in a record's comment: `lcsc:C25804`,
// `mouser:71-CRCW060310K0FKEA`, `dk:311-10.0KHRCT-ND`, `cd:9000681245`. The record
// has no field for them; in the comment they travel with it through every copy.
// A token is key, colon, code, without blanks; the rest of the comment is free text.
// Keys are read in any case and codes with Cyrillic look-alikes taken as Latin
// letters (people type the C of C25804 in Cyrillic).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class Distributor : std::uint8_t { lcsc, mouser, digikey, chipdip };
constexpr std::size_t distributorCount = 4;

// The key a comment names the distributor by ("lcsc", "mouser", "dk", "cd").
std::string_view distributorKey(Distributor distributor);

// The distributor a token's key (code page 866, any case, look-alikes) names.
std::optional<Distributor> distributorOfKey(std::string_view key);

// The code the comment (code page 866) keeps for the distributor, in upper case
// with look-alikes in Latin letters; empty where it keeps none. The first token
// with the distributor's key counts.
std::string findDistributorCode(std::string_view comment, Distributor distributor);
