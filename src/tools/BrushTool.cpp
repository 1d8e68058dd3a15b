/*
 * Runs brush strokes across two threads. On the GUI thread beginStroke takes copies of the layer's
 * mask and colours and sets up the chosen tool's options. The job thread lays dabs along the pen's
 * path into the coverage channel and records the touched tiles as pending and dirty. Its tags
 * reach SignalFromWorkThread, which begins the stroke, has flush copy the dirty part of the result
 * into the layer, and commits or rolls back the workspace transaction. stampCarry links the
 * segments: it holds the distance travelled since the last dab, so the spacing runs on across pen
 * positions.
 */
#include "tools/BrushTool.h"

#include "core/base/Locking.h"
#include "core/pixel/DataExchange.h"
#include "document/Layer.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "resample/FastGaussianBlur.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Tavno {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
namespace DS = DataStorage;

namespace {

constexpr int kTile = 64;
// A countdown of the spacing in single precision stalls once the spacing is below the length's
// last bit (past 2^24 pixels at the smallest spacing); segments longer than this, far beyond
// what a view reaches, lay their dabs by count instead.
constexpr float kLongSegment = float(1 << 20);

// A dab box's edge from a pen position: ends beyond int's range would overflow the box (which
// only serves to be clipped to the image and to judge the halving), so they are held at 2^30
// (NaN at 0).
int boxEdge(double v)
{
    // 2^30 leaves room to add a box's width to an edge without passing int's range.
    constexpr double limit = double(1 << 30);
    return std::isnan(v) ? 0 : int(std::clamp(v, -limit, limit));
}

RectT<int> tileAligned(const RectT<int>& r)
{
    // Rounds down for negative values too, where plain division would round towards zero: -1 gives
    // -64. Negating twice makes it round up, so 65 gives 128 and 64 stays 64.
    auto down = [](int v) { return v >= 0 ? (v / kTile) * kTile : -((-v + kTile - 1) / kTile) * kTile; };
    auto up = [&](int v) { return -down(-v); };
    return {down(r.left), down(r.top), up(r.right), up(r.bottom)};
}

} // namespace

BrushTool::BrushTool(QObject* parent) : ThreadTool(parent)
{
    init();
}

BrushTool::BrushTool(bool useSlaveViewport, QObject* parent) : ThreadTool(useSlaveViewport, parent)
{
    init();
}

void BrushTool::init()
{
    maskBuilder.owner = this;
    blurKernels.resize(256);
    setBrush(true);
}

// Members go before the base class is destroyed, so stopping in ThreadTool's destructor would come
// too late.
BrushTool::~BrushTool()
{
    // The job thread works on the stroke state: it stops before the state goes.
    StopJobContext();
}

// ---- effective mode ----

BrushTool::eBrushMode BrushTool::magicMakeMode() const
{
    // Without a data provider both lists count as empty and the mode becomes 0. The cast relies on
    // eBrushMode using the same numbers as effectiveMode.
    const int keep = dataProv ? dataProv->keepColors.size() : 0;
    const int drop = dataProv ? dataProv->dropColors.size() : 0;
    return eBrushMode(BrushColourModel::effectiveMode(params.mode, keep, drop));
}

// ---- stroke begin and end (GUI thread) ----

void BrushTool::prepareStroke(int id, const PointT<double>& position)
{
    NodeInfo r;
    r.toolId = id;
    r.kind = 1;
    r.pos = position;
    // Without openEdit the stroke state is set up, but no workspace transaction starts and
    // strokeOpen stays as it is.
    beginStroke(r, false);
}

