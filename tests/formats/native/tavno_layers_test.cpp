// Layer trees of native documents: headers, the stored order of children, combiners, Blend If
// ranges, masks, adjustment layers, active layers and what is deliberately not kept.
#include "document/LayerCombiner.h"
#include "TavnoTestSupport.h"

#include "document/AdjustLayer.h"
#include "document/Adjustment.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerEffect.h"
#include "document/VectorLayer.h"
#include "formats/native/FileFormatTavno.h"
#include "formats/native/TagId.h"
#include "formats/native/TavnoFileStruct.h"
#include "document/workspace/WorkSpace.h"
#include "core/qimage/Thumbnails.h"

#include <QImage>

using namespace TavnoTest;
using Tavno::Detail::PointT;

namespace {

// An effect of a kind the format does not know.
class PlainEffect : public Doc::LayerEffect {
public:
    // The copy takes the shared pointer, so a clone and its original hold the same combiner
    // object. A change made through one is seen through the other.
    Doc::Scriptable* Clone() const override { return new PlainEffect(*this); }
    ePriority Priority() const override { return PR_Over; }
    Doc::shared_ptr<Doc::LayerCombiner> ResultCombiner() const override { return combiner; }
    Doc::shared_ptr<Doc::LayerCombiner>& rwResultCombiner() override { return combiner; }
    // A number the writer is expected not to recognise. The invert test depends on that: it adds
    // one such effect and expects the stored effects block to have no entries.
    int GetLayerEffectType() const override { return 99; }
    Doc::shared_ptr<Doc::LayerCombiner> combiner{new Doc::LayerCombiner};
};

// Fixture with two ways in. States built from model objects go through a save and a load with
// roundTrip. Blocks put together by hand go through readCrafted, which exercises the reader alone,
// on headers and tags that a round trip would not produce.
class TavnoLayers : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with file paths that lead nowhere.
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    Doc::shared_ptr<Doc::DocumentData> emptyState(const SizeT<int>& size = SizeT<int>(64, 48))
    {
        return stateOf(size, {});
    }

    // Returns the id of the new layer, which a test can pass as the parent of later layers. Parent
    // 0 is the root group. With below left at 0, each new layer goes on top, that is to the front
    // of the child list, so tests add their layers from the bottom up.
    unsigned add(Doc::shared_ptr<Doc::DocumentData>& state, Doc::Layer* raw, unsigned parent = 0, unsigned below = 0)
    {
        // The raw pointer gets its owner here. A layer passed to add must not be deleted by the
        // caller or be held by a second, separately made shared pointer.
        Doc::shared_ptr<Doc::Layer> layer(raw);
        return state->internalAddLayer(layer, parent, below, below ? Doc::IM_Below : Doc::IM_Above);
    }

    // Gives an unowned layer, which add takes over. Its blend channels are set to RGB with alpha
    // whatever channels the plane has, and the header test expects that same set back after
    // loading.
    Doc::RasterLayer* raster(const QString& name, const DS::PixelPlane& plane)
    {
        auto* layer = new Doc::RasterLayer;
        layer->SetName(name);
        // The layer gets a plane object of its own, so a temporary can be passed in.
        layer->SetPlane(DS::PixelPlane::ptr_t(new DS::PixelPlane(plane)));
        layer->SetBlendChannels(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
        return layer;
    }

    // Saves the one state and loads it back.
    Doc::shared_ptr<Doc::DocumentData> roundTrip(const Doc::shared_ptr<Doc::DocumentData>& state, const char* name = "l.tavno")
    {
        // Saving takes a whole list of states, so the one state is wrapped. A test that needs data
        // kept beside the document in the list, such as the snapshot's active layers, has to build
        // the list itself.
        Doc::snapshots_t states = listOf({state}, 0);
        QString error;
        // The picture handed over with the states is generated at the document's size and is not
        // rendered from the layers. A comparison with it would say nothing about them.
        EXPECT_TRUE(saveThroughRegistry(path(name), states, photoPlane(state->GetSize().width, state->GetSize().height, 1),
                                        &error))
            << error.toStdString();
        Doc::snapshots_t loaded;
        // The ASSERT macros return without a value and so cannot stand in a function that returns
        // one. A failed save or load is recorded here and the function goes on, giving a null
        // pointer if nothing was loaded. Callers therefore assert the result before using it.
        EXPECT_TRUE(loadThroughRegistry(path(name), loaded, &error)) << error.toStdString();
        return loaded.snapshots.empty() ? Doc::shared_ptr<Doc::DocumentData>() : loaded.snapshots[0].document;
    }

    // A one-state file whose root group holds the layer blocks.
    Doc::shared_ptr<Doc::DocumentData> readCrafted(const std::vector<Sub>& layers, QString* error = nullptr,
                                                   const QByteArray& rootHeader = QByteArray())
    {
        // Without a header of its own the root gets the one rootGroup makes. Layers are given in
        // stored order, so the first entry ends up last in the child list: of three blocks, the
        // first becomes children[2].
        QByteArray root = rootHeader.isEmpty() ? rootGroup(layers) : block(rootHeader, layers);
        writeFile(path("c.tavno"),
                  nativeFile(0, {{FF::TAG_Snapshot, block(snapshotHeader(QStringLiteral("s"), 64, 48),
                                                          {{FF::TAG_LayerGroup, root}})}}));
        Doc::snapshots_t loaded;
        QString message;
        // A refused file is no test failure here. The caller gets a null pointer and, if it asked
        // for it, the message, and decides what that means.
        const bool ok = loadThroughRegistry(path("c.tavno"), loaded, &message);
        if (error)
            *error = message;
        return ok ? loaded.snapshots[0].document : Doc::shared_ptr<Doc::DocumentData>();
    }

    // Lists the direct children, the topmost first. It does not go down into nested groups, so a
    // test looks at those with a second call.
    std::vector<QString> namesOf(const Doc::LayerGroup& group)
    {
        std::vector<QString> names;
        for (const auto& c : group.Children())
            names.push_back(c->Name());
        return names;
    }

    // The directory goes with the fixture, and the framework makes a new fixture for each test.
    // File names such as c.tavno can thus be used again in several tests without one reading
    // another's file.
    QTemporaryDir dir;
};

} // namespace

