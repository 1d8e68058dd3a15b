// The selection menu's actions through the data provider.
#include "RunTestSupport.h"

#include "document/Selection.h"

#include <gtest/gtest.h>

using namespace RunTest;

namespace {

// Width and height differ, so an index that swaps the axes in y * W + x lands on another pixel. A
// full mask is 130 * 90 = 11700 bytes.
constexpr int W = 130;
constexpr int H = 90;

struct SelectionSession : Session {
    SelectionSession() : Session(planeOf(Image(W, H, rgba(10, 20, 30)))) {}

    // A selection raster of the document's size with the value inside rect, 0 elsewhere, as one
    // history step.
    void select(const RectT<int>& rect, std::uint8_t value)
    {
        ws.BeginTransaction(QStringLiteral("Select"), QString(), Doc::bmEdit);
        Doc::shared_ptr<Doc::Selection> selection;
        DS::DataChannel* raster = ws.CreateSelectionRaster(selection, true, false);
        // Without a raster the fill is skipped, but Commit still runs, so the transaction is
        // closed on either path.
        if (raster)
            raster->fillRect(rect, &value);
        ws.Commit();
    }
    // Counts every history entry, the ones from before the test's own actions included, so tests
    // compare with a count taken earlier instead of a fixed number.
    std::size_t steps() const { return historyTexts().size(); }
};

TEST(SelectionActions, select_all_on_a_selection_of_the_whole_document_adds_no_step)
{
    SelectionSession s;
    s.du.doSelectAction(Tavno::SelectAll);
    EXPECT_EQ(s.historyTexts().back(), "Select All");
    ASSERT_NE(s.ws.ActiveSelection(), 0u);
    // Counted after the first Select All, so that only a step added by the repeated call can
    // change the number.
    const std::size_t steps = s.steps();
    s.du.doSelectAction(Tavno::SelectAll);
    EXPECT_EQ(s.steps(), steps);
}

TEST(SelectionActions, select_all_replaces_any_other_selection)
{
    SelectionSession s;
    // Leaves out just the last row (the bottom bound is exclusive): 130 of 11700 pixels. Select
    // All must still notice that the selection is not the whole document.
    s.select(RectT<int>(0, 0, W, H - 1), 255);
    const std::size_t steps = s.steps();
    s.du.doSelectAction(Tavno::SelectAll);
    EXPECT_EQ(s.steps(), steps + 1);
    EXPECT_EQ(s.historyTexts().back(), "Select All");
}

TEST(SelectionActions, deselect_of_an_empty_selection_adds_no_step)
{
    SelectionSession s;
    // An empty rectangle fills no pixel, so the selection exists but selects nothing. Its own step
    // is committed before the count is taken.
    s.select(RectT<int>(0, 0, 0, 0), 255);
    const std::size_t steps = s.steps();
    s.du.doSelectAction(Tavno::Deselect);
    EXPECT_EQ(s.steps(), steps);
    // The counter-check: with 15 x 15 pixels selected, the same action does record a step and
    // leaves no active selection.
    s.select(RectT<int>(5, 5, 20, 20), 255);
    s.du.doSelectAction(Tavno::Deselect);
    EXPECT_EQ(s.historyTexts().back(), "Deselect");
    EXPECT_EQ(s.ws.ActiveSelection(), 0u);
}

TEST(SelectionActions, without_a_selection_only_select_all_acts)
{
    SelectionSession s;
    const std::size_t steps = s.steps();
    for (Tavno::eSelectAction a : {Tavno::Deselect, Tavno::SelectInverse, Tavno::ClearInside, Tavno::ClearOutside})
        s.du.doSelectAction(a);
    // A value that is none of the named actions used here must be ignored as well. The one
    // comparison below covers all five calls.
    s.du.doSelectAction(static_cast<Tavno::eSelectAction>(9));
    EXPECT_EQ(s.steps(), steps);
}

struct ClearCase {
    Tavno::eSelectAction action;
    const char* history;
    int selected;   // mask under the selection (value 128)
    int unselected; // mask where nothing is selected
};

class ClearMask : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearMask, multiplies_the_foreground_mask_by_the_selection_as_one_step)
{
    SelectionSession s;
    s.select(RectT<int>(0, 0, 64, H), 128);
    const std::vector<std::uint8_t> maskBefore = bytesOf(*s.foreground().Mask());
    // The expected values hold only for a mask that starts at 255 everywhere: the result then
    // equals the factor the selection gives.
    ASSERT_EQ(maskBefore, std::vector<std::uint8_t>(std::size_t(W) * H, 255));
    const std::size_t steps = s.steps();
    s.du.doSelectAction(GetParam().action);
    EXPECT_EQ(s.steps(), steps + 1);
    EXPECT_EQ(s.historyTexts().back(), GetParam().history);
    const std::vector<std::uint8_t> mask = bytesOf(*s.foreground().Mask());
    EXPECT_EQ(mask[0], GetParam().selected);
    // Columns 0 to 63 are selected. This is the last of them in the bottom row, index 89 * 130 +
    // 63 = 11633; column 64, checked next, is the first one outside.
    EXPECT_EQ(mask[std::size_t(H - 1) * W + 63], GetParam().selected);
    EXPECT_EQ(mask[64], GetParam().unselected);
    EXPECT_EQ(mask[std::size_t(H - 1) * W + W - 1], GetParam().unselected);
    // One Undo must take back the whole clearing, which shows that it was a single step.
    s.ws.Undo();
    EXPECT_EQ(bytesOf(*s.foreground().Mask()), maskBefore);
}

