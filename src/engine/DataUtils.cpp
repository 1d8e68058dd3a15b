#include "engine/DataUtils.h"
#include "engine/common/ExactDenoise.h"

#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataPalette.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "document/workspace/WorkSpace.h"
#include "engine/StrokesMetaType.h"

#include <cstdint>

namespace Tavno {

namespace DS = DataStorage;
using Detail::PointT;
using Detail::RectT;

namespace {

const char* const kSection = "/Mattecore";
const char* const kStrokes = "Strokes";
// The tile store's tiles are kTile elements square.
constexpr int kTile = 64;

// The tiles among `candidates` whose codes differ between two 8-bit channels of one size.
// A stroke channel stored by a save holds copies of the shown tiles: equal codes in other
// tiles, which must not count as a change.
Detail::tRegion<int> differingTiles(const DS::DataChannel& a, const DS::DataChannel& b,
                                    const Detail::tRegion<int>& candidates)
{
    Detail::tRegion<int> out;
    DS::DataChannel::TileReadOnly ta(&a, -1), tb(&b, -1);
    const RectT<int> inside = a.rect();
    for (int n = 0; n < a.tileCount(); ++n) {
        const RectT<int> r = a.tileRect(n) & inside;
        if (r.isEmpty() || !candidates.intersects(r))
            continue;
        std::uint8_t va = 0, vb = 0;
        const bool ua = ta.switchToUnlessUniform(n, &va);
        const bool ub = tb.switchToUnlessUniform(n, &vb);
        bool same = true;
        if (ua && ub) {
            same = va == vb;
        } else {
            // Only the tile's part inside the channel: an edge tile's rest is no code.
            const auto* pa = ua ? nullptr : static_cast<const std::uint8_t*>(ta.data());
            const auto* pb = ub ? nullptr : static_cast<const std::uint8_t*>(tb.data());
            for (int y = 0; same && y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x) {
                    const std::size_t at = std::size_t(y) * kTile + std::size_t(x);
                    if ((pa ? pa[at] : va) != (pb ? pb[at] : vb)) {
                        same = false;
                        break;
                    }
                }
        }
        if (!same)
            out.Include(r);
    }
    return out;
}

// Overlay colours of the stroke codes: none, drop, keep, transition.
DS::PalettePtr strokePalette()
{
    DS::PalettePtr palette(new DS::DataPalette);
    DS::DataPalette* p = palette.exclusiveData();
    p->count = 4;
    p->colours[0] = 0x00000000u;
    p->colours[1] = 0xFFFF0000u;
    p->colours[2] = 0xFF0000FFu;
    p->colours[3] = 0xFF00FF00u;
    return palette;
}

// The channel a stored value holds, or null for a value of another type or an empty pointer.
DS::DataChannel::shared_ptr_t storedStrokes(const QVariant& value)
{
    if (value.userType() != StrokesMetaTypeId())
        return {};
    return value.value<DS::DataChannel::shared_ptr_t>();
}

} // namespace

int StrokesMetaTypeId()
{
    static const int id = [] {
        const char* const name = "Tavno::DataStorage::DataChannel::shared_ptr_t";
        const int known = QMetaType::type(name);
        return known != QMetaType::UnknownType ? known : qRegisterMetaType<DS::DataChannel::shared_ptr_t>(name);
    }();
    return id;
}

DataUtils::DataUtils(Document::WorkSpace* ws)
    : strokesPyramid(strokePalette(), Detail::SizeT<int>(0, 0)), workSpace(ws)
{
}

DataUtils::~DataUtils() = default;

void DataUtils::SaveStrokesToMeta(const Detail::tRegion<int>& changed)
{
    using Document::shared_ptr;
    shared_ptr<Document::DocumentData>& document = workSpace->rwDocument();
    if (!document)
        return;
    // A state without a metadata tree gets one: the strokes need a home.
    if (!document->GetMetaData())
        workSpace->SetMetaData(shared_ptr<Document::MetaData>(new Document::MetaData));
    shared_ptr<Document::MetaDataSection>& section = workSpace->MetaData_rwGetSection(kSection);
    if (!section)
        return;
    section.ExclusiveData();

    DS::DataChannel* target = nullptr;
    if (QVariant* value = section->rwGetValue(kStrokes)) {
        if (value->userType() == StrokesMetaTypeId()) {
            // data() detaches the variant; exclusiveData() then gives this state its own channel
            // (sharing the tiles) when an earlier state still holds the stored one.
            auto* stored = static_cast<DS::DataChannel::shared_ptr_t*>(value->data());
            target = stored->exclusiveData();
        }
    }
    if (!target) {
        // Missing, of another type or empty: a new channel, filled below as a whole.
        section->SetValue(kStrokes, QVariant::fromValue(DS::DataChannel::shared_ptr_t(new DS::DataChannel)));
        auto* stored = static_cast<DS::DataChannel::shared_ptr_t*>(section->rwGetValue(kStrokes)->data());
        target = stored->get();
    }

    const DS::DataChannel* strokes = strokesPyramid.channelReadOnly(DS::Indexed);
    if (!strokes)
        return;
    if (!changed.isEmpty() && target->size() == strokes->size() && target->type() == strokes->type())
        DS::copy(*target, *strokes, changed, PointT<int>(0, 0));
    else
        *target = *strokes;
}

void DataUtils::RestoreStrokesFromMeta()
{
    // Read-only first: a restore that changes nothing must leave the coarser levels valid, or
    // the next paint recomputes them all from a whole-picture channel on the GUI thread.
    const DS::DataChannel* strokes = strokesPyramid.channelReadOnly(DS::Indexed);
    if (!strokes)
        return;
    DS::DataChannel::shared_ptr_t stored;
    const Document::shared_ptr<Document::DocumentData>& document = workSpace->GetDocument();
    if (document) {
        const Document::shared_ptr<Document::MetaDataSection>& section = document->MetaData_GetSection(kSection);
        if (section && section->IsExistValue(kStrokes))
            stored = storedStrokes(section->GetValue(kStrokes));
    }
    // The stored channel may come from a file: only one of the stroke channel's type and size
    // can stand in the pyramid's base level.
    if (stored && stored->type() == DS::CT_UInt8 && stored->size() == strokes->size()) {
        // Takes the stored channel (tiles shared) and marks changed only the tiles whose codes
        // differ: a history move touches a stroke's tiles, not the whole picture.
        Detail::tRegion<int> candidates;
        strokes->fastAddDifferences(*stored, candidates);
        const Detail::tRegion<int> changed = differingTiles(*strokes, *stored, candidates);
        strokesPyramid.FastUpdate(DS::Indexed, *stored, changed);
    } else {
        std::uint8_t value = 0;
        if (!strokes->isMonotone(&value) || value != 0) {
            const std::uint8_t none = 0;
            const RectT<int> whole = strokes->rect();
            strokesPyramid.channelReadWrite(DS::Indexed)->fillRect(whole, &none);
        }
    }
    strokesPyramid.NotifyChanges();
}

const DS::DataChannel* DataUtils::StrokesForRun() const
{
    if (strokesPyramid.levelCount() == 0)
        return nullptr;
    return strokesPyramid.level(strokesPyramid.baseLevel()).slot(DS::Indexed);
}

void DataUtils::Resize(const Detail::SizeT<int>& size)
{
    strokesPyramid.resize(size, true);
}

bool DataUtils::makeDenoise(DS::PixelPlane& plane, DS::ProgressData* progress)
{
    const DS::ProgressStage stage(progress);
    // Exact integer sums: a turned picture gives the turned plane, and the regions follow.
    return exactDenoise(plane, progress);
}

} // namespace Tavno
