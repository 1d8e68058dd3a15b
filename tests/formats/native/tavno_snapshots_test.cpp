// Native documents through the registry: states, the current index, profiles, the settings a
// load leaves, tiles shared between states, and the entry points that read parts of a file.
#include "TavnoTestSupport.h"

#include "colour/ManagerCMM_Profile.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/ImageInfoStruct.h"
#include "formats/native/FileFormatTavno.h"
#include "formats/native/TagId.h"

#include <QImage>

#include <set>

using namespace TavnoTest;

namespace {

// GoogleTest builds a new fixture object for each test, so each one gets its own temporary
// directory and its own reader object, and tests may reuse file names.
class TavnoSnapshots : public FormatsTestBase {
protected:
    void SetUp() override
    {
        // The base set-up has to run first. A failed ASSERT here is fatal, so GoogleTest skips the
        // test body instead of writing to a directory that does not exist.
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Three states of one size, each with one layer of its own pixels.
    Doc::snapshots_t threeStates(int current)
    {
        // The last argument of photoPlane runs 1, 2, 3, while the tests give the composite 9. A
        // layer returned for another state, or in place of the composite, therefore shows up in
        // the pixel comparison.
        std::vector<Doc::shared_ptr<Doc::DocumentData>> states;
        for (unsigned k = 0; k < 3; ++k)
            states.push_back(stateOf(SizeT<int>(70, 50), {{QStringLiteral("layer %1").arg(k), photoPlane(70, 50, k + 1)}}));
        return listOf(states, current);
    }

    QTemporaryDir dir;
    // Used for the calls that read parts of a file. Saves and loads of whole documents go through
    // the registry helpers instead.
    FF::FileFormatTavno format;
};

} // namespace

// Saves three states, loads them back and compares each with its source, then asks the reader
// directly for the facts and the composite of the same file.
TEST_F(TavnoSnapshots, states_come_back_in_file_order_with_their_current_index_and_pixels)
{
    // Index 1 is neither the first nor the last state, so a reader that fell back to either end
    // would be noticed.
    Doc::snapshots_t saved = threeStates(1);
    ASSERT_TRUE(saveThroughRegistry(path("three.tavno"), saved, photoPlane(70, 50, 9)));
    Doc::snapshots_t loaded;
    QString error;
    ASSERT_TRUE(loadThroughRegistry(path("three.tavno"), loaded, &error)) << error.toStdString();
    // Fatal, because the loop below indexes three entries.
    ASSERT_EQ(loaded.snapshots.size(), 3u);
    EXPECT_EQ(loaded.current, 1);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Doc::DocumentData& a = *saved.snapshots[k].document;
        const Doc::DocumentData& b = *loaded.snapshots[k].document;
        EXPECT_EQ(loaded.snapshots[k].name, saved.snapshots[k].name);
        EXPECT_EQ(b.GetSize(), a.GetSize());
        EXPECT_EQ(b.GetChannelSet(), a.GetChannelSet());
        EXPECT_EQ(b.GetChannelType(), a.GetChannelType());
        const QString name = QStringLiteral("layer %1").arg(k);
        const DS::PixelPlane* pa = planeNamed(a, name);
        const DS::PixelPlane* pb = planeNamed(b, name);
        // Fatal, because both pointers are dereferenced below, and planeNamed may find no such
        // layer.
        ASSERT_TRUE(pa && pb);
        const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
        EXPECT_EQ(samplesOf<std::uint8_t>(*pb, rgba, DS::CT_UInt8), samplesOf<std::uint8_t>(*pa, rgba, DS::CT_UInt8));
    }
    // The facts and the composite come from the second state and the stored plane.
    FF::ImageInfoStruct info;
    QFile file(path("three.tavno"));
    ASSERT_TRUE(format.GetImageInfo(&file, info));
    EXPECT_EQ(info.width, 70u);
    EXPECT_EQ(info.height, 50u);
    // Three colour channels plus alpha make the 4 samples.
    EXPECT_EQ(info.samplesPerPixel, 4u);
    EXPECT_EQ(info.bitsPerSample, 8u);
    EXPECT_EQ(info.channelType, -1);
    DS::PixelPlane composite;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Doc::MetaData);
    ASSERT_TRUE(format.LoadPlane(&file, composite, profile, meta, nullptr, nullptr));
    const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
    // Plane 9 belongs to no state, so a composite rebuilt from the layers would not match. The
    // comparison needs photoPlane to give the same pixels whenever it gets the same arguments.
    EXPECT_EQ(samplesOf<std::uint8_t>(composite, rgba, DS::CT_UInt8),
              samplesOf<std::uint8_t>(photoPlane(70, 50, 9), rgba, DS::CT_UInt8));
}

