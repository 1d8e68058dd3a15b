// Documents at the edges of what the native format holds, saved and loaded through the registry.

#include "TavnoTestSupport.h"

#include "document/ArtisticLayer.h"
#include "document/LayerGroup.h"
#include "document/TextLayer.h"
#include "formats/native/TilesDump.h"

#include <QTextDocument>

using namespace TavnoTest;
using Tavno::Detail::PointT;
#include <climits>

namespace {

// save and load hand failures back to the test instead of asserting, because some tests here
// expect a save to be refused. Both use a.tavno unless another name is given, so a matching pair
// needs the same name.
class TavnoAwkward : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The plane is copied, so one source plane can serve many layers, and null makes a layer
    // without a plane. The caller gets a raw pointer that it must hand on, normally to add, which
    // takes ownership.
    static Doc::RasterLayer* raster(const QString& name, const DS::PixelPlane* plane)
    {
        auto* layer = new Doc::RasterLayer;
        layer->SetName(name);
        if (plane)
            layer->SetPlane(DS::PixelPlane::ptr_t(new DS::PixelPlane(*plane)));
        layer->SetBlendChannels(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
        return layer;
    }
    // Takes ownership of raw and returns the new layer's id, which can be passed as parent for a
    // later call. Siblings go in at index 0 with IM_Above, so the one added last comes first among
    // the children.
    static unsigned add(Doc::shared_ptr<Doc::DocumentData>& state, Doc::Layer* raw, unsigned parent = 0)
    {
        Doc::shared_ptr<Doc::Layer> layer(raw);
        return state->internalAddLayer(layer, parent, 0, Doc::IM_Above);
    }

    bool save(const Doc::shared_ptr<Doc::DocumentData>& state, QString* error, const char* name = "a.tavno")
    {
        Doc::snapshots_t states = listOf({state}, 0);
        return saveThroughRegistry(path(name), states, photoPlane(8, 8, 1), error);
    }
    // Null stands for a failed load and also for a file that loads but has no states.
    Doc::shared_ptr<Doc::DocumentData> load(QString* error, const char* name = "a.tavno")
    {
        Doc::snapshots_t loaded;
        if (!loadThroughRegistry(path(name), loaded, error) || loaded.snapshots.empty())
            return Doc::shared_ptr<Doc::DocumentData>();
        return loaded.snapshots[0].document;
    }

    QTemporaryDir dir;
};

} // namespace

