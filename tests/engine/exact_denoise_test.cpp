// The engine's denoise in exact integer sums: the float blur's result but where the float sums
// round a half the other way, the turned result on a turned picture, the same bytes on any
// thread count.
#include "Step1TestSupport.h"

#include "core/pixel/DataExchange.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/common/ExactDenoise.h"
#include "resample/PlaneBoxBlur.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

using namespace Step1Test;

namespace {

Rgb planeToRgb(const PixelPlane& plane)
{
    using namespace Tavno::DataStorage;
    Rgb out(plane.width(), plane.height());
    const RectT<int> rect{0, 0, plane.width(), plane.height()};
    getData(*plane.channelReadOnly(Red), rect, out.r.data(), unsigned(plane.width()));
    getData(*plane.channelReadOnly(Green), rect, out.g.data(), unsigned(plane.width()));
    getData(*plane.channelReadOnly(Blue), rect, out.b.data(), unsigned(plane.width()));
    return out;
}

Rgb exact(const Rgb& img)
{
    PixelPlane plane = makePlane(img);
    EXPECT_TRUE(Tavno::exactDenoise(plane, nullptr));
    return planeToRgb(plane);
}

// t = 0 mirrored left to right, 1 upside down, 2 transposed; turning twice gives the picture.
Rgb turned(const Rgb& img, int t)
{
    Rgb out(t == 2 ? img.height : img.width, t == 2 ? img.width : img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const int tx = t == 0 ? img.width - 1 - x : t == 1 ? x : y;
            const int ty = t == 0 ? y : t == 1 ? img.height - 1 - y : x;
            out.set(tx, ty, img.get(x, y));
        }
    return out;
}

bool same(const Rgb& a, const Rgb& b)
{
    return a.width == b.width && a.height == b.height && a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

TEST(ExactDenoise, is_the_float_blur_but_for_halves_rounded_apart)
{
    const Rgb img = loadPhoto("chelsea.png");
    ASSERT_GT(img.width, 0) << "cannot read " << photoFolder() << "chelsea.png";
    PixelPlane floatPlane = makePlane(img);
    Tavno::DataStorage::Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(
        &floatPlane, &floatPlane, Tavno::Detail::PointT<float>(1.0f, 1.0f), floatPlane.rect(),
        floatPlane.channelSet(Tavno::DataStorage::CF_Color), nullptr, true);
    const Rgb byFloats = planeToRgb(floatPlane);
    const Rgb byIntegers = exact(img);
    std::size_t apart = 0;
    int most = 0;
    for (auto channel : {&Rgb::r, &Rgb::g, &Rgb::b})
        for (std::size_t i = 0; i < img.r.size(); ++i) {
            const int d = std::abs(int((byFloats.*channel)[i]) - int((byIntegers.*channel)[i]));
            apart += d != 0;
            most = std::max(most, d);
        }
    // Edges included: a sum that repeated the wrong element beyond them would differ by more.
    EXPECT_LE(most, 1);
    EXPECT_LT(double(apart), 0.001 * 3.0 * double(img.r.size())) << apart << " samples";
    // The blur does smooth: the picture itself is not handed back.
    EXPECT_FALSE(same(byIntegers, img));
}

TEST(ExactDenoise, a_turned_picture_gives_the_turned_result_on_any_thread_count)
{
    const Rgb photo = loadPhoto("coffee.png");
    ASSERT_GT(photo.width, 0) << "cannot read " << photoFolder() << "coffee.png";
    // The photograph, and small shapes where the edges make most of the picture.
    Rgb narrow(1, 7), tiny(2, 3), strip(130, 3);
    for (Rgb* r : {&narrow, &tiny, &strip})
        for (int y = 0; y < r->height; ++y)
            for (int x = 0; x < r->width; ++x)
                r->set(x, y, photo.get((x * 37) % photo.width, (y * 53) % photo.height));
    for (const Rgb* img : std::initializer_list<const Rgb*>{&photo, &narrow, &tiny, &strip}) {
        const std::string size = std::to_string(img->width) + "x" + std::to_string(img->height);
        const Rgb base = exact(*img);
        for (int t = 0; t < 3; ++t)
            EXPECT_TRUE(same(turned(exact(turned(*img, t)), t), base)) << size << ", transform " << t;
        for (const int threads : {1, 16}) {
            Tavno::Tasks::ScopedThreadCount count(threads);
            EXPECT_TRUE(same(exact(*img), base)) << size << ", " << threads << " threads";
        }
    }
}