TEST_F(TavnoSnapshots, one_image_saved_without_a_document_reloads_as_one_state_with_that_image_as_its_layer)
{
    // The one-image form of a save (what any single-plane caller uses) must still give a file
    // the readers take.
    const DS::PixelPlane image = photoPlane(61, 37, 5);
    auto r = projectRegistry();
    // The options are built from a plane and empty metadata, with no snapshot list, so the save
    // itself has to supply the state and the layer.
    const FF::FileSaveOptionsBase::ptr_t options =
        r->GetNativeSaveOptions(path("one.tavno"), image, FF::MetaDataRef(new Doc::MetaData));
    ASSERT_TRUE(options);
    ASSERT_TRUE(r->Save(options, nullptr)) << r->LastError().toStdString();

    const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
    // Computed once and compared twice: with the layer of the loaded state, and with the composite
    // that LoadPlane returns.
    const auto expected = samplesOf<std::uint8_t>(image, rgba, DS::CT_UInt8);
    Doc::snapshots_t loaded;
    QString error;
    ASSERT_TRUE(loadThroughRegistry(path("one.tavno"), loaded, &error)) << error.toStdString();
    ASSERT_EQ(loaded.snapshots.size(), 1u);
    const Doc::DocumentData& state = *loaded.snapshots[0].document;
    EXPECT_EQ(state.GetSize(), image.size());
    ASSERT_EQ(state.GetRootGroup()->Children().size(), 1u);
    // The cast gives null for another kind of layer, and the next line then fails before the plane
    // is read.
    const auto* raster = dynamic_cast<const Doc::RasterLayer*>(state.GetRootGroup()->Children().front().get());
    ASSERT_TRUE(raster && raster->Plane());
    EXPECT_EQ(samplesOf<std::uint8_t>(*raster->Plane(), rgba, DS::CT_UInt8), expected);

    DS::PixelPlane composite;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Doc::MetaData);
    QFile file(path("one.tavno"));
    ASSERT_TRUE(format.LoadPlane(&file, composite, profile, meta, nullptr, nullptr)) << format.lastError.toStdString();
    EXPECT_EQ(samplesOf<std::uint8_t>(composite, rgba, DS::CT_UInt8), expected);
}

// With three states, -1 has to be written as 3 - 1 = 2. The test checks the stored word as well as
// the loaded index, so a reader that merely corrected a stored -1 would not pass.
TEST_F(TavnoSnapshots, a_negative_current_index_is_saved_as_the_last_state)
{
    Doc::snapshots_t saved = threeStates(-1);
    ASSERT_TRUE(saveThroughRegistry(path("last.tavno"), saved, photoPlane(70, 50, 9)));
    const QByteArray bytes = readFile(path("last.tavno"));
    // The current index is a two-byte little-endian word at offset 8 of the file.
    EXPECT_EQ(bytes.mid(8, 2), le16(2));
    Doc::snapshots_t loaded;
    ASSERT_TRUE(loadThroughRegistry(path("last.tavno"), loaded));
    EXPECT_EQ(loaded.current, 2);
}

