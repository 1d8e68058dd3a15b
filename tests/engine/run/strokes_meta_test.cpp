// The stroke channel's round trip through the document metadata: saving in a transaction,
// restoring on every history move, and refusing stored values that cannot be strokes.
#include "RunTestSupport.h"

#include "document/MetaDataSection.h"
#include "engine/StrokesMetaType.h"

#include <gtest/gtest.h>

using namespace RunTest;

namespace {

constexpr int W = 150;
constexpr int H = 100;

DS::PixelPlane grey()
{
    return planeOf(Image(W, H, rgba(128, 128, 128)));
}

std::vector<std::uint8_t> strokesNow(Session& s)
{
    return bytesOf(*s.du.strokesPyramid.channelReadOnly(DS::Indexed));
}

// The whole stroke channel as it should be after painting each rectangle with its code.
struct Painting {
    std::vector<std::uint8_t> codes = std::vector<std::uint8_t>(std::size_t(W) * H, 0);
    void paint(const RectT<int>& r, std::uint8_t code)
    {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                codes[std::size_t(y) * W + x] = code;
    }
};

void paintRect(Session& s, Painting& expected, const RectT<int>& r, std::uint8_t code)
{
    expected.paint(r, code);
    s.paintStrokes(std::vector<std::uint8_t>(std::size_t(r.width()) * r.height(), code), r);
}

TEST(StrokesInMetadata, a_document_without_strokes_restores_all_codes_zero)
{
    Session s(grey());
    ASSERT_TRUE(s.made);
    // Something painted but never saved is forgotten by a restore.
    const std::uint8_t keep = 2;
    s.du.strokesPyramid.channelReadWrite(DS::Indexed)->fillRect(RectT<int>(10, 10, 20, 20), &keep);
    s.du.RestoreStrokesFromMeta();
    EXPECT_EQ(strokesNow(s), Painting().codes);
    EXPECT_EQ(s.du.strokesPyramid.size(), (SizeT<int>{W, H}));
}

TEST(StrokesInMetadata, undo_and_redo_bring_back_each_states_strokes_exactly)
{
    Session s(grey());
    Painting first, second;
    paintRect(s, first, RectT<int>(5, 5, 70, 40), 2);
    second = first;
    paintRect(s, second, RectT<int>(60, 30, 140, 90), 1);
    // A small stroke over both, crossing a tile edge.
    Painting third = second;
    paintRect(s, third, RectT<int>(62, 0, 66, 100), 3);
    EXPECT_EQ(strokesNow(s), third.codes);
    EXPECT_EQ(s.historyTexts(), (std::vector<std::string>{"Open", "Stroke", "Stroke", "Stroke"}));

    s.ws.Undo();
    EXPECT_EQ(strokesNow(s), second.codes);
    s.ws.Undo();
    EXPECT_EQ(strokesNow(s), first.codes);
    s.ws.Undo();
    EXPECT_EQ(strokesNow(s), Painting().codes);
    s.ws.Redo();
    EXPECT_EQ(strokesNow(s), first.codes);
    s.ws.Redo();
    s.ws.Redo();
    EXPECT_EQ(strokesNow(s), third.codes);
}

TEST(StrokesInMetadata, states_share_the_untouched_tiles_of_the_stored_channel)
{
    Session s(grey());
    // Varying codes, so that no tile is one of the shared uniform tiles.
    const std::vector<std::uint8_t> pattern = channelBytes(W, H, [](int x, int y) { return std::uint8_t((x + y) % 3); });
    s.paintStrokes(pattern, RectT<int>(0, 0, W, H));
    const auto storedOf = [&s] {
        return s.ws.GetDocument()->MetaData_GetSection("/Mattecore")->GetValue("Strokes")
            .value<DS::DataChannel::shared_ptr_t>();
    };
    const DS::DataChannel::shared_ptr_t before = storedOf();
    s.paintStrokes(std::vector<std::uint8_t>(4, 3), RectT<int>(70, 70, 72, 72));
    const DS::DataChannel::shared_ptr_t after = storedOf();
    ASSERT_TRUE(before && after);
    EXPECT_NE(before.get(), after.get());
    // Tile 0 lies away from the change and is one tile in both states; tile 4 holds it.
    EXPECT_EQ(before->pointer_by_number(0), after->pointer_by_number(0));
    EXPECT_NE(before->pointer_by_number(4), after->pointer_by_number(4));
    EXPECT_EQ(bytesOf(*before), pattern);
}

TEST(StrokesInMetadata, an_empty_region_or_a_new_size_stores_the_whole_channel)
{
    Session s(grey());
    Painting p;
    paintRect(s, p, RectT<int>(0, 0, 30, 30), 2);
    // Painted outside the region that is saved: an empty region stores everything.
    const std::uint8_t drop = 1;
    s.du.strokesPyramid.channelReadWrite(DS::Indexed)->fillRect(RectT<int>(100, 50, 120, 60), &drop);
    p.paint(RectT<int>(100, 50, 120, 60), 1);
    s.ws.BeginTransaction(QStringLiteral("Stroke"), QString(), Doc::bmToolEdit);
    s.du.SaveStrokesToMeta(Tavno::Detail::tRegion<int>());
    s.ws.Commit();
    s.du.RestoreStrokesFromMeta();
    EXPECT_EQ(strokesNow(s), p.codes);

    // After a resize the stored channel has another size: replaced as a whole although the
    // region is small.
    s.du.Resize(SizeT<int>{40, 30});
    EXPECT_EQ(strokesNow(s), std::vector<std::uint8_t>(40u * 30u, 0));
    const std::uint8_t keep = 2;
    s.du.strokesPyramid.channelReadWrite(DS::Indexed)->fillRect(RectT<int>(0, 0, 40, 30), &keep);
    s.ws.BeginTransaction(QStringLiteral("Stroke"), QString(), Doc::bmToolEdit);
    s.du.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(RectT<int>(0, 0, 1, 1)));
    s.ws.Commit();
    const DS::DataChannel::shared_ptr_t stored =
        s.ws.GetDocument()->MetaData_GetSection("/Mattecore")->GetValue("Strokes").value<DS::DataChannel::shared_ptr_t>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), (SizeT<int>{40, 30}));
    EXPECT_EQ(bytesOf(*stored), std::vector<std::uint8_t>(40u * 30u, 2));
}

