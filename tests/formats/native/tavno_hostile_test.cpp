// Native files damaged on purpose, through every entry point of the format: seeded byte changes
// (raw, and with the block tables' CRCs made to match again so that the readers behind them are
// reached), truncations, and forged sizes, counts and nesting. No fault, no endless work, no
// large allocation, no deep recursion; a damaged file fails with a message. A program of its
// own, which watches the size of every heap request.
#include "TavnoTestSupport.h"

#include "../LargestAllocation.h"

#include "document/AdjustLayer.h"
#include "document/Adjustment.h"
#include "document/ArtisticLayer.h"
#include "document/TextLayer.h"
#include "engine/StrokesMetaType.h"
#include "formats/ImageInfoStruct.h"
#include "formats/native/FileFormatTavno.h"
#include "formats/native/TagId.h"
#include "formats/native/TilesDump.h"

#include <QColor>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <random>
#include <utility>

using namespace TavnoTest;

namespace {

#ifdef TAVNO_SLOW_SANITIZER
constexpr int kMutantsPerFile = 250;
constexpr int kCutsPerFile = 40;
#else
constexpr int kMutantsPerFile = 700;
constexpr int kCutsPerFile = 120;
#endif
// The one large request a file may cause is the tile slots of its uniform channels, within the
// load's budget; everything else of these small files stays far below.
constexpr std::size_t kLargestRequest = FF::TilesDump::kUniformTileBudget * 8 + (16u << 20);

// Makes the CRC of every table that can be found match its entries again, leniently: whatever
// no longer fits is left as it is.
void repairTables(QByteArray& file, int start, int size, int depth)
{
    if (depth > 64 || size < 8 || start < 0 || start + size > file.size())
        return;
    const int end = start + size;
    const std::uint32_t t = u32At(file, end - 4);
    if (t < 4 || std::int64_t(t) > size - 4)
        return;
    const int tableStart = end - 4 - int(t);
    std::vector<std::pair<std::uint32_t, std::uint64_t>> entries;
    int at = tableStart;
    while (at + 8 <= end - 8) {
        const std::uint32_t w = u32At(file, at);
        if (w & 0x80000000u) {
            if (at + 12 > end - 8)
                break;
            entries.emplace_back(w & 0xFFFFFFu, std::uint64_t(u32At(file, at + 4)) | (std::uint64_t(u32At(file, at + 8)) << 32));
            at += 12;
        } else {
            entries.emplace_back(w & 0xFFFFFFu, u32At(file, at + 4));
            at += 8;
        }
    }
    const int entryBytes = at - tableStart;
    const std::uint32_t crc = entryBytes ? std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(file.constData() + tableStart),
                                                             uInt(entryBytes)))
                                         : 0u;
    file.replace(end - 8, 4, le32(crc));
    std::uint64_t total = 0;
    for (const auto& e : entries)
        total += e.second;
    if (total > std::uint64_t(tableStart - start))
        return;
    int data = tableStart - int(total);
    for (const auto& e : entries) {
        if (structuredTag(e.first))
            repairTables(file, data, int(e.second), depth + 1);
        data += int(e.second);
    }
}

// depth blocks of the header, each holding the next under the tag, the innermost block last:
// built at once, as headers before and tables after it.
QByteArray nested(const QByteArray& header, std::uint32_t tag, const QByteArray& innermost, int depth)
{
    std::vector<QByteArray> tables;
    std::uint64_t size = std::uint64_t(innermost.size());
    for (int k = 0; k < depth; ++k) {
        tables.push_back(tableOf({{tag, size}}));
        size += std::uint64_t(header.size() + tables.back().size());
    }
    QByteArray out;
    out.reserve(int(size));
    for (int k = 0; k < depth; ++k)
        out += header;
    out += innermost;
    for (const QByteArray& t : tables)
        out += t;
    return out;
}

