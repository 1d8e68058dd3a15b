// The texture grid on Mesa: nodes and their screen places, the first fill and the measured
// budget, slices nearest the focus, pans, filter changes, dirty marks and clean-up, uniform
// and unshowable content, and the texels the nodes hold.
#include "GLTestSupport.h"
#include "ViewTestSupport.h"

#include "colour/ManagerCMM_XForm.h"
#include "colour/ProcessingCMM.h"
#include "view/gpu/Texture2D.h"
#include "view/gpu/TextureCacheEntry.h"
#include "view/gpu/TextureGrid.h"
#include "view/gpu/TextureXForm.h"

#include <QObject>

#include <set>
#include <utility>

using namespace Tavno::GPU;
using namespace Tavno::DataStorage;
using Tavno::CMM::cProfile;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using ViewTest::Format;

namespace {

// A clock that moves a fixed step at every reading.
std::int64_t g_Now = 0;
std::int64_t g_Step = 1;
std::int64_t SteppingClock()
{
    g_Now += g_Step;
    return g_Now;
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Scope.reset(new ViewTest::GLScope(ViewTest::SharedViewport()));
        ASSERT_TRUE(m_Scope->ok());
        m_Previous = cTextureGrid::SetClock(&SteppingClock);
        g_Step = 1;
    }
    void TearDown() override
    {
        cTextureGrid::SetClock(m_Previous);
        m_Scope.reset();
    }

    static int Update(cTextureGrid& grid, const RectT<int>& range, int level = 0,
                      const Tavno::tAffineTransform<double>& transform = Tavno::tAffineTransform<double>(),
                      eTexFilter filter = eTexFilter_Nearest, bool monotone = false)
    {
        return grid.UpdateTextures(range, level, PointT<double>{0.0, 0.0}, transform, filter, filter, monotone);
    }

    static int Filled(const cTextureGrid& grid)
    {
        int n = 0;
        const RectT<int>& r = grid.NodeRange();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += (grid.Node(x, y)->state & cTextureGrid::kNodeFilled) != 0;
        return n;
    }

    // The node's texels as BGRA words, its own part only.
    static std::vector<std::uint32_t> NodeTexels(const cTextureGrid& grid, int column, int row)
    {
        const cTextureGrid::sNodeInfo* node = grid.Node(column, row);
        const std::vector<std::uint8_t> bgra = ViewTest::ReadTextureBGRA(node->texture->GLName(), 128, 128);
        std::vector<std::uint32_t> out;
        for (int y = 0; y < node->size[1]; ++y)
            for (int x = 0; x < node->size[0]; ++x) {
                std::uint32_t v;
                std::memcpy(&v, &bgra[std::size_t(4 * (y * 128 + x))], 4);
                out.push_back(v);
            }
        return out;
    }

    // The same part of RGBA source pixels as BGRA words.
    static std::vector<std::uint32_t> SourceTexels(const std::vector<std::uint8_t>& rgba, int width, const RectT<int>& r)
    {
        std::vector<std::uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const std::uint8_t* p = &rgba[std::size_t(4 * (y * width + x))];
                out.push_back(std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
            }
        return out;
    }

private:
    std::unique_ptr<ViewTest::GLScope> m_Scope;
    cTextureGrid::Clock m_Previous = nullptr;
};

const PixelFormat kRGBA = Format({Red, Green, Blue, Alpha}, CT_UInt8);

} // namespace