// The two states differ in size and in the value of "which", so each entry point's result tells
// which state it used. The whole load reports -1, the metadata and plane readers use state 0, and
// GetImageInfo refuses.
TEST_F(TavnoSnapshots, a_stored_index_past_the_states_picks_each_entry_points_fallback)
{
    Doc::snapshots_t saved = listOf({stateOf(SizeT<int>(40, 30), {{QStringLiteral("a"), photoPlane(40, 30, 1)}}),
                                     stateOf(SizeT<int>(60, 20), {{QStringLiteral("b"), photoPlane(60, 20, 2)}})},
                                    0);
    saved.snapshots[0].document->GetMetaData()->rwGetSection("/Mine")->SetValue("which", 0);
    saved.snapshots[1].document->GetMetaData()->rwGetSection("/Mine")->SetValue("which", 1);
    ASSERT_TRUE(saveThroughRegistry(path("five.tavno"), saved, photoPlane(40, 30, 3)));
    // The root word is not covered by any CRC.
    QByteArray bytes = readFile(path("five.tavno"));
    // Two bytes replace two bytes, so nothing after them moves. With two states the valid indices
    // are 0 and 1, and 5 lies past them.
    bytes.replace(8, 2, le16(5));
    writeFile(path("five.tavno"), bytes);

    Doc::snapshots_t loaded;
    ASSERT_TRUE(loadThroughRegistry(path("five.tavno"), loaded));
    EXPECT_EQ(loaded.current, -1);
    QFile file(path("five.tavno"));
    FF::MetaDataRef meta(new Doc::MetaData);
    ASSERT_TRUE(format.LoadMetaInfo(&file, meta));
    // This value identifies state 0. The width below would not do so alone, since the composite is
    // 40 wide too.
    EXPECT_EQ(meta->GetSection("/Mine")->GetValue("which"), QVariant(0));
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width"), QVariant(40u));
    FF::ImageInfoStruct info;
    EXPECT_FALSE(format.GetImageInfo(&file, info));
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    // A fresh object, so the value that LoadMetaInfo left in the other one cannot satisfy the
    // check below.
    FF::MetaDataRef planeMeta(new Doc::MetaData);
    ASSERT_TRUE(format.LoadPlane(&file, plane, profile, planeMeta, nullptr, nullptr));
    EXPECT_EQ(planeMeta->GetSection("/Mine")->GetValue("which"), QVariant(0));
}

TEST_F(TavnoSnapshots, every_load_says_72_dpi_and_the_format_name_whatever_the_file_said)
{
    Doc::snapshots_t saved = threeStates(0);
    auto std = saved.snapshots[0].document->GetMetaData()->rwGetSection("/STD");
    // 300 differs from the expected 72, so a value carried over from the file would fail the
    // check.
    std->SetValue("XResolution", 300.0);
    ASSERT_TRUE(saveThroughRegistry(path("dpi.tavno"), saved, photoPlane(70, 50, 9)));
    Doc::snapshots_t loaded;
    ASSERT_TRUE(loadThroughRegistry(path("dpi.tavno"), loaded));
    const auto& meta = loaded.snapshots[0].document->GetMetaData();
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("XResolution"), QVariant(72.0));
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("YResolution"), QVariant(72.0));
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("ResolutionUnit"), QVariant(2));
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width"), QVariant(70u));
    EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat"), QVariant(QStringLiteral("Tavno")));
}