// A text layer in a box and one laid out by its text, unturned, at 72 dots per inch.
void addTextLayers(Doc::DocumentData& state)
{
    for (const Tavno::Detail::SizeT<int> box : {SizeT<int>(60, 30), SizeT<int>(0, 0)}) {
        Doc::TextLayer::HolderPtr text(new Doc::TextLayer::sDataHolder);
        text->box = box;
        text->SetDPI(Tavno::Detail::PointT<double>(72, 72));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(9);
        text->document->setDefaultFont(font);
        text->document->setHtml(QStringLiteral("<p>Hostile <i>text</i></p>"));
        Doc::shared_ptr<Doc::Layer> words(new Doc::TextLayer);
        static_cast<Doc::TextLayer*>(words.get())->SetDataHolder(text);
        state.internalAddLayer(words, 0, 0, Doc::IM_Above);
    }
}

class TavnoHostile : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Real files with every kind of block: layers with masks and a group, an adjustment layer,
    // artistic layers with and without paint, text layers,
    // selections, metadata with strokes, a colour and a list, a profile, the thumbnail.
    std::vector<std::pair<const char*, QByteArray>> fixtures()
    {
        std::vector<std::pair<const char*, QByteArray>> out;
        Doc::shared_ptr<Doc::DocumentData> state =
            stateOf(SizeT<int>(90, 70), {{QStringLiteral("top"), photoPlane(90, 70, 1)},
                                         {QStringLiteral("bottom"), photoPlane(40, 30, 2, DS::CT_UInt16)}});
        state->SetProfile(ownRgbProfile());
        {
            Doc::shared_ptr<Doc::Layer> group(new Doc::LayerGroup);
            group->SetName(QStringLiteral("group"));
            group->SetMask(DS::DataChannel::shared_ptr_t(new DS::DataChannel(channelOf(90, 70, [](int x, int y) { return std::uint8_t(x ^ y); }))));
            const unsigned g = state->internalAddLayer(group, 0, 0, Doc::IM_Above);
            Doc::shared_ptr<Doc::Layer> adjust(new Doc::AdjustLayer);
            static_cast<Doc::AdjustLayer*>(adjust.get())->SetAdjustment(Doc::shared_ptr<Doc::Adjustment>(new Doc::Adjustment_Invert));
            state->internalAddLayer(adjust, g, 0, Doc::IM_Above);
            // An artistic layer with paint, heights, the third channel and a texture, and one
            // without paint.
            Doc::ArtisticLayer::HolderPtr holder(new Doc::ArtisticLayer::sDataHolder);
            holder->flags = 3;
            holder->textureDepth = 2.0f;
            holder->paint = DS::PixelPlane::ptr_t(new DS::PixelPlane(photoPlane(90, 70, 5)));
            holder->heights = Doc::ArtisticLayer::sDataHolder::ChannelPtr(new DS::DataChannel(SizeT<int>(90, 70), DS::CT_Float));
            holder->third = Doc::ArtisticLayer::sDataHolder::ChannelPtr(new DS::DataChannel(channelOf(90, 70, [](int x, int) { return std::uint8_t(x); })));
            holder->texture = Doc::ArtisticLayer::sDataHolder::ChannelPtr(new DS::DataChannel(channelOf(5, 3, [](int x, int y) { return std::uint8_t(x * 40 + y); })));
            Doc::shared_ptr<Doc::Layer> art(new Doc::ArtisticLayer);
            static_cast<Doc::ArtisticLayer*>(art.get())->SetDataHolder(holder);
            state->internalAddLayer(art, g, 0, Doc::IM_Above);
            Doc::ArtisticLayer::HolderPtr bare(new Doc::ArtisticLayer::sDataHolder);
            bare->flags = 2;
            Doc::shared_ptr<Doc::Layer> plain(new Doc::ArtisticLayer);
            static_cast<Doc::ArtisticLayer*>(plain.get())->SetDataHolder(bare);
            state->internalAddLayer(plain, 0, 0, Doc::IM_Above);
            addTextLayers(*state);
        }
        auto& s = state->GetMetaData()->rwGetSection("/Mattecore");
        s->SetValue("Strokes", QVariant::fromValue(DS::DataChannel::shared_ptr_t(
                                   new DS::DataChannel(channelOf(90, 70, [](int x, int) { return std::uint8_t(x % 4); })))));
        s->SetValue("Keep", QVariantList{QColor(1, 2, 3), QColor(200, 100, 50, 128)});
        s->SetValue("Bytes", QByteArray("a\0b", 3));
        state->GetMetaData()->rwGetSection("/TAVNO/Guides")->SetValue("x", QVariantList{1, 2, 3});
        Doc::shared_ptr<Doc::Selection> sel(new Doc::Selection);
        sel->SetName(QStringLiteral("sel"));
        sel->SetRaster(DS::DataChannel::shared_ptr_t(new DS::DataChannel(channelOf(90, 70, [](int x, int) { return std::uint8_t(x > 30 ? 255 : 0); }))));
        sel->SetId(3);
        state->rwSelections().push_back(sel);
        state->rwActiveSelectionId() = 3;
        Doc::shared_ptr<Doc::DocumentData> second = stateOf(SizeT<int>(90, 70), {{QStringLiteral("top"), photoPlane(90, 70, 1)}});
        Doc::snapshots_t states = listOf({state, second}, 0);
        states.fileMetaData = Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData);
        states.fileMetaData->rwGetSection("/List")->SetValue("n", 4);
        DS::PixelPlane composite = photoPlane(90, 70, 3);
        composite.setProfile(ownRgbProfile());
        EXPECT_TRUE(saveThroughRegistry(path("rich.tavno"), states, composite));
        out.emplace_back("rich", readFile(path("rich.tavno")));
        Doc::snapshots_t small = listOf({stateOf(SizeT<int>(20, 20), {{QStringLiteral("p"), photoPlane(20, 20, 4)}})}, 0);
        EXPECT_TRUE(saveThroughRegistry(path("small.tavno"), small, photoPlane(20, 20, 4)));
        out.emplace_back("small", readFile(path("small.tavno")));
        return out;
    }

    // The program's own save of two text layers, one in a box and one laid out by its text.
    QByteArray twoTextLayers()
    {
        Doc::shared_ptr<Doc::DocumentData> state = stateOf(SizeT<int>(90, 70), {});
        addTextLayers(*state);
        Doc::snapshots_t states = listOf({state}, 0);
        EXPECT_TRUE(saveThroughRegistry(path("text.tavno"), states, photoPlane(90, 70, 3)));
        return readFile(path("text.tavno"));
    }

    // Every entry point over the bytes; a failed load leaves a message.
    void readEverything(const QByteArray& data)
    {
        QByteArray bytes = data;
        QBuffer buffer(&bytes);
        format.lastError.clear();
        Doc::snapshots_t states;
        if (!format.LoadData(&buffer, states, nullptr)) {
            EXPECT_FALSE(format.lastError.isEmpty());
            ++failures;
        }
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Doc::MetaData);
        QImage preview;
        format.lastError.clear();
        if (!format.LoadPlane(&buffer, plane, profile, meta, &preview, nullptr))
            EXPECT_FALSE(format.lastError.isEmpty());
        FF::ImageInfoStruct info;
        format.GetImageInfo(&buffer, info);
        FF::MetaDataRef metaOnly(new Doc::MetaData);
        format.LoadMetaInfo(&buffer, metaOnly);
        format.GetThumbnailSizes(&buffer);
        QImage thumbnail;
        format.LoadThumbnail(&buffer, thumbnail, 64, nullptr);
        format.LoadThumbnail(&buffer, thumbnail, 300, nullptr);
    }

    QTemporaryDir dir;
    FF::FileFormatTavno format;
    int failures = 0;
    // The critical lines of thousands of failed loads are not shown.
    MessageCapture quiet;
};

} // namespace