// The same text is put in four places: a layer name, a selection name, a metadata list entry and
// the state's name. Known values stored with them, such as offsets, locks and the entry "next",
// would come back wrong if leftover units of the text were read as fields.
TEST_F(TavnoAwkward, texts_with_zero_units_are_kept_up_to_the_first_and_the_file_still_opens)
{
    // The format ends its texts with a zero unit: one inside a name or string would leave the
    // units after it to be read as the following fields.
    struct Case {
        QString text;
        QString kept;
    };
    // Lengths are passed explicitly because fromUtf16 would otherwise stop at the first zero and
    // lose the part under test. The last text has 5 units: a surrogate pair, two zeros and an x.
    // Its kept part is the whole pair, so the cut must not split it.
    const Case cases[] = {
        {QString::fromUtf16(u"a\0b", 3), QStringLiteral("a")},
        {QString::fromUtf16(u"\0lead", 5), QString()},
        {QString::fromUtf16(u"tail\0", 5), QStringLiteral("tail")},
        {QString::fromUtf16(u"\U0001F600\0\0x", 5), QString::fromUtf16(u"\U0001F600")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto state = stateOf(SizeT<int>(16, 12), {});
        const DS::PixelPlane plane = photoPlane(4, 3, 3);
        auto* layer = raster(c.text, &plane);
        // A negative coordinate here and in the selection checks that signed values survive next
        // to the shortened names.
        layer->SetOffset(PointT<int>(5, -6));
        layer->SetLayerLocks(Doc::LayerLocks(Doc::LL_Alpha));
        add(state, layer);
        Doc::shared_ptr<Doc::Selection> selection(new Doc::Selection);
        selection->SetName(c.text);
        selection->SetOffset(PointT<int>(-2, 3));
        selection->SetLocked(true);
        state->AddSelection(selection, 0, Doc::IM_Above);
        // The second entry shows that the list goes on correctly after a shortened string, and
        // that the entry count still matches.
        state->GetMetaData()->rwGetSection("/Mine")->SetValue("list", QVariantList{c.text, QStringLiteral("next")});
        Doc::snapshots_t states = listOf({state}, 0);
        states.snapshots[0].name = c.text;
        QString error;
        ASSERT_TRUE(saveThroughRegistry(path("z.tavno"), states, photoPlane(16, 12, 1), &error)) << error.toStdString();
        Doc::snapshots_t loaded;
        ASSERT_TRUE(loadThroughRegistry(path("z.tavno"), loaded, &error)) << error.toStdString();
        ASSERT_EQ(loaded.snapshots.size(), 1u);
        EXPECT_EQ(loaded.snapshots[0].name, c.kept);
        const auto& back = loaded.snapshots[0].document;
        EXPECT_EQ(back->GetSize(), SizeT<int>(16, 12));
        ASSERT_EQ(back->GetRootGroup()->Children().size(), 1u);
        const auto& l = back->GetRootGroup()->Children().front();
        EXPECT_EQ(l->Name(), c.kept);
        EXPECT_EQ(l->Offset(), PointT<int>(5, -6));
        EXPECT_EQ(l->Locks(), Doc::LayerLocks(Doc::LL_Alpha));
        auto* r = dynamic_cast<const Doc::RasterLayer*>(l.get());
        ASSERT_TRUE(r && r->Plane());
        EXPECT_EQ(bytesOf(*r->Plane()->channelReadOnly(DS::Red)), bytesOf(*plane.channelReadOnly(DS::Red)));
        ASSERT_EQ(back->GetSelections().size(), 1u);
        EXPECT_EQ(back->GetSelections()[0]->Name(), c.kept);
        EXPECT_EQ(back->GetSelections()[0]->Offset(), PointT<int>(-2, 3));
        EXPECT_TRUE(back->GetSelections()[0]->IsLocked());
        EXPECT_EQ(back->GetMetaData()->GetSection("/Mine")->GetValue("list"), QVariant(QVariantList{c.kept, QStringLiteral("next")}));
    }
}

// Each kind is tried at its limit and one past it. The counts come from TilesDump but the expected
// messages spell out 8192 and 254, so a changed limit needs its message changed here too.
TEST_F(TavnoAwkward, states_past_what_the_reader_takes_are_refused_when_saved_not_when_opened)
{
    // What a state holds at and one past the reader's limits: the first must come back whole,
    // the second must be refused by the save with the limit told, never written.
    enum Kind { Layers, Depth, Selections };
    struct Case {
        Kind kind;
        int count;
        // Only the end of the error is compared with this text, so the save may put something in
        // front of it.
        const char* refusal; // null: saves and opens
    };
    const int layers = FF::TilesDump::kMaxLayersPerState;
    const int groups = FF::TilesDump::kMaxNesting - 2; // groups a layer may lie in
    const int selections = FF::TilesDump::kMaxSelectionsPerState;
    const Case cases[] = {
        {Layers, layers, nullptr},
        {Layers, layers + 1, "A document can hold at most 8192 layers."},
        {Depth, groups, nullptr},
        {Depth, groups + 1, "Layers can lie at most 254 groups deep."},
        {Selections, selections, nullptr},
        {Selections, selections + 1, "A document can hold at most 8192 selections."},
    };
    const DS::PixelPlane plane = photoPlane(2, 2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.count);
        auto state = stateOf(SizeT<int>(4, 4), {});
        unsigned parent = 0;
        if (c.kind == Layers) {
            // Every second layer has no plane, starting with l0, so the limit is shown to count
            // layers whether or not they hold pixels.
            for (int k = 0; k < c.count; ++k)
                add(state, raster(QStringLiteral("l%1").arg(k), k % 2 ? &plane : nullptr));
        } else if (c.kind == Depth) {
            // Each new group becomes the parent of the next one, giving a single chain. The leaf
            // then goes into the innermost group, so it lies exactly c.count groups deep, not
            // counting the root.
            for (int k = 0; k < c.count; ++k) {
                auto* group = new Doc::LayerGroup;
                group->SetName(QStringLiteral("g%1").arg(k));
                parent = add(state, group, parent);
            }
            add(state, raster(QStringLiteral("leaf"), &plane), parent);
        } else {
            // Each selection is placed below the one before it, so s0 stays in front and the
            // newest is at the back, the reverse of the order the layers end up in.
            unsigned last = 0;
            for (int k = 0; k < c.count; ++k) {
                Doc::shared_ptr<Doc::Selection> s(new Doc::Selection);
                s->SetName(QStringLiteral("s%1").arg(k));
                last = state->AddSelection(s, last, Doc::IM_Below);
            }
        }
        const QString file = path("limit.tavno");
        // The cases share one file name. Without the removal, the file saved by a case at the
        // limit would still be there when the next case checks that a refused save left nothing.
        QFile::remove(file);
        QString error;
        const bool saved = save(state, &error, "limit.tavno");
        if (c.refusal) {
            EXPECT_FALSE(saved);
            EXPECT_TRUE(error.endsWith(QString::fromLatin1(c.refusal))) << error.toStdString();
            // A refused save may leave no file or an empty one; any content would be a document
            // that was written after all.
            EXPECT_FALSE(QFile::exists(file) && QFile(file).size() > 0);
            continue;
        }
        ASSERT_TRUE(saved) << error.toStdString();
        const auto back = load(&error, "limit.tavno");
        ASSERT_TRUE(back) << error.toStdString();
        if (c.kind == Layers) {
            const auto& children = back->GetRootGroup()->Children();
            ASSERT_EQ(int(children.size()), c.count);
            // Layers are added on top, so the newest is first: with 8192 of them the front is
            // l8191 and the back is l0.
            EXPECT_EQ(children.front()->Name(), QStringLiteral("l%1").arg(c.count - 1));
            EXPECT_EQ(children.back()->Name(), QStringLiteral("l0"));
        } else if (c.kind == Depth) {
            const Doc::Layer* at = back->GetRootGroup().get();
            int depth = 0;
            // Walks down until it meets something that is not a group. Requiring exactly one child
            // at each step makes front() valid and rules out layers that landed beside the chain.
            while (auto* group = dynamic_cast<const Doc::LayerGroup*>(at)) {
                ASSERT_EQ(group->Children().size(), 1u) << depth;
                at = group->Children().front().get();
                ++depth;
            }
            // The walk starts at the root group, which adds one to the groups made by the test:
            // 254 of them give a depth of 255.
            EXPECT_EQ(depth, c.count + 1);
            EXPECT_EQ(at->Name(), QStringLiteral("leaf"));
        } else {
            ASSERT_EQ(int(back->GetSelections().size()), c.count);
            EXPECT_EQ(back->GetSelections().back()->Name(), QStringLiteral("s%1").arg(c.count - 1));
        }
    }
}