void BrushTool::beginStroke(const NodeInfo& r, bool openEdit)
{
    if (!dataProv || !dataProv->workSpace || !dataProv->workSpace->GetDocument())
        return;
    Document::WorkSpace& ws = *dataProv->workSpace;
    const auto& document = ws.GetDocument();
    pendingRegion.clear();
    // The lists the brush's mode works with are empty: the stroke changes nothing.
    if (r.toolId == DataUtils::ToolMagicBrush && magicMakeMode() == None)
        emit magicBrushWithoutColours();
    if (!(r.toolId == DataUtils::ToolMagicBrush && magicMakeMode() == None)) {
        const auto& layer = document->GetLayer(dataProv->idForeground);
        if (layer && layer->Mask()) {
            const DS::PixelPlane& plane = layer->RasterPlane();
            maskAtStart = *layer->Mask();
            resultMask = maskAtStart;
            // Shared, not copied: a tile is copied on its first write.
            planeAtStart = plane;
            resultPlane = plane;
            // Cleared for every stroke: a fresh channel is one shared zero tile.
            coverage = DS::DataChannel(plane.size(), DS::CT_UInt16);
            appliedCoverage = coverage;
            if (openEdit) {
                const QString text = QString(NameText()) + QLatin1String("{TC}") + QString(NameContext());
                ws.BeginTransaction(text, QString(IconName()),
                                    r.toolId == DataUtils::ToolMagicBrush ? Document::bmComputation
                                                                          : Document::bmToolEdit);
            }
            // Comes after the copies above, because it reads the type of maskAtStart and the size
            // and format of planeAtStart.
            beginTransaction(r.toolId, r.pos);
            if (openEdit)
                strokeOpen.store(true);
        }
    }
    // Cleared for a refused stroke as well; an empty strokeRegion makes the end of the stroke roll
    // back instead of commit.
    dirtyRegion.clear();
    strokeRegion.clear();
}

void BrushTool::beginTransaction(int id, const PointT<double>& position)
{
    // A pen size of 40 at hardness 50 gives R = 20 and a = 10. The mask is rebuilt only when these
    // or its type differ from what it was built with.
    const float R = float(penSize.load()) * 0.5f;
    const float a = float(penHard.load()) * 0.01f * R;
    if (maskBuilder.maskType != 2 || maskBuilder.radius != R || maskBuilder.hardRadius != a)
        maskBuilder.buildMaskForBrush(a, R);
    stampCarry = 0.0f;
    if (id == DataUtils::ToolRestoreBrush || id == DataUtils::ToolEraseOpacityBrush)
        opacity = float(params.penOpacity) / 100.0f;
    if (id == DataUtils::ToolBlurBrush)
        buildBlurKernels(params.blurRadius);
    const auto& document = dataProv->workSpace->GetDocument();
    const auto& original = document->GetLayer(dataProv->idOriginal);
    const DS::PixelPlane* source = original ? &original->RasterPlane() : nullptr;
    if (id == DataUtils::ToolEraseOpacityBrush) {
        if (source)
            BrushColourModel::fillEraseOptions(eraseOpt, params.sampling, params.tolerance, params.eraseDecont, *source,
                                               document->GetProfile(), position.x, position.y);
        else
            eraseOpt.sampling = false;
    }
    if (id == DataUtils::ToolRestoreBrush && source)
        sourcePlane = *source;
    // Must follow fillEraseOptions, which can turn sampling off for this stroke.
    if ((id == DataUtils::ToolEraseOpacityBrush && eraseOpt.sampling) || id == DataUtils::ToolMagicBrush) {
        tilesStarted = false;
        const SizeT<int> size = planeAtStart.size();
        // One flag per tile, partial ones included: a width of 130 needs (130 + 63) / 64 = 3
        // columns.
        tileDone.assign(std::size_t((size.width + kTile - 1) / kTile) * std::size_t((size.height + kTile - 1) / kTile),
                        0);
        if (source) {
            sourcePlane = *source;
            if (const DS::DataChannel* alpha = source->channelReadOnly(DS::Alpha)) {
                sourceAlpha = DS::DataChannel(*alpha, maskAtStart.type());
            } else {
                // No alpha: the source is opaque.
                sourceAlpha = DS::DataChannel(source->size(), maskAtStart.type());
                const float one = 1.0f;
                const std::uint16_t full16 = 65535;
                const std::uint8_t full8 = 255;
                const void* value = maskAtStart.type() == DS::CT_UInt8    ? static_cast<const void*>(&full8)
                                    : maskAtStart.type() == DS::CT_UInt16 ? static_cast<const void*>(&full16)
                                                                          : static_cast<const void*>(&one);
                sourceAlpha.fillRect(sourceAlpha.rect(), value);
            }
        }
    }
    if (id == DataUtils::ToolMagicBrush) {
        BrushColourModel::updateConversions(magicOpt, planeAtStart.pixelFormat(DS::CF_Color), planeAtStart.profile());
        BrushColourModel::fillMagicOptions(magicOpt, magicMakeMode(), dataProv->keepColors, dataProv->dropColors,
                                           params.threshold, params.transition, params.alphaPower, params.recovery,
                                           params.recoveryColor);
    }
}

