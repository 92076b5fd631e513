// Distributor code tokens in a comment.
#include "parts/distributor_codes.h"

#include <array>
#include <cstddef>

#include "parts/look_alike.h"

namespace {

// Picks a distributor's code out of free comment text. The text is split at blanks, commas and
// semicolons, and what stands before a token's first colon is folded and looked up in the table of
// keys. distributorKey reads the same table the other way, so a key it gives is read back by
// distributorOfKey as the same distributor.
struct DistributorName {
    Distributor distributor;
    std::string_view key;  // lower case Latin, as folded
};

constexpr std::array<DistributorName, 4> DistributorNames{{
    {Distributor::lcsc, "lcsc"},
    {Distributor::mouser, "mouser"},
    {Distributor::digikey, "dk"},
    {Distributor::chipdip, "cd"},
}};

// Tokens stand between blanks; a comma or semicolon after one (lcsc:C1, mouser:…)
// is punctuation of the free text, never part of a code.
bool isTokenSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view distributorKey(Distributor distributor) {
    for (const DistributorName& name : DistributorNames) {
        if (name.distributor == distributor) return name.key;
    }
    return {};
}

std::optional<Distributor> distributorOfKey(std::string_view key) {
    const Text folded = foldLookAlikes(key);
    for (const DistributorName& name : DistributorNames) {
        if (folded.view() == name.key) return name.distributor;
    }
    return std::nullopt;
}

std::string findDistributorCode(std::string_view comment, Distributor distributor) {
    for (std::size_t at = 0; at < comment.size();) {
        while (at < comment.size() && isTokenSeparator(comment[at])) ++at;
        std::size_t end = at;
        while (end < comment.size() && !isTokenSeparator(comment[end])) ++end;
        // After trailing separators the token is empty; it holds no colon, so the loop simply
        // ends.
        const std::string_view token = comment.substr(at, end - at);
        at = end;
        const std::size_t colon = token.find(':');
        if (colon == std::string_view::npos || colon + 1 == token.size()) continue;
        // An unknown key gives nullopt, which equals no distributor, so other text with a colon in
        // it is passed over.
        if (distributorOfKey(token.substr(0, colon)) != distributor) continue;
        const Text folded = foldLookAlikes(token.substr(colon + 1));
        std::string code;
        // Folding left the code in lower case; only a to z are raised, and a Cyrillic letter
        // without a look-alike stays as it is.
        for (const char c : folded.view()) code += asciiUpper(c);
        return code;
    }
    return {};
}
