// Display modes, framebuffer sizes and extension strings.
#include "ViewTestSupport.h"

#include "view/gpu/Context.h"
#include "view/gpu/GLExtensions.h"
#include "view/gpu/GPUTypes.h"

using namespace Tavno::GPU;
using ViewTest::MessageLog;

// A size of -1 asks for a choice: depth becomes 16 for 16-bit colour and 24 for 32-bit, and
// stencil becomes 0. Explicit sizes are kept unless the table shows them lowered, and each
// lowering logs one message.
TEST(DisplayMode, depth_and_stencil_are_settled_with_the_sizes_lowered_logged)
{
    struct sCase {
        int colour, depth, stencil;
        int depthAfter, stencilAfter;
        QString message;
    } cases[] = {
        {16, -1, -1, 16, 0, QString()},
        {32, -1, -1, 24, 0, QString()},
        {16, 24, 0, 16, 0, QStringLiteral("Change Z-Buffer from 24 to 16 depth\n")},
        {24, 32, 0, 32, 0, QString()},
        {24, 24, 16, 24, 8, QStringLiteral("Change S-Buffer from 16 to 8 depth\n")},
        {16, 16, 8, 16, 8, QString()},
    };
    for (const sCase& c : cases) {
        // A new log for each case keeps an earlier message from counting against the next one.
        MessageLog log;
        sDisplayMode m;
        m.colorBits = c.colour;
        m.depthBits = c.depth;
        m.stencilBits = c.stencil;
        CheckDepthStencil(m);
        EXPECT_EQ(m.depthBits, c.depthAfter) << c.colour << "/" << c.depth;
        EXPECT_EQ(m.stencilBits, c.stencilAfter);
        // A null string marks a case that must log nothing. The other cases expect exactly one
        // message.
        if (c.message.isNull())
            EXPECT_TRUE(log.Critical().isEmpty());
        else
            EXPECT_EQ(log.Critical(), QStringList{c.message});
    }
}

TEST(DisplayMode, the_surface_format_asks_for_at_least_16_colour_bits)
{
    sDisplayMode m;
    m.colorBits = 8;
    m.depthBits = -1;
    m.stencilBits = 4;
    m.windowed = false;
    m.verticalSync = true;
    OGL::cContext context(m, nullptr);
    // chooseVisual also settles the context's own display mode, so the mode is read after this
    // call. The 8 colour bits rise to 16, the open depth then follows as 16, and the stencil size
    // of 4 is kept.
    const QSurfaceFormat f = context.chooseVisual();
    EXPECT_EQ(context.DisplayMode().colorBits, 16);
    EXPECT_EQ(context.DisplayMode().depthBits, 16);
    EXPECT_EQ(f.redBufferSize(), 5);
    EXPECT_EQ(f.greenBufferSize(), 6);
    EXPECT_EQ(f.depthBufferSize(), 16);
    EXPECT_EQ(f.stencilBufferSize(), 4);
    EXPECT_EQ(f.swapInterval(), 1) << "vertical sync holds outside windowed mode";
    EXPECT_EQ(f.profile(), QSurfaceFormat::CompatibilityProfile);
    sDisplayMode windowed = m;
    windowed.windowed = true;
    OGL::cContext second(windowed, nullptr);
    // Vertical sync is still requested in this copy, but windowed mode turns the swap interval to
    // 0.
    EXPECT_EQ(second.chooseVisual().swapInterval(), 0);
}

// Alpha is taken off before dividing by three: (32 - 8) / 3 = 8, 24 / 3 = 8 and (16 - 1) / 3 = 5.
TEST(DisplayMode, component_sizes_follow_from_colour_and_alpha_bits)
{
    EXPECT_EQ(OGL::ColourComponentBits(32, 8), 8);
    EXPECT_EQ(OGL::ColourComponentBits(24, 0), 8);
    EXPECT_EQ(OGL::ColourComponentBits(16, 1), 5);
}

TEST(DisplayMode, texture_format_sizes_and_alpha_are_those_of_the_format_table)
{
    const int bytes[9] = {1, 1, 2, 2, 2, 2, 4, 4, 0};
    const bool alpha[9] = {true, false, true, false, true, true, false, true, false};
    for (int f = 0; f < 9; ++f) {
        EXPECT_EQ(TexPixelSize(eTexFormat(f)), bytes[f]) << f;
        EXPECT_EQ(HasTextureAlpha(eTexFormat(f)), alpha[f]) << f;
    }
    // A value outside the table must give 0 instead of reading past its end.
    EXPECT_EQ(TexPixelSize(eTexFormat(42)), 0);
}

TEST(ExtensionString, only_whole_words_match)
{
    const char* s = "GL_EXT_bgra GL_ARB_multitexture";
    MessageLog log;
    EXPECT_TRUE(OGL::HasExtention("GL_ARB_multitexture", s, false));
    EXPECT_TRUE(OGL::HasExtention("GL_EXT_bgra", s, false));
    EXPECT_TRUE(log.Critical().isEmpty());
    // The name is a prefix of a listed word, so a plain substring search would wrongly accept it.
    EXPECT_FALSE(OGL::HasExtention("GL_ARB_multi", s, false));
    EXPECT_TRUE(log.Has(QStringLiteral("OGL extention 'GL_ARB_multi' not found\n")));
    // The message from the failed search is still in the log and would break the check for
    // silence.
    log.Clear();
    EXPECT_FALSE(OGL::HasExtention("GL_EXT_bgr", s, true));
    EXPECT_TRUE(log.Critical().isEmpty()) << "silent";
    // A missing list counts as not found, and extra spaces around a word don't prevent a match.
    EXPECT_FALSE(OGL::HasExtention("GL_EXT_bgra", nullptr, true));
    EXPECT_TRUE(OGL::HasExtention("GL_EXT_bgra", "  GL_EXT_bgra  ", true));
}

TEST(ExtensionString, an_initialiser_without_a_context_finds_no_entry_points)
{
    EXPECT_TRUE(OGL::init_GL_EXT_bgra("GL_EXT_bgra", true)) << "no entry points to look up";
    // The name is in the list, yet the result is false: a matching name isn't enough when the
    // functions can't be looked up.
    EXPECT_FALSE(OGL::init_GL_ARB_multitexture("GL_ARB_multitexture", true))
        << "entry points come from the current context";
    EXPECT_FALSE(OGL::init_GL_ARB_multitexture("", true));
}
