// The preferred values of the E series (E6 to E24 of two digits, E48 and E96 of
// three), as drawers are stocked: where the wanted value is missing, the series'
// values next to it are what a builder reaches for instead.
#pragma once

#include <vector>

// The values next to value, one below and one above it, in each of E6, E12, E24,
// E48 and E96, each once, the nearest (by ratio) first; value itself is none of
// them. Empty for a value that is not positive and finite.
std::vector<double> seriesNeighbours(double value);