void BrushTool::buildBlurKernels(double radius)
{
    blurKernels.resize(256);
    // Level L blurs with L / 255 of the radius: for radius 10, level 128 gets about 5.02. Level 0
    // would have radius 0, so its kernel stays empty.
    blurKernels[0].clear();
    for (int L = 1; L < 256; ++L)
        DS::ns_FastBlur::BuildGaussKernel1D(blurKernels[std::size_t(L)], float(L) * float(radius) / 255.0f, 30);
}

// Relies on the caller having checked dataProv and its workspace, as SignalFromWorkThread does.
void BrushTool::flush()
{
    if (dirtyRegion.isEmpty())
        return;
    Document::WorkSpace& ws = *dataProv->workSpace;
    const unsigned id = dataProv->idForeground;
    if (DS::DataChannel* mask = ws.rwLayerMask(id))
        DS::copy(*mask, resultMask, dirtyRegion, PointT<int>(0, 0));
    DS::ChannelSet channels(1, DS::Mask);
    // The other cases change only the mask, so their colours are neither copied nor announced.
    const bool colours = toolId == DataUtils::ToolMagicBrush || toolId == DataUtils::ToolRestoreBrush ||
                         (toolId == DataUtils::ToolEraseOpacityBrush && eraseOpt.sampling && eraseOpt.decont);
    if (colours) {
        if (DS::PixelPlane* plane = ws.rwRasterLayerPlane(id, -1)) {
            const DS::ChannelSet colourSet = resultPlane.channelSet(DS::CF_Color);
            DS::copy(*plane, resultPlane, colourSet, dirtyRegion, PointT<int>(0, 0));
            channels |= colourSet;
        }
    }
    ws.InvalidateLayer(id, channels, dirtyRegion, true);
    strokeRegion.Include(dirtyRegion);
    dirtyRegion.clear();
}

void BrushTool::SignalFromWorkThread(int tag, const void* userData)
{
    tsanAcquire(userData);
    // Released in a destructor so that every return, the early one included, matches the acquire
    // above.
    struct ReleaseOnReturn {
        const void* p;
        ~ReleaseOnReturn() { tsanRelease(p); }
    } release{userData};

    if (!dataProv || !dataProv->workSpace || !dataProv->workSpace->GetDocument())
        return;
    Document::WorkSpace& ws = *dataProv->workSpace;
    switch (tag) {
    case -1:
        beginStroke(*static_cast<const NodeInfo*>(userData), true);
        break;
    case -4:
        flush();
        break;
    case -2:
        // Only flushed changes count: a flush (-4) has to come before this tag, or the last dabs
        // miss the commit. A stroke that opened no transaction passes through.
        if (ws.InTransaction()) {
            if (strokeRegion.isEmpty())
                ws.Rollback();
            else
                ws.Commit();
        }
        strokeOpen.store(false);
        break;
    case -3:
        if (ws.InTransaction())
            ws.Rollback();
        strokeOpen.store(false);
        break;
    default:
        break;
    }
}

void BrushTool::OnDisconnectImageWindow()
{
    ThreadTool::OnDisconnectImageWindow();
    std::vector<std::uint16_t>().swap(stampBuffer);
    std::vector<std::uint8_t>().swap(scratch.colour);
    std::vector<std::uint8_t>().swap(scratch.alpha);
    std::vector<std::uint8_t>().swap(scratch.weight);
    maskAtStart = DS::DataChannel();
    planeAtStart = DS::PixelPlane();
    resultMask = DS::DataChannel();
    resultPlane = DS::PixelPlane();
    sourceAlpha = DS::DataChannel();
    sourcePlane = DS::PixelPlane();
    coverage = DS::DataChannel();
    appliedCoverage = DS::DataChannel();
}

// ---- stamping (job thread) ----

void BrushTool::markPending(const RectT<int>& rect)
{
    // Work is recorded in whole tiles: a dab over 70 to 90 marks 64 to 128, cut at the plane's
    // edge. Both regions grow together, but flush empties only the dirty one.
    const RectT<int> aligned = tileAligned(rect) & resultPlane.rect();
    if (aligned.isEmpty())
        return;
    pendingRegion.Include(aligned);
    dirtyRegion.Include(aligned);
}

