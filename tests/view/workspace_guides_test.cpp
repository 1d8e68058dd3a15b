// Guides stored in the document through the work space's guide tool, end to end in a bound
// image window: a guide pulled out of a ruler is one step "New Guidelines" in "/TAVNO", undone
// and redone with the view, saved in and reopened from a ".tavno" file, cleared and brought
// back; a drag inside another edit joins it; a document without guides clears shown ones; and
// a window released or a tool changed mid-drag closes the transaction.
#include "EventWaits.h"
#include "AidsTestSupport.h"
#include "WorkSpaceBindingSupport.h"

#include "document/MetaData.h"
#include "document/commands/GuideCommands.h"
#include "document/workspace/GuideToolAdapter.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"
#include "view/window/Assistant.h"
#include "view/window/Ruler.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace BindingTest;
namespace UC = Tavno::Document::UserCommands;
namespace FF = Tavno::Document::FileFormat;

namespace {

std::vector<std::string> HistoryTexts(const Doc::WorkSpace& ws)
{
    std::vector<std::string> texts;
    if (const Doc::UndoRedo* g = ws.History().ActiveGroup(ws.History().CurrentState()))
        for (const Doc::UndoRedo::DataHolder& e : g->Entries())
            texts.push_back(e.undoText.toStdString());
    return texts;
}

QVariant Stored(const Doc::WorkSpace& ws, const char* key)
{
    const Doc::shared_ptr<Doc::MetaDataSection>& s = ws.GetDocument()->MetaData_GetSection("/TAVNO");
    return s ? s->GetValue(key) : QVariant();
}

QPoint From(const QWidget* w, const FastViewport* master, QPoint viewport)
{
    return w->mapFromGlobal(master->mapToGlobal(viewport));
}

void Flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A bound window with rulers and guides shown and the image's corner at the viewport's corner.
struct GuidesScene : Bound {
    DV::Assistant* a = nullptr;
    GuidesScene() : Bound(1000, 800)
    {
        a = window->GetAssistantRW();
        a->SetRulersEnabled(true);
        a->SetGuidelinesEnabled(true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return a->HorizontalRuler()->isVisible(); }, TestSupport::kLongWaitMs));
        window->SetImagePivotZoom(PointT<double>(0, 0), 1.0, false);
        QCoreApplication::processEvents();
        EXPECT_EQ(master->Image2Viewport(PointT<double>(0, 0)), PointT<double>(0, 0));
    }
    QWidget* ruler(Qt::Orientation o) const
    {
        return o == Qt::Horizontal ? static_cast<QWidget*>(a->HorizontalRuler()) : a->VerticalRuler();
    }
    void press(Qt::Orientation o) const
    {
        Press(ruler(o), QPoint(6, 6));
        Flush();
    }
    void move(Qt::Orientation o, QPoint viewport, Qt::KeyboardModifiers m = Qt::NoModifier) const
    {
        Mouse(ruler(o), QEvent::MouseMove, From(ruler(o), master, viewport), Qt::NoButton, Qt::LeftButton, m);
        Flush();
    }
    void release(Qt::Orientation o, QPoint viewport, Qt::KeyboardModifiers m = Qt::NoModifier) const
    {
        Release(ruler(o), From(ruler(o), master, viewport), Qt::LeftButton, m);
        Flush();
    }
    void pull(Qt::Orientation o, QPoint viewport, Qt::KeyboardModifiers m = Qt::NoModifier) const
    {
        press(o);
        move(o, viewport, m);
        release(o, viewport, m);
    }
    std::vector<DV::Guideline> shown() const { return a->GetGuidelines(); }
};

// The masking document of the scene's photograph with the stored guide texts.
void SetDocumentWithGuides(GuidesScene& s, const char* horizontal, const char* vertical)
{
    Doc::shared_ptr<Doc::DocumentData> state = TestSupport::loadedState(QuadrantPlane(s.width, s.height));
    Doc::shared_ptr<Doc::MetaDataSection>& section = state->MetaData_rwGetSection("/TAVNO");
    if (horizontal)
        section->SetValue("GuidelinesHorz", QString::fromLatin1(horizontal));
    if (vertical)
        section->SetValue("GuidelinesVert", QString::fromLatin1(vertical));
    Doc::snapshots_t list;
    list.snapshots.emplace_back(state, QString());
    s.ws->SetDocuments(list, QStringLiteral("guides"), true);
}

} // namespace

using WorkSpaceGuides = WindowFixture;