TEST_F(TavnoSnapshots, ten_states_sharing_most_tiles_store_each_tile_once_and_share_it_again)
{
    // One 300 x 200 layer edited a little in each state: a 32 x 32 square per state.
    std::vector<Doc::shared_ptr<Doc::DocumentData>> states;
    // One plane is carried through the loop and edited further each time. State k is built after k
    // squares have been drawn: state 3 has those starting at x = 25, 50 and 75, and state 0 has
    // none.
    DS::PixelPlane plane = photoPlane(300, 200, 4);
    std::set<const DS::TileDescriptor*> distinct;
    for (int k = 0; k < 10; ++k) {
        if (k > 0) {
            // Runs from 20 to 180 for k = 1 to 9, so it fits a byte and differs in each state.
            const std::uint8_t v = std::uint8_t(20 * k);
            // Squares start 25 columns apart and are 32 wide, so neighbours overlap by 7 columns.
            // The last one ends at 9 * 25 + 32 = 257, inside the width of 300.
            plane.channelReadWrite(DS::Red)->fillRect(RectT<int>(k * 25, 10, k * 25 + 32, 42), &v);
        }
        states.push_back(stateOf(SizeT<int>(300, 200), {{QStringLiteral("photo"), plane}}));
        // Tiles found uniform become the shared tile of their value: settled first. A channel
        // of one value (the opaque Alpha) is stored as that value, without tiles.
        for (int c : plane.channelSet(DS::CF_Color | DS::CF_AlphaMask)) {
            // Receives the channel's single value, which is not used here. Eight bytes leave room
            // for wider samples than the one-byte ones of this test.
            std::uint8_t value[8];
            if (plane.channelReadOnly(c)->isMonotone(value))
                continue;
            for (int t = 0; t < plane.channelReadOnly(c)->tileCount(); ++t) {
                // The result is dropped because the call is made for its effect on the tile.
                // Taking the pointer first could count a uniform tile under an address it is about
                // to give up.
                plane.channelReadOnly(c)->isTileMonotone(t);
                distinct.insert(plane.channelReadOnly(c)->pointer_by_number(t));
            }
        }
    }
    Doc::snapshots_t saved = listOf(states, 9);
    // The plane still equals the last state at this point, so passing it as the composite adds no
    // tiles to the expected count.
    ASSERT_TRUE(saveThroughRegistry(path("ten.tavno"), saved, plane));

    // The tile store holds one record per distinct tile (the composite shares the last state's).
    const QByteArray bytes = readFile(path("ten.tavno"));
    const Parsed root = parseRoot(bytes);
    ASSERT_TRUE(root.ok);
    const QByteArray store = root.first(FF::TAG_Tiles);
    int records = 0;
    // Skips the first byte of the store, then steps from record to record: a two-byte
    // little-endian length and that many bytes. Length bytes 0x34 0x12 advance by 2 + 52 + 4608 =
    // 4662. The casts matter where char is signed, since a byte of 0x80 or more would otherwise
    // shorten the step.
    for (int at = 1; at < store.size(); ++records)
        at += 2 + int(std::uint8_t(store[at])) + 256 * int(std::uint8_t(store[at + 1]));
    EXPECT_EQ(records, int(distinct.size()));

    Doc::snapshots_t loaded;
    ASSERT_TRUE(loadThroughRegistry(path("ten.tavno"), loaded));
    ASSERT_EQ(loaded.snapshots.size(), 10u);
    // Loaded tiles are different objects from the saved ones, so the two sets can be compared by
    // size but not by address.
    std::set<const DS::TileDescriptor*> read;
    for (const auto& info : loaded.snapshots) {
        const DS::PixelPlane* p = planeNamed(*info.document, QStringLiteral("photo"));
        ASSERT_TRUE(p);
        for (int c : p->channelSet(DS::CF_Color | DS::CF_AlphaMask)) {
            std::uint8_t value[8];
            if (p->channelReadOnly(c)->isMonotone(value))
                continue;
            for (int t = 0; t < p->channelReadOnly(c)->tileCount(); ++t)
                read.insert(p->channelReadOnly(c)->pointer_by_number(t));
        }
    }
    // Every record became one tile, whichever states refer to it.
    EXPECT_EQ(read.size(), distinct.size());
    const DS::PixelPlane* first = planeNamed(*loaded.snapshots[0].document, QStringLiteral("photo"));
    const DS::PixelPlane* last = planeNamed(*loaded.snapshots[9].document, QStringLiteral("photo"));
    // Green never changed: the same tile objects in the first and the last state.
    for (int t = 0; t < first->channelReadOnly(DS::Green)->tileCount(); ++t)
        EXPECT_EQ(first->channelReadOnly(DS::Green)->pointer_by_number(t),
                  last->channelReadOnly(DS::Green)->pointer_by_number(t));
    const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
    // After the loop, the plane holds all nine squares, which is what the last state has to show.
    EXPECT_EQ(samplesOf<std::uint8_t>(*last, rgba, DS::CT_UInt8), samplesOf<std::uint8_t>(plane, rgba, DS::CT_UInt8));
}
