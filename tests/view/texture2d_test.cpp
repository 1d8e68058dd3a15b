// Textures on Mesa: sizes, uploads whole and in part, uniform textures shared through the
// context's monotone cache, fallbacks for formats the hardware lacks, hand-made mip levels,
// filters, the background patterns and the texture-environment-combine settings.
#include "GLTestSupport.h"
#include "ViewTestSupport.h"

#include "view/gpu/MonotoneCache.h"
#include "view/gpu/Patterns.h"
#include "view/gpu/Texture2D.h"
#include "view/gpu/TextureEnvCombine.h"

#include <GL/glext.h>

#include <cmath>
#include <cstring>

using namespace Tavno::GPU;
using Tavno::Detail::RectT;
using ViewTest::MessageLog;

namespace {

// Several tests switch formats or extension bits off in the GPUCaps object of the shared viewport.
// That object outlives a single test, so the fixture copies the format table and the extension
// bits in SetUp and writes them back in TearDown. Without that, a format switched off in one test
// would stay off in those that run after it.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Scope.reset(new ViewTest::GLScope(ViewTest::SharedViewport()));
        ASSERT_TRUE(m_Scope->ok());
        caps = ViewTest::SharedViewport().getGPUCaps();
        std::memcpy(m_Formats, caps->formatSupported, sizeof m_Formats);
        m_Extensions = caps->extensions;
    }
    void TearDown() override
    {
        // The caps go back before the GL scope is released, and this runs even when an ASSERT has
        // ended the test body early, so tests may change the caps without cleaning up after
        // themselves.
        std::memcpy(caps->formatSupported, m_Formats, sizeof m_Formats);
        caps->extensions = m_Extensions;
        m_Scope.reset();
    }

    // Writes pitch / 4 texels to each row, so it fits locks of 32-bit formats alone. For a partial
    // lock the pitch covers just the locked columns: a rectangle 20 texels wide has a pitch of 80
    // and gets 20 texels a row.
    static void Fill32(sTexLockInfo& lock, std::uint32_t colour)
    {
        for (int y = 0; y < lock.rows; ++y)
            for (int x = 0; x < lock.pitch / 4; ++x)
                std::memcpy(lock.data + y * lock.pitch + 4 * x, &colour, 4);
    }

    // The width must be that of the level that was read back, since it gives the row stride. The
    // result is a word with alpha in the top byte, so it compares directly with the constants
    // handed to Fill32.
    static std::uint32_t Texel(const std::vector<std::uint8_t>& bgra, int width, int x, int y)
    {
        std::uint32_t v;
        std::memcpy(&v, &bgra[std::size_t(4 * (y * width + x))], 4);
        return v;
    }

    GPUCaps* caps = nullptr;

private:
    std::unique_ptr<ViewTest::GLScope> m_Scope;
    bool m_Formats[8] = {};
    OGL::Extensions m_Extensions;
};

} // namespace

TEST_F(TextureTest, sizes_are_the_largest_powers_of_two_within_the_request_and_the_maximum)
{
    // The level count follows the longer side: 256 halves down to 1 in nine sizes and 128 in
    // eight, while a texture without mips has one. Zero and negative requests become 1 and Init
    // still succeeds. A width of 1 << 20 is cut to the maximum the hardware reports, and a height
    // of 3 drops to 2.
    struct sCase {
        int w, h;
        bool mips;
        int width, height, levels;
    } cases[] = {
        {300, 200, true, 256, 128, 9},
        {300, 200, false, 256, 128, 1},
        {1, 1, true, 1, 1, 1},
        {0, -5, false, 1, 1, 1},
        {128, 64, true, 128, 64, 8},
        {1 << 20, 3, false, caps->maxTextureSize, 2, 1},
    };
    for (const sCase& c : cases) {
        cTexture2D t;
        EXPECT_TRUE(t.Init(c.w, c.h, eTexFmt_A8R8G8B8, eTexAddr_Clamp, c.mips, eTexFilter_Nearest, eTexFilter_Nearest));
        EXPECT_EQ(t.Width(), c.width) << c.w;
        EXPECT_EQ(t.Height(), c.height) << c.h;
        EXPECT_EQ(t.Levels(), c.levels) << c.w << "x" << c.h;
    }
}