TEST_F(TavnoLayers, headers_are_49_bytes_and_the_zero_terminated_name)
{
    FF::PTavnoLayerStruct ab;
    ab->name = QStringLiteral("ab");
    FF::PTavnoLayerStruct unnamed;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FF::TavnoFileStruct file(&buffer);
    // The name takes two bytes for each UTF-16 unit plus two for the closing zero: 49 + 2 * 3 = 55
    // for "ab", and 49 + 2 = 51 for the empty name. Together that is the 106 bytes asserted next.
    EXPECT_EQ(file.WriteLayerHeader(ab), 55u);
    EXPECT_EQ(file.WriteLayerHeader(unnamed), 51u);
    ASSERT_EQ(bytes.size(), 106);
    // The name starts right after the four bytes of the id. The second header begins at byte 55,
    // so its name is looked for at 59.
    EXPECT_EQ(bytes.mid(4, 6), hex("6100 6200 0000"));
    EXPECT_EQ(bytes.mid(55 + 4, 2), hex("0000"));
    // Mode 2, opacity 1.0, the default Blend If bytes and not active close each header.
    EXPECT_EQ(bytes.mid(55 - 17, 17), hex("02000000 0000803F 0000FFFF0000FFFF 00"));
}

TEST_F(TavnoLayers, children_are_stored_last_first_and_read_back_in_their_order)
{
    Doc::shared_ptr<Doc::DocumentData> state = emptyState();
    // L1 on top: the child list reads L1, L2, L3.
    add(state, raster(QStringLiteral("L3"), photoPlane(64, 48, 3)));
    add(state, raster(QStringLiteral("L2"), photoPlane(64, 48, 2)));
    add(state, raster(QStringLiteral("L1"), photoPlane(64, 48, 1)));
    // Checked before saving, so that a wrong order from the model itself is not taken for a fault
    // of the format.
    ASSERT_EQ(namesOf(*state->GetRootGroup()), (std::vector<QString>{"L1", "L2", "L3"}));
    Doc::shared_ptr<Doc::DocumentData> loaded = roundTrip(state);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(namesOf(*loaded->GetRootGroup()), (std::vector<QString>{"L1", "L2", "L3"}));

    // The round trip alone would also pass if neither side turned the order round. The raw blocks
    // are therefore parsed with the test's own helpers to see what was really stored.
    const Parsed snapshot = parseBlock(parseRoot(readFile(path("l.tavno"))).first(FF::TAG_Snapshot));
    const Parsed root = parseBlock(snapshot.first(FF::TAG_LayerGroup));
    ASSERT_EQ(root.subs.size(), 3u);
    const char* stored[] = {"L3", "L2", "L1"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(root.subs[i].tag, std::uint32_t(FF::TAG_RasterLayer));
        // Six bytes from the fourth on hold the whole name: two letters and the closing zero, two
        // bytes each.
        EXPECT_EQ(root.subs[i].bytes.mid(4, 6), utf16z(QString::fromLatin1(stored[i])));
    }
    // The root group: id 0, pass through.
    EXPECT_EQ(u32At(root.header, 0), 0u);
}