TEST_F(GridTest, a_300_by_200_level_is_six_nodes_filled_at_once_with_its_pixels)
{
    const std::vector<std::uint8_t> pixels = ViewTest::RandomPixels(kRGBA, 300, 200, 21);
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(kRGBA, 300, 200, pixels);
    cTextureGrid grid;
    ASSERT_TRUE(grid.InitCache(p.get(), ChannelSet(3, Red, Green, Blue), cProfile::ptr_t()));
    const std::int64_t uploads = cTexture2D::UploadCount();
    EXPECT_EQ(Update(grid, RectT<int>(0, 0, 3, 2)), 0);
    EXPECT_EQ(cTexture2D::UploadCount() - uploads, 6);
    EXPECT_EQ(Filled(grid), 6);
    EXPECT_EQ(grid.Node(2, 0)->size[0], 44);
    EXPECT_EQ(grid.Node(2, 0)->size[1], 128);
    EXPECT_EQ(grid.Node(0, 1)->size[1], 72);
    EXPECT_EQ(grid.Budget(), -1) << "a fill under a thirtieth of a second measures nothing";
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(NodeTexels(grid, c, r), SourceTexels(pixels, 300, grid.NodeRect(c, r))) << c << "," << r;
    EXPECT_EQ(Update(grid, RectT<int>(0, 0, 3, 2)), 0);
    EXPECT_EQ(cTexture2D::UploadCount() - uploads, 6) << "nothing to do the second time";
}

TEST_F(GridTest, node_corners_are_whole_screen_pixels_of_the_transform)
{
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(kRGBA, 300, 200, ViewTest::RandomPixels(kRGBA, 300, 200, 22));
    cTextureGrid grid;
    grid.InitCache(p.get(), ChannelSet(3, Red, Green, Blue), cProfile::ptr_t());
    Tavno::tAffineTransform<double> t;
    t.m[0] = 0.25;
    t.m[4] = 0.25;
    t.m[6] = 10.5;
    t.m[7] = -20.5;
    Update(grid, RectT<int>(0, 0, 3, 2), 0, t);
    const cTextureGrid::sNodeInfo* n = grid.Node(2, 1);
    // (256, 128) to (300, 200): x 64 + 10.5 and 75 + 10.5, y 32 - 20.5 and 50 - 20.5, halves away from 0.
    const float expected[8] = {75, 12, 86, 12, 86, 30, 75, 30};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(n->corners[k], expected[k]) << k;
    EXPECT_EQ(n->screenBounds, RectT<int>(75, 12, 86, 30));
    const cTextureGrid::sNodeInfo* origin = grid.Node(0, 0);
    EXPECT_EQ(origin->corners[0], 11.0f);
    EXPECT_EQ(origin->corners[1], -21.0f);
}

TEST_F(GridTest, a_slow_first_fill_sets_the_budget_from_its_speed)
{
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(kRGBA, 1280, 512, ViewTest::RandomPixels(kRGBA, 1280, 512, 23));
    cTextureGrid grid;
    grid.InitCache(p.get(), ChannelSet(3, Red, Green, Blue), cProfile::ptr_t());
    g_Step = 100000; // a tenth of a second for the whole fill
    EXPECT_EQ(Update(grid, RectT<int>(0, 0, 10, 4)), 0);
    EXPECT_EQ(Filled(grid), 40);
    EXPECT_EQ(grid.Budget(), 40 * 33333 / 100000);
}

