// Selections of native documents: the block's bytes, lock flags, order, masks old and new,
// thumbnails, bounds, and the active selection.
#include "TavnoTestSupport.h"

#include "formats/native/TagId.h"
#include "formats/native/TavnoFileStruct.h"
#include "document/workspace/WorkSpace.h"

using namespace TavnoTest;
using Tavno::Detail::PointT;

namespace {

class TavnoSelections : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    Doc::shared_ptr<Doc::Selection> selection(const QString& name, unsigned id, int rectLeft)
    {
        Doc::shared_ptr<Doc::Selection> s(new Doc::Selection);
        s->SetName(name);
        s->SetId(id);
        s->SetRaster(DS::DataChannel::shared_ptr_t(new DS::DataChannel(channelOf(80, 60, [rectLeft](int x, int y) {
            return std::uint8_t(x >= rectLeft && x < rectLeft + 20 && y >= 5 && y < 30 ? 255 : 0);
        }))));
        return s;
    }

    // A state holding the selections under their ids, with one of them active; saved and read.
    Doc::shared_ptr<Doc::DocumentData> roundTrip(const std::vector<Doc::shared_ptr<Doc::Selection>>& selections,
                                                 unsigned active)
    {
        Doc::shared_ptr<Doc::DocumentData> state = stateOf(SizeT<int>(80, 60), {{QStringLiteral("p"), photoPlane(80, 60)}});
        state->rwSelections() = selections;
        state->rwActiveSelectionId() = active;
        Doc::snapshots_t states = listOf({state}, 0);
        EXPECT_TRUE(saveThroughRegistry(path("s.tavno"), states, photoPlane(80, 60)));
        Doc::snapshots_t loaded;
        QString error;
        EXPECT_TRUE(loadThroughRegistry(path("s.tavno"), loaded, &error)) << error.toStdString();
        return loaded.snapshots.empty() ? Doc::shared_ptr<Doc::DocumentData>() : loaded.snapshots[0].document;
    }

    Doc::shared_ptr<Doc::DocumentData> readCrafted(const std::vector<Sub>& selections)
    {
        std::vector<Sub> subs = {{FF::TAG_LayerGroup, rootGroup()}};
        subs.insert(subs.end(), selections.begin(), selections.end());
        writeFile(path("c.tavno"), nativeFile(0, {{FF::TAG_Snapshot, block(snapshotHeader(QStringLiteral("s"), 80, 60), subs)}}));
        Doc::snapshots_t loaded;
        QString error;
        EXPECT_TRUE(loadThroughRegistry(path("c.tavno"), loaded, &error)) << error.toStdString();
        return loaded.snapshots.empty() ? Doc::shared_ptr<Doc::DocumentData>() : loaded.snapshots[0].document;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(TavnoSelections, a_selection_block_starts_with_name_flags_offset_and_bounds)
{
    Doc::shared_ptr<Doc::Selection> s(new Doc::Selection);
    s->SetName(QStringLiteral("A"));
    s->SetOpacityBounds(RectT<int>(10, 20, 30, 40), true);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FF::TavnoFileStruct file(&buffer);
    file.WriteSelection(s);
    EXPECT_EQ(bytes.left(32), hex("41000000 00000000 00000000 00000000 0A000000 14000000 1E000000 28000000"));
    // No raster: no channel block, an empty table.
    EXPECT_EQ(bytes.mid(32), hex("00000000 04000000"));
}

TEST_F(TavnoSelections, selections_come_back_in_order_numbered_afresh_with_masks_and_thumbnails)
{
    auto a = selection(QStringLiteral("first"), 1, 2);
    auto b = selection(QStringLiteral("second"), 2, 30);
    auto c = selection(QStringLiteral("third"), 3, 55);
    b->SetLocked(true);
    c->SetOffset(PointT<int>(-4, 7));
    const Doc::shared_ptr<Doc::DocumentData> back = roundTrip({a, b, c}, 0);
    ASSERT_TRUE(back);
    const auto& list = back->GetSelections();
    ASSERT_EQ(list.size(), 3u);
    const char* names[] = {"first", "second", "third"};
    const Doc::shared_ptr<Doc::Selection> originals[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i]->Name(), QString::fromLatin1(names[i]));
        EXPECT_EQ(list[i]->Id(), unsigned(i + 1));
        ASSERT_TRUE(list[i]->Raster());
        EXPECT_EQ(bytesOf(*list[i]->Raster()), bytesOf(*originals[i]->Raster()));
        EXPECT_EQ(list[i]->OpacityBounds(), originals[i]->OpacityBounds());
        QImage thumbnail;
        ASSERT_TRUE(list[i]->GetThumbnail(thumbnail, -1));
        EXPECT_LE(std::max(thumbnail.width(), thumbnail.height()), 256);
    }
    EXPECT_FALSE(list[0]->IsLocked());
    EXPECT_TRUE(list[1]->IsLocked());
    EXPECT_EQ(list[2]->Offset(), PointT<int>(-4, 7));
    EXPECT_EQ(back->GetActiveSelectionId(), 0u);
}