// The two counts lie at different distances from the budget: 20 states need 20 * 4 * 11750 =
// 940000 slots and 100 states need 4700000. Both files must open, and the colours are then checked
// in a sample of the states.
TEST_F(TavnoAwkward, a_long_history_of_a_large_blank_layer_opens_again)
{
    // Each state holds an 8000 x 6000 layer of one colour: a uniform channel is stored in a few
    // bytes, but the reader makes its 11750 tile slots and allows a load so many of them. A
    // long history must still open; a short one keeps the few bytes.
    const SizeT<int> size(8000, 6000);
    const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
    const std::uint8_t colour[4] = {12, 200, 77, 255};
    DS::PixelPlane::ptr_t blank(new DS::PixelPlane(rgba, DS::CT_UInt8, size, Doc::DefaultDocumentProfile(DS::CS_RGB)));
    int k = 0;
    // Each channel gets its own colour, matched by position in the channel set. The check after
    // loading walks the same set in the same order, so a mix-up of channels would show.
    for (int id : rgba)
        blank->channelReadWrite(id)->fillRect(RectT<int>(0, 0, size.width, size.height), &colour[k++]);
    auto base = stateOf(size, {});
    add(base, raster(QStringLiteral("blank"), blank.get()));
    for (int count : {20, 100}) {
        SCOPED_TRACE(count);
        Doc::snapshots_t states;
        for (int s = 0; s < count; ++s)
            states.snapshots.emplace_back(Doc::shared_ptr<Doc::DocumentData>(new Doc::DocumentData(*base)),
                                          QStringLiteral("state %1").arg(s));
        states.current = -1;
        QString error;
        ASSERT_TRUE(saveThroughRegistry(path("h.tavno"), states, *blank, &error)) << error.toStdString();
        const std::uint64_t tiles = std::uint64_t(count) * 4 * 11750;
        // The size is checked only while the slots fit the budget, as a longer history may store
        // its blank channels in a larger form. For 20 states the bound is 20000 bytes.
        if (tiles <= FF::TilesDump::kUniformTileBudget)
            EXPECT_LT(QFile(path("h.tavno")).size(), 1000 * count);
        Doc::snapshots_t loaded;
        ASSERT_TRUE(loadThroughRegistry(path("h.tavno"), loaded, &error)) << error.toStdString();
        ASSERT_EQ(int(loaded.snapshots.size()), count);
        // First, middle and last state are enough to catch a load that goes wrong part way: for 20
        // states these are 0, 10 and 19.
        for (int s : {0, count / 2, count - 1}) {
            const DS::PixelPlane* plane = planeNamed(*loaded.snapshots[std::size_t(s)].document, QStringLiteral("blank"));
            ASSERT_TRUE(plane) << s;
            k = 0;
            for (int id : rgba) {
                const DS::DataChannel* channel = plane->channelReadOnly(id);
                ASSERT_TRUE(channel && channel->width() == size.width && channel->height() == size.height) << s;
                // The first and last pixel are read through 1 x 1 rectangles, one byte each. The
                // far one, at (7999, 5999), depends on the channel being filled to its full size.
                std::uint8_t corner[2] = {0, 0};
                DS::getData(*channel, RectT<int>(0, 0, 1, 1), &corner[0], 1);
                DS::getData(*channel, RectT<int>(size.width - 1, size.height - 1, size.width, size.height), &corner[1], 1);
                EXPECT_EQ(corner[0], colour[k]) << s << " " << id;
                EXPECT_EQ(corner[1], colour[k]) << s << " " << id;
                ++k;
            }
        }
    }
}

