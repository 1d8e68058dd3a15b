/*
 * Builds deterministic in-memory documents: sample values come from coordinates and channel
 * position, so the same space and type give the same picture on every run. richDocument is the top
 * of the chain and gets its raster layers from spaceLayer, which takes its colour samples from
 * patternPlane and adds its own alpha. spaceLayer hands back a layer with a default combiner;
 * setMode then swaps in another where a mode or opacity is wanted. The mode numbers in kModeKeys
 * drive one loop in richDocument, and the result is a single snapshot holding the document and its
 * active layer.
 */
#pragma once

// Documents for the PSD save tests: planes of distinct samples in every colour space and
// type, and a layered document with a group, a mask, a hidden layer, an invert layer, a layer
// per blend mode and Blend If.

#include "PsdTestSupport.h"

#include "document/AdjustLayer.h"
#include "document/Adjustment.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"

namespace PsdTest {

// A plane of the colour space and type (Alpha when asked) with distinct samples per channel:
// floats run past both ends of 0..1, alpha is not uniformly opaque.
inline DS::PixelPlane patternPlane(DS::ColorSpace space, int type, bool alpha, int w, int h)
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(space, alpha);
    DS::PixelPlane plane(set, type, SizeT<int>(w, h));
    // Counts the channels present, not ids, so gaps in the id range do not shift the pattern. Each
    // further channel adds 53: at x=1, y=2 the first channel gets 37+22=59 and the second 112.
    int k = 0;
    for (int id = 1; id < DS::kChannelIdCount; ++id) {
        if (!set.contains(id))
            continue;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int v = (x * 37 + y * 11 + k * 53) % 256;
                const RectT<int> px(x, y, x + 1, y + 1);
                DS::DataChannel* c = plane.channelWriteOnly(id);
                // fillRect takes an untyped pointer to one sample, so the variable behind it must
                // have exactly the channel's type; hence one branch per type.
                if (type == DS::CT_UInt8) {
                    const std::uint8_t s = std::uint8_t(v);
                    c->fillRect(px, &s);
                } else if (type == DS::CT_UInt16) {
                    // v * 257 repeats the byte in both halves, and adding x makes them differ:
                    // v=37 at x=1 gives 0x2526, not 0x2525. Going through 8 bits would therefore
                    // lose something.
                    const std::uint16_t s = std::uint16_t(v * 257 + x);
                    c->fillRect(px, &s);
                } else if (type == DS::CT_Float) {
                    // v runs from 0 to 255, so the result runs from -0.1 to 1.175.
                    const float s = float(v) / 200.0f - 0.1f;
                    c->fillRect(px, &s);
                } else {
                    const double s = double(v) / 200.0 - 0.1;
                    c->fillRect(px, &s);
                }
            }
        ++k;
    }
    return plane;
}

// Pairs a mode number, the value setMode casts to eMode, with its four-character key. Shorter keys
// are padded with a space, which is part of the key.
struct ModeKey {
    int mode;
    const char* key;
};
// The blend-mode keys of the published format.
inline const ModeKey kModeKeys[] = {{2, "norm"},  {3, "diss"},  {10, "dark"}, {11, "mul "}, {12, "idiv"}, {20, "lite"},
                             {21, "scrn"}, {22, "div "}, {23, "lddg"}, {30, "over"}, {31, "sLit"}, {32, "hLit"},
                             {40, "diff"}, {41, "smud"}, {42, "fsub"}, {43, "fdiv"}};

// A raster layer of the document's space and type: samples in range, opaque inside rect.
inline Doc::shared_ptr<Doc::Layer> spaceLayer(const QString& name, DS::ColorSpace space, int type, int w, int h,
                                       const RectT<int>& opaque, int seed)
{
    // Float layers start from the 8-bit pattern, because the float one leaves 0..1. No alpha is
    // requested, so the loop below copies colour channels only.
    DS::PixelPlane pattern = patternPlane(space, type == DS::CT_Float ? DS::CT_UInt8 : type, false, w, h);
    DS::PixelPlane::ptr_t plane(new DS::PixelPlane(DS::ChannelSet::standardChannels(space, true), type, SizeT<int>(w, h)));
    // seed is the left edge of the source rectangle, so layers with different seeds start at
    // different pattern columns: seed 3 begins at column 3. It must stay below w.
    for (int id = 1; id < DS::kChannelIdCount; ++id)
        if (pattern.hasChannel(id))
            plane->channelWriteOnly(id)->copy(*pattern.channelReadOnly(id), RectT<int>(seed, 0, w, h),
                                              Tavno::Detail::PointT<int>(0, 0));
    DS::DataChannel* alpha = plane->channelWriteOnly(DS::Alpha);
    const std::uint8_t o8 = 255;
    const std::uint16_t o16 = 65535;
    const float of = 1.0f;
    // Any type other than the two integer ones is filled as a 32-bit float, so type must be 8-bit,
    // 16-bit or CT_Float here, although patternPlane also takes doubles.
    alpha->fillRect(opaque, type == DS::CT_UInt8 ? static_cast<const void*>(&o8)
                            : type == DS::CT_UInt16 ? static_cast<const void*>(&o16)
                                                    : static_cast<const void*>(&of));
    Doc::shared_ptr<Doc::Layer> layer(new Doc::RasterLayer);
    auto* r = static_cast<Doc::RasterLayer*>(layer.get());
    r->SetName(name);
    r->SetState(Doc::LayerStates(1));
    r->SetPlane(plane);
    r->SetBlendChannels(DS::ChannelSet::standardChannels(space, true));
    r->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
    return layer;
}