TEST_F(GridTest, with_a_budget_of_ten_the_ten_nodes_nearest_the_focus_come_first)
{
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(kRGBA, 1280, 512, ViewTest::RandomPixels(kRGBA, 1280, 512, 24));
    cTextureGrid grid;
    grid.InitCache(p.get(), ChannelSet(3, Red, Green, Blue), cProfile::ptr_t());
    grid.SetBudget(10);
    g_Step = 33333; // ten nodes a frame: the budget holds
    const std::int64_t uploads = cTexture2D::UploadCount();
    EXPECT_EQ(Update(grid, RectT<int>(0, 0, 10, 4)), 30);
    EXPECT_EQ(cTexture2D::UploadCount() - uploads, 10);
    // Focus (5, 2); squared distances 0, 1 (four), 2 (four), then 4, where (5, 0) lies highest.
    const std::set<std::pair<int, int>> first = {{5, 2}, {4, 2}, {6, 2}, {5, 1}, {5, 3},
                                                 {4, 1}, {6, 1}, {4, 3}, {6, 3}, {5, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ((grid.Node(c, r)->state & cTextureGrid::kNodeFilled) != 0, first.count({c, r}) == 1) << c << "," << r;
    EXPECT_EQ(grid.Budget(), 10);
    EXPECT_EQ(Update(grid, RectT<int>(0, 0, 10, 4)), 20);
    EXPECT_EQ(Update(grid, RectT<int>(0, 0, 10, 4)), 10);
    EXPECT_EQ(Update(grid, RectT<int>(0, 0, 10, 4)), 0);
    EXPECT_EQ(Filled(grid), 40);

    // A faster machine raises the budget: 10 nodes in a sixtieth of a second is a rate of 20.
    grid.MarkFullDirty(1);
    grid.InitCache(p.get(), ChannelSet(3, Red, Green, Blue), cProfile::ptr_t());
    Update(grid, RectT<int>(0, 0, 10, 3));
    g_Step = 33333 / 2;
    Update(grid, RectT<int>(0, 0, 10, 4));
    EXPECT_EQ(grid.Budget(), 20);
}

TEST_F(GridTest, a_pan_keeps_the_filled_nodes_and_fills_the_new_column_first)
{
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(kRGBA, 1024, 256, ViewTest::RandomPixels(kRGBA, 1024, 256, 25));
    cTextureGrid grid;
    grid.InitCache(p.get(), ChannelSet(3, Red, Green, Blue), cProfile::ptr_t());
    ASSERT_EQ(Update(grid, RectT<int>(0, 0, 4, 2)), 0);
    const unsigned kept = grid.Node(2, 1)->texture->GLName();
    grid.SetBudget(1);
    const std::int64_t uploads = cTexture2D::UploadCount();
    EXPECT_EQ(Update(grid, RectT<int>(1, 0, 5, 2)), 1);
    EXPECT_EQ(cTexture2D::UploadCount() - uploads, 1);
    for (int r = 0; r < 2; ++r)
        for (int c = 1; c < 4; ++c)
            EXPECT_TRUE(grid.Node(c, r)->state & cTextureGrid::kNodeFilled) << c << "," << r;
    EXPECT_EQ(grid.Node(2, 1)->texture->GLName(), kept) << "a node keeps its texture";
    EXPECT_TRUE(grid.Node(4, 1)->state & cTextureGrid::kNodeFilled) << "the new column, middle row first";
    EXPECT_FALSE(grid.Node(4, 0)->state & cTextureGrid::kNodeFilled);
    EXPECT_EQ(Update(grid, RectT<int>(1, 0, 5, 2)), 0);
    EXPECT_EQ(Filled(grid), 8);
}

TEST_F(GridTest, a_filter_change_refilters_without_refilling)
{
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(kRGBA, 300, 200, ViewTest::RandomPixels(kRGBA, 300, 200, 26));
    cTextureGrid grid;
    grid.InitCache(p.get(), ChannelSet(3, Red, Green, Blue), cProfile::ptr_t());
    Update(grid, RectT<int>(0, 0, 3, 2));
    const std::int64_t uploads = cTexture2D::UploadCount();
    EXPECT_EQ(Update(grid, RectT<int>(0, 0, 3, 2), 0, Tavno::tAffineTransform<double>(), eTexFilter_Linear), 0);
    EXPECT_EQ(cTexture2D::UploadCount(), uploads);
    const cTexture2D& t = *grid.Node(1, 1)->texture;
    EXPECT_EQ(t.FilterMin(), eTexFilter_Linear);
    t.Bind(nullptr, 0);
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &v);
    EXPECT_EQ(v, GL_LINEAR);
}

TEST_F(GridTest, a_partial_change_refills_only_the_nodes_under_it)
{
    std::vector<std::uint8_t> pixels = ViewTest::RandomPixels(kRGBA, 1024, 1024, 27);
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(kRGBA, 1024, 1024, pixels);
    cTextureGrid grid;
    grid.InitCache(p.get(), ChannelSet(3, Red, Green, Blue), cProfile::ptr_t());
    ASSERT_EQ(Update(grid, RectT<int>(0, 0, 4, 4), 1), 0);
    ASSERT_EQ(Filled(grid), 16);

    std::vector<std::uint8_t> block(4 * 10 * 10);
    for (std::size_t i = 0; i < block.size(); i += 4) {
        block[i] = 10;
        block[i + 1] = 20;
        block[i + 2] = 30;
        block[i + 3] = 255;
    }
    setData(*p, RectT<int>(0, 0, 10, 10), block.data(), 40, kRGBA);
    QObject receiver;
    QObject::connect(p.get(), &DataPyramid::Updated, &receiver, [&](int n) { grid.MarkPartialDirty(n); });
    p->NotifyChanges();
    EXPECT_EQ(grid.DirtyCount(), 1);
    EXPECT_EQ(Filled(grid), 15);
    EXPECT_FALSE(grid.Node(0, 0)->state & cTextureGrid::kNodeFilled);
    const std::int64_t uploads = cTexture2D::UploadCount();
    EXPECT_EQ(Update(grid, RectT<int>(0, 0, 4, 4), 1), 0);
    EXPECT_EQ(cTexture2D::UploadCount() - uploads, 1);
    EXPECT_EQ(NodeTexels(grid, 0, 0)[0], 0xFF0A141Eu) << "level 1 shows the new colour";
}

TEST_F(GridTest, uniform_nodes_share_one_texture_edges_included)
{
    std::vector<std::uint8_t> pixels(std::size_t(4 * 300 * 200));
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 200;
        pixels[i + 1] = 100;
        pixels[i + 2] = 50;
        pixels[i + 3] = 255;
    }
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(kRGBA, 300, 200, pixels);
    cTextureGrid grid;
    grid.InitCache(p.get(), ChannelSet(3, Red, Green, Blue), cProfile::ptr_t());
    ViewTest::SharedViewport().Context()->MonotoneCache().Clear();
    const std::int64_t uploads = cTexture2D::UploadCount();
    EXPECT_EQ(Update(grid, RectT<int>(0, 0, 3, 2), 0, Tavno::tAffineTransform<double>(), eTexFilter_Nearest, true), 0);
    EXPECT_EQ(cTexture2D::UploadCount() - uploads, 1);
    const unsigned name = grid.Node(0, 0)->texture->GLName();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(grid.Node(c, r)->texture->GLName(), name) << c << "," << r;
            EXPECT_EQ(grid.Node(c, r)->texture->MonotoneState(), 1);
        }
    EXPECT_EQ(NodeTexels(grid, 2, 1)[0], 0xFFC86432u);
}

