/*
 * Turns the bytes of an import file into UTF-8 and, when they are not UTF-8, guesses which
 * single-byte Cyrillic encoding they are in. One table ties each encoding to its option, title and
 * iconv name, and the lookups read from it. Decoding stops at the first fault, while guessing
 * skips faults, so that a stray byte does not spoil a candidate's score. The advice text is built
 * from that guess.
 */
#include "exchange/text_encoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace {

struct EncodingName {
    TextEncoding encoding;
    std::string_view option;
    std::string_view title;
    const char* iconvName;
};

// Rows stand in the order of the TextEncoding enumerators, because named() uses the enumerator as
// the index. Options are in lower case, because encodingNamed() lowers only the typed name.
constexpr std::array<EncodingName, 4> Encodings{{
    {TextEncoding::utf8, "utf-8", "UTF-8", "UTF-8"},
    {TextEncoding::cp1251, "cp1251", "Windows-1251", "CP1251"},
    {TextEncoding::cp866, "cp866", "CP866", "CP866"},
    {TextEncoding::koi8r, "koi8-r", "KOI8-R", "KOI8-R"},
}};

const EncodingName& named(TextEncoding encoding) { return Encodings[static_cast<std::size_t>(encoding)]; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Converts bytes; with skipFaults a byte without a character is left out, otherwise
// the conversion stops there and says where.
DecodedText convert(std::string_view bytes, TextEncoding from, bool skipFaults) {
    DecodedText decoded;
    const iconv_t converter = iconv_open("UTF-8", named(from).iconvName);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        // Without a converter the result is an empty text with a fault at byte 0, which
        // likelyEncoding() scores as 0.
        decoded.faultOffset = 0;
        return decoded;
    }
    // A single-byte Cyrillic character takes at most three bytes in UTF-8.
    decoded.utf8.resize(bytes.size() * 3 + 4);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* out = decoded.utf8.data();
    std::size_t outLeft = decoded.utf8.size();
    while (inLeft > 0) {
        // iconv moves in and out forward as it goes and, on an error, leaves in at the byte it
        // could not convert.
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (!skipFaults || errno != EILSEQ) {
            // With 10 bytes given and 4 left, the fault is at offset 6.
            decoded.faultOffset = bytes.size() - inLeft;
            break;
        }
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    // Cuts off the unused room; after a fault the text converted before it stays.
    decoded.utf8.resize(decoded.utf8.size() - outLeft);
    return decoded;
}

// How much of a text reads as Russian: the count of its most frequent letters.
int russianScore(std::string_view utf8) {
    // Lower case only: lower-case KOI8-R letters read as Windows-1251 come out as capitals, so the
    // wrong reading scores low.
    constexpr std::string_view frequent[] = {"о", "е", "а", "и", "н", "т", "с", "р", "в", "л"};
    int score = 0;
    for (const std::string_view letter : frequent) {
        for (std::size_t at = utf8.find(letter); at != std::string_view::npos; at = utf8.find(letter, at + 1)) ++score;
    }
    return score;
}

}  // namespace

std::optional<TextEncoding> encodingNamed(std::string_view name) {
    for (const EncodingName& e : Encodings) {
        // Equal lengths keep e.option[k] within range.
        if (e.option.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size(); ++k) same = same && lowerAscii(name[k]) == e.option[k];
        if (same) return e.encoding;
    }
    return std::nullopt;
}

std::string_view encodingOption(TextEncoding encoding) { return named(encoding).option; }
std::string_view encodingTitle(TextEncoding encoding) { return named(encoding).title; }

DecodedText decodeText(std::string_view bytes, TextEncoding from) {
    if (from == TextEncoding::utf8) return {std::string(bytes)};
    return convert(bytes, from, false);
}

std::optional<TextEncoding> likelyEncoding(std::string_view bytes) {
    // The beginning is enough to tell, and keeps a huge file cheap.
    const std::string_view head = bytes.substr(0, 64 * 1024);
    std::optional<TextEncoding> best;
    int bestScore = 0;
    for (const TextEncoding candidate : {TextEncoding::cp1251, TextEncoding::cp866, TextEncoding::koi8r}) {
        const int score = russianScore(convert(head, candidate, true).utf8);
        // A score of 0 never wins, and on a tie the earlier candidate stays.
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

std::string notUtf8Remedy(std::string_view bytes) {
    const std::string resave =
        "сохраните его в UTF-8 (в Excel: «CSV UTF-8», в LibreOffice: кодировка «Юникод (UTF-8)»)";
    const std::optional<TextEncoding> likely = likelyEncoding(bytes);
    if (!likely) return "файл не в UTF-8: " + resave + " или укажите его кодировку: --encoding cp1251|cp866|koi8-r";
    return "файл не в UTF-8, похоже, это " + std::string(encodingTitle(*likely)) + ": прочтите его с --encoding " +
           std::string(encodingOption(*likely)) + " или " + resave;
}
