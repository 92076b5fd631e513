// The pieces of a record as the exchange files write them, and their readings
// back: texts in UTF-8 with every byte its own character, the spreadsheet formula
// escape, the change stamp, the flags, the nominal as a number with its unit and
// in the form EDA tools write.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/utf8_text.h"

// A code page 866 text in UTF-8: every byte its glyph, 0x00 as nulSymbol, so
// utf8ToCp866 gives the same bytes back.
std::string exportedText(std::string_view cp866);

// A cell a spreadsheet would run as a formula (one starting with = + - @, a tab
// or a carriage return) gets an apostrophe in front, and so does one that starts
// with an apostrophe itself; unescapedCell takes exactly one leading apostrophe
// away, so every text comes back as it was.
std::string formulaEscaped(std::string text);
std::string_view unescapedCell(std::string_view cell);

// The stamp as YYYY-MM-DD HH:00 (year - 1980, hour, day, month in the four bytes).
// A stamp whose bytes are no date and hour is written the same way with the
// numbers it holds (1980-13-00 99:00), which a person can read and which reads
// back exactly.
std::string stampText(const std::array<std::uint8_t, 4>& stamp);
// Reads YYYY-MM-DD HH:MM or DD.MM.YYYY HH:MM (a spreadsheet's own date form), with
// or without seconds, a T for the blank in the first: the hour the time falls in,
// but HH:59:SS is the next full hour (a spreadsheet's date-time one second short of
// it). A date alone is hour 0. Nothing when the text is none of these.
std::optional<std::array<std::uint8_t, 4>> parseStampText(std::string_view text);
// The forms parseStampText takes, for a message.
inline constexpr std::string_view stampForms =
    "ГГГГ-ММ-ДД ЧЧ:ММ, ГГГГ-ММ-ДД ЧЧ:ММ:СС, ГГГГ-ММ-ДДTЧЧ:ММ, ДД.ММ.ГГГГ ЧЧ:ММ, ДД.ММ.ГГГГ ЧЧ:ММ:СС, ГГГГ-ММ-ДД, "
    "ДД.ММ.ГГГГ";

// The flags as the mark, 1 or 0, followed by the whole word in hex when other bits
// are set: "1", "0", "1 (0x8005)".
std::string flagsText(std::uint16_t flags);
// Reads what flagsText writes, and an empty cell as 0; nothing for anything else
// (a hex word whose bit 0 disagrees with the mark included).
std::optional<std::uint16_t> parseFlagsText(std::string_view text);

struct NominalNumber {
    std::string value;  // in the base unit, plain decimal: "0.0000047"; empty when no value
    std::string unit;   // Ω, F, V or A
};
// The decimal the nominal names: its number as written times its unit's power of
// ten, worked out in decimal (100нф is 0.0000001, never the single-precision
// 0.000000099999994 the sort uses), with the given decimal point. Only what the
// table reads as a nominal value has one.
NominalNumber nominalNumber(std::string_view cp866Nominal, char decimalPoint = '.');

// The nominal as EDA tools write values: decimal point, SI prefix letters, no unit
// for resistance and capacitance, V or A kept ("4.7u", "10k", "220", "1M", "5V");
// a text that is no nominal value unchanged (in UTF-8).
std::string edaValue(std::string_view cp866Nominal);
