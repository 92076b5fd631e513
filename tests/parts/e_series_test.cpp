// The neighbours of a value in the E series: which values, in which order, and the
// edges of a decade.
#include "parts/e_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

void expectValues(const std::vector<double>& found, const std::vector<double>& expected, double value) {
    ASSERT_EQ(found.size(), expected.size()) << value;
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(found[k], expected[k], expected[k] * 1e-9) << value;
}

TEST(SeriesNeighbours, EachSeriesGivesTheValueBelowAndAboveNearestFirst) {
    // E96 4,64 4,75; E48 4,64 4,87; E24 4,3 5,1; E12 3,9 5,6; E6 3,3 6,8.
    expectValues(seriesNeighbours(4.7), {4.75, 4.64, 4.87, 5.1, 4.3, 5.6, 3.9, 3.3, 6.8}, 4.7);
    // The same in any decade, read from a single as a value from text is.
    expectValues(seriesNeighbours(static_cast<float>(220e3)),
                 {221e3, 215e3, 226e3, 240e3, 200e3, 180e3, 270e3, 150e3, 330e3}, 220e3);
}

TEST(SeriesNeighbours, AValueOutsideTheSeriesLiesBetweenTwoOfEach) {
    const std::vector<double> found = seriesNeighbours(250);
    EXPECT_NEAR(found.front(), 249, 1e-9);  // E96
    for (const double expected : {255.0, 240.0, 270.0, 220.0, 330.0}) {
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](double v) { return std::fabs(v - expected) < 1e-9; }))
            << expected;
    }
}

TEST(SeriesNeighbours, NeighboursCrossTheDecade) {
    const std::vector<double> high = seriesNeighbours(9.8);
    EXPECT_NEAR(high.front(), 9.76, 1e-9);
    EXPECT_TRUE(std::any_of(high.begin(), high.end(), [](double v) { return std::fabs(v - 10) < 1e-9; }));
    const std::vector<double> low = seriesNeighbours(1e-6);
    EXPECT_NEAR(low.front(), 1.02e-6, 1e-15);
    EXPECT_TRUE(std::any_of(low.begin(), low.end(), [](double v) { return std::fabs(v - 0.976e-6) < 1e-15; }));
    EXPECT_TRUE(std::any_of(low.begin(), low.end(), [](double v) { return std::fabs(v - 0.68e-6) < 1e-15; }));
}

TEST(SeriesNeighbours, NoneForWhatIsNoValue) {
    for (const double value : {0.0, -4.7, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_TRUE(seriesNeighbours(value).empty()) << value;
}

}  // namespace