// The first case goes over the budget but has blank layers that can be stored tiled, so it must
// save and open. The second holds nothing but text layers, which leaves nothing to store
// differently, so the save must refuse it.
TEST_F(TavnoAwkward, text_and_painted_layers_count_in_what_the_reader_takes)
{
    // A text layer is rendered at load into a plane of its box, an artistic layer into one of its
    // paint: the reader takes those tiles from the same budget as one-colour channels, which cost
    // the file a few bytes. A save must keep to that budget, by storing blank channels tiled, or
    // say why it cannot, never write what does not open.
    const SizeT<int> docSize(256, 256);
    const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
    const int side = Doc::TextLayer::sDataHolder::kMaxSide;
    const std::uint64_t textCost = FF::TilesDump::SlotsOf(side + 1, side + 1) * 4;
    // Builds a new holder on each call, so no two text layers share one. The number goes into both
    // the layer name and the text, and the text is used after loading to tell which layer came
    // back.
    const auto text = [&](int k) {
        Doc::TextLayer::HolderPtr holder(new Doc::TextLayer::sDataHolder);
        holder->SetDPI(PointT<double>(72, 72));
        holder->box = SizeT<int>(side, side);
        holder->document->setPlainText(QStringLiteral("t%1").arg(k));
        auto* layer = new Doc::TextLayer;
        layer->SetName(QStringLiteral("text %1").arg(k));
        layer->SetBlendChannels(rgba);
        layer->SetDataHolder(holder);
        return layer;
    };
    const SizeT<int> blankSize(8000, 6000);
    const std::uint8_t colour[4] = {12, 200, 77, 255};
    DS::PixelPlane blank(rgba, DS::CT_UInt8, blankSize, Doc::DefaultDocumentProfile(DS::CS_RGB));
    int k = 0;
    for (int id : rgba)
        blank.channelReadWrite(id)->fillRect(RectT<int>(0, 0, blankSize.width, blankSize.height), &colour[k++]);
    const std::uint64_t blankCost = FF::TilesDump::SlotsOf(blankSize.width, blankSize.height) * 4;
    const SizeT<int> paintSize(4096, 4096);
    // Paint, heights and third are set together because a file with just some of them is read as
    // damaged. They are left unfilled, so they can be stored in the one-colour form while the
    // layer still costs a full render at load.
    const auto artistic = [&] {
        Doc::ArtisticLayer::HolderPtr holder(new Doc::ArtisticLayer::sDataHolder);
        holder->paint = DS::PixelPlane::ptr_t(new DS::PixelPlane(rgba, DS::CT_UInt8, paintSize, Doc::DefaultDocumentProfile(DS::CS_RGB)));
        holder->heights = Doc::ArtisticLayer::sDataHolder::ChannelPtr(new DS::DataChannel(paintSize, DS::CT_Float));
        holder->third = Doc::ArtisticLayer::sDataHolder::ChannelPtr(new DS::DataChannel(paintSize, DS::CT_UInt8));
        auto* layer = new Doc::ArtisticLayer;
        layer->SetName(QStringLiteral("art"));
        layer->SetBlendChannels(rgba);
        layer->SetDataHolder(holder);
        return layer;
    };
    // Paint channels in the one-colour form, then the render.
    const std::uint64_t artisticCost = FF::TilesDump::SlotsOf(paintSize.width, paintSize.height) * 4 * 2;

    struct Case {
        const char* what;
        int states;
        int texts;
        int blanks;
        bool painted;
        bool refused;
    };
    // Sixteen texts in one state are expected to fit beside the painted layer, while seventeen are
    // refused even though each state holds just one. The budget therefore runs over the whole file
    // and does not start again with each state.
    const Case cases[] = {
        //X
        {"texts, a painted layer and blank layers", 1, 16, 3, true, false},
        {"texts over many states", 17, 1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t cost = std::uint64_t(c.states) * (c.texts * textCost + c.blanks * blankCost +
                                                              (c.painted ? artisticCost : 0));
        // Guards the test itself: if the budget were raised above these sums, the cases would pass
        // or fail without reaching the limit they are meant for.
        ASSERT_GT(cost, FF::TilesDump::kUniformTileBudget);
        auto base = stateOf(docSize, {});
        for (int b = 0; b < c.blanks; ++b)
            add(base, raster(QStringLiteral("blank %1").arg(b), &blank));
        if (c.painted)
            add(base, artistic());
        // Texts are added last, so the newest of them is the front child. In the first case that
        // is "text 15", whose content must read t15.
        for (int t = 0; t < c.texts; ++t)
            add(base, text(t));
        Doc::snapshots_t states;
        for (int s = 0; s < c.states; ++s)
            states.snapshots.emplace_back(Doc::shared_ptr<Doc::DocumentData>(new Doc::DocumentData(*base)),
                                          QStringLiteral("state %1").arg(s));
        states.current = -1;
        const QString file = path("r.tavno");
        // The second case must find no file left by the first, or its check for an unwritten file
        // would fail.
        QFile::remove(file);
        QString error;
        const bool saved = saveThroughRegistry(file, states, photoPlane(8, 8, 1), &error);
        if (c.refused) {
            EXPECT_FALSE(saved);
            EXPECT_TRUE(error.endsWith(QStringLiteral("The text and painted layers of the document's states are too large for one file.")))
                << error.toStdString();
            EXPECT_FALSE(QFile::exists(file) && QFile(file).size() > 0);
            continue;
        }
        ASSERT_TRUE(saved) << error.toStdString();
        Doc::snapshots_t loaded;
        ASSERT_TRUE(loadThroughRegistry(file, loaded, &error)) << error.toStdString();
        ASSERT_EQ(int(loaded.snapshots.size()), c.states);
        const auto& back = loaded.snapshots.back().document;
        const auto& children = back->GetRootGroup()->Children();
        // For the first case this is 16 + 3 + 1 = 20 children, so a save that dropped a layer to
        // stay within the budget would be caught.
        ASSERT_EQ(int(children.size()), c.texts + c.blanks + (c.painted ? 1 : 0));
        const auto* top = dynamic_cast<const Doc::TextLayer*>(children.front().get());
        ASSERT_TRUE(top && top->DataHolder());
        EXPECT_EQ(top->DataHolder()->document->toPlainText(), QStringLiteral("t%1").arg(c.texts - 1));
        EXPECT_EQ(top->DataHolder()->box, SizeT<int>(side, side));
        // Whatever form the save chose for the blank layers, their pixels must be unchanged. k
        // starts again for each layer so that the colours line up with the channel order used when
        // filling.
        for (int b = 0; b < c.blanks; ++b) {
            const DS::PixelPlane* plane = planeNamed(*back, QStringLiteral("blank %1").arg(b));
            ASSERT_TRUE(plane) << b;
            k = 0;
            for (int id : rgba) {
                std::uint8_t corner = 0;
                DS::getData(*plane->channelReadOnly(id), RectT<int>(blankSize.width - 1, blankSize.height - 1,
                                                                    blankSize.width, blankSize.height), &corner, 1);
                EXPECT_EQ(corner, colour[k++]) << b << " " << id;
            }
        }
    }
}