bool BrushTool::step0_makeMaskShape(const RectT<int>& bufferRect, const PointT<float>& centre, const SizeT<int>& box)
{
    RectT<int> clipped;
    if (!maskBuilder.place(stampBuffer.data(), bufferRect, centre, box, &clipped))
        return false;
    markPending(clipped);
    return true;
}

bool BrushTool::step1_makeMaskTrack(const NodeInfo& p)
{
    const int bw = maskBuilder.contentWidth + 2, bh = maskBuilder.contentHeight + 2;
    const int left = boxEdge(double(float(p.pos.x) - float(bw) / 2.0f));
    const int top = boxEdge(double(float(p.pos.y) - float(bh) / 2.0f));
    const RectT<int> rect = RectT<int>(left, top, left + bw, top + bh) & resultPlane.rect();
    if (rect.isEmpty() || coverage.size() != resultPlane.size())
        return false;
    stampBuffer.resize(std::size_t(rect.width()) * std::size_t(rect.height()));
    // Existing coverage is loaded first, because the whole rectangle is written back below and
    // would otherwise lose earlier dabs.
    DS::getData(coverage, rect, stampBuffer.data(), unsigned(rect.width()) * 2u);
    if (!step0_makeMaskShape(rect, PointT<float>(float(p.pos.x), float(p.pos.y)), SizeT<int>(bw, bh)))
        return false;
    DS::setData(coverage, rect, stampBuffer.data(), unsigned(rect.width()) * 2u);
    return true;
}

bool BrushTool::step1_makeMaskTrack(const NodeInfo& na, const NodeInfo& nb)
{
    const PointT<float> a(float(na.pos.x), float(na.pos.y));
    const PointT<float> b(float(nb.pos.x), float(nb.pos.y));
    // Equal points give no direction, and the divisions by len below would be by zero.
    if (a.x == b.x && a.y == b.y)
        return false;
    const int cw = maskBuilder.contentWidth, ch = maskBuilder.contentHeight;
    const int hw = (cw + 3) / 2, hh = (ch + 3) / 2;
    const RectT<int> whole(boxEdge(std::trunc(std::min(a.x, b.x))) - hw, boxEdge(std::trunc(std::min(a.y, b.y))) - hh,
                           boxEdge(std::trunc(std::max(a.x, b.x))) + hw + 1,
                           boxEdge(std::trunc(std::max(a.y, b.y))) + hh + 1);
    // In long long: a box of held edges spans more than int holds.
    const long long W = (long long)whole.right - whole.left, H = (long long)whole.bottom - whole.top;
    // A long diagonal is halved so that the scratch rectangle is not mostly empty.
    if (W * H >= 16385 && W * H / 2 < (W - cw - 2) * (H - ch - 2)) {
        // For a mask 20 wide and high and a move of 200 by 200, W and H are 223 and half the area,
        // 24864, is below 201 * 201 = 40401, so it is split; each half has 123 * 123 = 15129
        // pixels and is drawn whole. A level stroke does not split, since H - ch - 2 stays near 1.
        NodeInfo mid = nb;
        mid.pos = {double((a.x + b.x) / 2.0f), double((a.y + b.y) / 2.0f)};
        // In this order, as the second half starts from the stampCarry the first one leaves; both
        // run before the results are combined.
        const bool first = step1_makeMaskTrack(na, mid);
        const bool second = step1_makeMaskTrack(mid, nb);
        return first || second;
    }
    const RectT<int> rect = whole & resultPlane.rect();
    if (rect.isEmpty() || coverage.size() != resultPlane.size())
        return false;
    stampBuffer.resize(std::size_t(rect.width()) * std::size_t(rect.height()));
    DS::getData(coverage, rect, stampBuffer.data(), unsigned(rect.width()) * 2u);

    const float dx = b.x - a.x, dy = b.y - a.y;
    const float theta = std::atan2(dy, dx);
    const float size = float(penSize.load());
    const float hard = float(penHard.load());
    // Dabs lie 20 percent of the pen size apart at hardness 0 and 10 percent at 100: size 40 at
    // hardness 50 gives 6. The first term keeps the steps at half a pixel or more along the longer
    // axis.
    const float s = std::max(0.5f / std::max(std::fabs(std::sin(theta)), std::fabs(std::cos(theta))),
                             (0.2f - 0.1f * hard / 100.0f) * size);
    const float len = std::sqrt(dx * dx + dy * dy);
    // start lies stampCarry behind a, where the last dab would be on this line. With s = 6, a
    // carry of 4 and len = 15, the dabs fall 2, 8 and 14 past a and a carry of 1 remains.
    const PointT<float> start(a.x - dx * stampCarry / len, a.y - dy * stampCarry / len);
    const PointT<float> step(dx * s / len, dy * s / len);
    float remaining = stampCarry + len;
    const SizeT<int> box(cw + 2, ch + 2);
    bool laid = false;
    // stampBuffer already holds rect's coverage here, which layFarDabs draws into.
    if (len > kLongSegment)
        return layFarDabs(rect, na.pos, nb.pos, s, box);
    for (int k = 1; remaining >= s; ++k) {
        // A stopped job leaves coverage unwritten, so no half segment gets into it.
        if (!IsEnabledJobContext()) {
            stampCarry = 0.0f;
            return false;
        }
        laid |= step0_makeMaskShape(rect, PointT<float>(start.x + float(k) * step.x, start.y + float(k) * step.y), box);
        remaining -= s;
    }
    stampCarry = remaining;
    if (laid)
        DS::setData(coverage, rect, stampBuffer.data(), unsigned(rect.width()) * 2u);
    return laid;
}

