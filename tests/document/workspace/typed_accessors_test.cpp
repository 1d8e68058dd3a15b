// The work space's typed copy-on-write accessors: the text and artistic layer's descriptions,
// the adjust layer's adjustment, a layer's combiner and Blend If filter. Each hands out the
// object of the current state made exclusive: a copy while the history still shares it, so
// that undo finds the state before the edit untouched.

#include "workspace_support.h"

#include "document/AdjustLayer.h"
#include "document/Adjustment.h"
#include "document/ArtisticLayer.h"
#include "document/LayerCombinerFilter.h"
#include "document/TextLayer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace WSTest;
using Tavno::Document::AdjustLayer;
using Tavno::Document::Adjustment;
using Tavno::Document::Adjustment_Invert;
using Tavno::Document::ArtisticLayer;
using Tavno::Document::LayerCombinerFilter;
using Tavno::Document::TextLayer;

enum : unsigned { kText = 1, kArtistic = 2, kAdjust = 3, kFiltered = 4, kPlain = 5, kMissing = 99 };

// Text, artistic and adjust layers, a raster layer with a Blend If filter and one without;
// every layer but the adjust layer has a combiner.
Doc mixedDocument()
{
    shared_ptr<TextLayer> text(new TextLayer);
    text->SetId(kText);
    text->SetDataHolder(TextLayer::HolderPtr(new TextLayer::sDataHolder));
    text->SetCombiner(combiner(LayerCombiner::Normal));
    shared_ptr<ArtisticLayer> art(new ArtisticLayer);
    art->SetId(kArtistic);
    art->SetDataHolder(ArtisticLayer::HolderPtr(new ArtisticLayer::sDataHolder));
    art->SetCombiner(combiner(LayerCombiner::Normal));
    shared_ptr<AdjustLayer> adjust(new AdjustLayer);
    adjust->SetId(kAdjust);
    adjust->SetAdjustment(shared_ptr<Adjustment>(new Adjustment_Invert));
    shared_ptr<RasterLayer> filtered = solid(kFiltered, "Filtered", {10, 20, 30, 255});
    filtered->SetCombinerFilter(LayerCombinerFilter::ptr_t(new LayerCombinerFilter));
    shared_ptr<RasterLayer> plain = solid(kPlain, "Plain", {40, 50, 60, 255});
    return documentOf({text, art, adjust, filtered, plain});
}

const Layer* layerIn(const Doc& d, unsigned id)
{
    return d->GetLayer(id).get();
}

// One accessor: how to call it, which object of a state it hands out, a write through what it
// gave and a reading of that write.
struct Accessor {
    const char* name;
    std::function<void*(WorkSpace&, unsigned)> write;
    std::function<const void*(const Doc&, unsigned)> objectIn;
    std::function<void(void*)> change;
    std::function<bool(const void*)> changed;
    std::vector<unsigned> kinds; // the ids it answers for
};

std::vector<Accessor> accessors()
{
    return {
        {"rwTextLayerDataHolder", [](WorkSpace& ws, unsigned id) -> void* { return ws.rwTextLayerDataHolder(id, -1); },
         [](const Doc& d, unsigned id) -> const void* {
             const auto* t = qobject_cast<const TextLayer*>(layerIn(d, id));
             return t ? t->DataHolder().get() : nullptr;
         },
         [](void* p) { static_cast<TextLayer::sDataHolder*>(p)->rotation = 30.0f; },
         [](const void* p) { return static_cast<const TextLayer::sDataHolder*>(p)->rotation == 30.0f; },
         {kText}},
        {"rwArtisticLayerDataHolder",
         [](WorkSpace& ws, unsigned id) -> void* { return ws.rwArtisticLayerDataHolder(id, -1); },
         [](const Doc& d, unsigned id) -> const void* {
             const auto* a = qobject_cast<const ArtisticLayer*>(layerIn(d, id));
             return a ? a->DataHolder().get() : nullptr;
         },
         [](void* p) { static_cast<ArtisticLayer::sDataHolder*>(p)->opacity = 0.25f; },
         [](const void* p) { return static_cast<const ArtisticLayer::sDataHolder*>(p)->opacity == 0.25f; },
         {kArtistic}},
        {"rwLayerAdjustment", [](WorkSpace& ws, unsigned id) -> void* { return ws.rwLayerAdjustment(id, -1); },
         [](const Doc& d, unsigned id) -> const void* {
             const auto* a = qobject_cast<const AdjustLayer*>(layerIn(d, id));
             return a ? a->GetAdjustment().get() : nullptr;
         },
         [](void* p) { static_cast<Adjustment*>(p)->setObjectName(QStringLiteral("edited")); },
         [](const void* p) { return static_cast<const Adjustment*>(p)->objectName() == QLatin1String("edited"); },
         {kAdjust}},
        {"rwLayerCombiner", [](WorkSpace& ws, unsigned id) -> void* { return ws.rwLayerCombiner(id); },
         [](const Doc& d, unsigned id) -> const void* {
             const Layer* l = layerIn(d, id);
             return l ? l->Combiner().get() : nullptr;
         },
         [](void* p) { static_cast<LayerCombiner*>(p)->SetOpacityCoeff(0.25f); },
         [](const void* p) { return static_cast<const LayerCombiner*>(p)->OpacityCoeff() == 0.25f; },
         {kText, kArtistic, kFiltered, kPlain}},
        {"rwLayerCombinerFilter", [](WorkSpace& ws, unsigned id) -> void* { return ws.rwLayerCombinerFilter(id); },
         [](const Doc& d, unsigned id) -> const void* {
             const Layer* l = layerIn(d, id);
             return l ? l->CombinerFilter().get() : nullptr;
         },
         [](void* p) { static_cast<LayerCombinerFilter*>(p)->rwThisLayer().a = 7; },
         [](const void* p) { return static_cast<const LayerCombinerFilter*>(p)->ThisLayer().a == 7; },
         {kFiltered}},
    };
}