TEST_F(TextureTest, an_unchanged_shape_keeps_the_pixels_and_a_new_one_drops_them)
{
    cTexture2D t;
    t.Init(64, 64, eTexFmt_A8R8G8B8, eTexAddr_Clamp, false, eTexFilter_Nearest, eTexFilter_Nearest);
    sTexLockInfo lock;
    ASSERT_TRUE(t.Lock(lock, false));
    EXPECT_EQ(lock.pitch, 256);
    EXPECT_EQ(lock.rows, 64);
    Fill32(lock, 0xFF102030u);
    t.Unlock(lock);
    const unsigned name = t.GLName();
    ASSERT_NE(name, 0u);
    // Just the filters differ from the first Init, and they are not part of the shape, so the GL
    // name and its pixels have to survive.
    t.Init(64, 64, eTexFmt_A8R8G8B8, eTexAddr_Clamp, false, eTexFilter_Linear, eTexFilter_Linear);
    EXPECT_EQ(t.GLName(), name);
    EXPECT_EQ(Texel(ViewTest::ReadTextureBGRA(name, 64, 64), 64, 5, 5), 0xFF102030u);
    // Size and format are the same, but a new addressing mode counts as a new shape. The name is
    // dropped at once and stays 0 here because nothing has been locked and uploaded since.
    t.Init(64, 64, eTexFmt_A8R8G8B8, eTexAddr_Repeat, false, eTexFilter_Linear, eTexFilter_Linear);
    EXPECT_EQ(t.GLName(), 0u);
    EXPECT_FALSE(glIsTexture(name)) << "the last reference deletes the name";
}

TEST_F(TextureTest, uniform_opaque_textures_share_one_gl_texture)
{
    cMonotoneCache& cache = ViewTest::SharedViewport().Context()->MonotoneCache();
    cache.Clear();
    cTexture2D a, b, c;
    // The upload counter is static and other tests add to it, so the test works with the
    // difference from this point on.
    const std::int64_t uploads = cTexture2D::UploadCount();
    for (cTexture2D* t : {&a, &b, &c}) {
        t->Init(128, 128, eTexFmt_A8R8G8B8, eTexAddr_Clamp, false, eTexFilter_Nearest, eTexFilter_Nearest);
        sTexLockInfo lock;
        // Passing true lets the texture be recognised as uniform and shared. Further down b is
        // filled with a single opaque colour under false, and its state is then 0 with a GL name
        // of its own.
        ASSERT_TRUE(t->Lock(lock, true));
        Fill32(lock, t == &c ? 0xFF000001u : 0xFF336699u);
        t->Unlock(lock);
    }
    EXPECT_EQ(a.MonotoneState(), 1);
    EXPECT_EQ(b.MonotoneState(), 1);
    EXPECT_NE(a.GLName(), 0u);
    EXPECT_EQ(a.GLName(), b.GLName());
    EXPECT_NE(c.GLName(), a.GLName()) << "another colour, another texture";
    EXPECT_EQ(cache.Size(), 2);
    EXPECT_EQ(cTexture2D::UploadCount() - uploads, 2) << "one upload per colour";
    EXPECT_EQ(Texel(ViewTest::ReadTextureBGRA(b.GLName(), 128, 128), 128, 127, 127), 0xFF336699u);

    // A whole lock gives the texture its own name again.
    sTexLockInfo lock;
    // At this point a and b hold the same GL name. Writing b into that name would recolour a as
    // well, so b has to move to another one, and the readback of a below checks that its old
    // colour is still there.
    ASSERT_TRUE(b.Lock(lock, false));
    Fill32(lock, 0xFF445566u);
    b.Unlock(lock);
    EXPECT_EQ(b.MonotoneState(), 0);
    EXPECT_NE(b.GLName(), a.GLName());
    EXPECT_EQ(Texel(ViewTest::ReadTextureBGRA(a.GLName(), 128, 128), 128, 0, 0), 0xFF336699u);

    // Cleaning the context's objects empties the cache; sharers keep the name alive.
    const unsigned shared = a.GLName();
    // By now b has left the shared name, so once the cache lets go a is its last holder. That is
    // why the name survives this call and disappears with a.Release().
    ViewTest::SharedViewport().Context()->OnCleanupGPU(false);
    EXPECT_TRUE(cache.IsEmpty());
    EXPECT_TRUE(glIsTexture(shared));
    a.Release();
    EXPECT_FALSE(glIsTexture(shared));
}