TEST_F(WorkSpaceGuides, a_pulled_guide_is_one_step_undone_redone_saved_reopened_cleared_and_restored)
{
    GuidesScene s;
    ASSERT_TRUE(WaitValid(*s.ws));
    ASSERT_NE(s.ws->GuideTool(), nullptr);
    EXPECT_EQ(s.a->GuideTool(), s.ws->GuideTool()->ViewTool());
    const std::size_t before = HistoryTexts(*s.ws).size();
    s.press(Qt::Horizontal);
    EXPECT_TRUE(s.ws->InTransaction());
    EXPECT_EQ(int(s.ws->BusyMode()), 5);
    s.move(Qt::Horizontal, QPoint(150, 100), Qt::ControlModifier);
    s.release(Qt::Horizontal, QPoint(150, 100), Qt::ControlModifier);
    EXPECT_FALSE(s.ws->InTransaction());
    EXPECT_EQ(int(s.ws->BusyMode()), 0);
    const std::vector<std::string> texts = HistoryTexts(*s.ws);
    ASSERT_EQ(texts.size(), before + 1);
    EXPECT_EQ(texts.back(), "New Guidelines");
    EXPECT_EQ(Stored(*s.ws, "GuidelinesHorz").toString(), QStringLiteral("100;"));
    EXPECT_FALSE(Stored(*s.ws, "GuidelinesVert").isValid());
    EXPECT_EQ(s.shown(), (std::vector<DV::Guideline>{{100, Qt::Horizontal}}));

    s.ws->Undo();
    EXPECT_TRUE(s.shown().empty());
    EXPECT_TRUE(AidsTest::Lines(s.a->GuideDecoration(0), 1).empty());
    s.ws->Redo();
    EXPECT_EQ(s.shown(), (std::vector<DV::Guideline>{{100, Qt::Horizontal}}));
    ASSERT_EQ(AidsTest::Lines(s.a->GuideDecoration(0), 1).size(), 1u);
    EXPECT_EQ(AidsTest::Lines(s.a->GuideDecoration(0), 1)[0].first.y, 99.0);

    // Saved as a native document and opened again after a document without guides.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("guides.tavno"));
    {
        Doc::snapshots_t states;
        s.ws->GetSnapshots(states, false);
        FF::FileFormatManager registry(true, false, false, false, false);
        registry.SetSilentMode(true);
        FF::FileSaveOptionsBase::ptr_t options =
            registry.GetNativeSaveOptions(path, states, QuadrantPlane(s.width, s.height));
        ASSERT_TRUE(options);
        ASSERT_TRUE(registry.Save(options, nullptr)) << registry.LastError().toStdString();
    }
    SetDocumentWithGuides(s, nullptr, nullptr);
    EXPECT_TRUE(s.shown().empty());
    {
        Doc::snapshots_t loaded;
        FF::FileFormatManager registry(true, false, false, false, false);
        registry.SetSilentMode(true);
        ASSERT_TRUE(registry.LoadData(path, loaded, nullptr)) << registry.LastError().toStdString();
        s.ws->SetDocuments(loaded, QStringLiteral("guides"), true);
    }
    EXPECT_EQ(s.shown(), (std::vector<DV::Guideline>{{100, Qt::Horizontal}}));
    EXPECT_EQ(Stored(*s.ws, "GuidelinesHorz").toString(), QStringLiteral("100;"));

    UC::ClearGuidelines(s.ws.get());
    EXPECT_TRUE(s.shown().empty());
    EXPECT_EQ(HistoryTexts(*s.ws).back(), "Clear Guidelines");
    s.ws->Undo();
    EXPECT_EQ(s.shown(), (std::vector<DV::Guideline>{{100, Qt::Horizontal}}));
}

TEST_F(WorkSpaceGuides, a_guide_snapped_to_the_grid_and_stepped_off_by_the_wheel_is_stored_where_it_lands)
{
    GuidesScene s;
    ASSERT_TRUE(WaitValid(*s.ws));
    DV::GridScheme g = s.a->GetSchemeGrid();
    g.spacing = 100;
    s.a->SetSchemeGrid(g);
    s.a->SetGridEnabled(true);
    s.press(Qt::Horizontal);
    s.move(Qt::Horizontal, QPoint(150, 103));
    Wheel(s.master, QPoint(150, 103), QPoint(0, 120));
    Flush();
    s.release(Qt::Horizontal, QPoint(150, 103));
    EXPECT_EQ(Stored(*s.ws, "GuidelinesHorz").toString(), QStringLiteral("99;"));
    EXPECT_EQ(HistoryTexts(*s.ws).back(), "New Guidelines");
}