TEST_F(TavnoLayers, groups_keep_their_tree_and_a_root_alone_has_an_empty_table)
{
    Doc::shared_ptr<Doc::DocumentData> state = emptyState();
    const unsigned bottom = add(state, raster(QStringLiteral("bottom"), photoPlane(64, 48, 1)));
    auto* group = new Doc::LayerGroup;
    group->SetName(QStringLiteral("group"));
    const unsigned g = add(state, group);
    // Passing the group's id puts the layer inside it. As at the root, the later one lies on top,
    // so "inner a" is expected first after loading.
    add(state, raster(QStringLiteral("inner b"), photoPlane(20, 10, 2)), g);
    add(state, raster(QStringLiteral("inner a"), photoPlane(20, 10, 3)), g);
    Q_UNUSED(bottom);
    Doc::shared_ptr<Doc::DocumentData> loaded = roundTrip(state);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(namesOf(*loaded->GetRootGroup()), (std::vector<QString>{"group", "bottom"}));
    const auto& g2 = loaded->GetRootGroup()->Children().front();
    // The cast two lines down is unchecked and is valid only for a group, so a wrong type has to
    // end the test here.
    ASSERT_EQ(g2->LayerType(), Doc::LT_Group);
    EXPECT_EQ(namesOf(*static_cast<const Doc::LayerGroup*>(g2.get())), (std::vector<QString>{"inner a", "inner b"}));
    // A group without a combiner passes through.
    ASSERT_TRUE(g2->Combiner());
    // No combiner was set on the group before saving, yet the loaded one has a combiner object
    // whose mode says pass through. Code that handles loaded groups can meet this form where the
    // built state had none.
    EXPECT_EQ(g2->Combiner()->Mode(), Doc::LayerCombiner::PassThrough);

    Doc::shared_ptr<Doc::DocumentData> bare = roundTrip(emptyState(), "bare.tavno");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->GetRootGroup()->Children().empty());
    const Parsed snapshot = parseBlock(parseRoot(readFile(path("bare.tavno"))).first(FF::TAG_Snapshot));
    // Taking the last eight bytes skips the root's own header. The same eight bytes make up the
    // whole of the empty effects block in the invert test.
    EXPECT_EQ(snapshot.first(FF::TAG_LayerGroup).right(8), hex("00000000 04000000"));
}