TEST_F(TextureTest, transparent_textures_are_shared_by_their_kind)
{
    // MonotoneState tells the kinds apart: 1 is one opaque colour, as in the test above, -1 one
    // fully transparent colour, -2 full transparency with differing colours, and 0 an ordinary
    // texture. In the last row the first texel has alpha 0 and the others alpha 1, which is enough
    // to count as visible.
    struct sCase {
        const char* what;
        std::uint32_t first, others;
        int state;
    } cases[] = {
        {"one transparent colour", 0x00123456u, 0x00123456u, -1},
        {"transparent, colours differ", 0x00123456u, 0x00FEDCBAu, -2},
        {"one pixel visible", 0x00123456u, 0x01123456u, 0},
    };
    for (const sCase& c : cases) {
        cTexture2D t;
        t.Init(64, 64, eTexFmt_A8R8G8B8, eTexAddr_Clamp, false, eTexFilter_Nearest, eTexFilter_Nearest);
        sTexLockInfo lock;
        ASSERT_TRUE(t.Lock(lock, true));
        Fill32(lock, c.others);
        // The first texel is overwritten after the fill, so the texture differs from a uniform one
        // in a single place. A check that compared just a few later texels would miss it.
        std::memcpy(lock.data, &c.first, 4);
        t.Unlock(lock);
        EXPECT_EQ(t.MonotoneState(), c.state) << c.what;
        EXPECT_NE(t.GLName(), 0u) << c.what;
    }
}

TEST_F(TextureTest, formats_the_hardware_lacks_are_uploaded_in_a_wider_one)
{
    struct sCase {
        const char* what;
        bool luminanceAlpha;
        GLint internal;
    } cases[] = {
        {"luminance as luminance and alpha", true, GL_LUMINANCE8_ALPHA8},
        {"luminance as 32-bit colour", false, GL_RGBA8},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // With L8 off, the next choice is A8L8. The second case takes that away too, which leaves
        // 32-bit colour. Both entries are set in each round because the caps keep their values
        // from one case to the next.
        caps->formatSupported[eTexFmt_L8] = false;
        caps->formatSupported[eTexFmt_A8L8] = c.luminanceAlpha;
        cTexture2D t;
        t.Init(16, 8, eTexFmt_L8, eTexAddr_Clamp, false, eTexFilter_Nearest, eTexFilter_Nearest);
        sTexLockInfo lock;
        ASSERT_TRUE(t.Lock(lock, false));
        EXPECT_EQ(lock.pitch, 16) << "the owner writes the texture's own format";
        // The 128 texels get the values 0, 2, 4 up to 254, so no two are alike and a shifted or
        // swapped texel shows up in the comparison.
        for (int i = 0; i < 16 * 8; ++i)
            lock.data[i] = std::uint8_t(i * 2);
        t.Unlock(lock);
        EXPECT_EQ(ViewTest::TextureLevelParameter(t.GLName(), GL_TEXTURE_INTERNAL_FORMAT), c.internal);
        // Read back in the uploaded format: luminance texels read as RGB would give red alone.
        std::vector<std::uint8_t> back(16 * 8 * 4, 0xCD);
        glBindTexture(GL_TEXTURE_2D, t.GLName());
        // Rows are packed without padding, so texel i sits at 2 * i or 4 * i. The buffer is sized
        // for four bytes a texel, and the luminance-alpha readback fills just its first half.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, c.luminanceAlpha ? GL_LUMINANCE_ALPHA : GL_BGRA, GL_UNSIGNED_BYTE, back.data());
        for (int i = 0; i < 16 * 8; ++i) {
            const std::uint8_t l = std::uint8_t(i * 2);
            if (c.luminanceAlpha) {
                ASSERT_EQ(back[std::size_t(2 * i)], l) << "texel " << i;
                ASSERT_EQ(back[std::size_t(2 * i + 1)], 255) << "texel " << i;
            } else {
                // The grey value is repeated in red, green and blue under full alpha: texel 1
                // holds 2 and has to read 0xFF020202.
                ASSERT_EQ(Texel(back, 16, i % 16, i / 16), 0xFF000000u | l << 16 | l << 8 | l) << "texel " << i;
            }
        }
    }
}

