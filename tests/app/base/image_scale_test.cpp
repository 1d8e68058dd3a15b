// The zoom ladder: stepping, the navigator slider mapping and fitting, against the ladder and
// the fixed slider marks of the steps.
#include "app/base/ImageScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using Tavno::ImageScale;
using Rect = Tavno::Detail::RectT<int>;

namespace {

// The 21 zoom steps.
const std::vector<double> kLadder = {0.05, 0.1, 0.15, 0.2, 0.25, 0.33, 0.5, 0.66, 1.0, 1.25, 1.5,
                                     1.75, 2.0,  3.0, 4.0,  5.0, 6.0,  8.0, 10.0, 12.0, 16.0};

// Where step k sits on the slider: k/16 up to 1.0, then 1/2 + (k - 8)/24.
double Mark(int k) { return k <= 8 ? k / 16.0 : 0.5 + (k - 8) / 24.0; }

struct StepCase {
    double from;
    double zoomIn;
    double zoomOut;
};

class ZoomSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(ZoomSteps, go_to_the_next_step_up_and_down)
{
    const StepCase c = GetParam();
    EXPECT_EQ(ImageScale(c.from).ZoomIn().value(), c.zoomIn) << "from " << c.from;
    EXPECT_EQ(ImageScale(c.from).ZoomOut().value(), c.zoomOut) << "from " << c.from;
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, ZoomSteps,
                         ::testing::Values(StepCase{16.0, 16.0, 12.0}, StepCase{0.05, 0.1, 0.05},
                                           StepCase{1.0, 1.25, 0.66}, StepCase{1.0005, 1.25, 0.66},
                                           StepCase{0.9995, 1.25, 0.66}, StepCase{0.4, 0.5, 0.33},
                                           StepCase{0.01, 0.05, 0.05}, StepCase{40.0, 16.0, 16.0},
                                           StepCase{0.3305, 0.5, 0.25}));

// The commands' step: beyond the ladder's ends, where a fit leaves a long strip or a tiny
// image, the ladder's next value lies the other way, and the command keeps the zoom.
TEST(ImageScale, a_command_step_never_goes_the_other_way)
{
    struct Case {
        double from, in, out;
    };
    for (const Case& c : {Case{0.016, 0.05, 0.016}, Case{0.0049, 0.05, 0.0049}, Case{323.0, 323.0, 16.0},
                          Case{40.0, 40.0, 16.0}, Case{0.05, 0.1, 0.05}, Case{16.0, 16.0, 12.0},
                          Case{1.0, 1.25, 0.66}}) {
        EXPECT_EQ(ImageScale(c.from).Step(true).value(), c.in) << "from " << c.from;
        EXPECT_EQ(ImageScale(c.from).Step(false).value(), c.out) << "from " << c.from;
    }
}

TEST(ImageScale, every_step_zooms_to_its_neighbours)
{
    for (std::size_t k = 0; k < kLadder.size(); ++k) {
        const ImageScale s(kLadder[k]);
        EXPECT_EQ(s.ZoomIn().value(), kLadder[std::min(k + 1, kLadder.size() - 1)]) << kLadder[k];
        EXPECT_EQ(s.ZoomOut().value(), kLadder[k == 0 ? 0 : k - 1]) << kLadder[k];
    }
    EXPECT_EQ(ImageScale::MaxZoomOut().value(), 0.05);
    EXPECT_EQ(ImageScale::MaxZoomIn().value(), 16.0);
}

TEST(ImageScale, slider_positions_of_the_edge_values)
{
    EXPECT_EQ(ImageScale(0.05).AsPos(), 0.0);
    EXPECT_EQ(ImageScale(1.0).AsPos(), 0.5);
    EXPECT_DOUBLE_EQ(ImageScale(2.0).AsPos(), 0.5 + 4.0 / 24.0);
    EXPECT_EQ(ImageScale(16.0).AsPos(), 1.0);
    EXPECT_EQ(ImageScale(0.01).AsPos(), 0.0);
    EXPECT_EQ(ImageScale(20.0).AsPos(), 1.0);
    // Exactly, as the navigator compares it.
    EXPECT_EQ(ImageScale(4.0).AsPos(), 0.75);
}

TEST(ImageScale, every_step_sits_on_its_slider_mark)
{
    for (std::size_t k = 0; k < kLadder.size(); ++k) {
        EXPECT_NEAR(ImageScale(kLadder[k]).AsPos(), Mark(int(k)), 1e-15) << kLadder[k];
        ImageScale back;
        back.SetByPos(Mark(int(k)));
        EXPECT_NEAR(back.value(), kLadder[k], 1e-12) << kLadder[k];
    }
}

TEST(ImageScale, positions_between_marks_interpolate_linearly)
{
    for (std::size_t k = 0; k + 1 < kLadder.size(); ++k) {
        const double middle = (Mark(int(k)) + Mark(int(k) + 1)) / 2;
        ImageScale s;
        s.SetByPos(middle);
        EXPECT_NEAR(s.value(), (kLadder[k] + kLadder[k + 1]) / 2, 1e-12) << k;
        EXPECT_NEAR(ImageScale((kLadder[k] + kLadder[k + 1]) / 2).AsPos(), middle, 1e-12) << k;
    }
}

TEST(ImageScale, set_by_position_edge_cases)
{
    const struct {
        double pos;
        double value;
    } cases[] = {{0.25, 0.25}, {0.75, 4.0}, {1.0 / 32.0, 0.075}, {0.0, 0.05}, {-1.0, 0.05},
                 {0.5, 1.0},   {1.0, 16.0}, {2.0, 16.0}};
    for (const auto& c : cases) {
        ImageScale s(7.0);
        s.SetByPos(c.pos);
        EXPECT_NEAR(s.value(), c.value, 1e-12) << c.pos;
    }
}

TEST(ImageScale, position_round_trip_gives_the_value_back)
{
    double previous = -1.0;
    for (int i = 0; i <= 4000; ++i) {
        // Geometric sweep from 0.05 to 16.
        const double v = 0.05 * std::pow(16.0 / 0.05, i / 4000.0);
        const double pos = ImageScale(v).AsPos();
        EXPECT_GT(pos, previous) << v;
        previous = pos;
        ImageScale back;
        back.SetByPos(pos);
        EXPECT_NEAR(back.value(), v, 1e-12 * std::max(1.0, v)) << v;
    }
}

TEST(ImageScale, fit_takes_the_smaller_ratio)
{
    EXPECT_DOUBLE_EQ(ImageScale::Fit(Rect(0, 0, 800, 600), Rect(0, 0, 1600, 900)), 0.5);
    EXPECT_DOUBLE_EQ(ImageScale::Fit(Rect(10, 10, 410, 310), Rect(5, 5, 105, 205)), 1.5);
    EXPECT_EQ(ImageScale::Fit(Rect(0, 0, 0, 0), Rect(3, 3, 3, 3)), 1.0);
    // Nothing to fit: no scale.
    EXPECT_EQ(ImageScale::Fit(Rect(0, 0, 800, 600), Rect(0, 0, 0, 0)), 1.0);
    EXPECT_EQ(ImageScale::Fit(Rect(0, 0, 800, 600), Rect(0, 0, 100, 0)), 1.0);
    EXPECT_EQ(ImageScale::Fit(Rect(0, 0, 800, 600), Rect(0, 0, 0, 100)), 1.0);
}

} // namespace