TEST_F(TavnoLayers, header_fields_come_back_and_odd_values_are_read_as_the_model_takes_them)
{
    Doc::shared_ptr<Doc::DocumentData> state = emptyState();
    auto* layer = raster(QStringLiteral("moved"), photoPlane(30, 20, 4));
    // Negative corners show that the offsets keep their sign. The mask has an offset of its own,
    // with other values, so mixing up the two pairs would be noticed.
    layer->SetOffset(PointT<int>(-17, -5));
    layer->SetMaskOffset(PointT<int>(-3, 9));
    layer->SetLayerLocks(Doc::LayerLocks(Doc::LL_Alpha | Doc::LL_Mask));
    layer->SetCommonVisible(false);
    Doc::shared_ptr<Doc::LayerCombiner> combiner(new Doc::LayerCombiner);
    combiner->SetMode(Doc::LayerCombiner::Screen);
    combiner->SetOpacityCoeff(0.625f);
    layer->SetCombiner(combiner);
    Doc::LayerCombinerFilter::ptr_t filter(new Doc::LayerCombinerFilter);
    // Values unlike the default bytes 0, 0, 255, 255. They have to differ from those, because
    // default ranges read back as no filter at all, which the crafted layers below check.
    const std::uint8_t ranges[8] = {3, 9, 200, 250, 1, 2, 3, 4};
    filter->SetRanges(ranges);
    layer->SetCombinerFilter(filter);
    // The mask is 40 by 30 while the plane is 30 by 20, so its size cannot have been taken from
    // the plane. Large values wrap in the byte: the last pixel is 39 * 6 + 29 = 263, stored as 7.
    // That does no harm, since the comparison is with this same channel.
    DS::DataChannel::shared_ptr_t mask(new DS::DataChannel(channelOf(40, 30, [](int x, int y) { return std::uint8_t(x * 6 + y); })));
    layer->SetMask(mask);
    add(state, layer);
    Doc::shared_ptr<Doc::DocumentData> loaded = roundTrip(state);
    ASSERT_TRUE(loaded);
    const auto& back = loaded->GetRootGroup()->Children().front();
    EXPECT_EQ(back->Offset(), PointT<int>(-17, -5));
    EXPECT_EQ(back->MaskOffset(), PointT<int>(-3, 9));
    EXPECT_EQ(back->Locks(), Doc::LayerLocks(Doc::LL_Alpha | Doc::LL_Mask));
    EXPECT_FALSE(back->IsCommonVisible());
    EXPECT_EQ(back->BlendChannels(), DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    EXPECT_EQ(back->Combiner()->Mode(), Doc::LayerCombiner::Screen);
    // 0.625 is 5/8, which a float holds exactly, so the values are compared without a tolerance.
    EXPECT_EQ(back->Combiner()->OpacityCoeff(), 0.625f);
    ASSERT_TRUE(back->CombinerFilter());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back->CombinerFilter()->Ranges()), 8),
              QByteArray(reinterpret_cast<const char*>(ranges), 8));
    ASSERT_TRUE(back->Mask());
    EXPECT_EQ(bytesOf(*back->Mask()), bytesOf(*mask));
    QImage thumbnail;
    EXPECT_TRUE(back->GetThumbnail(thumbnail, true, -1));
    EXPECT_TRUE(back->GetThumbnail(thumbnail, false, -1));

    // Hand-made headers: opacities out of range, the default ranges, and no combiner at all.
    LayerHeader high, low, plain;
    high.name = QStringLiteral("high");
    // Opacities are brought into the range 0 to 1 when read: 1.5 becomes 1.0, and the -0.5 of the
    // next layer becomes 0.0.
    high.opacity = 1.5f;
    low.name = QStringLiteral("low");
    low.opacity = -0.5f;
    plain.name = QStringLiteral("plain");
    plain.mode = 77;
    // Each bit set in the mask calls for one channel block. Here that is a single grey channel of
    // 4 by 4 pixels, shared by the three layers, as only their headers matter.
    const QByteArray pixels = planeBlock(1u << DS::Gray, {{25, uniformChannel(4, 4, -1, "a")}});
    const Doc::shared_ptr<Doc::DocumentData> crafted =
        readCrafted({{FF::TAG_RasterLayer, block(high.bytes(), {{FF::TAG_LayerPlane, pixels}})},
                     {FF::TAG_RasterLayer, block(low.bytes(), {{FF::TAG_LayerPlane, pixels}})},
                     {FF::TAG_RasterLayer, block(plain.bytes(), {{FF::TAG_LayerPlane, pixels}})}});
    ASSERT_TRUE(crafted);
    const auto& children = crafted->GetRootGroup()->Children();
    ASSERT_EQ(children.size(), 3u);
    // The indexes run against the stored order: "high" was stored first and is children[2],
    // "plain" was stored last and is children[0].
    EXPECT_EQ(children[2]->Combiner()->OpacityCoeff(), 1.0f);
    EXPECT_EQ(children[1]->Combiner()->OpacityCoeff(), 0.0f);
    // An unusual mode number does not make the file fail and is not replaced by a default. The
    // combiner carries it on unchanged, so code that switches over modes has to cope with it.
    EXPECT_EQ(int(children[0]->Combiner()->Mode()), 77);
    for (const auto& c : children)
        EXPECT_FALSE(c->CombinerFilter());
}

TEST_F(TavnoLayers, names_end_at_their_first_zero_unit)
{
    LayerHeader h;
    h.name = QStringLiteral("ab");
    // Bytes 4 to 7 hold the two letters. The second letter is replaced by a zero unit, and mid(8)
    // goes on with the old closing zero, so the header keeps its length. The name now ends one
    // unit early, and each later field is read two bytes sooner than it was written.
    QByteArray header = h.bytes();
    // "a", 0, "b", 0: the name reads "a" and the rest is taken as the following fields.
    const QByteArray cut = header.left(4) + hex("6100 0000") + header.mid(4 + 4);
    QString error;
    const Doc::shared_ptr<Doc::DocumentData> crafted =
        readCrafted({{FF::TAG_RasterLayer, block(cut, {})}}, &error);
    // Loading has to succeed even though the fields after the name are shifted: their odd values
    // are no reason to refuse the file.
    ASSERT_TRUE(crafted) << error.toStdString();
    EXPECT_EQ(crafted->GetRootGroup()->Children().front()->Name(), QStringLiteral("a"));
}