TEST_F(TextureTest, a_format_without_any_conversion_shows_transparent_black)
{
    caps->formatSupported[eTexFmt_R5G6B5] = false;
    MessageLog log;
    cTexture2D t;
    t.Init(32, 32, eTexFmt_R5G6B5, eTexAddr_Clamp, false, eTexFilter_Nearest, eTexFilter_Nearest);
    sTexLockInfo lock;
    // The lock succeeds although the format cannot be uploaded, so the owner can write its pixels
    // as usual. The 0x7F bytes written below must not reach OpenGL; the texture ends up in state
    // -2, the one for transparent texels.
    ASSERT_TRUE(t.Lock(lock, false));
    EXPECT_EQ(log.Count(QStringLiteral("Convertion not found for texture format: 3\n")), 1);
    std::memset(lock.data, 0x7F, std::size_t(lock.rows * lock.pitch));
    t.Unlock(lock);
    EXPECT_EQ(t.MonotoneState(), -2);
    ASSERT_NE(t.GLName(), 0u);
    for (std::uint8_t b : ViewTest::ReadTextureBGRA(t.GLName(), 32, 32))
        ASSERT_EQ(b, 0);
}

TEST_F(TextureTest, refused_locks_leave_the_texture_as_it_was)
{
    MessageLog log;
    cTexture2D t;
    sTexLockInfo lock;
    EXPECT_FALSE(t.Lock(lock, false));
    EXPECT_TRUE(log.Has(QStringLiteral("Texture not initialized\n")));
    t.Init(64, 32, eTexFmt_A8R8G8B8, eTexAddr_Clamp, false, eTexFilter_Nearest, eTexFilter_Nearest);
    const RectT<int> inside(4, 4, 8, 8);
    // A rectangle can be locked only after a whole lock has created the GL texture. Init alone
    // does not do that, so this is refused even though the rectangle lies inside 64 x 32.
    EXPECT_FALSE(t.Lock(lock, inside, false));
    EXPECT_TRUE(log.Has(QStringLiteral("Updated texture don't created\n")));

    ASSERT_TRUE(t.Lock(lock, false));
    Fill32(lock, 0xFFAA0000u);
    t.Unlock(lock);
    const std::vector<std::uint8_t> before = ViewTest::ReadTextureBGRA(t.GLName(), 64, 32);
    // The rectangles are given as left, top, right, bottom. The first ends at column 65 of 64, the
    // second starts at -1, the third ends at row 33 of 32, and the last has no width at all.
    for (const RectT<int>& outside : {RectT<int>(60, 0, 65, 4), RectT<int>(-1, 0, 4, 4), RectT<int>(0, 30, 4, 33),
                                      RectT<int>(3, 3, 3, 9)}) {
        // Clearing the log makes each round find its own message and not one left by the rectangle
        // before.
        log.Clear();
        EXPECT_FALSE(t.Lock(lock, outside, false));
        EXPECT_TRUE(log.Has(QStringLiteral("Invalid locked rectange\n")));
        EXPECT_EQ(lock.data, nullptr);
    }
    EXPECT_EQ(ViewTest::ReadTextureBGRA(t.GLName(), 64, 32), before);
}