TEST_F(TavnoHostile, seeded_byte_changes_never_fault_or_allocate_much)
{
    std::mt19937 random(20240917u);
    int refused = 0;
    for (const auto& [name, original] : fixtures()) {
        SCOPED_TRACE(name);
        ASSERT_GT(original.size(), 100);
        failures = 0;
        readEverything(original);
        ASSERT_EQ(failures, 0) << "the fixture itself loads";
        LargestAllocation::reset();
        for (int k = 0; k < kMutantsPerFile; ++k) {
            QByteArray mutant = original;
            const int changes = 1 + int(random() % 6);
            for (int c = 0; c < changes; ++c) {
                const int at = 8 + int(random() % unsigned(mutant.size() - 8));
                switch (random() % 5) {
                case 0:
                    mutant[at] = char(random() & 0xFF);
                    break;
                case 1:
                    mutant[at] = char(std::uint8_t(mutant[at]) ^ (1u << (random() % 8)));
                    break;
                case 2:
                    mutant[at] = char(0xFF);
                    break;
                case 3:
                    // A size or count field made large.
                    if (at + 4 <= mutant.size())
                        mutant.replace(at, 4, le32(std::uint32_t(random())));
                    break;
                default:
                    mutant[at] = 0;
                    break;
                }
            }
            // Half of them with their tables' CRCs matching again: the readers behind are reached.
            if (k % 2)
                repairTables(mutant, 8, mutant.size() - 8, 0);
            readEverything(mutant);
        }
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
        refused += failures;
    }
    EXPECT_GT(refused, 0);
}