TEST_F(TavnoLayers, an_invert_adjustment_layer_comes_back_and_its_effects_do_not)
{
    Doc::shared_ptr<Doc::DocumentData> state = emptyState();
    add(state, raster(QStringLiteral("photo"), photoPlane(64, 48, 1)));
    auto* adjust = new Doc::AdjustLayer;
    adjust->SetName(QStringLiteral("invert"));
    adjust->SetAdjustment(Doc::shared_ptr<Doc::Adjustment>(new Doc::Adjustment_Invert));
    adjust->AddEffect(Doc::shared_ptr<Doc::LayerEffect>(new PlainEffect), -1);
    // The values run from 0 to 63 * 4 = 252. Unlike the effect, the mask of an adjustment layer is
    // expected to survive the round trip.
    adjust->SetMask(DS::DataChannel::shared_ptr_t(new DS::DataChannel(channelOf(64, 48, [](int x, int) { return std::uint8_t(x * 4); }))));
    add(state, adjust);
    // An adjustment layer without an adjustment is a valid state. It is stored with the number 0
    // and comes back without one, not as a dropped layer.
    auto* empty = new Doc::AdjustLayer;
    empty->SetName(QStringLiteral("nothing"));
    add(state, empty);
    Doc::shared_ptr<Doc::DocumentData> loaded = roundTrip(state);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(namesOf(*loaded->GetRootGroup()), (std::vector<QString>{"nothing", "invert", "photo"}));
    // Children are listed from the top, so the invert layer, added second of three, is at index 1.
    const auto* back = dynamic_cast<const Doc::AdjustLayer*>(loaded->GetRootGroup()->Children()[1].get());
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->GetAdjustment());
    // Type() gives 5 where the file holds 6. For this kind the stored number is one higher, and 0
    // is what a layer without an adjustment stores.
    EXPECT_EQ(back->GetAdjustment()->Type(), 5);
    EXPECT_TRUE(back->Effects().empty());
    ASSERT_TRUE(back->Mask());
    const auto* none = dynamic_cast<const Doc::AdjustLayer*>(loaded->GetRootGroup()->Children()[0].get());
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->GetAdjustment());

    // Stored as 6 after the common header; the effects block is written (empty: no kind is known).
    const Parsed root =
        parseBlock(parseBlock(parseRoot(readFile(path("l.tavno"))).first(FF::TAG_Snapshot)).first(FF::TAG_LayerGroup));
    std::vector<QByteArray> adjustments = root.all(FF::TAG_AdjustLayer);
    ASSERT_EQ(adjustments.size(), 2u);
    // The blocks are in stored order, from the bottom layer up. The invert layer lies under the
    // empty one and is therefore the first of the two.
    const Parsed invert = parseBlock(adjustments[0]);
    // The number is read from the end of the header because the name in front of it has no fixed
    // length.
    EXPECT_EQ(invert.header.right(4), le32(6));
    EXPECT_EQ(invert.first(FF::TAG_LayerEffects), hex("00000000 04000000"));
    EXPECT_EQ(parseBlock(adjustments[1]).header.right(4), le32(0));
}

TEST_F(TavnoLayers, vector_layers_are_not_stored_and_their_neighbours_keep_their_places)
{
    Doc::shared_ptr<Doc::DocumentData> state = emptyState();
    add(state, raster(QStringLiteral("under"), photoPlane(64, 48, 1)));
    auto* vector = new Doc::VectorLayer;
    vector->SetName(QStringLiteral("vector"));
    // Placed between two raster layers, so that a gap, an empty entry or a changed order left by
    // the skipped layer would show in the list of names. The save itself still has to succeed.
    add(state, vector);
    add(state, raster(QStringLiteral("over"), photoPlane(64, 48, 2)));
    Doc::shared_ptr<Doc::DocumentData> loaded = roundTrip(state);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(namesOf(*loaded->GetRootGroup()), (std::vector<QString>{"over", "under"}));
}

