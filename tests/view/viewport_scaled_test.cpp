// The viewport on a screen Qt scales by one and a half: its frames, read back in device pixels,
// against the place the viewport's transform gives the image, three device pixels for two of
// the widget's own. Odd widget sizes and odd image corners put edges halfway into a device
// pixel, where rounding decides what is drawn.
#include "ViewportTestSupport.h"

#include <array>
#include <cmath>

using namespace Tavno::GPU;
using Tavno::Detail::PointT;
using ViewportTest::RGB;
using ViewportTest::Rgba;
namespace DV = Tavno::DataView;

namespace {

using Triple = std::array<int, 3>;

const Triple kBackground{136, 136, 136};
const Triple kGrey{60, 60, 60};

std::unique_ptr<Tavno::DataStorage::DataPyramid> Grey(int w, int h)
{
    return ViewportTest::RgbaPyramid(w, h, [](int, int) { return Rgba{60, 60, 60, 255}; });
}

struct ScaledCase {
    QSize view;
    QSize image;
};

class ScaledViewport : public ::testing::TestWithParam<ScaledCase> {};

} // namespace

// Every device pixel whose centre lies inside the image shows it, and every one well outside
// the image and its one-pixel frame shows the background.
TEST_P(ScaledViewport, device_pixels_inside_the_image_show_it_up_to_its_edges)
{
    const ScaledCase c = GetParam();
    auto v = ViewportTest::ShowViewport(c.view.width(), c.view.height());
    ASSERT_DOUBLE_EQ(v->devicePixelRatioF(), 1.5);
    auto image = Grey(c.image.width(), c.image.height());
    v->Connect(image.get(), PointT<double>(0, 0), DV::deMainPlane, 1.0f);
    ASSERT_EQ(v->ImageScale(), PointT<double>(1, 1));
    const QImage f = ViewportTest::SettledFrame(*v);
    ViewportTest::Save(f, "scaled_edges.png");
    // The framebuffer Qt makes: the widget's size times the ratio, rounded.
    ASSERT_EQ(f.size(), c.view * 1.5);
    const double kx = double(f.width()) / c.view.width(), ky = double(f.height()) / c.view.height();
    const PointT<double> t = v->ViewTranslation();
    const double left = -t.x, top = -t.y, right = left + c.image.width(), bottom = top + c.image.height();
    int wrong = 0;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            const double cx = (x + 0.5) / kx, cy = (y + 0.5) / ky;
            const bool inside = cx > left && cx < right && cy > top && cy < bottom;
            // Beyond the frame by more than a device pixel.
            const double mx = 1.0 + 1.0 / kx, my = 1.0 + 1.0 / ky;
            const bool outside = cx < left - mx || cx > right + mx || cy < top - my || cy > bottom + my;
            const Triple seen = RGB(f, x, y);
            if ((inside && seen != kGrey) || (outside && seen != kBackground)) {
                if (++wrong <= 5)
                    ADD_FAILURE() << "device pixel " << x << "," << y << " shows " << seen[0] << " ("
                                  << (inside ? "inside" : "outside") << " the image)";
            }
        }
    EXPECT_EQ(wrong, 0);
    v->Disconnect(image.get());
}

INSTANTIATE_TEST_SUITE_P(
    OddAndEvenSizes, ScaledViewport,
    ::testing::Values(
        // Views the image covers.
        ScaledCase{QSize(301, 201), QSize(700, 500)}, ScaledCase{QSize(300, 201), QSize(700, 500)},
        ScaledCase{QSize(301, 200), QSize(700, 500)}, ScaledCase{QSize(300, 200), QSize(700, 500)},
        // Images inside the view, more than a ninth of it, corners at odd and even places.
        ScaledCase{QSize(300, 200), QSize(103, 63)}, ScaledCase{QSize(301, 201), QSize(103, 63)},
        ScaledCase{QSize(300, 200), QSize(101, 61)}, ScaledCase{QSize(301, 201), QSize(100, 60)},
        ScaledCase{QSize(300, 200), QSize(299, 199)}));