// Replaces the whole combiner, so mode and opacity must be given in the same call; a second call
// without opacity puts it back to 1.
inline void setMode(Doc::Layer& layer, int mode, float opacity = 1.0f)
{
    Doc::shared_ptr<Doc::LayerCombiner> combiner(new Doc::LayerCombiner);
    combiner->SetMode(Doc::LayerCombiner::eMode(mode));
    combiner->SetOpacityCoeff(opacity);
    layer.SetCombiner(combiner);
}

inline const std::uint8_t kBlendIf[8] = {10, 20, 200, 255, 0, 5, 250, 255};
inline constexpr int kW = 12, kH = 8;

// Background; a pass-through group (a masked multiply layer at half opacity, a hidden screen
// layer that leaves its first colour channel out of blending, an invert layer); a layer per further mode; a Blend If layer on top, active.
inline Doc::snapshots_t richDocument(DS::ColorSpace space, int type)
{
    Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
    d->SetChannelSet(DS::ChannelSet::standardChannels(space, true));
    d->SetChannelType(type);
    d->SetSize(SizeT<int>(kW, kH));
    Doc::shared_ptr<Doc::Layer> background = spaceLayer(QStringLiteral("Background"), space, type, kW, kH,
                                                        RectT<int>(0, 0, kW, kH), 0);
    d->internalAddLayer(background, 0, 0, Doc::IM_Above);

    Doc::shared_ptr<Doc::Layer> group(new Doc::LayerGroup);
    group->SetName(QString::fromUtf8("Gruppe \xC3\x9C"));
    group->SetState(Doc::LayerStates(1));
    group->SetBlendChannels(DS::ChannelSet::standardChannels(space, true));
    setMode(*group, 1);
    // The group has to be added before its members, since they need the id returned here; layers
    // outside it pass 0 instead.
    const unsigned gid = d->internalAddLayer(group, 0, 0, Doc::IM_Above);

    Doc::shared_ptr<Doc::Layer> masked =
        spaceLayer(QString::fromUtf8("Maske \xC3\xA4"), space, type, kW, kH, RectT<int>(1, 1, 7, 5), 1);
    masked->SetOffset(Tavno::Detail::PointT<int>(2, 1));
    setMode(*masked, 11, 0.5f);
    DS::DataChannel::shared_ptr_t mask(new DS::DataChannel(SizeT<int>(kW, kH), DS::CT_UInt8));
    const std::uint8_t on = 255;
    // This is the opaque rectangle 1,1,7,5 moved by the layer offset 2,1, so change the three
    // together.
    mask->fillRect(RectT<int>(3, 2, 9, 6), &on);
    masked->SetMask(mask);
    // spaceLayer set the standard channels only, so the blend set is replaced by one that also
    // holds Mask.
    DS::ChannelSet withMask = DS::ChannelSet::standardChannels(space, true);
    withMask.add(DS::Mask);
    masked->SetBlendChannels(withMask);
    d->internalAddLayer(masked, gid, 0, Doc::IM_Above);

    Doc::shared_ptr<Doc::Layer> hidden =
        spaceLayer(QStringLiteral("hidden"), space, type, kW, kH, RectT<int>(0, 0, 4, 4), 2);
    hidden->SetCommonVisible(false);
    // Blending restricted: the first colour channel takes no part.
    DS::ChannelSet restricted = DS::ChannelSet::standardChannels(space, true);
    restricted.remove(restricted.first());
    hidden->SetBlendChannels(restricted);
    setMode(*hidden, 21);
    d->internalAddLayer(hidden, gid, 0, Doc::IM_Above);

    // Does not come from spaceLayer, so name, state, blend channels and combiner are set by hand.
    Doc::shared_ptr<Doc::Layer> invert(new Doc::AdjustLayer);
    invert->SetName(QStringLiteral("Invert"));
    invert->SetState(Doc::LayerStates(1));
    static_cast<Doc::AdjustLayer*>(invert.get())
        ->SetAdjustment(Doc::shared_ptr<Doc::Adjustment>(new Doc::Adjustment_Invert));
    invert->SetBlendChannels(DS::ChannelSet::standardChannels(space, true));
    invert->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
    d->internalAddLayer(invert, gid, 0, Doc::IM_Above);

    // Covers the whole table, including 11 and 21 already used inside the group. The rectangle
    // varies with the mode: 23 gives columns 3 up to 11. Left is at most 4 and right between 6 and
    // 11, so it is never empty and fits in kW.
    for (const ModeKey& m : kModeKeys) {
        Doc::shared_ptr<Doc::Layer> layer = spaceLayer(QStringLiteral("mode %1").arg(m.mode), space, type, kW, kH,
                                                       RectT<int>(m.mode % 5, 1, 6 + m.mode % 6, 7), 3);
        setMode(*layer, m.mode);
        d->internalAddLayer(layer, 0, 0, Doc::IM_Above);
    }

    Doc::shared_ptr<Doc::Layer> top =
        spaceLayer(QStringLiteral("Blend If"), space, type, kW, kH, RectT<int>(2, 2, 10, 8), 4);
    Doc::LayerCombinerFilter::ptr_t filter(new Doc::LayerCombinerFilter);
    filter.exclusiveData();
    filter->SetRanges(kBlendIf);
    static_cast<Doc::RasterLayer*>(top.get())->SetCombinerFilter(filter);
    Doc::ActiveLayers active;
    // Adding the layer yields the id that marks it active, so both happen in one step, after all
    // other layers are in place.
    active.SetSingleActiveLayer(d->internalAddLayer(top, 0, 0, Doc::IM_Above));

    Doc::snapshots_t states;
    Doc::SnapshotInfo info(d, QString());
    info.SetActiveLayers(active);
    states.snapshots.push_back(info);
    return states;
}

} // namespace PsdTest
