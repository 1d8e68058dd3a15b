// Guides stored in the document: the text of a stored value read back (invalid, empty and
// non-finite parts skipped), positions written in QString::arg's own six-digit form, and the
// hooks of the work space's guide tool (its own step or a joined edit, and the store that needs
// an open transaction).
#include "workspace_support.h"

#include "document/MetaDataSection.h"
#include "document/workspace/GuideToolAdapter.h"
#include "document/workspace/WorkSpaceGuides.h"

#include <gtest/gtest.h>

#include <QVariant>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

struct ParseCase {
    const char* text;
    std::vector<double> positions;
};

class GuideParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(GuideParsing, a_stored_value_gives_the_positions_that_convert)
{
    const ParseCase c = GetParam();
    GuideList out{{7.0, 2}};
    _InvokeGuides(1, QVariant(QString::fromLatin1(c.text)), out);
    ASSERT_EQ(out.size(), c.positions.size() + 1);
    // Appended after what the list held.
    EXPECT_EQ(out[0], std::make_pair(7.0, 2));
    for (std::size_t i = 0; i < c.positions.size(); ++i)
        EXPECT_EQ(out[i + 1], std::make_pair(c.positions[i], 1));
}

INSTANTIATE_TEST_SUITE_P(GuideStorage, GuideParsing,
                         ::testing::Values(ParseCase{"10;;abc;20.5", {10, 20.5}}, ParseCase{"120;45.5;", {120, 45.5}},
                                           ParseCase{"inf;nan;5;-inf", {5}}, ParseCase{"", {}},
                                           ParseCase{";;;", {}}, ParseCase{"-3.5;1e3", {-3.5, 1000}}));

TEST(GuideStorage, an_invalid_value_adds_nothing)
{
    GuideList out;
    _InvokeGuides(2, QVariant(), out);
    EXPECT_TRUE(out.empty());
}

TEST(GuideStorage, positions_are_written_with_six_significant_digits_and_read_back_rounded)
{
    struct Case {
        double position;
        const char* text;
    };
    for (const Case c : {Case{100, "100;"}, Case{45.5, "45.5;"}, Case{1234.5678, "1234.57;"},
                         Case{1234567, "1.23457e+06;"}, Case{-0.25, "-0.25;"}}) {
        EXPECT_EQ(AppendGuidePosition(QString(), c.position), QString::fromLatin1(c.text));
        GuideList back;
        _InvokeGuides(1, QVariant(AppendGuidePosition(QString(), c.position)), back);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].first, QString::fromLatin1(c.text).chopped(1).toDouble());
    }
    EXPECT_EQ(AppendGuidePosition(QStringLiteral("120;"), 45.5), QStringLiteral("120;45.5;"));
}

// The document's part of a guide tool, without a view.
class StoreOnly : public Detail::GuideToolAdapter {
public:
    using GuideToolAdapter::GuideToolAdapter;
    Tavno::DataView::AbstractTool* ViewTool() override { return nullptr; }
    void UnsetTool() override {}
};

QString stored(const WorkSpace& ws, const char* key)
{
    const shared_ptr<MetaDataSection>& s = ws.GetDocument()->GetMetaData()->GetSection("/TAVNO");
    return s ? s->GetValue(key).toString() : QString();
}

TEST(GuideStorage, a_guide_drag_is_its_own_step_or_joins_an_open_edit_and_leaves_it_open)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, documentOf({solid(1, "Layer 1", {1, 2, 3, 255})}));
    StoreOnly tool(&ws);
    tool.BeginGuideTransaction();
    EXPECT_FALSE(tool.joinedTransaction);
    EXPECT_TRUE(ws.InTransaction());
    EXPECT_EQ(int(ws.BusyMode()), 5);
    tool.StoreGuideline(120, 2);
    tool.StoreGuideline(45.5, 2);
    tool.StoreGuideline(1234.5678, 1);
    tool.CommitGuideTransaction();
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_EQ(int(ws.BusyMode()), 0);
    EXPECT_EQ(historyTexts(ws), (std::vector<std::string>{"Open", "New Guidelines"}));
    EXPECT_EQ(stored(ws, "GuidelinesVert"), QStringLiteral("120;45.5;"));
    EXPECT_EQ(stored(ws, "GuidelinesHorz"), QStringLiteral("1234.57;"));

    // A rolled-back drag of its own leaves nothing.
    tool.BeginGuideTransaction();
    tool.RollbackGuideTransaction();
    EXPECT_FALSE(ws.InTransaction());
    EXPECT_EQ(historyTexts(ws).size(), 2u);

    // Inside another edit: the guide joins it and the edit's transaction stays open.
    ws.BeginTransaction(QStringLiteral("Other Edit"), QString(), 5);
    tool.BeginGuideTransaction();
    EXPECT_TRUE(tool.joinedTransaction);
    tool.StoreGuideline(7, 1);
    tool.CommitGuideTransaction();
    EXPECT_FALSE(tool.joinedTransaction);
    EXPECT_TRUE(ws.InTransaction());
    ws.Commit();
    EXPECT_EQ(historyTexts(ws), (std::vector<std::string>{"Open", "New Guidelines", "Other Edit"}));
    EXPECT_EQ(stored(ws, "GuidelinesHorz"), QStringLiteral("1234.57;7;"));
    // A joined rollback leaves the edit's transaction open too.
    ws.BeginTransaction(QStringLiteral("Other Edit"), QString(), 5);
    tool.BeginGuideTransaction();
    tool.RollbackGuideTransaction();
    EXPECT_TRUE(ws.InTransaction());
    ws.Rollback();
}

// What a file holds before the new guide: a text whose last position has no separator after
// it (another writer's, a hand edit) or a number where a text belongs still reads as guides,
// and a guide placed after them must not run into the last of them.
struct AppendCase {
    QVariant before;
    std::vector<double> after;
};

class GuideAppending : public ::testing::TestWithParam<AppendCase> {};

TEST_P(GuideAppending, a_new_guide_keeps_the_stored_ones_as_they_read)
{
    JobsTest::application();
    WorkSpace ws;
    Doc d = documentOf({solid(1, "Layer 1", {1, 2, 3, 255})});
    d->GetMetaData()->rwGetSection("/TAVNO")->SetValue("GuidelinesVert", GetParam().before);
    open(ws, d);
    StoreOnly tool(&ws);
    tool.BeginGuideTransaction();
    tool.StoreGuideline(30, 2);
    tool.CommitGuideTransaction();
    GuideList back;
    _InvokeGuides(2, ws.GetDocument()->GetMetaData()->GetSection("/TAVNO")->GetValue("GuidelinesVert"), back);
    std::vector<double> positions;
    for (const auto& g : back)
        positions.push_back(g.first);
    EXPECT_EQ(positions, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(GuideStorage, GuideAppending,
                         ::testing::Values(AppendCase{QVariant(QStringLiteral("120;45.5")), {120, 45.5, 30}},
                                           AppendCase{QVariant(QStringLiteral("120;45.5;")), {120, 45.5, 30}},
                                           AppendCase{QVariant(QStringLiteral("120;abc")), {120, 30}},
                                           AppendCase{QVariant(5.25), {5.25, 30}},
                                           AppendCase{QVariant(QString()), {30}}));

TEST(GuideStorageDeathTest, storing_a_guide_outside_a_transaction_ends_the_program)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(
        {
            JobsTest::application();
            WorkSpace ws;
            open(ws, documentOf({solid(1, "Layer 1", {1, 2, 3, 255})}));
            StoreOnly tool(&ws);
            tool.StoreGuideline(5, 1);
        },
        "Attempt change document outside transaction");
}

} // namespace