TEST_F(TavnoLayers, active_layers_come_back_and_without_one_the_first_read_is_active)
{
    Doc::shared_ptr<Doc::DocumentData> state = emptyState();
    const unsigned a = add(state, raster(QStringLiteral("a"), photoPlane(64, 48, 1)));
    add(state, raster(QStringLiteral("b"), photoPlane(64, 48, 2)));
    state->rwActiveLayers().SetSingleActiveLayer(a);
    Doc::snapshots_t states = listOf({state}, 0);
    // The document and the snapshot that holds it each keep a set of active layers. Both are set
    // before saving, and the loaded snapshot's set is the one checked. That is why roundTrip,
    // which hands back just the document, is not used here.
    states.snapshots[0].SetActiveLayers(state->GetActiveLayers());
    ASSERT_TRUE(saveThroughRegistry(path("a.tavno"), states, photoPlane(64, 48, 1)));
    Doc::snapshots_t loaded;
    ASSERT_TRUE(loadThroughRegistry(path("a.tavno"), loaded));
    const unsigned id = loaded.snapshots[0].ActiveLayers().SingleLayer();
    // An id of 0 belongs to the root group, so it would mean that no layer was marked. The layer
    // is then recognised by its name, which does not require ids to stay the same over a save and
    // a load.
    ASSERT_NE(id, 0u);
    EXPECT_EQ(loaded.snapshots[0].document->GetLayer(id)->Name(), QStringLiteral("a"));

    // No header marked: the block read first (the last of the list) becomes the active layer.
    LayerHeader first, second;
    first.name = QStringLiteral("stored first");
    second.name = QStringLiteral("stored second");
    const Doc::shared_ptr<Doc::DocumentData> crafted =
        readCrafted({{FF::TAG_RasterLayer, block(first.bytes(), {})}, {FF::TAG_RasterLayer, block(second.bytes(), {})}});
    ASSERT_TRUE(crafted);
    // Here the set comes from the document itself, as readCrafted does not return the snapshot.
    EXPECT_EQ(crafted->GetLayer(crafted->GetActiveLayers().SingleLayer())->Name(), QStringLiteral("stored first"));
    // A raster layer stored without pixels reads as one without them.
    EXPECT_FALSE(static_cast<const Doc::RasterLayer*>(crafted->GetRootGroup()->Children().front().get())->Plane());
}

TEST_F(TavnoLayers, old_masks_read_like_new_ones_but_not_for_adjustment_layers_or_the_root)
{
    const QByteArray maskBytes = uniformChannel(8, 8, -1, QByteArray(1, char(200)));
    // The old form holds width and height as 32-bit numbers followed directly by the data. The
    // single value 200 has to fill all 8 * 8 = 64 pixels, as it does in the new form above.
    const QByteArray oldMask = le32(8) + le32(8) + QByteArray(1, char(-1)) + QByteArray(1, char(200));
    LayerHeader r, a;
    r.name = QStringLiteral("raster");
    a.name = QStringLiteral("adjust");
    // An adjustment layer's header is the common one followed by the number of its adjustment,
    // here the 6 that the invert test finds in a saved file.
    const QByteArray adjustHeader = a.bytes() + le32(6);
    LayerHeader root;
    root.id = 0;
    // The last entry is a mask placed directly in the root group. It is not a layer, so three
    // children are expected from four blocks.
    const Doc::shared_ptr<Doc::DocumentData> crafted = readCrafted(
        {{FF::TAG_RasterLayer, block(r.bytes(), {{FF::TAG_LayerMaskOld, oldMask}})},
         {FF::TAG_AdjustLayer, block(adjustHeader, {{FF::TAG_LayerMaskOld, oldMask}})},
         {FF::TAG_RasterLayer, block(r.bytes(), {{FF::TAG_LayerMask, maskBytes}})},
         {FF::TAG_LayerMask, maskBytes}},
        nullptr, root.bytes());
    ASSERT_TRUE(crafted);
    const auto& children = crafted->GetRootGroup()->Children();
    ASSERT_EQ(children.size(), 3u);
    ASSERT_TRUE(children[2]->Mask());
    ASSERT_TRUE(children[0]->Mask());
    // children[2] was stored first, with the old mask, and children[0] third, with the new one.
    // Equal bytes mean that later code cannot tell which form the file had.
    EXPECT_EQ(bytesOf(*children[2]->Mask()), bytesOf(*children[0]->Mask()));
    EXPECT_EQ(bytesOf(*children[2]->Mask()), std::vector<std::uint8_t>(64, 200));
    // The old tag is passed over for this kind of layer without an error. A mask under the new tag
    // does come back on an adjustment layer, as the invert test shows.
    EXPECT_FALSE(children[1]->Mask());
    EXPECT_FALSE(crafted->GetRootGroup()->Mask());
}

TEST_F(TavnoLayers, a_nested_group_marked_as_root_adds_its_children_to_the_root)
{
    LayerHeader inner, leaf;
    // Id 0 marks a group as the root. The reader then makes no new group for this block and puts
    // its content straight into the existing root, so "leaf" is found one level higher than it was
    // stored.
    inner.id = 0;
    leaf.name = QStringLiteral("leaf");
    const Doc::shared_ptr<Doc::DocumentData> crafted =
        readCrafted({{FF::TAG_LayerGroup, block(inner.bytes(), {{FF::TAG_RasterLayer, block(leaf.bytes(), {})}})}});
    ASSERT_TRUE(crafted);
    EXPECT_EQ(namesOf(*crafted->GetRootGroup()), (std::vector<QString>{"leaf"}));
}

