// The locale characters are read and shown in. In the plain C/POSIX locale (what
// a session over ssh gets when the client's LANG is not passed on) they are taken
// as UTF-8, as most terminals send them today; a locale the environment names
// stays, UTF-8 or not (KOI8-R, CP1251). The database's bytes are code page 866
// either way: only the terminal's text is converted.
#pragma once

#include <string_view>

// Whether UTF-8 replaces the locale in force: its codeset is ASCII, and the
// locale the environment names for characters (LC_ALL, else LC_CTYPE, else
// LANG) is none, C or POSIX, or a UTF-8 locale the system does not have.
bool utf8InPlaceOf(std::string_view codeset, std::string_view namedLocale);

// setlocale(LC_ALL, ""), then C.UTF-8 for characters where utf8InPlaceOf says so.
void setProgramLocale();