TEST_F(GridTest, channels_no_format_can_show_give_transparent_black_nodes)
{
    ViewTest::MessageLog log;
    const PixelFormat odd = Format({Red, Cyan}, CT_UInt8);
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(odd, 200, 100, ViewTest::RandomPixels(odd, 200, 100, 28));
    cTextureGrid grid;
    EXPECT_FALSE(grid.InitCache(p.get(), ChannelSet(2, Red, Cyan), cProfile::ptr_t()));
    EXPECT_TRUE(log.Has(QStringLiteral("Unsupported channel set format\n")));
    EXPECT_EQ(Update(grid, RectT<int>(0, 0, 2, 1)), 0);
    for (int c = 0; c < 2; ++c) {
        const cTexture2D& t = *grid.Node(c, 0)->texture;
        EXPECT_EQ(t.MonotoneState(), -2);
        for (std::uint8_t b : ViewTest::ReadTextureBGRA(t.GLName(), t.Width(), t.Height()))
            ASSERT_EQ(b, 0);
    }
}

TEST_F(GridTest, converted_nodes_hold_the_display_colours_with_opaque_alpha)
{
    cProfile::ptr_t adobe(new cProfile), srgb(new cProfile);
    ASSERT_TRUE(adobe->Load(QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc")));
    ASSERT_TRUE(srgb->Load(QStringLiteral("/usr/share/color/icc/sRGB.icc")));
    const PixelFormat rgb = Format({Red, Green, Blue}, CT_UInt8);
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(rgb, 200, 150, ViewTest::RandomPixels(rgb, 200, 150, 29),
                                                           Tavno::CMM::ProfilePtr(adobe.get()));
    cTextureGrid grid;
    ASSERT_TRUE(grid.InitCache(p.get(), ChannelSet(3, Red, Green, Blue), srgb));
    EXPECT_EQ(grid.TextureFmt(), eTexFmt_X8R8G8B8);
    EXPECT_EQ(Update(grid, RectT<int>(0, 0, 2, 2)), 0);

    const RectT<int> r = grid.NodeRect(1, 1);
    std::vector<std::uint8_t> src(std::size_t(3 * r.width() * r.height()));
    getData(p->level(0), r, src.data(), unsigned(3 * r.width()), rgb);
    const Tavno::CMM::cXForm::ptr_t xf = ManagerCMM_XForm()->Get(
        adobe, 393241, srgb, kTextureWordBGR, cProfile::ptr_t(), Tavno::CMM::icRenderingIntent(0xFFFFFFFFu),
        Tavno::CMM::icRenderingIntent(0xFFFFFFFFu), Tavno::CMM::XFormFlags(QFlag(int(0xFFFFFFFFu))));
    std::vector<std::uint8_t> bgr(src.size());
    GetXFormProcessing(xf.get())->Do(src.data(), bgr.data(), r.width() * r.height());
    const std::vector<std::uint32_t> texels = NodeTexels(grid, 1, 1);
    for (std::size_t i = 0; i < texels.size(); ++i)
        ASSERT_EQ(texels[i], 0xFF000000u | std::uint32_t(bgr[3 * i + 2]) << 16 | std::uint32_t(bgr[3 * i + 1]) << 8 | bgr[3 * i])
            << "texel " << i;
}

TEST_F(GridTest, clean_up_releases_the_textures_and_the_next_update_refills)
{
    std::unique_ptr<DataPyramid> p = ViewTest::MakePyramid(kRGBA, 300, 200, ViewTest::RandomPixels(kRGBA, 300, 200, 30));
    cTextureGrid grid;
    grid.InitCache(p.get(), ChannelSet(3, Red, Green, Blue), cProfile::ptr_t());
    Update(grid, RectT<int>(0, 0, 3, 2));
    EXPECT_TRUE(grid.IsResourcesGPU());

    Tavno::Detail::tRegion<int> background;
    grid.Node(0, 0)->state |= cTextureGrid::kNodeDrawn;
    grid.AddDirtyBackground(background, RectT<int>(0, 0, 200, 1000));
    EXPECT_EQ(background.BoundsBox(), RectT<int>(0, 0, 200, 200)) << "undrawn nodes, clipped";
    EXPECT_FALSE(background.intersects(RectT<int>(0, 0, 128, 128))) << "the drawn node is left out";

    grid.CleanupGPU();
    EXPECT_FALSE(grid.IsResourcesGPU());
    EXPECT_EQ(grid.DirtyCount(), 6);
    const std::int64_t uploads = cTexture2D::UploadCount();
    EXPECT_EQ(Update(grid, RectT<int>(0, 0, 3, 2)), 0);
    EXPECT_EQ(cTexture2D::UploadCount() - uploads, 6);

    // Another level: every node is filled again from it.
    EXPECT_EQ(Update(grid, RectT<int>(0, 0, 2, 1), 1), 0);
    EXPECT_EQ(grid.Level(), 1);
    EXPECT_EQ(grid.Node(1, 0)->size[0], 150 - 128);
    EXPECT_EQ(cTexture2D::UploadCount() - uploads, 8);
}