TEST_F(TavnoHostile, truncated_files_fail_cleanly)
{
    std::mt19937 random(7u);
    for (const auto& [name, original] : fixtures()) {
        SCOPED_TRACE(name);
        for (int k = 0; k < kCutsPerFile; ++k) {
            const int keep = int(random() % unsigned(original.size()));
            const int before = failures;
            readEverything(original.left(keep));
            EXPECT_EQ(failures, before + 1) << keep;
        }
    }
}

TEST_F(TavnoHostile, a_channel_of_2_32_squared_is_refused_without_allocating)
{
    const QByteArray plane = planeBlock(2, {{25, uniformChannel(0xFFFFFFFFu, 0xFFFFFFFFu, -1, "x")}});
    const QByteArray tiled = planeBlock(2, {{25, tiledChannel(0x7FFFFFFFu, 0x7FFFFFFFu, -1, {0, 0})}});
    for (const QByteArray& composite : {plane, tiled}) {
        QByteArray bytes = nativeFile(0, {{FF::TAG_Composite, composite}, {FF::TAG_Snapshot, minimalSnapshot(4, 4)}});
        QBuffer buffer(&bytes);
        DS::PixelPlane out;
        FF::ProfileRef profile;
        FF::MetaDataRef meta;
        LargestAllocation::reset();
        EXPECT_FALSE(format.LoadPlane(&buffer, out, profile, meta, nullptr, nullptr));
        EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), std::size_t(1) << 20);
    }
    // A document of that size is damaged too.
    QByteArray huge = nativeFile(0, {{FF::TAG_Snapshot, block(snapshotHeader(QStringLiteral("s"), 0xFFFFFFFFu, 0xFFFFFFFFu),
                                                                {{FF::TAG_LayerGroup, rootGroup()}})}});
    QBuffer buffer(&huge);
    Doc::snapshots_t states;
    EXPECT_FALSE(format.LoadData(&buffer, states, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
}

TEST_F(TavnoHostile, ten_thousand_nested_groups_or_sections_are_refused_without_deep_recursion)
{
    const QByteArray groupHeader = LayerHeader().bytes();
    const QByteArray layers = nativeFile(
        0, {{FF::TAG_Snapshot,
             block(snapshotHeader(QStringLiteral("s"), 8, 8),
                   {{FF::TAG_LayerGroup, rootGroup({{FF::TAG_LayerGroup, nested(groupHeader, FF::TAG_LayerGroup,
                                                                                 block(groupHeader, {}), 10000)}})}})}});
    const QByteArray innermost = block(QByteArray("s\0", 2), {{FF::TAG_MetaDataValue, hex("7600 0600 01000000")}});
    const QByteArray sections = nativeFile(
        0, {{FF::TAG_Snapshot,
             block(snapshotHeader(QStringLiteral("s"), 8, 8),
                   {{FF::TAG_SnapshotMetaData,
                     block(QByteArray("/\0", 2),
                           {{FF::TAG_MetaDataSection, nested(QByteArray("s\0", 2), FF::TAG_MetaDataSection, innermost, 10000)}})},
                    {FF::TAG_LayerGroup, rootGroup()}})}});
    for (const QByteArray& file : {layers, sections}) {
        // On a thread whose stack ten thousand reader frames would overflow. The result comes
        // back through a promise: the hand-over inside Qt's wait is invisible to race checkers.
        std::promise<std::pair<bool, QString>> result;
        QThread* thread = QThread::create([&] {
            QByteArray bytes = file;
            QBuffer buffer(&bytes);
            FF::FileFormatTavno own;
            Doc::snapshots_t states;
            const bool ok = own.LoadData(&buffer, states, nullptr);
            result.set_value({ok, own.lastError});
        });
        thread->setStackSize(1u << 20);
        thread->start();
        const auto [loaded, message] = result.get_future().get();
        thread->wait();
        delete thread;
        EXPECT_FALSE(loaded);
        EXPECT_EQ(message, QStringLiteral("Damaged file!"));
    }
}

TEST_F(TavnoHostile, many_values_layers_and_selections_load_in_time_proportional_to_the_file)
{
    // 200,000 values of one section, under the same few names.
    std::vector<Sub> values;
    for (int k = 0; k < 200000; ++k)
        values.push_back({FF::TAG_MetaDataValue, QByteArray(1, char('a' + k % 7)) + hex("00 0600") + le32(std::uint32_t(k))});
    const QByteArray meta = block(QByteArray("/\0", 2), {{FF::TAG_MetaDataSection, block(QByteArray("m\0", 2), values)}});
    QByteArray bytes = nativeFile(
        0, {{FF::TAG_Snapshot, block(snapshotHeader(QStringLiteral("s"), 8, 8),
                                     {{FF::TAG_SnapshotMetaData, meta}, {FF::TAG_LayerGroup, rootGroup()}})}});
    QBuffer buffer(&bytes);
    Doc::snapshots_t states;
    ASSERT_TRUE(format.LoadData(&buffer, states, nullptr)) << format.lastError.toStdString();
    // The last value of each name wins.
    EXPECT_EQ(states.snapshots[0].document->GetMetaData()->GetSection("/m")->GetValue("a"), QVariant(199997));

    // More layers or selections in one state than the reader takes.
    std::vector<Sub> many;
    for (int k = 0; k < FF::TilesDump::kMaxLayersPerState + 1; ++k)
        many.push_back({FF::TAG_RasterLayer, block(LayerHeader().bytes(), {})});
    QByteArray tooMany = nativeFile(
        0, {{FF::TAG_Snapshot, block(snapshotHeader(QStringLiteral("s"), 8, 8), {{FF::TAG_LayerGroup, rootGroup(many)}})}});
    QBuffer b2(&tooMany);
    Doc::snapshots_t s2;
    EXPECT_FALSE(format.LoadData(&b2, s2, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
}

namespace {

// Where the settings of the text layer headers start in a native file whose text layers are
// unturned, unscaled and laid out at 72 dots per inch: rotation (f32), scale x and y, shear x
// and y, resolution x and y (f64 each).
std::vector<int> textSettingsAt(const QByteArray& file)
{
    const QByteArray settings = f32(0) + f64(1) + f64(1) + f64(0) + f64(0) + f64(72) + f64(72);
    std::vector<int> at;
    for (int k = file.indexOf(settings); k >= 0; k = file.indexOf(settings, k + 1))
        at.push_back(k);
    return at;
}

// Sets requests above a size to fail for its lifetime.
struct RefusedAbove {
    explicit RefusedAbove(std::size_t bytes) { LargestAllocation::refuseAbove(bytes); }
    ~RefusedAbove() { LargestAllocation::refuseAbove(0); }
};

} // namespace

TEST_F(TavnoHostile, text_layer_transforms_that_would_render_for_minutes_are_refused)
{
    const QByteArray original = twoTextLayers();
    const std::vector<int> at = textSettingsAt(original);
    ASSERT_EQ(at.size(), 2u) << "the settings of both text layers";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        int layer; // 0: the one in a box
        int offset;
        QByteArray value;
    };
    const Case cases[] = {
        {"scale_x_65536", 1, 4, f64(65536)},
        {"scale_x_65536_in_a_box", 0, 4, f64(65536)},
        {"scale_y_65536", 1, 12, f64(65536)},
        {"scale_x_minus_65536", 1, 4, f64(-65536)},
        {"scale_x_0", 1, 4, f64(0)},
        {"scale_y_denormal", 1, 12, f64(4.9e-324)},
        {"scale_x_nan", 1, 4, f64(nan)},
        {"scale_y_infinite", 1, 12, f64(infinity)},
        {"shear_x_1e6", 1, 20, f64(1e6)},
        {"shear_y_1e6", 0, 28, f64(1e6)},
        {"shear_y_nan", 1, 28, f64(nan)},
        {"rotation_nan", 1, 0, f32(std::numeric_limits<float>::quiet_NaN())},
        {"resolution_x_1e12", 1, 36, f64(1e12)},
        {"resolution_y_negative", 1, 44, f64(-72)},
        {"resolution_y_infinite", 0, 44, f64(infinity)},
    };
    // The undamaged file's load lays out and renders both layers: a refused one, which stops
    // before it renders, asks for less.
    std::size_t wholeLoad = 0;
    {
        QByteArray bytes = original;
        QBuffer buffer(&bytes);
        Doc::snapshots_t states;
        bool loaded = false;
        wholeLoad = LargestAllocation::costOf([&] { loaded = format.LoadData(&buffer, states, nullptr); }).requestedBytes;
        ASSERT_TRUE(loaded) << format.lastError.toStdString();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = original;
        bytes.replace(at[std::size_t(c.layer)] + c.offset, c.value.size(), c.value);
        QBuffer buffer(&bytes);
        Doc::snapshots_t states;
        bool loaded = true;
        const LargestAllocation::Cost cost =
            LargestAllocation::costOf([&] { loaded = format.LoadData(&buffer, states, nullptr); });
        EXPECT_FALSE(loaded);
        EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
        if (LargestAllocation::tracking())
            EXPECT_LT(cost.requestedBytes, wholeLoad);
        EXPECT_LT(cost.peakGrowthKilobytes, LargestAllocation::kLoadKilobytes);
        EXPECT_LT(cost.largestRequest, std::size_t(LargestAllocation::kLoadKilobytes) * 1024);
    }

    // A layer enlarged twice, as an edit may leave it, loads with its raster twice as wide as
    // its text.
    QByteArray doubled = original;
    doubled.replace(at[1] + 4, 8, f64(2));
    QBuffer buffer(&doubled);
    Doc::snapshots_t states;
    ASSERT_TRUE(format.LoadData(&buffer, states, nullptr)) << format.lastError.toStdString();
    const Doc::TextLayer* laidOut = nullptr;
    for (const auto& child : states.snapshots[0].document->GetRootGroup()->Children())
        if (const auto* text = dynamic_cast<const Doc::TextLayer*>(child.get()))
            if (text->DataHolder()->box.width == 0)
                laidOut = text;
    ASSERT_NE(laidOut, nullptr);
    const Doc::TextLayer::sDataHolder& holder = *laidOut->DataHolder();
    EXPECT_EQ(holder.scale.x, 2.0);
    ASSERT_GT(holder.BoundsSize().width, 0);
    EXPECT_GE(holder.plane.width(), 2 * holder.BoundsSize().width);
}

TEST_F(TavnoHostile, memory_running_out_during_a_load_is_a_damaged_file)
{
    if (!LargestAllocation::tracking())
        GTEST_SKIP() << "the sanitizer owns the allocator";
    // Three uniform channels of 2^18 tiles: a tile list of 2 MiB each, within the load's budget.
    std::vector<Sub> channels(3, Sub{25, uniformChannel(32768, 32768, -1, "v")});
    QByteArray bytes = nativeFile(0, {{FF::TAG_Composite, planeBlock(0x1C, channels)}, {FF::TAG_Snapshot, minimalSnapshot(8, 8)}});
    QBuffer buffer(&bytes);
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta;
    ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr)) << format.lastError.toStdString();
    bool loaded = true;
    {
        const RefusedAbove refused(1u << 20);
        DS::PixelPlane again;
        loaded = format.LoadPlane(&buffer, again, profile, meta, nullptr, nullptr);
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
}

TEST_F(TavnoHostile, artistic_paint_past_the_budget_and_huge_textures_are_refused_before_rendering)
{
    // A 64 x 48 document.
    const QByteArray colour = QByteArray(1, char(14)) + QByteArray(1, char(DS::CS_RGB)) + f32(1) + f32(1) + f32(1);
    const auto header = [&](std::uint32_t flags) {
        return LayerHeader().bytes() + le32(flags) + f32(1) + f32(2) + f32(1) + f32(1) + colour + colour;
    };
    // Uniform channels: a few bytes of file whatever their size.
    const auto painted = [&](std::uint32_t w, std::uint32_t h) {
        const QByteArray paint = planeBlock((1u << DS::Red) | (1u << DS::Green) | (1u << DS::Blue) | (1u << DS::Alpha),
                                            {{25, uniformChannel(w, h, -1, "\x80")},
                                             {25, uniformChannel(w, h, -1, "\x80")},
                                             {25, uniformChannel(w, h, -1, "\x80")},
                                             {25, uniformChannel(w, h, -1, "\xFF")}});
        return block(header(1), {{FF::TAG_ArtisticPlane, paint},
                                 {FF::TAG_ArtisticChannel1, uniformChannel(w, h, -3, f32(0))},
                                 {FF::TAG_ArtisticChannel2, uniformChannel(w, h, -1, QByteArray(1, char(0)))}});
    };
    const auto textured = [&](std::uint32_t w, std::uint32_t h) {
        return block(header(1), {{FF::TAG_ArtisticChannel3, uniformChannel(w, h, -1, "\x80")}});
    };
    const struct {
        const char* name;
        QByteArray layer;
        bool loads;
    } cases[] = {
        {"paint_of_the_document", painted(64, 48), true},
        {"paint_of_a_layer_scaled_up_three_times", painted(192, 144), true},
        {"paint_of_2_31", painted(0x7FFFFFFFu, 1), false},
        {"paint_of_2_31_high", painted(1, 0x7FFFFFFFu), false},
        {"texture_4096_square", textured(4096, 4096), true},
        {"texture_16385_wide", textured(16385, 1), false},
        {"texture_40000_square", textured(40000, 40000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = nativeFile(0, {{FF::TAG_Snapshot, minimalSnapshot(64, 48, {{FF::TAG_ArtisticLayer, c.layer}})}});
        QBuffer buffer(&bytes);
        Doc::snapshots_t states;
        bool loaded = false;
        const LargestAllocation::Cost cost =
            LargestAllocation::costOf([&] { loaded = format.LoadData(&buffer, states, nullptr); });
        EXPECT_EQ(loaded, c.loads) << format.lastError.toStdString();
        if (!c.loads)
            EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
        EXPECT_LT(cost.peakGrowthKilobytes, LargestAllocation::kLoadKilobytes);
        if (LargestAllocation::tracking())
            EXPECT_LT(cost.largestRequest, std::size_t(LargestAllocation::kLoadKilobytes) * 1024);
    }
}

TEST_F(TavnoHostile, paintless_layers_with_nothing_to_show_load_without_rendering_the_document)
{
    using Holder = Doc::ArtisticLayer::sDataHolder;
    // 64 x 1,048,576 pixels: a few bytes of file, and a render of every pixel asks for 268 MB at
    // once. Without paint and without a background nothing shows, whatever the other settings.
    const std::uint32_t width = 64, height = 1u << 20;
    const QByteArray colour = QByteArray(1, char(14)) + QByteArray(1, char(DS::CS_RGB)) + f32(1) + f32(1) + f32(1);
    const auto header = [&](std::uint32_t flags, float opacity) {
        return LayerHeader().bytes() + le32(flags) + f32(1) + f32(2) + f32(opacity) + f32(1) + colour + colour;
    };
    const Sub texture{FF::TAG_ArtisticChannel3, uniformChannel(16, 16, -1, "\x80")};
    const struct {
        const char* name;
        QByteArray layer;
    } cases[] = {
        {"texture_alone", block(header(Holder::F_Texture, 1), {texture})},
        {"texture_flag_without_a_texture", block(header(Holder::F_Texture, 1), {})},
        {"a_flag_of_no_meaning", block(header(4, 1), {})},
        {"background_at_opacity_0", block(header(Holder::F_Texture | Holder::F_Background, 0), {texture})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes =
            nativeFile(0, {{FF::TAG_Snapshot, minimalSnapshot(width, height, {{FF::TAG_ArtisticLayer, c.layer}})}});
        QBuffer buffer(&bytes);
        Doc::snapshots_t states;
        bool loaded = false;
        const LargestAllocation::Cost cost =
            LargestAllocation::costOf([&] { loaded = format.LoadData(&buffer, states, nullptr); });
        ASSERT_TRUE(loaded) << format.lastError.toStdString();
        EXPECT_LT(cost.peakGrowthKilobytes, LargestAllocation::kLoadKilobytes);
        if (LargestAllocation::tracking())
            EXPECT_LT(cost.largestRequest, std::size_t(LargestAllocation::kLoadKilobytes) * 1024);
        ASSERT_EQ(states.snapshots.size(), 1u);
        const auto& children = states.snapshots[0].document->GetRootGroup()->Children();
        ASSERT_EQ(children.size(), 1u);
        const auto* art = dynamic_cast<const Doc::ArtisticLayer*>(children[0].get());
        ASSERT_TRUE(art);
        // The layer covers the document, transparent at its first and its last tiles.
        ASSERT_EQ(art->RasterPlane().size(), SizeT<int>(int(width), int(height)));
        const DS::DataChannel* alpha = art->RasterPlane().channelReadOnly(DS::Alpha);
        ASSERT_TRUE(alpha);
        for (const int top : {0, int(height) - 64}) {
            std::vector<std::uint8_t> tile(64 * 64, 1);
            DS::getData(*alpha, Tavno::Detail::RectT<int>(0, top, 64, top + 64), tile.data(), 64);
            EXPECT_EQ(std::count(tile.begin(), tile.end(), std::uint8_t(0)), 64 * 64) << "rows from " << top;
        }
    }
}
