// Soviet type names are printed in Cyrillic and written in Latin letters abroad and
// in most catalogues: КТ315Б is KT315B, К155ЛА3 is K155LA3, КР580ВМ80А is
// KR580VM80A. The Latin spelling of a text lets either form find the other, which
// look-alike folding cannot (В looks like B but is spelt V).
#pragma once

#include <string>
#include <string_view>

// text (code page 866, any case) in lower case with every Cyrillic letter in its
// Latin spelling; other bytes as they are.
std::string latinSpelling(std::string_view text);