// A layer's thumbnail shows it where it lies on the document: the image a document-sized copy of
// the layer gives, whatever the document's size and the layer's place.
TEST_F(TavnoLayers, a_layers_thumbnail_is_that_of_the_document_holding_it)
{
    struct Case {
        int w, h;      // the document
        std::int32_t x, y; // the layer's corner
    };
    const Case cases[] = {
        {64, 48, 3, 5},           // made whole
        {600, 400, -20, 17},      // reduced, across the left edge
        {3000, 1000, 2990, 995},  // reduced, across the bottom right corner
        {1000, 3000, 100, 2000},  // taller than wide
        {2000, 2000, 5000, 5000}, // wholly outside
        {2000, 2000, -2147483600, 7}, // far outside: no sum may overflow
    };
    // Grey and four channels: the one-channel thumbnail is drawn in white.
    const std::uint32_t masks[] = {1u << DS::Gray, 0x201C};
    // Each place is tried with both channel sets, and the same file is overwritten in each round.
    // The trace message tells which pair failed.
    for (const Case& c : cases) {
        for (std::uint32_t mask : masks) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.x << "," << c.y << " mask " << mask);
            std::vector<Sub> channels;
            // Walks the bits in rising order, because the plane block expects one channel for each
            // set bit. The value depends on how many channels there are already: 40, 90, 140 and
            // 190 for the four of 0x201C, so exchanged channels would change the picture.
            for (int k = 0; k < 32; ++k)
                if (mask & (1u << k))
                    channels.push_back({25, uniformChannel(37, 29, -1, QByteArray(1, char(40 + 50 * channels.size())))});
            LayerHeader h;
            h.name = QStringLiteral("small");
            h.x = c.x;
            h.y = c.y;
            writeFile(path("t.tavno"),
                      nativeFile(0, {{FF::TAG_Snapshot, minimalSnapshot(std::uint32_t(c.w), std::uint32_t(c.h),
                                                                        {{FF::TAG_RasterLayer, block(h.bytes(), {{FF::TAG_LayerPlane, planeBlock(mask, channels)}})}})}}));
            Doc::snapshots_t loaded;
            QString error;
            ASSERT_TRUE(loadThroughRegistry(path("t.tavno"), loaded, &error)) << error.toStdString();
            const auto& layer = loaded.snapshots[0].document->GetRootGroup()->Children().front();
            const auto* raster = dynamic_cast<const Doc::RasterLayer*>(layer.get());
            ASSERT_TRUE(raster && raster->Plane());
            QImage shown;
            ASSERT_TRUE(layer->GetThumbnail(shown, false, -1));

            // The reference: the layer copied into a plane of the document's size.
            const DS::PixelPlane& plane = *raster->Plane();
            const DS::ChannelSet set = plane.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User);
            // The canvas takes its channels, their type and its profile from the layer's plane, so
            // the two thumbnails can differ only by the layer's place and the way they were
            // reduced.
            DS::PixelPlane canvas(set, plane.channelType(set.first()), SizeT<int>(c.w, c.h), plane.profile());
            // Added in 64 bits so that no corner can overflow. At x = -20 the right edge is 17,
            // and 17 of the 37 columns are visible; at -2147483600 it is still far below zero, and
            // nothing is copied.
            const std::int64_t right = std::int64_t(c.x) + plane.width(), bottom = std::int64_t(c.y) + plane.height();
            if (c.x < c.w && c.y < c.h && right > 0 && bottom > 0)
                DS::copy(canvas, plane, plane.rect(), PointT<int>(c.x, c.y));
            QImage expected;
            ASSERT_TRUE(DS::ThumbnailToQImage(expected, canvas, 256));
            EXPECT_EQ(shown.size(), expected.size());
            // Images of different formats do not compare as equal even if they look the same, so
            // both are brought to one format first.
            EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
        }
    }
}