TEST(WorkSpaceTypedAccessors, each_hands_out_an_exclusive_copy_of_its_kind_and_undo_restores_the_state_before)
{
    JobsTest::application();
    for (const Accessor& a : accessors()) {
        for (unsigned id : {kText, kArtistic, kAdjust, kFiltered, kPlain, kMissing}) {
            WorkSpace ws;
            open(ws, mixedDocument());
            const Doc before = ws.GetDocument();
            const void* original = before->GetLayer(id) ? a.objectIn(before, id) : nullptr;
            const bool answers = std::find(a.kinds.begin(), a.kinds.end(), id) != a.kinds.end();
            ASSERT_EQ(original != nullptr, answers) << a.name << " " << id << ": the fixture";

            ws.BeginTransaction(QStringLiteral("Edit"), QString(), 5);
            void* p = a.write(ws, id);
            if (!answers) {
                EXPECT_EQ(p, nullptr) << a.name << " " << id;
                ws.Commit();
                EXPECT_EQ(ws.GetDocument(), before) << a.name << " " << id << ": nothing was copied";
                EXPECT_FALSE(ws.CanUndo()) << a.name << " " << id;
                continue;
            }
            ASSERT_NE(p, nullptr) << a.name << " " << id;
            // The history still holds the state before: the object was copied, and belongs to
            // the current state's copy of the layer.
            EXPECT_NE(p, original) << a.name << " " << id;
            EXPECT_NE(ws.GetDocument(), before) << a.name << " " << id;
            EXPECT_EQ(a.objectIn(ws.GetDocument(), id), p) << a.name << " " << id;
            EXPECT_EQ(a.write(ws, id), p) << a.name << " " << id << ": a second call copies nothing";
            a.change(p);
            ws.Commit();

            ASSERT_TRUE(ws.CanUndo()) << a.name << " " << id;
            ws.Undo();
            EXPECT_EQ(ws.GetDocument(), before) << a.name << " " << id;
            EXPECT_EQ(a.objectIn(before, id), original) << a.name << " " << id;
            EXPECT_FALSE(a.changed(original)) << a.name << " " << id << ": the state before was written";
            ws.Redo();
            EXPECT_TRUE(a.changed(a.objectIn(ws.GetDocument(), id))) << a.name << " " << id;
        }
    }
}

TEST(WorkSpaceTypedAccessors, readers_give_the_object_of_the_kind_or_an_empty_pointer)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, mixedDocument());
    const Doc d = ws.GetDocument();
    for (unsigned id : {kText, kArtistic, kAdjust, kFiltered, kMissing}) {
        EXPECT_EQ(ws.TextLayerDataHolder(id).get(), id == kText ? accessors()[0].objectIn(d, id) : nullptr) << id;
        EXPECT_EQ(ws.ArtisticLayerDataHolder(id).get(), id == kArtistic ? accessors()[1].objectIn(d, id) : nullptr)
            << id;
        EXPECT_EQ(ws.LayerAdjustment(id).get(), id == kAdjust ? accessors()[2].objectIn(d, id) : nullptr) << id;
    }
}

} // namespace
