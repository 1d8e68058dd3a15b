#include "formats/FileFormatBase.h"

#include "core/cursor/ChannelCursors.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "processing/PointProcessing.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <type_traits>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

template <typename T>
constexpr T opaqueValue()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return 255;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return 65535;
    else
        return T(1);
}

// What a channel is over white paper: at its largest value, at zero (an ink), or at the
// neutral of a Lab a or b channel (stored with an offset of half the range).
enum class Paper { White, NoInk, Neutral };

template <typename T>
constexpr T paperValue(Paper paper)
{
    if (paper == Paper::White)
        return opaqueValue<T>();
    if (paper == Paper::NoInk)
        return T(0);
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return 128;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return 32768;
    else
        return T(32768.0 / 65535.0);
}

// c over paper p by alpha a: floor((c a + p (max - a)) / max) for integers (at most max
// squared, within 32 unsigned bits), c a + p (1 - a) for floats, c a alone where p is 0.
template <typename T>
inline T overPaper(T c, T a, T p)
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return T((unsigned(c) * unsigned(a) + unsigned(p) * (255u - unsigned(a))) / 255u);
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return T((std::uint32_t(c) * a + std::uint32_t(p) * (65535u - std::uint32_t(a))) / 65535u);
    else
        return p == T(0) ? c * a : c * a + p * (T(1) - a);
}

// The point operation of compositing over white: reads Alpha, writes every other channel.
// Tiles of opaque uniform alpha are skipped, tiles of other uniform alpha computed without
// the per-pixel test, the rest with it.
template <typename T>
class tilePP_applyAlpha : public SimplePointProcessingT<tilePP_applyAlpha<T>, ProgressNoOp> {
public:
    tilePP_applyAlpha(const DataChannel* alpha, const std::vector<DataChannel*>& targets, Paper paper)
        : alpha_(alpha), paper_(paperValue<T>(paper))
    {
        targets_.reserve(targets.size());
        for (DataChannel* c : targets)
            targets_.emplace_back(c);
        data_.resize(targets.size(), nullptr);
    }

    int checkTile(const PointT<int>& tile)
    {
        alpha_.prepare(tile);
        if (alpha_.isMonotone()) {
            alpha_.getMonotoneValue(&uniform_);
            if (uniform_ == opaqueValue<T>())
                return 0;
            isUniform_ = true;
            return 1;
        }
        isUniform_ = false;
        return 2;
    }

    void prepareForProcessing(const PointT<int>& tile)
    {
        for (std::size_t k = 0; k < targets_.size(); ++k) {
            targets_[k].prepare(tile);
            data_[k] = static_cast<T*>(targets_[k].data());
        }
        a_ = static_cast<const T*>(alpha_.data());
    }

    bool checkPoint(unsigned i) { return a_[i] != opaqueValue<T>(); }

    void processPoint(unsigned i)
    {
        const T a = isUniform_ ? uniform_ : a_[i];
        for (T* d : data_)
            d[i] = overPaper<T>(d[i], a, paper_);
    }

private:
    RODataChannelPositionHolder alpha_;
    std::vector<RWDataChannelPositionHolder> targets_;
    std::vector<T*> data_;
    const T* a_ = nullptr;
    T uniform_{};
    bool isUniform_ = false;
    T paper_;
};

template <typename T>
void applyAlpha(const DataChannel& alpha, const std::vector<DataChannel*>& targets, Paper paper)
{
    const int w = alpha.width(), h = alpha.height();
    // One block per row of tiles: blocks write disjoint tiles.
    Tavno::Tasks::parallelFor(0, alpha.tilesDown(), 1, [&](std::int64_t b, std::int64_t e) {
        tilePP_applyAlpha<T> op(&alpha, targets, paper);
        for (std::int64_t k = b; k < e; ++k) {
            const int top = int(k) * 64;
            op.processRectImpl(RectT<int>{0, top, w, std::min(top + 64, h)}, nullptr);
        }
    });
}

} // namespace

void FileFormatBase::UniteWithWhite(PixelPlane& plane)
{
    const DataChannel* alphaChannel = plane.channelReadOnly(Alpha);
    if (!alphaChannel)
        return;
    // A copy shares the tiles and keeps them alive while the plane's slots change.
    const DataChannel alpha(*alphaChannel);
    ChannelSet others = plane.channelSet(CF_Color | CF_AlphaMask);
    others.remove(Alpha);
    // The inks of a CMYK plane are white at zero, a and b of a Lab plane at their neutral,
    // every other channel at its largest value.
    const ColorSpace space = plane.channelSet(CF_Color).colorSpace();
    const auto paperOf = [space](int id) {
        if (space == CS_CMYK && id >= Cyan && id <= Black)
            return Paper::NoInk;
        if (space == CS_Lab && (id == A || id == B))
            return Paper::Neutral;
        return Paper::White;
    };
    std::map<std::pair<int, Paper>, std::vector<DataChannel*>> byType;
    for (int id : others)
        if (DataChannel* c = plane.channelReadWrite(id))
            byType[{c->type(), paperOf(id)}].push_back(c);
    for (const auto& [key, targets] : byType) {
        const int type = key.first;
        const Paper paper = key.second;
        if (type < CT_Double || type > CT_UInt8)
            continue; // raw elements: only the Alpha channel goes
        const DataChannel typedAlpha = alpha.type() == type ? alpha : DataChannel(alpha, type);
        switch (type) {
        case CT_UInt8:
            applyAlpha<std::uint8_t>(typedAlpha, targets, paper);
            break;
        case CT_UInt16:
            applyAlpha<std::uint16_t>(typedAlpha, targets, paper);
            break;
        case CT_Float:
            applyAlpha<float>(typedAlpha, targets, paper);
            break;
        case CT_Double:
            applyAlpha<double>(typedAlpha, targets, paper);
            break;
        default:
            break;
        }
    }
    plane.dropChannel(Alpha);
}

} // namespace Tavno::Document::FileFormat