TEST(StrokesInMetadata, resizing_to_the_same_size_keeps_the_strokes)
{
    Session s(grey());
    const std::uint8_t keep = 2;
    s.du.strokesPyramid.channelReadWrite(DS::Indexed)->fillRect(RectT<int>(3, 3, 9, 9), &keep);
    Painting p;
    p.paint(RectT<int>(3, 3, 9, 9), 2);
    s.du.Resize(SizeT<int>{W, H});
    EXPECT_EQ(strokesNow(s), p.codes);
}

// A restore marks changed only the tiles whose stored strokes differ from those shown: the
// coarser levels of the rest stay computed, and every level still equals one made afresh from
// the stored channel. Varying codes, so that no tile is a shared uniform tile.
struct RestoreCase {
    const char* what;
    bool painted;
    std::function<void(Session&)> act;
    bool changes;
};

TEST(StrokesInMetadata, a_restore_recomputes_only_the_levels_tiles_of_the_strokes_it_changes)
{
    constexpr int BW = 640, BH = 384; // 10 x 6 tiles, four coarser levels
    const auto areaOf = [](const Tavno::Detail::tRegion<int>& region) {
        long long area = 0;
        for (const RectT<int>& r : region)
            area += (long long)r.width() * r.height();
        return area;
    };
    const std::vector<RestoreCase> cases = {
        {"undo of a small stroke", true, [](Session& s) { s.ws.Undo(); }, true},
        {"redo of a small stroke", true, [](Session& s) { s.ws.Undo(); s.ws.Redo(); }, true},
        {"a restore of the state shown", true, [](Session& s) { s.du.RestoreStrokesFromMeta(); }, false},
        {"a restore of no strokes over none", false, [](Session& s) { s.du.RestoreStrokesFromMeta(); }, false},
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(planeOf(Image(BW, BH, rgba(128, 128, 128))));
        ASSERT_TRUE(s.made);
        if (c.painted) {
            s.paintStrokes(channelBytes(BW, BH, [](int x, int y) { return std::uint8_t((x + 2 * y) % 3); }),
                           RectT<int>(0, 0, BW, BH));
            s.paintStrokes(std::vector<std::uint8_t>(16, 3), RectT<int>(130, 70, 134, 74));
        }
        DS::DataPyramid& strokes = s.du.strokesPyramid;
        ASSERT_GE(strokes.levelCount(), 4);
        // Every level computed, as after a paint of the whole picture at each zoom.
        for (int i = 1; i < strokes.levelCount(); ++i)
            strokes.level(i).ValidateData(strokes.level(i).rect(), DS::Indexed);
        c.act(s);
        for (int i = 1; i < strokes.levelCount(); ++i) {
            const long long stale = areaOf(strokes.level(i).unvalidated());
            if (c.changes) {
                EXPECT_GT(stale, 0) << "level " << i;
                EXPECT_LE(stale, 64 * 64) << "level " << i << ": one tile's strokes changed";
            } else {
                EXPECT_EQ(stale, 0) << "level " << i;
            }
        }
        const DS::DataPyramid fresh(*strokes.channelReadOnly(DS::Indexed), strokes.palette(), strokes.profile());
        ASSERT_EQ(fresh.levelCount(), strokes.levelCount());
        for (int i = 0; i < strokes.levelCount(); ++i)
            EXPECT_EQ(bytesOf(*strokes.level(i).channelReadOnly(strokes.level(i).rect(), DS::Indexed)),
                      bytesOf(*fresh.level(i).channelReadOnly(fresh.level(i).rect(), DS::Indexed)))
                << "level " << i;
    }
}