bool BrushTool::layFarDabs(const RectT<int>& rect, const PointT<double>& a, const PointT<double>& b, float s,
                           const SizeT<int>& box)
{
    // In double precision: at such lengths single precision cannot hold a dab's place.
    // Dab k lies k spacings past start; only those whose centre comes within a box of rect can
    // touch it, an interval of k found by clipping the line to rect's surround.
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    const double ux = dx / len, uy = dy / len, spacing = double(s);
    const double sx = a.x - ux * double(stampCarry), sy = a.y - uy * double(stampCarry);
    const double total = std::floor((double(stampCarry) + len) / spacing);
    double lo = 1.0, hi = total;
    auto clip = [&](double from, double unit, double low, double high) {
        // The line runs along the other axis: either each dab is within these bounds or none is,
        // and hi = 0 empties the loop.
        if (unit == 0.0) {
            if (from < low || from > high)
                hi = 0.0;
            return;
        }
        double k0 = (low - from) / (unit * spacing), k1 = (high - from) / (unit * spacing);
        if (k0 > k1)
            std::swap(k0, k1);
        // Rounding inwards keeps whole dab numbers inside both bounds; lo and hi only narrow, so
        // the second call intersects with the first.
        lo = std::max(lo, std::ceil(k0));
        hi = std::min(hi, std::floor(k1));
    };
    clip(sx, ux, double(rect.left) - box.width, double(rect.right) + box.width);
    clip(sy, uy, double(rect.top) - box.height, double(rect.bottom) + box.height);
    bool laid = false;
    for (double k = lo; k <= hi; k += 1.0) {
        if (!IsEnabledJobContext()) {
            stampCarry = 0.0f;
            return false;
        }
        const double t = k * spacing;
        laid |= step0_makeMaskShape(rect, PointT<float>(float(sx + ux * t), float(sy + uy * t)), box);
    }
    // Taken from total rather than from the dabs drawn, as the dabs clipped away still use up
    // their share of the length.
    stampCarry = float(double(stampCarry) + len - total * spacing);
    if (laid)
        DS::setData(coverage, rect, stampBuffer.data(), unsigned(rect.width()) * 2u);
    return laid;
}

void BrushTool::DrawOne(const NodeInfo& p)
{
    // A single dab restarts the spacing, so a following DrawPair places its first dab one full
    // spacing from here.
    stampCarry = 0.0f;
    step1_makeMaskTrack(p);
}

void BrushTool::DrawPair(const NodeInfo& a, const NodeInfo& b)
{
    // The result can be dropped, because markPending has already recorded the tiles; the carry
    // from the previous segment is what keeps the spacing even.
    step1_makeMaskTrack(a, b);
}

} // namespace Tavno
