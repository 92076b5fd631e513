// The E series as tables of their mantissas: E24 and E96 in full, the coarser series
// every second or fourth of their values.
#include "parts/e_series.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<int, 24> E24{10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                  33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

constexpr std::array<int, 96> E96{100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
                                  147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
                                  215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                                  316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
                                  464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
                                  681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

struct Series {
    const int* mantissas;
    int count;
    int stride;     // every stride-th mantissa of the table
    double decade;  // the mantissas are this many times 1
};

constexpr std::array<Series, 5> AllSeries{{
    {E24.data(), 24, 4, 10},   // E6
    {E24.data(), 24, 2, 10},   // E12
    {E24.data(), 24, 1, 10},   // E24
    {E96.data(), 96, 2, 100},  // E48
    {E96.data(), 96, 1, 100},  // E96
}};

// Two values of the series that differ by less than this share are one: values
// read from text come as singles.
constexpr double sameShare = 1e-4;

bool nearlyEqual(double a, double b) { return std::fabs(a - b) <= sameShare * std::max(a, b); }

// How far apart two values are, as a ratio of at least 1.
double distance(double a, double b) { return a > b ? a / b : b / a; }

}  // namespace

std::vector<double> seriesNeighbours(double value) {
    std::vector<double> found;
    if (!(value > 0) || !std::isfinite(value)) return found;
    const int exponent = static_cast<int>(std::floor(std::log10(value)));
    for (const Series& series : AllSeries) {
        double below = 0;
        double above = 0;
        // The decade below and the one above too: a value just over 9,1 has its
        // neighbour above at 10, one just under 1,1 its neighbour below at 0,91.
        for (int decade = exponent - 1; decade <= exponent + 1; ++decade) {
            const double scale = std::pow(10.0, decade) / series.decade;
            for (int k = 0; k < series.count; k += series.stride) {
                const double candidate = series.mantissas[k] * scale;
                if (nearlyEqual(candidate, value)) continue;
                if (candidate < value && candidate > below) below = candidate;
                if (candidate > value && (above == 0 || candidate < above)) above = candidate;
            }
        }
        for (const double neighbour : {below, above}) {
            const bool known =
                std::any_of(found.begin(), found.end(), [&](double v) { return nearlyEqual(v, neighbour); });
            if (neighbour > 0 && !known) found.push_back(neighbour);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [&](double a, double b) { return distance(a, value) < distance(b, value); });
    return found;
}