// Stored values that are no stroke channel of this document, as a damaged project may hold.
struct BadValue {
    const char* what;
    std::function<QVariant()> make;
};

class StoredValues : public ::testing::TestWithParam<BadValue> {};

TEST_P(StoredValues, that_are_no_stroke_channel_of_the_document_clear_the_strokes)
{
    Session s(grey());
    Painting p;
    paintRect(s, p, RectT<int>(0, 0, 20, 20), 2);
    s.ws.BeginTransaction(QStringLiteral("Damage"), QString(), Doc::bmEdit);
    Doc::shared_ptr<Doc::MetaDataSection>& section = s.ws.MetaData_rwGetSection("/Mattecore");
    section.ExclusiveData();
    section->SetValue("Strokes", GetParam().make());
    s.ws.Commit();
    EXPECT_EQ(strokesNow(s), Painting().codes) << GetParam().what;
    EXPECT_EQ(s.du.strokesPyramid.size(), (SizeT<int>{W, H})) << GetParam().what;
    // Saving again replaces the bad value by a whole channel.
    p = Painting();
    paintRect(s, p, RectT<int>(40, 40, 50, 50), 1);
    s.du.RestoreStrokesFromMeta();
    EXPECT_EQ(strokesNow(s), p.codes) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, StoredValues,
    ::testing::Values(BadValue{"another type", [] { return QVariant(42); }},
                      BadValue{"an empty pointer", [] { return QVariant::fromValue(DS::DataChannel::shared_ptr_t()); }},
                      BadValue{"another size",
                               [] {
                                   return QVariant::fromValue(DS::DataChannel::shared_ptr_t(
                                       new DS::DataChannel(SizeT<int>{W + 7, H}, DS::CT_UInt8)));
                               }},
                      BadValue{"16-bit elements", [] {
                                   return QVariant::fromValue(DS::DataChannel::shared_ptr_t(
                                       new DS::DataChannel(SizeT<int>{W, H}, DS::CT_UInt16)));
                               }}));

TEST(StrokesInMetadata, the_value_type_is_registered_under_its_documented_name)
{
    const int id = Tavno::StrokesMetaTypeId();
    EXPECT_EQ(QMetaType::type("Tavno::DataStorage::DataChannel::shared_ptr_t"), id);
    EXPECT_EQ(qMetaTypeId<DS::DataChannel::shared_ptr_t>(), id);
}

} // namespace
