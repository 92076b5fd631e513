/*
 * Sets the locale from the environment, then weighs the codeset that resulted against the name
 * asked for to decide whether characters go over to C.UTF-8.
 */
#include "platform/program_locale.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

namespace {

constexpr std::string_view asciiCodeset = "ANSI_X3.4-1968";

// A variable set to nothing counts as unset, and the next one is tried.
std::string_view environmentLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

bool namesUtf8(std::string_view locale) {
    std::string lower(locale);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

bool utf8InPlaceOf(std::string_view codeset, std::string_view namedLocale) {
    if (codeset != asciiCodeset) return false;
    return namedLocale.empty() || namedLocale == "C" || namedLocale == "POSIX" || namesUtf8(namedLocale);
}

void setProgramLocale() {
    // Must come first: nl_langinfo tells the locale in force, and a failed call leaves that
    // unchanged, so an uninstalled en_US.UTF-8 still shows as ASCII.
    std::setlocale(LC_ALL, "");
    if (utf8InPlaceOf(::nl_langinfo(CODESET), environmentLocale())) std::setlocale(LC_CTYPE, "C.UTF-8");
}
