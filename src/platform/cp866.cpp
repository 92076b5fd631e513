// Code page 866 texts to and from the locale's encoding. The conversions keep the
// ASCII control characters as controls: they are text, not glyphs.
#include "platform/cp866.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cwchar>
#include <utility>

// wchar_t holds Unicode code points in every locale (glibc and the other ISO 10646
// platforms), so a wide character is a char32_t.
#ifndef __STDC_ISO_10646__
#error "wchar_t must hold ISO 10646 code points"
#endif

namespace {

bool isAsciiControl(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

// The locale's form of the text, '?' for each character it cannot encode; false
// when there was such a character.
bool toLocale(std::string_view cp866, std::string& out) {
    out.reserve(cp866.size());
    bool exact = true;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (char c : cp866) {
        auto byte = static_cast<std::uint8_t>(c);
        auto ch = static_cast<wchar_t>(isAsciiControl(byte) ? byte : cp866ToUnicode(byte));
        std::size_t n = std::wcrtomb(buffer, ch, &state);
        if (n == static_cast<std::size_t>(-1)) {
            // Not representable in this locale (the C locale has no Cyrillic).
            state = std::mbstate_t{};
            out += '?';
            exact = false;
            continue;
        }
        out.append(buffer, n);
    }
    return exact;
}

}  // namespace

std::string cp866ToLocale(std::string_view cp866) {
    std::string out;
    toLocale(cp866, out);
    return out;
}

std::optional<std::string> cp866ToLocaleExact(std::string_view cp866) {
    std::string out;
    if (!toLocale(cp866, out)) return std::nullopt;
    return out;
}

std::string localeToCp866(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::mbstate_t state{};
    while (!text.empty()) {
        wchar_t ch = 0;
        std::size_t n = std::mbrtowc(&ch, text.data(), text.size(), &state);
        if (n == static_cast<std::size_t>(-2)) break;  // an incomplete character at the end
        if (n == static_cast<std::size_t>(-1)) {
            // An invalid byte: skip it and start afresh.
            state = std::mbstate_t{};
            text.remove_prefix(1);
            continue;
        }
        if (n == 0) n = 1;  // the NUL character
        text.remove_prefix(n);
        int byte = unicodeToCp866(static_cast<char32_t>(ch));
        if (byte >= 0) out += static_cast<char>(byte);
    }
    return out;
}