// Every layer of a large document has its thumbnail: each costs the thumbnail's memory, not the
// document's, so no budget for them runs out before the layers do.
TEST_F(TavnoLayers, every_layer_of_a_large_document_has_its_thumbnail)
{
    std::vector<Sub> layers;
    for (int k = 0; k < 120; ++k) {
        LayerHeader h;
        // Ids start at 1, as 0 would mark a root.
        h.id = std::uint32_t(k + 1);
        h.name = QStringLiteral("dot %1").arg(k);
        // The last corner is 119 * 150 = 17850 by 119 * 97 = 11543, so all the dots lie inside the
        // document of 20000 by 15000. One copy at that size would have 300 million pixels, and 120
        // of them could not be held.
        h.x = 150 * k;
        h.y = 97 * k;
        layers.push_back({FF::TAG_RasterLayer,
                          block(h.bytes(), {{FF::TAG_LayerPlane, planeBlock(0x201C, {{25, uniformChannel(2, 2, -1, "\x50")},
                                                                                     {25, uniformChannel(2, 2, -1, "\x60")},
                                                                                     {25, uniformChannel(2, 2, -1, "\x70")},
                                                                                     {25, uniformChannel(2, 2, -1, "\xff")}})}})});
    }
    writeFile(path("many.tavno"), nativeFile(0, {{FF::TAG_Snapshot, minimalSnapshot(20000, 15000, layers)}}));
    Doc::snapshots_t loaded;
    QString error;
    ASSERT_TRUE(loadThroughRegistry(path("many.tavno"), loaded, &error)) << error.toStdString();
    const auto& children = loaded.snapshots[0].document->GetRootGroup()->Children();
    ASSERT_EQ(children.size(), layers.size());
    // Failures are counted rather than ending the loop, so the result tells how many layers went
    // without a thumbnail.
    int without = 0;
    for (const auto& c : children) {
        QImage thumbnail;
        if (!c->GetThumbnail(thumbnail, false, -1) || thumbnail.isNull())
            ++without;
    }
    EXPECT_EQ(without, 0);
}

// A work space opening a state re-places each layer's plane and mask to cover the canvas and
// their content. A plane or mask far off the canvas would become a channel spanning the
// distance: such a file is refused. One a little off the canvas opens, its content kept where
// it was.
TEST_F(TavnoLayers, planes_and_masks_far_off_the_canvas_are_refused_and_a_little_off_open)
{
    struct Case {
        const char* what;
        PointT<int> plane, mask;
        bool opens;
    };
    const Case cases[] = {
        {"a little off", {-300, 500}, {700, -90}, true},
        {"plane far right below", {2000000000, 2000000000}, {0, 0}, false},
        {"plane far left", {-2000000000, 0}, {0, 0}, false},
        {"mask far right below", {0, 0}, {2000000000, 2000000000}, false},
        {"mask far down", {0, 0}, {0, 1 << 30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One layer of 8 by 8 pixels on a canvas of 80 by 60. Its size is the same in all cases,
        // so the offsets alone decide whether the file opens.
        Doc::shared_ptr<Doc::DocumentData> state = stateOf(SizeT<int>(80, 60), {{QStringLiteral("p"), photoPlane(8, 8)}});
        ASSERT_EQ(state->GetRootGroup()->Children().size(), 1u);
        // The child list hands out constant layers. The cast lets the test move the layer in
        // place, before the state is saved.
        Doc::Layer* layer = const_cast<Doc::Layer*>(state->GetRootGroup()->Children()[0].get());
        layer->SetOffset(c.plane);
        // The mask is filled with 255 so that its opaque bounds are the full 8 by 8 square, which
        // the last check relies on.
        layer->SetMask(DS::DataChannel::shared_ptr_t(new DS::DataChannel(channelOf(8, 8, [](int, int) { return std::uint8_t(255); }))));
        layer->SetMaskOffset(c.mask);
        Doc::snapshots_t states = listOf({state}, 0);
        // Saving accepts even the extreme offsets. The limit is applied on loading, so a file with
        // such a layer can be written but not read back.
        ASSERT_TRUE(saveThroughRegistry(path("far.tavno"), states, photoPlane(80, 60)));
        Doc::snapshots_t loaded;
        QString error;
        EXPECT_EQ(loadThroughRegistry(path("far.tavno"), loaded, &error), c.opens) << error.toStdString();
        if (!c.opens) {
            EXPECT_EQ(error, QStringLiteral("Damaged file!"));
            continue;
        }
        Doc::WorkSpace ws;
        ws.SetDocuments(loaded, QStringLiteral("t"), true);
        const auto& opened = ws.GetDocument()->GetRootGroup()->Children();
        ASSERT_EQ(opened.size(), 1u);
        // The work space may change both the plane and its offset, so neither can be compared
        // alone. The opaque bounds moved by the offset give the place on the document: for the
        // corner (-300, 500), the rectangle from there to (-292, 508).
        EXPECT_EQ(opened[0]->OpacityBounds().translated(opened[0]->Offset()),
                  RectT<int>(c.plane.x, c.plane.y, c.plane.x + 8, c.plane.y + 8));
        EXPECT_EQ(opened[0]->MaskOpacityBounds().translated(opened[0]->MaskOffset()),
                  RectT<int>(c.mask.x, c.mask.y, c.mask.x + 8, c.mask.y + 8));
    }
}