TEST_F(TavnoSelections, the_active_selection_comes_back_whatever_the_saved_ids_were)
{
    struct Case {
        const char* name;
        unsigned ids[2];
        unsigned active;
        int expected; // position in the list read back, -1 for none
    };
    const Case cases[] = {
        {"ids_1_2_second_active", {1, 2}, 2, 1},
        {"ids_2_5_first_active", {2, 5}, 2, 0},
        {"ids_4_7_second_active", {4, 7}, 7, 1},
        {"none_active", {4, 7}, 0, -1},
        {"active_id_not_listed", {1, 2}, 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Doc::shared_ptr<Doc::DocumentData> back =
            roundTrip({selection(QStringLiteral("x"), c.ids[0], 5), selection(QStringLiteral("y"), c.ids[1], 40)}, c.active);
        ASSERT_TRUE(back);
        const unsigned active = back->GetActiveSelectionId();
        if (c.expected < 0) {
            EXPECT_EQ(active, 0u);
        } else {
            ASSERT_NE(active, 0u);
            EXPECT_EQ(back->GetSelection(active, false)->Name(), c.expected == 0 ? QStringLiteral("x") : QStringLiteral("y"));
        }
    }
}

TEST_F(TavnoSelections, flags_old_masks_missing_masks_and_stored_bounds_read_as_the_model_takes_them)
{
    const QByteArray header = utf16z(QStringLiteral("s")) + le32(0xFFFFFFFEu) + le32(0) + le32(0) + le32(1) + le32(2) +
                              le32(3) + le32(4);
    const QByteArray lockedHeader = utf16z(QStringLiteral("l")) + le32(1) + le32(0) + le32(0) + le32(0) + le32(0) +
                                    le32(0) + le32(0);
    const QByteArray oldMask = le32(8) + le32(8) + QByteArray(1, char(-1)) + QByteArray(1, char(255));
    const Doc::shared_ptr<Doc::DocumentData> state = readCrafted(
        {{FF::TAG_Selection, block(header, {{FF::TAG_DataChannelOld, oldMask}})},
         {FF::TAG_Selection, block(lockedHeader, {})}});
    ASSERT_TRUE(state);
    const auto& list = state->GetSelections();
    ASSERT_EQ(list.size(), 2u);
    // Flag bits other than 0 mean nothing in the file.
    EXPECT_FALSE(list[0]->IsLocked());
    ASSERT_TRUE(list[0]->Raster());
    EXPECT_EQ(bytesOf(*list[0]->Raster()), std::vector<std::uint8_t>(64, 255));
    // The stored bounds (1, 2, 3, 4) give way to the mask's.
    EXPECT_EQ(list[0]->OpacityBounds(), RectT<int>(0, 0, 8, 8));
    EXPECT_TRUE(list[1]->IsLocked());
    EXPECT_FALSE(list[1]->Raster());
    QImage thumbnail;
    EXPECT_FALSE(list[1]->GetThumbnail(thumbnail, -1));
}

// A selection is an 8-bit mask: other element types read as 8-bit values, opaque ones are
// damage. Content far off the canvas would be re-placed into a channel spanning the distance
// once the document is opened: such a file is refused, while one moved a little off the canvas
// opens.
TEST_F(TavnoSelections, odd_element_types_read_as_8_bit_and_masks_far_off_the_canvas_are_refused)
{
    const auto header = [](std::int32_t x, std::int32_t y) {
        return utf16z(QStringLiteral("s")) + le32(0) + le32(std::uint32_t(x)) + le32(std::uint32_t(y)) + le32(0) +
               le32(0) + le32(8) + le32(8);
    };
    const auto uniform = [](signed char type, const QByteArray& value) {
        return le32(8) + le32(8) + QByteArray(1, char(type)) + value;
    };
    const QByteArray full = uniform(-1, QByteArray(1, char(255)));
    struct Case {
        const char* what;
        QByteArray header, mask;
        bool opens;
        PointT<int> offset;
    };
    const Case cases[] = {
        {"16-bit", header(0, 0), uniform(-2, QByteArray("\xff\xff", 2)), true, {0, 0}},
        {"float", header(0, 0), uniform(-3, le32(0x3F800000u)), true, {0, 0}},
        {"float above one", header(0, 0), uniform(-3, le32(0x40000000u)), true, {0, 0}},
        {"double", header(0, 0), uniform(-4, QByteArray(6, char(0)) + QByteArray("\xf0\x3f", 2)), true, {0, 0}},
        {"opaque 3-byte", header(0, 0), uniform(3, QByteArray(3, char(255))), false, {}},
        {"a little off", header(-300, 500), full, true, {-300, 500}},
        {"far right below", header(2000000000, 2000000000), full, false, {}},
        {"far left above", header(-2000000000, -2000000000), full, false, {}},
        {"far right", header(1 << 30, 0), full, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path("c.tavno"),
                  nativeFile(0, {{FF::TAG_Snapshot,
                                  block(snapshotHeader(QStringLiteral("s"), 80, 60, 0x201C, -1, 1),
                                        {{FF::TAG_LayerGroup, rootGroup()},
                                         {FF::TAG_Selection, block(c.header, {{FF::TAG_DataChannelOld, c.mask}})}})}}));
        Doc::snapshots_t loaded;
        QString error;
        const bool opened = loadThroughRegistry(path("c.tavno"), loaded, &error);
        EXPECT_EQ(opened, c.opens) << error.toStdString();
        if (!c.opens) {
            EXPECT_EQ(error, QStringLiteral("Damaged file!"));
            continue;
        }
        ASSERT_FALSE(loaded.snapshots.empty());
        const auto& list = loaded.snapshots[0].document->GetSelections();
        ASSERT_EQ(list.size(), 1u);
        ASSERT_TRUE(list[0]->Raster());
        EXPECT_EQ(list[0]->Raster()->type(), DS::CT_UInt8);
        EXPECT_EQ(bytesOf(*list[0]->Raster()), std::vector<std::uint8_t>(64, 255));
        EXPECT_EQ(list[0]->Offset(), c.offset);
        // Opened in a work space the mask is re-placed on the canvas and stays where it was.
        Doc::WorkSpace ws;
        ws.SetDocuments(loaded, QStringLiteral("t"), true);
        ASSERT_EQ(ws.ActiveSelection(), 1u);
        const auto& placed = ws.GetDocument()->GetSelection(1, false);
        EXPECT_EQ(placed->OpacityBounds().translated(placed->Offset()),
                  RectT<int>(c.offset.x, c.offset.y, c.offset.x + 8, c.offset.y + 8));
    }
}
