// The viewport's lines on a screen Qt scales by two: as thick and their dashes as long in the
// widget's pixels as on an unscaled screen (OpenGL takes both in device pixels), on the device
// rows of the widget's rows they cover there.
#include "ViewportTestSupport.h"

#include "view/gpu/Decoration.h"

#include <vector>

namespace {

namespace DV = Tavno::DataView;

struct LineCase {
    double width;
    std::uint32_t style;
};

class ScaledLines : public ::testing::TestWithParam<LineCase> {};

bool Lit(const QImage& f, int x, int y)
{
    const std::array<int, 3> p = ViewportTest::RGB(f, x, y);
    return p[0] == 255 && p[1] == 0 && p[2] == 0;
}

// The device rows a line of the width (in device pixels) through the centre covers: those whose
// pixel centres lie within half the width of it.
std::vector<int> RowsAround(double centre, double width)
{
    std::vector<int> rows;
    for (int r = int(centre - width) - 1; r <= int(centre + width) + 1; ++r)
        if (std::abs(r + 0.5 - centre) < width / 2.0)
            rows.push_back(r);
    return rows;
}

} // namespace

TEST_P(ScaledLines, a_line_keeps_its_width_and_dashes_in_widget_pixels)
{
    const LineCase c = GetParam();
    auto v = ViewportTest::ShowViewport(300, 200);
    const double ratio = v->devicePixelRatioF();
    ASSERT_DOUBLE_EQ(ratio, 2.0);
    const DV::LineStyle style(c.style);
    const int y = 50, left = 20, right = 260;
    Tavno::GPU::Decoration d;
    d.BeginConstruct(DV::deOverlay, 1.0f, true, Tavno::GPU::Decoration::ePriorityCursor);
    d.SetLineColor(QColor(255, 0, 0));
    d.SetLineStyle(style);
    d.SetLineWidth(c.width);
    d.DrawLine(left, y, right, y, true, 1);
    d.EndConstruct();
    v->Connect(&d);
    const QImage f = ViewportTest::SettledFrame(*v);
    ViewportTest::Save(f, "scaled_lines.png");

    // Across the line, where its first dash lies: as many device rows as the width has widget
    // pixels times the ratio, around the line's place (lines hit pixel centres: 3/8 of a widget
    // pixel in).
    const int x = int((left + 2) * ratio);
    const std::vector<int> expected = RowsAround((y + 0.375) * ratio, c.width * ratio);
    ASSERT_EQ(expected.size(), std::size_t(c.width * ratio));
    std::vector<int> seen;
    for (int row = 0; row < f.height(); ++row)
        if (Lit(f, x, row))
            seen.push_back(row);
    EXPECT_EQ(seen, expected);

    // Along it: every drawn and every left run of the pattern, its bits times the factor long in
    // widget pixels (the last run, cut by the line's end, aside), give or take the device pixel
    // where the line starts inside one.
    const int row = expected.empty() ? 0 : expected.front();
    std::vector<int> runs;
    int start = int(left * ratio);
    while (start < int(right * ratio) && !Lit(f, start, row))
        ++start;
    bool on = true;
    int length = 0;
    for (int px = start; px < int(right * ratio); ++px) {
        if (Lit(f, px, row) == on) {
            ++length;
            continue;
        }
        runs.push_back(length);
        on = !on;
        length = 1;
    }
    std::vector<int> pattern;
    {
        // The runs of the 16 bits, lowest first, as OpenGL reads them.
        int n = 1;
        for (int bit = 1; bit < 16; ++bit) {
            if (((style.pattern() >> bit) & 1u) == ((style.pattern() >> (bit - 1)) & 1u)) {
                ++n;
            } else {
                pattern.push_back(n);
                n = 1;
            }
        }
        pattern.push_back(n);
    }
    if (pattern.size() > 1) {
        ASSERT_GT(runs.size(), pattern.size());
        for (std::size_t i = 0; i < runs.size(); ++i)
            EXPECT_NEAR(runs[i], pattern[i % pattern.size()] * style.factor() * int(ratio), 1) << "run " << i;
    } else {
        EXPECT_TRUE(runs.empty()) << "a solid line has gaps";
    }
    v->Disconnect(&d);
}

INSTANTIATE_TEST_SUITE_P(WidthsAndDashes, ScaledLines,
                         ::testing::Values(LineCase{1.0, 0x1FFFFu}, LineCase{3.0, 0x1FFFFu}, LineCase{1.0, 0x100FFu},
                                           LineCase{2.0, 0x20F0Fu}));
