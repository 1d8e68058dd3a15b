// The viewport's frame: what to clear and redraw, the paint lists and their clippers, the
// drawing modes of the draw effects (fixed-function texture stages programmed with the
// combine states), the line, dot, rectangle and pie primitives, and depth-buffer clipping.
#include "view/gpu/FastViewport.h"

#include "view/gpu/Context.h"
#include "view/gpu/DrawItemGPU.h"
#include "view/gpu/GLEntryPoints.h"
#include "view/gpu/GPUCaps.h"
#include "view/gpu/Patterns.h"
#include "view/gpu/TextureEnvCombine.h"
#include "view/gpu/TextureGrid.h"
#include "view/gpu/ViewMath.h"

#include <QSize>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace Tavno::GPU {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using Detail::tRegion;
using OGL::PrivateTEC::tArgument;

namespace {

// 1/255 in single precision.
constexpr float kByte = 0.003921569f;
// Tells a real alpha from none. The smallest non-zero 8-bit alpha is 1/255, about 0.0039, so among
// QColor alphas this cuts off exactly 0; float opacities below it are skipped as well.
constexpr float kNearZero = 1e-5f;
// Lines and dots hit pixel centres.
constexpr float kPixelCentre = 0.375f;

// Without the multitexture entry point this does nothing and the calls that follow act on the unit
// already active.
void ActiveUnit(int unit)
{
    if (OGL::glActiveTextureARB)
        OGL::glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
}

// Without multitexture only unit 0 can take a coordinate, through the plain call; coordinates for
// other units are dropped.
void TexCoord(int unit, float u, float v)
{
    if (OGL::glMultiTexCoord2fARB)
        OGL::glMultiTexCoord2fARB(GLenum(GL_TEXTURE0_ARB + unit), u, v);
    else if (unit == 0)
        glTexCoord2f(u, v);
}

constexpr tArgument Arg(unsigned source, unsigned operand)
{
    return {source, operand};
}

// The arguments the modes below combine: a source (the unit's texture, the result of the previous
// unit, or the unit's constant) paired with an operand that reads its colour, its alpha or one
// minus its alpha.
const tArgument kTexture = Arg(GL_TEXTURE, GL_SRC_COLOR);
const tArgument kTextureAlpha = Arg(GL_TEXTURE, GL_SRC_ALPHA);
const tArgument kTextureInverseAlpha = Arg(GL_TEXTURE, GL_ONE_MINUS_SRC_ALPHA);
const tArgument kPrevious = Arg(GL_PREVIOUS_ARB, GL_SRC_COLOR);
const tArgument kPreviousAlpha = Arg(GL_PREVIOUS_ARB, GL_SRC_ALPHA);
const tArgument kConstant = Arg(GL_CONSTANT_ARB, GL_SRC_COLOR);
const tArgument kConstantAlpha = Arg(GL_CONSTANT_ARB, GL_SRC_ALPHA);

// One unit's combine state. Arguments a function does not read keep OpenGL's defaults, so
// that every value sent is a valid one.
void Combine(unsigned rgbFunction, std::initializer_list<tArgument> rgb, unsigned alphaFunction,
             std::initializer_list<tArgument> alpha)
{
    // Everything here goes to the active unit, so ActiveUnit must come first. Both argument arrays
    // are written here up to index 2, and a list must not be longer than that.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    OGL::PrivateTEC::ARB::RGBState colour;
    colour.function = rgbFunction;
    colour.arguments[0] = Arg(GL_TEXTURE, GL_SRC_COLOR);
    colour.arguments[1] = Arg(GL_PREVIOUS_ARB, GL_SRC_COLOR);
    colour.arguments[2] = Arg(GL_CONSTANT_ARB, GL_SRC_ALPHA);
    int i = 0;
    // The caller's arguments replace the defaults from the front: a GL_REPLACE with one argument
    // changes entry 0 and leaves the other two valid but unread.
    for (const tArgument& a : rgb)
        colour.arguments[i++] = a;
    colour.apply();
    OGL::PrivateTEC::ARB::AlphaState a;
    a.function = alphaFunction;
    a.arguments[0] = Arg(GL_TEXTURE, GL_SRC_ALPHA);
    a.arguments[1] = Arg(GL_PREVIOUS_ARB, GL_SRC_ALPHA);
    a.arguments[2] = Arg(GL_CONSTANT_ARB, GL_SRC_ALPHA);
    i = 0;
    for (const tArgument& arg : alpha)
        a.arguments[i++] = arg;
    a.apply();
}

// The constant belongs to the active unit's texture environment, so a mode sets it after choosing
// the unit that reads it.
void ConstantColour(float r, float g, float b, float a)
{
    const GLfloat c[4] = {r, g, b, a};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
}

void ConstantColour(const QColor& c)
{
    ConstantColour(float(c.red()) * kByte, float(c.green()) * kByte, float(c.blue()) * kByte, float(c.alpha()) * kByte);
}

// Back to replace mode, unbound, texturing off.
void ResetUnit(int unit)
{
    // Selecting the unit first also leaves it active afterwards. The modes that use two units
    // therefore reset unit 1 before unit 0, so that later single-unit drawing finds unit 0 active.
    ActiveUnit(unit);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

// The alpha test's comparison is not set here. Draw_Direct3Map is the mode that changes it, and
// its end puts back GL_GREATER 0, with which fully transparent fragments are dropped before they
// blend.
void BlendOn()
{
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The blend factors return to OpenGL's defaults as well, so code that enables blending must set
// its own function and cannot lean on the last one.
void BlendOff()
{
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_ALPHA_TEST);
}

// The colour's alpha limited to [0, 1]; false when it is then too small to draw. With an alpha
// below 1 alpha test and blending are switched on (blended tells to switch them off again).
bool ColourWithAlpha(const QColor& c, bool& blended)
{
    // The clamp matters at the top end: 255 times kByte is a hair above 1 on paper, and capping it
    // at exactly 1 lets an opaque colour go without blending. An alpha of 128 gives about 0.502
    // and blends.
    const float a = std::clamp(float(c.alpha()) * kByte, 0.0f, 1.0f);
    blended = false;
    // Leaves before any OpenGL state is touched, so a caller that gets false must return without
    // calling EndColour.
    if (a < kNearZero)
        return false;
    glColor4f(float(c.red()) * kByte, float(c.green()) * kByte, float(c.blue()) * kByte, a);
    if (a < 1.0f) {
        BlendOn();
        blended = true;
    }
    return true;
}

// Closes a successful ColourWithAlpha. White is the resting colour between primitives.
void EndColour(bool blended)
{
    if (blended)
        BlendOff();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// The pattern's bits repeat in device pixels: scaled to as many of them as widget pixels.
void Stipple(DataView::LineStyle style, float ratio)
{
    // A pattern with all 16 bits set is a solid line and needs no stipple. Callers disable the
    // stipple afterwards in either case.
    if (style.pattern() == 0xFFFF)
        return;
    glEnable(GL_LINE_STIPPLE);
    // A factor of 1 at a ratio of 1.5 rounds to 2 device pixels per bit, and at 1.25 it stays 1.
    // The clamp is to the range OpenGL accepts for the factor.
    const float factor = std::round(float(style.factor()) * ratio);
    glLineStipple(GLint(std::clamp(factor, 1.0f, 256.0f)), GLushort(style.pattern()));
}

// Draws at z 0, the depth that passes the clip test after Draw_Clipper_End. The shift goes to both
// axes.
void Vertices(GLenum mode, const PointT<float>* points, unsigned long count, float shift)
{
    glBegin(mode);
    for (unsigned long i = 0; i < count; ++i)
        glVertex3f(points[i].x + shift, points[i].y + shift, 0.0f);
    glEnd();
}

// The horizontal shift of the ants pattern: one pattern width every 4 seconds.
void AntsMatrix(std::uint64_t ticks)
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // One tick counts as 32 ms, so 25 ticks give 800 / 4000, a shift of 0.2 of the pattern, and
    // 125 ticks come round to 0. The pattern repeats, so the wrap is seamless, and taking the
    // remainder first keeps the float exact enough after long running.
    glTranslatef(-float(double((ticks * 32u) % 4000u) / 4000.0), 0.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
}

// Undoes AntsMatrix. The texture matrix belongs to the active unit, so the same unit must be
// active here as when the shift was loaded.
void IdentityTextureMatrix()
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

// ---- patterns and geometry ------------------------------------------------------------------

bool FastViewport::HasBlendSquare() const
{
    // The extension allows GL_DST_COLOR as a destination factor, which the contrast modes use to
    // square the framebuffer. Without a capability record the answer is false and they fall back
    // to a plain inversion.
    const GPUCaps* caps = getGPUCaps();
    return caps && (caps->extensions & OGL::eExt_NV_blend_square);
}

void FastViewport::RegeneratePatterns()
{
    // Called at the start of each paint but builds a texture only while its valid flag is false; a
    // changed scheme shows once that flag is cleared. The drawing modes bind these textures
    // without checking them, so this has to run first.
    if (!m_Ants.valid) {
        GenerateDiagonal(m_Ants.texture, m_Ants.scheme.size, m_Ants.scheme.first, m_Ants.scheme.second);
        m_Ants.valid = true;
    }
    if (!m_Protect.valid) {
        GenerateChess(m_Protect.texture, m_Protect.scheme.size, m_Protect.scheme.first, m_Protect.scheme.second);
        m_Protect.valid = true;
    }
    if (!m_Transparent.valid) {
        GenerateChess(m_Transparent.texture, m_Transparent.scheme.size, m_Transparent.scheme.first,
                      m_Transparent.scheme.second);
        m_Transparent.valid = true;
    }
}

// One tile on the current units: unit 0 the pattern (fixed to the source's first tile
// corner, repeating) when patternUnit, and the tile on the unit after it.
void FastViewport::PatternQuad(const PointT<float>* quad, const PointT<float>& origin, const cTexture2D& pattern,
                               const SizeT<int>& used, const cTexture2D& tile, bool patternUnit)
{
    // The share of the texture that holds pixels: 100 used columns in a texture 256 wide give
    // 0.390625, so the unused remainder is never stretched over the quad. A texture without size
    // gives 0 instead of a division by zero.
    const float tw = tile.Width() > 0 ? float(used.width) / float(tile.Width()) : 0.0f;
    const float th = tile.Height() > 0 ? float(used.height) / float(tile.Height()) : 0.0f;
    const float pw = float(std::max(1, pattern.Width()));
    const float ph = float(std::max(1, pattern.Height()));
    // Whole pattern repeats dropped, so coordinates stay small (repeat addressing).
    const float baseU = std::floor((quad[0].x - origin.x) / pw);
    // The same base is taken from all four corners, so the pattern runs on unbroken. With a
    // pattern 16 wide and a corner 520 pixels from the origin, 32.5 repeats become 0.5.
    const float baseV = std::floor((quad[0].y - origin.y) / ph);
    // Corners come clockwise from the top left, but a triangle strip needs them in zigzag order:
    // top-left, top-right, bottom-left, bottom-right.
    const int order[4] = {0, 1, 3, 2};
    const float tu[4] = {0.0f, tw, tw, 0.0f};
    const float tv[4] = {0.0f, 0.0f, th, th};
    const int tileUnit = patternUnit ? 1 : 0;
    glBegin(GL_TRIANGLE_STRIP);
    for (int k : order) {
        if (patternUnit)
            TexCoord(0, (quad[k].x - origin.x) / pw - baseU, (quad[k].y - origin.y) / ph - baseV);
        TexCoord(tileUnit, tu[k], tv[k]);
        glVertex3f(quad[k].x, quad[k].y, 0.0f);
    }
    glEnd();
}

void FastViewport::TileQuad(const PointT<float>* quad, const SizeT<int>& used, const cTexture2D& tile)
{
    // With patternUnit false the pattern and origin arguments affect no coordinate, so the tile
    // stands in for the pattern, and its own coordinates go to unit 0.
    PatternQuad(quad, PointT<float>(), tile, used, tile, false);
}

float FastViewport::LineRatio() const
{
    // A ratio below 1 does not thin lines under their nominal width.
    return float(std::max(1.0, devicePixelRatioF()));
}

SizeT<int> FastViewport::DeviceSize() const
{
    // Multiplying a QSize by a real number rounds to nearest: a width of 101 at ratio 1.5 is 151.5
    // and becomes 152, where truncation would lose the last column.
    const QSize device = size() * devicePixelRatioF();
    return {device.width(), device.height()};
}

void FastViewport::ScissorRect(const RectT<int>& r) const
{
    // Each edge goes to the device pixel the rasteriser starts a quad's edge at, so that at a
    // fractional ratio neighbouring rectangles meet and a quad is never cut short of its edge.
    const SizeT<int> device = DeviceSize();
    // The factor comes from the rounded framebuffer size rather than the ratio itself, so the
    // widget's far edge lands exactly on the framebuffer's. A widget without size gives 0.
    const double kx = width() > 0 ? double(device.width) / double(width()) : 0.0;
    const double ky = height() > 0 ? double(device.height) / double(height()) : 0.0;
    // Finds the first device pixel whose centre is at or beyond the edge. At a ratio of 1.5, edges
    // 1 and 3 become 1.5 and 4.5 and give pixels 1 and 4, and a neighbour starting at 3 also
    // starts at pixel 4.
    const auto edge = [](double e) { return GLint(std::ceil(e - 0.5)); };
    const GLint left = edge(r.left * kx), right = edge(r.right * kx);
    // OpenGL counts rows from the bottom and the viewport from the top, so the rectangle's bottom
    // edge yields the lower scissor edge.
    const GLint bottom = edge((height() - r.bottom) * ky), top = edge((height() - r.top) * ky);
    // glScissor rejects negative sizes, so an inverted rectangle becomes an empty one.
    glScissor(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
}

// ---- frame ----------------------------------------------------------------------------------

void FastViewport::fillDrawItems(std::vector<sDrawItem>& list, DrawItemGPU* item, tRegion<int>& dirty,
                                 const RectT<int>& viewRect)
{
    // Collected apart from the frame's dirty region, because a clipper may still show that the
    // item cannot be seen, and then its changes must not cause any redrawing.
    tRegion<int> own;
    // The item reports its own changes and says whether it takes part in this frame at all. The
    // tick flag and the request counter go with the call for animated items.
    if (!item->AddDirtyBackgroundGPU(this, own, viewRect, m_TickFlag, m_AnimationRequests))
        return;
    sDrawItem entry;
    entry.item = item;
    Tavno::GPU::ClipperItem* k = item->ClipperItem();
    // A clipper with empty bounds counts as none, and the item is drawn unclipped.
    if (k && !k->LocalBounds().isEmpty()) {
        k->GetDirtyBackground(entry.clip, viewRect);
        const RectT<int> box = own.BoundsBox();
        if (k->IsInclusive()) {
            // An inclusive clipper shows the item inside its area only, so an empty area, or one
            // clear of the changed box, leaves nothing to draw.
            if (entry.clip.isEmpty() || !ViewMath::Overlaps(entry.clip, box))
                return;
            entry.clipper = k;
        } else if (!entry.clip.isEmpty()) {
            // An exclusive clipper hides the item inside its area, which matters only where the
            // item changed: a box from (0,0) to (50,50) and an area from (40,40) to (80,80) leave
            // (40,40) to (50,50). If nothing is left, the entry does without a clipper and saves a
            // mask.
            entry.clip = ViewMath::Intersect(entry.clip, box);
            if (!entry.clip.isEmpty())
                entry.clipper = k;
        }
    }
    // Reached only by items that will be listed, so the region holds no changes of skipped ones.
    dirty.Include(own);
    list.push_back(entry);
}

void FastViewport::paintDrawItems(std::vector<sDrawItem>& list, const tRegion<int>& region,
                                  Tavno::GPU::ClipperItem*& current)
{
    for (sDrawItem& entry : list) {
        if (!entry.item->CanPaintGPU(region))
            continue;
        // The depth buffer holds one mask at a time. Neighbouring entries with the same clipper
        // share the mask painted for the first of them, and a switch costs a new one.
        if (entry.clipper != current) {
            if (!entry.clipper) {
                Clipper_Stop();
            } else {
                Tavno::GPU::ClipperItem* k = entry.clipper;
                const unsigned keep = Tavno::GPU::ClipperItem::kKeepMask;
                // The old mask survives only if both the outgoing and the incoming clipper ask to
                // keep it; the new shape is then added to it. In all other cases the buffer is
                // cleared first.
                const bool clear = !((k->Flags() & keep) && current && (current->Flags() & keep));
                // Inclusive masks start from depth 1, which blocks drawing at z 0 until the shape
                // opens it; exclusive ones start from 0, which lets it through until the shape
                // closes it.
                Draw_Clipper_Beg(clear, k->IsInclusive() ? 1.0f : 0.0f);
                k->PaintGPU(this, tRegion<int>(entry.clip));
                Draw_Clipper_End();
            }
            // Passed by reference, so the decorations' pass knows which mask the image pass left
            // behind.
            current = entry.clipper;
        }
        entry.item->PaintGPU(this, region);
    }
}

void FastViewport::OnPaintGPU()
{
    // Zeroes the request counter before fillDrawItems hands it to the items of this frame.
    SyncAnimationTicks();
    RegeneratePatterns();
    // Qt sets the viewport before every paint, truncated, which at a fractional ratio leaves
    // the framebuffer's last row and column outside it.
    const SizeT<int> device = DeviceSize();
    glViewport(0, 0, device.width, device.height);
    // From here on rectangles are in widget pixels; ScissorRect and LineRatio convert where OpenGL
    // wants device pixels.
    const int W = width(), H = height();
    const RectT<int> V(0, 0, W, H);
    const SizeT<int> base = BaseImageSize();
    RectT<int> B = Image2Viewport(RectT<int>(0, 0, base.width, base.height), nullptr);
    // An image narrower or lower than a screen pixel (a long strip at a fit) still takes one.
    if (base.width > 0 && base.height > 0) {
        // A strip 20000 by 2 at a scale of 0.05 is 1000 by 0.1 pixels and could round to no height
        // at all, which would count as no image.
        B.right = std::max(B.right, B.left + 1);
        B.bottom = std::max(B.bottom, B.top + 1);
    }
    const RectT<int> A = B.isEmpty() ? B : ViewMath::Intersect(B, V);
    // The lists hold plain pointers to items and clippers of the previous frame, so they are
    // emptied before the early return below too.
    m_ImagePaintList.clear();
    m_DecorationPaintList.clear();
    tRegion<int> D;

    if (V.isEmpty()) {
        m_FullRedraw = false;
        TestAndRunAnimations();
        return;
    }

    // Both flags set mean a full redraw of the view. Only clearBackground means that the margins
    // around the image are cleared and the items redraw what changed. Only clearAll means that the
    // image fills the view, so nothing is cleared and the frame is partial.
    bool clearBackground = false, clearAll = false, partial = false;
    const bool image = !A.isEmpty() && base.width > 0 && base.height > 0;
    if (image) {
        // The visible part of the image leaves a margin on at least one side.
        partial = A.width() < W || A.height() < H;
        if (objectName() == QLatin1String("NavigatorViewport")) {
            clearBackground = clearAll = true;
        } else if (partial) {
            // The areas are taken in 64 bits so that the products cannot overflow. In a view of
            // 1800 by 900, a ninth is 180000 pixels, so an image of 400 by 450 is just small
            // enough for a full redraw.
            const std::int64_t areaA = std::int64_t(A.width()) * A.height();
            const std::int64_t areaV = std::int64_t(W) * H;
            // An image that covers a ninth of the view or less is always redrawn in full.
            clearBackground = true;
            clearAll = areaA * 9 <= areaV || m_FullRedraw;
        } else {
            // There is no margin to clear, so the last frame stays under the changes unless a full
            // redraw was asked for.
            clearAll = true;
            clearBackground = m_FullRedraw;
        }
    } else {
        // Without an image the whole view is background and is cleared in each frame, with the
        // decorations drawn on top.
        clearBackground = clearAll = true;
    }
    if (clearBackground && clearAll)
        D.Include(V);

    // Sources measure their changes against the visible part of the image, decorations against the
    // whole view, since those may lie in the margins.
    if (image)
        for (DrawItemWO* source : m_Sources)
            fillDrawItems(m_ImagePaintList, source, D, A);
    for (Decoration* decoration : m_Decorations)
        fillDrawItems(m_DecorationPaintList, decoration, D, V);

    if (D.isEmpty()) {
        // The surface keeps the last frame: nothing to draw.
        if (OGL::cContext* c = Context())
            c->SwapBuffers();
        m_FullRedraw = false;
        TestAndRunAnimations();
        return;
    }
    // Reset before the items paint, so a full redraw requested while they paint stands for the
    // next frame.
    m_FullRedraw = false;

    // The clear has to write alpha 1 as well, so alpha writes must be on until it is done.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (clearBackground) {
        glClearColor(float(m_BackgroundColour.red()) * kByte, float(m_BackgroundColour.green()) * kByte,
                     float(m_BackgroundColour.blue()) * kByte, 1.0f);
        if (clearAll) {
            glClear(GL_COLOR_BUFFER_BIT);
        } else {
            RectT<int> pieces[4];
            // What is left of the view around the image falls into at most four rectangles. The
            // image's own area keeps the last frame.
            const int n = V.subtract(A, pieces);
            glEnable(GL_SCISSOR_TEST);
            for (int i = 0; i < n; ++i) {
                ScissorRect(pieces[i]);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glDisable(GL_SCISSOR_TEST);
        }
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (!BeginScene())
        return;
    // The framebuffer's alpha stays opaque: Qt composes the surface into the window.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);

    // In a partial frame, items without a clipper get a mask of the dirty region, so they cannot
    // paint over kept pixels. Items with their own clipper keep it, as one mask at a time is in
    // force. Each list has its own mask object, so the change of list also counts as a change of
    // clipper.
    if (!(clearBackground && clearAll)) {
        m_ImageMask.Init(D);
        for (sDrawItem& e : m_ImagePaintList)
            if (!e.clipper)
                e.clipper = &m_ImageMask;
        m_DecorationMask.Init(D);
        for (sDrawItem& e : m_DecorationPaintList)
            if (!e.clipper)
                e.clipper = &m_DecorationMask;
    }

    // Null means that no mask is in force and the depth test is off.
    Tavno::GPU::ClipperItem* current = nullptr;
    if (image) {
        if (partial) {
            // A frame one pixel outside the image: for an area from (10,10) to (50,40) it runs
            // along columns 9 and 50 and rows 9 and 40. The margins were just cleared, so it is
            // needed in every partial view, and the fifth point closes the strip.
            const PointT<float> frame[5] = {{float(A.left - 1), float(A.top - 1)},
                                            {float(A.right), float(A.top - 1)},
                                            {float(A.right), float(A.bottom)},
                                            {float(A.left - 1), float(A.bottom)},
                                            {float(A.left - 1), float(A.top - 1)}};
            Draw_LineOverlay(frame, 5, true, QColor(Qt::black), DataView::LineStyle(0x1FFFFu), 1.0f);
            // Keeps the sources off the frame and the margins. It is lifted before the
            // decorations, which may draw there.
            glEnable(GL_SCISSOR_TEST);
            ScissorRect(A);
        }
        paintDrawItems(m_ImagePaintList, D, current);
        if (partial)
            glDisable(GL_SCISSOR_TEST);
    }
    paintDrawItems(m_DecorationPaintList, D, current);
    // The last mask would otherwise keep testing whatever is drawn next.
    if (current)
        glDisable(GL_DEPTH_TEST);
    // Draw_Clipper_End leaves alpha writes off, so they are put back for code outside this paint.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    EndScene();
    TestAndRunAnimations();
}

// ---- grids ----------------------------------------------------------------------------------

bool FastViewport::DrawGrid(int effect, float opacity, cTextureGrid& grid, const tRegion<int>& region)
{
    using namespace Tavno::DataView;
    // Stays false for an unknown effect or when the mode declines to draw. The loop then runs just
    // to mark nodes, and the matching end is skipped because the begin set nothing up.
    bool begun = false;
    switch (effect) {
    case deMainPlane: begun = Draw_MainPlane_Beg(); break;
    case deProtected: begun = Draw_Protected_Beg(opacity); break;
    case deOverlay:
    case deOverlayTop: begun = Draw_Overlay_Beg(opacity, grid.TextureFmt()); break;
    case deDirect: begun = Draw_Direct_Beg(); break;
    case deDirect3Map: begun = Draw_Direct3Map_Beg(); break;
    case deMask:
    case deMaskInverse:
    // deMask tints where the tile's alpha is low; the inverse mask and the selection tint where it
    // is high.
    case deSelection: begun = Draw_Mask_Beg(effect != deMask); break;
    case deContrast: begun = Draw_Contrast_Beg(); break;
    default: break;
    }
    const RectT<int>& range = grid.NodeRange();
    const cTextureGrid::sNodeInfo* first = grid.Node(range.left, range.top);
    // All tiles share this corner, so a checkerboard or chess pattern runs across tile borders
    // without a seam. If the range has no first node, the viewport's corner serves.
    const PointT<float> origin = first ? PointT<float>(first->corners[0], first->corners[1]) : PointT<float>();
    for (int r = range.top; r < range.bottom; ++r)
        for (int c = range.left; c < range.right; ++c) {
            cTextureGrid::sNodeInfo* node = grid.Node(c, r);
            // Nodes without finished pixels or a live texture are passed over and stay unmarked.
            if (!node || !(node->state & cTextureGrid::kNodeFilled) || !node->texture || !node->texture->HasObject())
                continue;
            if (!region.intersects(node->screenBounds))
                continue;
            // A mode that draws nothing (opacity 0) has drawn the node all the same.
            node->state |= cTextureGrid::kNodeDrawn;
            if (!begun)
                continue;
            const PointT<float> quad[4] = {{node->corners[0], node->corners[1]},
                                           {node->corners[2], node->corners[3]},
                                           {node->corners[4], node->corners[5]},
                                           {node->corners[6], node->corners[7]}};
            const SizeT<int> used(node->size[0], node->size[1]);
            const cTexture2D& t = *node->texture;
            switch (effect) {
            case deMainPlane: Draw_MainPlane(quad, origin, used, t); break;
            case deProtected: Draw_Protected(quad, origin, used, t); break;
            case deOverlay:
            case deOverlayTop: Draw_Overlay(quad, origin, used, t); break;
            case deDirect: Draw_Direct(quad, origin, used, t); break;
            case deDirect3Map: Draw_Direct3Map(quad, origin, used, t); break;
            case deMask:
            case deMaskInverse:
            case deSelection: Draw_Mask(quad, origin, used, t); break;
            case deContrast: Draw_Contrast(quad, origin, used, t); break;
            default: break;
            }
        }
    if (!begun)
        return false;
    // Must pick the same mode as the begin above, since each end resets exactly the units and
    // tests its begin switched on.
    switch (effect) {
    case deMainPlane: Draw_MainPlane_End(); break;
    case deProtected: Draw_Protected_End(); break;
    case deOverlay:
    case deOverlayTop: Draw_Overlay_End(); break;
    case deDirect: Draw_Direct_End(); break;
    case deDirect3Map: Draw_Direct3Map_End(); break;
    case deMask:
    case deMaskInverse:
    case deSelection: Draw_Mask_End(); break;
    case deContrast: Draw_Contrast_End(); break;
    default: break;
    }
    return true;
}

// ---- drawing modes --------------------------------------------------------------------------

bool FastViewport::Draw_MainPlane_Beg()
{
    // Unit 0 supplies the checkerboard and unit 1 lays the tile over it, so one pass without
    // blending gives an opaque result. A tile value of 200 with alpha 0.25 over a checkerboard
    // value of 100 gives 50 + 75 = 125.
    ActiveUnit(0);
    glEnable(GL_TEXTURE_2D);
    m_Transparent.texture.Bind(Context(), 0);
    Combine(GL_REPLACE, {kTexture}, GL_REPLACE, {kTextureAlpha});
    ActiveUnit(1);
    glEnable(GL_TEXTURE_2D);
    // tile x alpha + checkerboard x (1 - alpha)
    Combine(GL_INTERPOLATE_ARB, {kTexture, kPrevious, kTextureAlpha}, GL_REPLACE, {kPreviousAlpha});
    return true;
}

void FastViewport::Draw_MainPlane(const PointT<float>* quad, const PointT<float>& origin, const SizeT<int>& used,
                                  const cTexture2D& texture)
{
    ActiveUnit(1);
    texture.Bind(Context(), 1);
    PatternQuad(quad, origin, m_Transparent.texture, used, texture, true);
}

void FastViewport::Draw_MainPlane_End()
{
    ResetUnit(1);
    ResetUnit(0);
}

bool FastViewport::Draw_Protected_Beg(float opacity)
{
    const float o = std::min(opacity, 1.0f);
    // Written as a negated comparison so that a NaN opacity, like zero or a negative one, draws
    // nothing. No state has been changed yet, so the caller must skip the end.
    if (!(o >= kNearZero))
        return false;
    BlendOn();
    ActiveUnit(0);
    glEnable(GL_TEXTURE_2D);
    m_Protect.texture.Bind(Context(), 0);
    Combine(GL_REPLACE, {kTexture}, GL_REPLACE, {kTextureAlpha});
    ActiveUnit(1);
    glEnable(GL_TEXTURE_2D);
    // Colour comes from the chess pattern and coverage from the tile: a tile alpha of 0.5 at an
    // opacity of 0.5 blends with 0.25. At full opacity the constant is not needed.
    if (o != 1.0f) {
        ConstantColour(1.0f, 1.0f, 1.0f, o);
        Combine(GL_REPLACE, {kPrevious}, GL_MODULATE, {kTextureAlpha, kConstantAlpha});
    } else {
        Combine(GL_REPLACE, {kPrevious}, GL_REPLACE, {kTextureAlpha});
    }
    return true;
}

void FastViewport::Draw_Protected(const PointT<float>* quad, const PointT<float>& origin, const SizeT<int>& used,
                                  const cTexture2D& texture)
{
    ActiveUnit(1);
    texture.Bind(Context(), 1);
    PatternQuad(quad, origin, m_Protect.texture, used, texture, true);
}

void FastViewport::Draw_Protected_End()
{
    ResetUnit(1);
    ResetUnit(0);
    BlendOff();
}

bool FastViewport::Draw_Overlay_Beg(float opacity, eTexFormat format)
{
    const float o = std::min(opacity, 1.0f);
    if (!(o >= kNearZero))
        return false;
    BlendOn();
    ActiveUnit(0);
    glEnable(GL_TEXTURE_2D);
    if (o > 0.99999f) {
        Combine(GL_REPLACE, {kTexture}, GL_REPLACE, {kTextureAlpha});
    } else {
        ConstantColour(1.0f, 1.0f, 1.0f, o);
        // A format with alpha has it scaled by the opacity. One without is opaque throughout, so
        // the opacity alone becomes the alpha.
        if (HasTextureAlpha(format))
            Combine(GL_REPLACE, {kTexture}, GL_MODULATE, {kTextureAlpha, kConstantAlpha});
        else
            Combine(GL_REPLACE, {kTexture}, GL_REPLACE, {kConstantAlpha});
    }
    return true;
}

void FastViewport::Draw_Overlay(const PointT<float>* quad, const PointT<float>&, const SizeT<int>& used,
                                const cTexture2D& texture)
{
    // Unit 0 is still active from the begin, so the texture is bound there without selecting it
    // again.
    texture.Bind(Context(), 0);
    TileQuad(quad, used, texture);
}

void FastViewport::Draw_Overlay_End()
{
    ResetUnit(0);
    BlendOff();
}

bool FastViewport::Draw_Direct_Beg()
{
    ActiveUnit(0);
    glEnable(GL_TEXTURE_2D);
    ConstantColour(1.0f, 1.0f, 1.0f, 1.0f);
    // The alpha as opaque grey.
    Combine(GL_REPLACE, {kTextureAlpha}, GL_REPLACE, {kConstantAlpha});
    return true;
}

void FastViewport::Draw_Direct(const PointT<float>* quad, const PointT<float>&, const SizeT<int>& used,
                               const cTexture2D& texture)
{
    texture.Bind(Context(), 0);
    TileQuad(quad, used, texture);
}

void FastViewport::Draw_Direct_End()
{
    ResetUnit(0);
}

bool FastViewport::Draw_Direct3Map_Beg()
{
    glEnable(GL_ALPHA_TEST);
    ActiveUnit(0);
    glEnable(GL_TEXTURE_2D);
    // The constant gives the colour and the tile only its alpha, which the alpha test of each pass
    // in Draw_Direct3Map then sorts.
    Combine(GL_REPLACE, {kConstant}, GL_REPLACE, {kTextureAlpha});
    return true;
}

void FastViewport::Draw_Direct3Map(const PointT<float>* quad, const PointT<float>&, const SizeT<int>& used,
                                   const cTexture2D& texture)
{
    texture.Bind(Context(), 0);
    // Any alpha dark grey, then exactly 0 black and exactly 1 white.
    ConstantColour(QColor(128, 128, 128));
    // This pass paints the whole tile, so it must come first; the two after it overwrite the
    // extremes. Alphas of 0, 0.3 and 1 end as black, grey and white.
    glAlphaFunc(GL_ALWAYS, 0.0f);
    TileQuad(quad, used, texture);
    ConstantColour(QColor(Qt::black));
    glAlphaFunc(GL_EQUAL, 0.0f);
    TileQuad(quad, used, texture);
    ConstantColour(QColor(Qt::white));
    glAlphaFunc(GL_EQUAL, 1.0f);
    TileQuad(quad, used, texture);
}

void FastViewport::Draw_Direct3Map_End()
{
    ResetUnit(0);
    // Restores the comparison that the modes using BlendOn and the ants rely on. Left at GL_EQUAL
    // 1, they would lose their partly transparent pixels.
    glAlphaFunc(GL_GREATER, 0.0f);
    glDisable(GL_ALPHA_TEST);
}

bool FastViewport::Draw_Mask_Beg(bool direct)
{
    // Kept in a member because Draw_Mask and Draw_Mask_End must follow the same form. Of the 8-bit
    // alphas only 0 selects the checkerboard.
    m_MaskForm = float(m_MaskColour.alpha()) * kByte >= kNearZero ? 0 : 1;
    BlendOn();
    const tArgument tileAlpha = direct ? kTextureAlpha : kTextureInverseAlpha;
    ActiveUnit(0);
    glEnable(GL_TEXTURE_2D);
    if (m_MaskForm == 0) {
        ConstantColour(m_MaskColour);
        // The two alphas multiply: a mask colour of alpha 128 (0.502) over a tile alpha of 0.25
        // tints with 0.376 when inverted and with 0.125 when direct.
        Combine(GL_REPLACE, {kConstant}, GL_MODULATE, {kConstantAlpha, tileAlpha});
    } else {
        // A transparent mask colour shows the checkerboard where the mask hides.
        m_Transparent.texture.Bind(Context(), 0);
        Combine(GL_REPLACE, {kTexture}, GL_REPLACE, {kTextureAlpha});
        ActiveUnit(1);
        glEnable(GL_TEXTURE_2D);
        // Here the tile's alpha, direct or inverted, decides how far the checkerboard covers the
        // image.
        Combine(GL_REPLACE, {kPrevious}, GL_REPLACE, {tileAlpha});
    }
    return true;
}

void FastViewport::Draw_Mask(const PointT<float>* quad, const PointT<float>& origin, const SizeT<int>& used,
                             const cTexture2D& texture)
{
    if (m_MaskForm == 0) {
        texture.Bind(Context(), 0);
        TileQuad(quad, used, texture);
    } else {
        ActiveUnit(1);
        texture.Bind(Context(), 1);
        PatternQuad(quad, origin, m_Transparent.texture, used, texture, true);
    }
}

void FastViewport::Draw_Mask_End()
{
    if (m_MaskForm == 1)
        ResetUnit(1);
    ResetUnit(0);
    BlendOff();
}

bool FastViewport::Draw_Contrast_Beg()
{
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    ActiveUnit(0);
    glEnable(GL_TEXTURE_2D);
    // The tile's alpha becomes both the grey value and the alpha, so the alpha test drops the
    // empty parts. The blend function is left to Draw_Contrast, which changes it from pass to
    // pass.
    Combine(GL_REPLACE, {kTextureAlpha}, GL_REPLACE, {kTextureAlpha});
    return true;
}

void FastViewport::Draw_Contrast(const PointT<float>* quad, const PointT<float>&, const SizeT<int>& used,
                                 const cTexture2D& texture)
{
    if (texture.MonotoneState() < 0)
        return;
    texture.Bind(Context(), 0);
    if (HasBlendSquare()) {
        // Push each channel toward 0 or 1 first.
        glBlendFunc(GL_DST_COLOR, GL_ONE);
        // Where the tile is 1 this doubles the framebuffer, capped at 1: 0.5 becomes 1 and 0.4
        // becomes 0.8.
        TileQuad(quad, used, texture);
        glBlendFunc(GL_ZERO, GL_DST_COLOR);
        // Each pass squares the framebuffer, and eight of them raise it to the power 256: 1 stays
        // 1, while 0.8 falls to 0.
        for (int i = 0; i < 8; ++i)
            TileQuad(quad, used, texture);
    }
    // Writes the tile times one minus the framebuffer, so a light ground turns black and a dark
    // one white. Without the passes above, mid grey would invert to nearly the same grey and the
    // shape would vanish.
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    TileQuad(quad, used, texture);
}

void FastViewport::Draw_Contrast_End()
{
    BlendOff();
    ResetUnit(0);
}

bool FastViewport::Draw_Ants_Beg()
{
    // Alpha test without blending: a pixel shows the pattern in full or not at all.
    glEnable(GL_ALPHA_TEST);
    ActiveUnit(0);
    glEnable(GL_TEXTURE_2D);
    m_Ants.texture.Bind(Context(), 0);
    Combine(GL_REPLACE, {kTexture}, GL_REPLACE, {kTextureAlpha});
    // Loaded while unit 0 is active, so only the pattern moves and the tile on unit 1 keeps its
    // place.
    AntsMatrix(m_AnimationTicks);
    ActiveUnit(1);
    glEnable(GL_TEXTURE_2D);
    Combine(GL_REPLACE, {kPrevious}, GL_REPLACE, {kTextureAlpha});
    return true;
}

void FastViewport::Draw_Ants(const PointT<float>* quad, const PointT<float>& origin, const SizeT<int>& used,
                             const cTexture2D& texture)
{
    ActiveUnit(1);
    texture.Bind(Context(), 1);
    PatternQuad(quad, origin, m_Ants.texture, used, texture, true);
}

void FastViewport::Draw_Ants_End()
{
    ResetUnit(1);
    ResetUnit(0);
    // Unit 0 is active after the resets, the unit whose matrix was shifted.
    IdentityTextureMatrix();
    glDisable(GL_ALPHA_TEST);
}

// ---- primitives -----------------------------------------------------------------------------

void FastViewport::Draw_LineOverlay(const PointT<float>* points, unsigned long count, bool strip, QColor colour,
                                    DataView::LineStyle style, float width)
{
    // Nothing to draw, and no state has been changed.
    if (style.pattern() == 0 || !points || count == 0)
        return;
    bool blended = false;
    if (!ColourWithAlpha(colour, blended))
        return;
    // Stipple and width are both global state, so they are put back below for the next caller.
    Stipple(style, LineRatio());
    glLineWidth(width * LineRatio());
    Vertices(strip ? GL_LINE_STRIP : GL_LINES, points, count, kPixelCentre);
    glLineWidth(1.0f);
    glDisable(GL_LINE_STIPPLE);
    EndColour(blended);
}

void FastViewport::Draw_LineContrast(const PointT<float>* points, unsigned long count, bool strip,
                                     DataView::LineStyle style, float width)
{
    if (style.pattern() == 0 || !points || count == 0)
        return;
    const GLenum mode = strip ? GL_LINE_STRIP : GL_LINES;
    // White makes the source 1 in every pass, so the result depends on the framebuffer alone.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    Stipple(style, LineRatio());
    glLineWidth(width * LineRatio());
    glEnable(GL_BLEND);
    // The same steps as in Draw_Contrast: double, square eight times, then invert, so a line stays
    // visible on mid grey too.
    if (HasBlendSquare()) {
        glBlendFunc(GL_DST_COLOR, GL_ONE);
        Vertices(mode, points, count, kPixelCentre);
        glBlendFunc(GL_ZERO, GL_DST_COLOR);
        for (int i = 0; i < 8; ++i)
            Vertices(mode, points, count, kPixelCentre);
    }
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    Vertices(mode, points, count, kPixelCentre);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glLineWidth(1.0f);
    glDisable(GL_LINE_STIPPLE);
}

void FastViewport::Draw_LineAnts(const PointT<float>* points, unsigned long count, bool strip, QColor colour)
{
    if (!points || count == 0)
        return;
    ActiveUnit(0);
    glEnable(GL_TEXTURE_2D);
    m_Ants.texture.Bind(Context(), 0);
    // The colour's alpha is ignored. Black and white show the pattern as it is, because
    // multiplying by black would wipe it out and by white would change nothing.
    const QRgb rgb = colour.rgb() & 0xFFFFFFu;
    if (rgb == 0xFFFFFFu || rgb == 0u) {
        Combine(GL_REPLACE, {kTexture}, GL_REPLACE, {kTextureAlpha});
    } else {
        ConstantColour(colour);
        // Other colours tint the pattern: its light parts take the colour and its black parts stay
        // black.
        Combine(GL_MODULATE, {kTexture, kConstant}, GL_REPLACE, {kTextureAlpha});
    }
    AntsMatrix(m_AnimationTicks);
    const float pw = float(std::max(1, m_Ants.texture.Width()));
    const float ph = float(std::max(1, m_Ants.texture.Height()));
    glLineWidth(LineRatio());
    glBegin(strip ? GL_LINE_STRIP : GL_LINES);
    for (unsigned long i = 0; i < count; ++i) {
        // The pattern is tied to the viewport, not to the line, so lines drawn in separate calls
        // march in step.
        TexCoord(0, points[i].x / pw, points[i].y / ph);
        glVertex3f(points[i].x + kPixelCentre, points[i].y + kPixelCentre, 0.0f);
    }
    glEnd();
    glLineWidth(1.0f);
    ResetUnit(0);
    IdentityTextureMatrix();
}

void FastViewport::Draw_DotsOverlay(const PointT<float>* points, unsigned long count, QColor colour, float)
{
    if (!points || count == 0)
        return;
    bool blended = false;
    if (!ColourWithAlpha(colour, blended))
        return;
    Vertices(GL_POINTS, points, count, kPixelCentre);
    EndColour(blended);
}

void FastViewport::Draw_DotsContrast(const PointT<float>* points, unsigned long count, float)
{
    if (!points || count == 0)
        return;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_BLEND);
    // Doubles, squares and inverts as in Draw_LineContrast, so that dots stand out on mid grey.
    if (HasBlendSquare()) {
        glBlendFunc(GL_DST_COLOR, GL_ONE);
        Vertices(GL_POINTS, points, count, kPixelCentre);
        glBlendFunc(GL_ZERO, GL_DST_COLOR);
        for (int i = 0; i < 8; ++i)
            Vertices(GL_POINTS, points, count, kPixelCentre);
    }
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    Vertices(GL_POINTS, points, count, kPixelCentre);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
}

void FastViewport::Draw_RectOverlay(const PointT<float>* quad, QColor colour)
{
    bool blended = false;
    if (!ColourWithAlpha(colour, blended))
        return;
    glBegin(GL_TRIANGLE_STRIP);
    // The depth is 0 in normal drawing and -1 while an exclusive mask is being laid down, so a
    // clipper can use this method for its shape. The colour needs a visible alpha even then, or
    // nothing is drawn.
    for (int k : {0, 1, 3, 2})
        glVertex3f(quad[k].x, quad[k].y, m_ClipDepth);
    glEnd();
    EndColour(blended);
}

void FastViewport::Draw_PieOverlay(const PointT<float>& centre, const PointT<float>* rim, int count, QColor colour)
{
    bool blended = false;
    if (!rim || count <= 0 || !ColourWithAlpha(colour, blended))
        return;
    // Blending is on for an opaque colour as well, which is why EndColour below is told to switch
    // it off in either case.
    if (!blended)
        BlendOn();
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(centre.x, centre.y, m_ClipDepth);
    // The fan is not closed: a full disc needs its first rim point repeated at the end, and fewer
    // than two rim points draw nothing.
    for (int i = 0; i < count; ++i)
        glVertex3f(rim[i].x, rim[i].y, m_ClipDepth);
    glEnd();
    EndColour(true);
}

// ---- clipping -------------------------------------------------------------------------------

void FastViewport::Draw_Clipper_Beg(bool clear, float depth)
{
    const sDisplayMode& mode = DisplayModeGPU();
    if (mode.depthBits == 0)
        return;
    // Draw_Clipper_End turned depth writes off, and glClear obeys that mask as well, so they must
    // be back on before the clear.
    glDepthMask(GL_TRUE);
    if (clear) {
        // The whole depth buffer: a mask kept by a later clipper must not meet stale depths
        // outside the scissor rectangle.
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glClearDepth(depth);
        glClear(GL_DEPTH_BUFFER_BIT | (mode.stencilBits != 0 ? GL_STENCIL_BUFFER_BIT : 0));
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
    }
    glEnable(GL_DEPTH_TEST);
    // The shape is written wherever its depth differs from what is stored. Drawing at z 0 over a
    // buffer of 1 opens the shape's area.
    glDepthFunc(GL_NOTEQUAL);
    // The shape goes into the depth buffer alone and leaves the picture untouched.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // An exclusive shape must store something other than the cleared 0, so rectangles and pies
    // move to z -1. This counts on a projection that gives z 0 the depth 0.
    if (depth == 0.0f)
        m_ClipDepth = -1.0f;
}

void FastViewport::Draw_Clipper_End()
{
    // Items are drawn at z 0 and pass only where the buffer holds that depth: inside an inclusive
    // shape, outside an exclusive one.
    glDepthFunc(GL_EQUAL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // Items must not write depth, or the first one would alter the mask for those after it.
    glDepthMask(GL_FALSE);
    m_ClipDepth = 0.0f;
}

void FastViewport::Clipper_Stop()
{
    // The mask stays in the buffer and is merely ignored until Draw_Clipper_Beg enables the test
    // again.
    glDisable(GL_DEPTH_TEST);
}

void FastViewport::Draw_Clipper(const tRegion<int>& region)
{
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    // The rectangles are drawn at z 0, not at m_ClipDepth, so this serves inclusive masks cleared
    // to 1. An empty region leaves such a mask closed and hides what follows.
    for (const RectT<int>& r : region) {
        glBegin(GL_TRIANGLE_STRIP);
        glVertex3f(float(r.left), float(r.top), 0.0f);
        glVertex3f(float(r.right), float(r.top), 0.0f);
        glVertex3f(float(r.left), float(r.bottom), 0.0f);
        glVertex3f(float(r.right), float(r.bottom), 0.0f);
        glEnd();
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

} // namespace Tavno::GPU