// ClearInside scales by 255 - selection: 255 - 128 = 127 under it, 255 elsewhere. ClearOutside
// scales by the selection itself: 128 under it, 0 elsewhere.
INSTANTIATE_TEST_SUITE_P(Actions, ClearMask,
                         ::testing::Values(ClearCase{Tavno::ClearInside, "Clear select{TC}HotkeysUI", 127, 255},
                                           ClearCase{Tavno::ClearOutside, "Clear out of select{TC}HotkeysUI", 128, 0}));

TEST(SelectionActions, clearing_leaves_the_mask_beyond_the_document_alone)
{
    SelectionSession s;
    // A mask larger than the document, reaching 16 pixels beyond every edge.
    s.ws.BeginTransaction(QStringLiteral("Grow mask"), QString(), Doc::bmEdit);
    Doc::shared_ptr<Doc::Layer>& layer = s.ws.rwGetLayer(s.ws.rwDocument(), s.layers.foregroundId, 1);
    Doc::Layer::ChannelPtr big(new DS::DataChannel(SizeT<int>{W + 32, H + 32}, DS::CT_UInt8));
    const std::uint8_t full = 255;
    big->fillRect(big->rect(), &full);
    layer->SetMask(big);
    // Mask position = document position + 16, so document (0, 0) is read at mask (16, 16).
    layer->SetMaskOffset(PointT<int>(-16, -16));
    s.ws.Commit();
    ASSERT_EQ(s.foreground().MaskOffset(), PointT<int>(-16, -16));
    s.select(RectT<int>(0, 0, W, H), 255);
    s.du.doSelectAction(Tavno::ClearInside);
    const DS::DataChannel& mask = *s.foreground().Mask();
    std::uint8_t v = 0;
    DS::getData(mask, RectT<int>(16, 16, 17, 17), &v, 1);
    EXPECT_EQ(v, 0); // document (0, 0)
    DS::getData(mask, RectT<int>(15, 16, 16, 17), &v, 1);
    EXPECT_EQ(v, 255); // document (-1, 0)
    // Mask (146, 105) is one column past the document's right edge, in its last row; the read
    // after it takes the neighbour inside, (145, 105).
    DS::getData(mask, RectT<int>(W + 16, H + 15, W + 17, H + 16), &v, 1);
    EXPECT_EQ(v, 255); // document (W, H - 1)
    DS::getData(mask, RectT<int>(W + 15, H + 15, W + 16, H + 16), &v, 1);
    EXPECT_EQ(v, 0); // document (W - 1, H - 1)
}

} // namespace