TEST_F(WorkSpaceGuides, inside_another_edit_the_guide_joins_its_step_and_leaves_it_open)
{
    GuidesScene s;
    ASSERT_TRUE(WaitValid(*s.ws));
    const std::size_t before = HistoryTexts(*s.ws).size();
    s.ws->BeginTransaction(QStringLiteral("Other Edit"), QString(), 5);
    s.pull(Qt::Vertical, QPoint(42, 60), Qt::ControlModifier);
    EXPECT_TRUE(s.ws->InTransaction());
    EXPECT_EQ(HistoryTexts(*s.ws).size(), before);
    EXPECT_EQ(Stored(*s.ws, "GuidelinesVert").toString(), QStringLiteral("42;"));
    s.ws->Commit();
    EXPECT_EQ(HistoryTexts(*s.ws).size(), before + 1);
    EXPECT_EQ(HistoryTexts(*s.ws).back(), "Other Edit");
}

TEST_F(WorkSpaceGuides, the_tools_snap_mode_adds_the_layers_to_the_view_tools)
{
    GuidesScene s;
    DV::AbstractTool* tool = s.ws->GuideTool()->ViewTool();
    EXPECT_EQ(int(tool->GetSnapMode()), 247);
    s.press(Qt::Horizontal);
    EXPECT_EQ(int(tool->GetSnapMode()), 503);
    s.release(Qt::Horizontal, QPoint(50, 50), Qt::ControlModifier);
    s.press(Qt::Vertical);
    EXPECT_EQ(int(tool->GetSnapMode()), 759);
    s.release(Qt::Vertical, QPoint(60, 50), Qt::ControlModifier);
}

TEST_F(WorkSpaceGuides, stored_texts_show_what_converts_and_a_document_without_guides_clears_shown_ones)
{
    GuidesScene s;
    ASSERT_TRUE(WaitValid(*s.ws));
    SetDocumentWithGuides(s, nullptr, "10;;abc;20.5;inf;nan");
    EXPECT_EQ(s.shown(), (std::vector<DV::Guideline>{{10, Qt::Vertical}, {20.5, Qt::Vertical}}));
    SetDocumentWithGuides(s, "1234.57;", "5");
    EXPECT_EQ(s.shown(), (std::vector<DV::Guideline>{{1234.57, Qt::Horizontal}, {5, Qt::Vertical}}));

    SetDocumentWithGuides(s, nullptr, nullptr);
    EXPECT_TRUE(s.shown().empty());
    EXPECT_TRUE(AidsTest::Lines(s.a->GuideDecoration(0), 1).empty());
    // With nothing shown and nothing stored the assistant is left alone: its lines are not
    // even redrawn.
    QSignalSpy redrawn(&s.a->GuideDecoration(0), &Tavno::GPU::Decoration::Repaint);
    SetDocumentWithGuides(s, nullptr, nullptr);
    EXPECT_EQ(redrawn.count(), 0);
}

TEST_F(WorkSpaceGuides, a_window_released_or_a_tool_changed_mid_drag_rolls_the_guide_back)
{
    GuidesScene s;
    ASSERT_TRUE(WaitValid(*s.ws));
    const std::size_t before = HistoryTexts(*s.ws).size();
    s.press(Qt::Horizontal);
    s.move(Qt::Horizontal, QPoint(80, 90));
    ASSERT_TRUE(s.ws->InTransaction());
    s.ws->SetImageWindow(nullptr);
    EXPECT_FALSE(s.ws->InTransaction());
    EXPECT_EQ(int(s.ws->BusyMode()), 0);
    EXPECT_FALSE(s.window->LocalToolActive());
    EXPECT_EQ(s.a->GuideTool(), nullptr);
    // The release that follows reaches nothing of the work space.
    s.release(Qt::Horizontal, QPoint(80, 90));
    EXPECT_EQ(HistoryTexts(*s.ws).size(), before);
    EXPECT_FALSE(Stored(*s.ws, "GuidelinesHorz").isValid());

    s.ws->SetImageWindow(s.window.get());
    EXPECT_EQ(s.a->GuideTool(), s.ws->GuideTool()->ViewTool());
    s.press(Qt::Vertical);
    s.move(Qt::Vertical, QPoint(80, 90));
    RecordingTool other;
    s.window->SetTool(&other);
    EXPECT_FALSE(s.ws->InTransaction());
    EXPECT_EQ(int(s.ws->BusyMode()), 0);
    s.release(Qt::Vertical, QPoint(80, 90));
    EXPECT_EQ(HistoryTexts(*s.ws).size(), before);
    s.window->SetTool(nullptr);
}