TEST_F(TextureTest, a_partial_lock_replaces_only_its_rectangle)
{
    cTexture2D t;
    t.Init(64, 32, eTexFmt_A8R8G8B8, eTexAddr_Clamp, false, eTexFilter_Nearest, eTexFilter_Nearest);
    sTexLockInfo lock;
    ASSERT_TRUE(t.Lock(lock, false));
    Fill32(lock, 0xFF0000FFu);
    t.Unlock(lock);
    // Right and bottom are exclusive: columns 10 to 29 and rows 5 to 19, hence 15 rows and a pitch
    // of 20 * 4 = 80. Column 30 and row 20 must keep the first colour.
    const RectT<int> part(10, 5, 30, 20);
    ASSERT_TRUE(t.Lock(lock, part, false));
    EXPECT_EQ(lock.rows, 15);
    EXPECT_EQ(lock.pitch, 80);
    Fill32(lock, 0xFF00FF00u);
    t.Unlock(lock);
    const std::vector<std::uint8_t> bgra = ViewTest::ReadTextureBGRA(t.GLName(), 64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(Texel(bgra, 64, x, y), part.contains(x, y) ? 0xFF00FF00u : 0xFF0000FFu) << x << "," << y;
}

TEST_F(TextureTest, hand_made_mip_levels_average_the_level_above)
{
    // With this extension bit cleared the texture has to compute its smaller levels itself, and
    // those are the levels compared below.
    caps->extensions &= ~unsigned(OGL::eExt_SGIS_generate_mipmap);
    ViewTest::Random r(5);
    cTexture2D t;
    t.Init(8, 4, eTexFmt_A8R8G8B8, eTexAddr_Clamp, true, eTexFilter_LinearMip, eTexFilter_Linear);
    ASSERT_EQ(t.Levels(), 4);
    sTexLockInfo lock;
    ASSERT_TRUE(t.Lock(lock, false));
    std::vector<std::uint8_t> level(std::size_t(lock.rows * lock.pitch));
    for (auto& b : level)
        b = r.Byte();
    std::memcpy(lock.data, level.data(), level.size());
    t.Unlock(lock);
    int w = 8, h = 4;
    // Each expected level is computed from the expected level before it, so rounding carries on
    // down the chain as it does in the texture. The sizes are 4 x 2, 2 x 1 and 1 x 1.
    for (int l = 1; l < 4; ++l) {
        const int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
        std::vector<std::uint8_t> next(std::size_t(nw * nh * 4));
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                for (int k = 0; k < 4; ++k) {
                    auto at = [&](int xx, int yy) { return int(level[std::size_t((yy * w + xx) * 4 + k)]); };
                    double v;
                    // The two averages round in opposite directions. Four texels round down, so 1,
                    // 2, 2, 2 gives 7 / 4 and then 1; two texels round up, so 1 and 2 give 2.
                    // Levels 1 and 2 of this texture use the first rule, and level 3, made from a
                    // 2 x 1 level, uses the last.
                    if (w > 1 && h > 1)
                        v = std::floor((at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) / 4.0);
                    else if (w == 1)
                        v = std::ceil((at(0, 2 * y) + at(0, 2 * y + 1)) / 2.0);
                    else
                        v = std::ceil((at(2 * x, 0) + at(2 * x + 1, 0)) / 2.0);
                    next[std::size_t((y * nw + x) * 4 + k)] = std::uint8_t(v);
                }
        EXPECT_EQ(ViewTest::ReadTextureBGRA(t.GLName(), nw, nh, l), next) << "level " << l;
        level = next;
        w = nw;
        h = nh;
    }
}

TEST_F(TextureTest, filters_reach_opengl_at_the_next_bind)
{
    cTexture2D t;
    t.Init(16, 16, eTexFmt_A8R8G8B8, eTexAddr_Clamp, true, eTexFilter_Nearest, eTexFilter_Nearest);
    sTexLockInfo lock;
    ASSERT_TRUE(t.Lock(lock, false));
    Fill32(lock, 0xFFFFFFFFu);
    t.Unlock(lock);
    // The texture is bound here with plain glBindTexture and not with t.Bind, so reading a
    // parameter does not itself send the waiting filter settings to OpenGL.
    auto parameter = [&](GLenum p) {
        GLint v = 0;
        glBindTexture(GL_TEXTURE_2D, t.GLName());
        glGetTexParameteriv(GL_TEXTURE_2D, p, &v);
        return v;
    };
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    t.SetFilterMin(eTexFilter_LinearMip);
    t.SetFilterMag(eTexFilter_Linear);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST) << "not before the bind";
    t.Bind(nullptr, 0);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(TextureTest, chess_and_diagonal_patterns_have_the_cell_sizes_asked_for)
{
    // The second colour is partly transparent, so the comparison covers alpha too: rgba() gives
    // 0xFF0A141E for the first and 0x80C8D2DC for the second.
    const QColor first(10, 20, 30), second(200, 210, 220, 128);
    struct sCase {
        const char* what;
        bool chess;
        // The step is the cell size expected in the texture: 12 becomes 8 and 5 becomes 4, with
        // 100 held to 32 for chess and 16 for diagonals. Two steps always divide 64 in these
        // cases, so the pattern continues without a seam when the texture repeats.
        int cell, step;
    } cases[] = {
        {"chess 12", true, 12, 8}, {"chess 100", true, 100, 32}, {"chess 1", true, 1, 1},
        {"diagonal 100", false, 100, 16}, {"diagonal 5", false, 5, 4},
    };
    for (const sCase& c : cases) {
        cTexture2D t;
        if (c.chess)
            GenerateChess(t, c.cell, first, second);
        else
            GenerateDiagonal(t, c.cell, first, second);
        ASSERT_EQ(t.Width(), 64);
        ASSERT_EQ(t.Format(), eTexFmt_A8R8G8B8);
        EXPECT_EQ(t.Addressing(), eTexAddr_Repeat);
        const std::vector<std::uint8_t> bgra = ViewTest::ReadTextureBGRA(t.GLName(), 64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // The chess cell at the top left has the second colour. Adding 63 keeps the
                // diagonal term from going negative: at 0,0 with step 16 it is 63 / 16 = 3, odd
                // and so the second colour, and at 63,0 it is 0, the first.
                const bool secondColour = c.chess ? ((x / c.step) + (y / c.step)) % 2 == 0 : ((63 + y - x) / c.step) % 2 == 1;
                ASSERT_EQ(Texel(bgra, 64, x, y), (secondColour ? second : first).rgba()) << c.what << " at " << x << "," << y;
            }
    }
}

TEST_F(TextureTest, combine_settings_reach_the_active_unit_with_alpha_operands_in_alpha_terms)
{
    using namespace OGL::PrivateTEC;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    ARB::RGBState rgb;
    rgb.function = GL_MODULATE;
    rgb.arguments[0] = {GL_TEXTURE, GL_SRC_COLOR};
    rgb.arguments[1] = {GL_PRIMARY_COLOR, GL_ONE_MINUS_SRC_COLOR};
    rgb.arguments[2] = {GL_CONSTANT, GL_SRC_ALPHA};
    rgb.scale = 2.0f;
    rgb.apply();
    // OpenGL accepts only alpha operands for the alpha combiner, so apply() must turn GL_SRC_COLOR
    // into GL_SRC_ALPHA and GL_ONE_MINUS_SRC_COLOR into GL_ONE_MINUS_SRC_ALPHA. The RGB state
    // above keeps its colour operands unchanged.
    EXT::AlphaState alpha;
    alpha.function = GL_REPLACE;
    alpha.arguments[0] = {GL_TEXTURE, GL_SRC_COLOR};
    alpha.arguments[1] = {GL_PREVIOUS, GL_ONE_MINUS_SRC_COLOR};
    alpha.arguments[2] = {GL_TEXTURE, GL_SRC_ALPHA};
    alpha.scale = 4.0f;
    alpha.apply();
    auto env = [](GLenum p) {
        GLint v = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, p, &v);
        return v;
    };
    EXPECT_EQ(env(GL_COMBINE_RGB), GL_MODULATE);
    EXPECT_EQ(env(GL_SRC1_RGB), GL_PRIMARY_COLOR);
    EXPECT_EQ(env(GL_OPERAND1_RGB), GL_ONE_MINUS_SRC_COLOR);
    EXPECT_EQ(env(GL_OPERAND2_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(env(GL_COMBINE_ALPHA), GL_REPLACE);
    EXPECT_EQ(env(GL_OPERAND0_ALPHA), GL_SRC_ALPHA);
    EXPECT_EQ(env(GL_OPERAND1_ALPHA), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(env(GL_SRC1_ALPHA), GL_PREVIOUS);
    GLfloat scale = 0;
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &scale);
    EXPECT_EQ(scale, 2.0f);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_ALPHA_SCALE, &scale);
    EXPECT_EQ(scale, 4.0f);
    // Takes the unit out of combine mode again, since the environment mode is context state and
    // would otherwise stay set after the test.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}
