// The keep and drop colour lists and the working state a project carries: text and settings
// forms of a list, the limit of picking, and a project that reopens with its lists,
// parameters, background and view mode.
#include "SaveDialogWindow.h"
#include "ScriptedSaveDialog.h"
#include "app/PluginUI.h"
#include "app/FileSaveThread.h"
#include "app/FileLoadThread.h"
#include "app/SettingsStore.h"
#include "core/base/StoredSetting.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "document/Snapshots.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/registry/FileFormatManager.h"
#include "colour/ProcessingCMM.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/Step1Options.h"
#include "engine/StrokesMetaType.h"
#include "view/window/WorkSpaceViewLink.h"
#include "widgets/TavnoParam.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// One row of a colour tree reduced to plain values. Vectors of it compare element by element, so a
// test that expects a list also checks its order and length, not just which colours are in it.
struct Entry {
    int r, g, b;
    bool checked;
    bool operator==(const Entry& o) const { return r == o.r && g == o.g && b == o.b && checked == o.checked; }
};
// Lets a failed comparison print rows in readable form: a checked red shows as 255/0/0+, an
// unchecked blue as 0/0/255-.
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << e.r << "/" << e.g << "/" << e.b << (e.checked ? "+" : "-");
}

// Drives the colour lists and project files through the real window. In its helpers `keep` picks
// the side, true for the keep list and false for the drop list. `entries` reads what the tree
// shows and `active` what the window's data holds, so a test that compares both also proves that
// the check boxes reach the data.
class WindowState : public ShellTest::SaveDialogWindow {
protected:
    QTreeWidget* tree(bool keep) { return keep ? w().treeKeep : w().treeDrop; }
    // The colour comes from the item's user data in column 0, not from its label. Any state other
    // than fully checked counts as unchecked.
    std::vector<Entry> entries(bool keep)
    {
        std::vector<Entry> v;
        for (int i = 0; i < tree(keep)->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tree(keep)->topLevelItem(i);
            const QColor c = item->data(0, Qt::UserRole).value<QColor>();
            v.push_back({c.red(), c.green(), c.blue(), item->checkState(0) == Qt::Checked});
        }
        return v;
    }
    // Copied into a vector so that it compares directly with the vectors the tests build.
    // Unchecked entries of the tree are expected to be absent here.
    std::vector<QColor> active(bool keep)
    {
        const QList<QColor>& list = keep ? w().dataUtils.keepColors : w().dataUtils.dropColors;
        return std::vector<QColor>(list.begin(), list.end());
    }
    // Feeds the list in the text form: entries parted by semicolons, channels by slashes, and one
    // check byte per entry in `stats`. It replaces the whole side, so an empty text clears it.
    void setText(bool keep, const QString& value, const QByteArray& stats)
    {
        w().setColorTree({QStringLiteral("(value)"), QStringLiteral("(stats)")}, {QVariant(value), QVariant(stats)}, keep);
    }
    // A flat 30 x 20 picture to open between projects.
    QString plainPicture()
    {
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(qRgb(120, 130, 140));
        const QString png = m_Dir.filePath(QStringLiteral("job.png"));
        EXPECT_TRUE(picture.save(png));
        return png;
    }
    // Takes pictures and projects alike. `wait` counts only a signal that arrives after it starts,
    // so this relies on the load ending through the event loop. The result is false if the load is
    // refused at once or does not report in time.
    bool open(const QString& file)
    {
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        return w().loadImage(file, false) && opened.wait(TestSupport::kWaitMs);
    }
    bool saveProject(const QString& target)
    {
        ShellTest::ScriptedSaveDialog::target = target;
        w().btnTavnoSave->click();
        // The thread can stop before the window has taken the end of the save, so the panel must
        // be enabled again too. Only then is `lastSaveSucceeded` read, as before that it could
        // still tell of an earlier save.
        return QTest::qWaitFor(
                   [&] { return w().saveThread && !w().saveThread->isRunning() && w().serviceTopPanel->isEnabled(); },
                   TestSupport::kWaitMs) &&
               w().lastSaveSucceeded;
    }

    // The open picture's working layers written as a project whose file metadata is `meta`
    // (the window's own save would write its working state over it).
    bool writeProject(const QString& target, const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& meta)
    {
        // One snapshot of the open document plus the caller's metadata. This path bypasses the
        // window's save, which lets a test store values the window itself would not write.
        Tavno::Document::snapshots_t states;
        states.snapshots.emplace_back(w().workSpace.GetDocument(), QStringLiteral("job"));
        states.fileMetaData = meta;
        const Tavno::DataStorage::PixelPlane& composite =
            w().workSpace.GetDocument()->GetLayer(w().dataUtils.idOriginal)->RasterPlane();
        const auto options = w().projectFormats->GetNativeSaveOptions(target, states, composite);
        // Without options for this target the result is false and nothing is saved.
        return options && w().projectFormats->Save(options, nullptr);
    }

    QTemporaryDir m_Dir;
};

TEST_F(WindowState, the_text_form_is_read_as_entries_with_their_check_states)
{
    const QByteArray none;
    struct Case {
        const char* what;
        QString value;
        QByteArray stats;
        std::vector<Entry> expected;
    };
    // The cases run in one window, each replacing the list of the one before. An entry without a
    // check byte counts as checked: with the single byte 0 for two entries, 1/2/3 is unchecked and
    // 4/5/6 checked. In the last but one, "1/2" lacks a channel and is skipped, while 300 becomes
    // 255 and -5 becomes 0. Seven entries pass because the limit of five applies to picking, not
    // to this form.
    const Case cases[] = {
        {"empty parts dropped", QStringLiteral(";;1/2/3;"), none, {{1, 2, 3, true}}},
        {"stats per entry", QStringLiteral("1/2/3;4/5/6"), QByteArray(1, 0), {{1, 2, 3, false}, {4, 5, 6, true}}},
        {"extra stats ignored", QStringLiteral("1/2/3;4/5/6"), QByteArray(3, 1), {{1, 2, 3, true}, {4, 5, 6, true}}},
        {"seven colours, no limit",
         QStringLiteral("1/0/0;2/0/0;3/0/0;4/0/0;5/0/0;6/0/0;7/0/0"),
         QByteArray(7, 1),
         {{1, 0, 0, true}, {2, 0, 0, true}, {3, 0, 0, true}, {4, 0, 0, true}, {5, 0, 0, true}, {6, 0, 0, true}, {7, 0, 0, true}}},
        {"short entries skipped, values clamped", QStringLiteral("1/2;300/-5/7"), QByteArray(2, 1), {{255, 0, 7, true}}},
        {"empty text empties the side", QString(), none, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setText(true, c.value, c.stats);
        EXPECT_EQ(entries(true), c.expected);
        std::vector<QColor> checked;
        // The data must hold just the checked entries, in tree order.
        for (const Entry& e : c.expected)
            if (e.checked)
                checked.push_back(QColor(e.r, e.g, e.b));
        EXPECT_EQ(active(true), checked);
    }
}

TEST_F(WindowState, picking_adds_up_to_five_colours_and_the_text_form_lists_every_entry)
{
    w().ListAdd(true, QColor(255, 0, 0));
    w().ListAdd(true, QColor(0, 0, 255));
    // The user clears blue's check box.
    tree(true)->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // Clearing the box takes blue out of the active colours at once, though its row stays in the
    // tree.
    EXPECT_EQ(active(true), (std::vector<QColor>{QColor(255, 0, 0)}));
    QStringList names;
    QList<QVariant> values;
    w().getColorTree(names, values, true);
    ASSERT_EQ(names, (QStringList{QStringLiteral("(value)"), QStringLiteral("(stats)")}));
    // Both rows are listed, the unchecked one too; only its byte in the second value tells them
    // apart.
    EXPECT_EQ(values.at(0).toString(), QStringLiteral("255/0/0;0/0/255"));
    // The length is given because the bytes include a zero, at which a plain C string would end.
    EXPECT_EQ(values.at(1).toByteArray(), QByteArray("\x01\x00", 2));
    // Picking blue again checks its entry instead of adding one.
    w().ListAdd(true, QColor(0, 0, 255));
    EXPECT_EQ(entries(true), (std::vector<Entry>{{255, 0, 0, true}, {0, 0, 255, true}}));

    // Two entries are there already, so three more fill the list to exactly five.
    for (int i = 3; i <= 5; ++i)
        w().ListAdd(true, QColor(i, i, i));
    ASSERT_EQ(tree(true)->topLevelItemCount(), 5);
    QString text;
    QTimer watcher;
    // The sixth pick opens a modal box that blocks `ListAdd`. The timer fires in the box's own
    // event loop, notes the text and closes it; without that the call below would not return.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    watcher.start(20);
    const std::vector<Entry> before = entries(true);
    w().ListAdd(true, QColor(9, 9, 9));
    EXPECT_EQ(text, QStringLiteral("The number of colors is limited by 5"));
    EXPECT_EQ(entries(true), before);
    // All five are active because picking blue a second time checked it again.
    EXPECT_EQ(active(true).size(), 5u);
}

TEST_F(WindowState, the_settings_form_keeps_colours_and_a_missing_check_byte_means_unchecked)
{
    // The explicit length keeps the leading zero byte, so the first entry is unchecked and the
    // second checked.
    setText(false, QStringLiteral("10/20/30;40/50/60"), QByteArray("\x00\x01", 2));
    w().saveColorTree(nullptr, false);
    // Emptied between saving and loading, so that what appears afterwards can only come from the
    // settings.
    setText(false, QString(), QByteArray());
    w().loadColorTree(nullptr, false);
    EXPECT_EQ(entries(false), (std::vector<Entry>{{10, 20, 30, false}, {40, 50, 60, true}}));
    EXPECT_EQ(active(false), (std::vector<QColor>{QColor(40, 50, 60)}));
    // Colours stored without their check bytes.
    {
        SettingsStore store;
        store->remove(QStringLiteral("Step3/Drop/(stats)"));
    }
    // Here a missing byte means unchecked, the opposite of the text form: both colours come back,
    // but none is active.
    w().loadColorTree(nullptr, false);
    EXPECT_EQ(entries(false), (std::vector<Entry>{{10, 20, 30, false}, {40, 50, 60, false}}));
    EXPECT_TRUE(active(false).empty());
}

TEST_F(WindowState, a_project_reopens_with_its_lists_parameters_background_and_view_mode)
{
    const QString png = plainPicture();
    ASSERT_TRUE(open(png));

    struct Case {
        const char* what;
        int savedMode, reopenedMode;
    };
    // The view mode does not always return as saved: 1 reopens as 1, but 3 reopens as 0.
    const Case cases[] = {{"colour view", 1, 1}, {"three-tone view", 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setText(true, QStringLiteral("255/0/0;0/0/255;0/255/0"), QByteArray("\x01\x00\x01", 3));
        // The drop list is saved empty on purpose. It is filled before reopening, so the project
        // has to clear it and not merely leave it alone.
        setText(false, QString(), QByteArray());
        w().ap_AlphaBlur->setIntValue(7);
        w().backgroundColor = QColor(12, 34, 56);
        w().switchViewMode(c.savedMode);
        const QString project = m_Dir.filePath(QStringLiteral("job.tavno"));
        ASSERT_TRUE(saveProject(project));

        // Everything changed before reopening.
        setText(true, QStringLiteral("9/9/9"), QByteArray());
        setText(false, QStringLiteral("8/8/8"), QByteArray());
        w().ap_AlphaBlur->setIntValue(3);
        w().backgroundColor = QColor(200, 200, 200);
        // Mode 2 is neither saved nor expected in either case, so a project that failed to set the
        // mode would show.
        w().switchViewMode(2);
        ASSERT_TRUE(open(project));
        EXPECT_EQ(entries(true), (std::vector<Entry>{{255, 0, 0, true}, {0, 0, 255, false}, {0, 255, 0, true}}));
        EXPECT_TRUE(entries(false).empty());
        EXPECT_EQ(w().ap_AlphaBlur->intValue(), 7);
        EXPECT_EQ(w().backgroundColor, QColor(12, 34, 56));
        EXPECT_EQ(w().currentViewMode(), c.reopenedMode);
        // Back to the plain picture, so the next case does not start from the reopened project.
        ASSERT_TRUE(open(png));
    }
}

TEST_F(WindowState, a_project_list_beyond_the_limit_opens_empty_instead_of_keeping_the_lists_shown_before)
{
    const QString png = plainPicture();
    ASSERT_TRUE(open(png));

    // Gives "0/2/3;1/2/3;" and so on. The remainder keeps the first channel within 0 to 255, and
    // the empty part after the last semicolon is dropped on reading.
    const auto repeated = [](int n) {
        QString text;
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("%1/2/3;").arg(i % 256);
        return text;
    };
    struct Case {
        const char* what;
        bool oversizeKeep;
        int entries;
    };
    // 4097 is one more than a project list may hold. Only one side is oversized in each case, to
    // show that the other is still read.
    const Case cases[] = {
        {"keep list one over the limit", true, 4097},
        {"drop list one over the limit", false, 4097},
        {"keep list of a hundred thousand", true, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tavno::Document::shared_ptr<Tavno::Document::MetaData> meta(new Tavno::Document::MetaData);
        const char* big = c.oversizeKeep ? "Mattecore/KeepColors" : "Mattecore/DropColors";
        const char* small = c.oversizeKeep ? "Mattecore/DropColors" : "Mattecore/KeepColors";
        meta->rwGetSection(big)->SetValue("(value)", repeated(c.entries));
        // One check byte for each entry, so the length of the list is the only thing out of order.
        meta->rwGetSection(big)->SetValue("(stats)", QByteArray(c.entries, 1));
        meta->rwGetSection(small)->SetValue("(value)", QStringLiteral("7/8/9"));
        meta->rwGetSection(small)->SetValue("(stats)", QByteArray(1, 1));
        const QString project = m_Dir.filePath(QStringLiteral("lists.tavno"));
        ASSERT_TRUE(writeProject(project, meta));

        // The lists of the job before.
        setText(true, QStringLiteral("9/9/9"), QByteArray(1, 1));
        setText(false, QStringLiteral("8/8/8"), QByteArray(1, 1));
        ASSERT_TRUE(open(project));
        EXPECT_TRUE(entries(c.oversizeKeep).empty());
        EXPECT_TRUE(active(c.oversizeKeep).empty());
        // The normal side shows the project's 7/8/9 and not the 8/8/8 or 9/9/9 set just before, so
        // the project really was read.
        EXPECT_EQ(entries(!c.oversizeKeep), (std::vector<Entry>{{7, 8, 9, true}}));
        ASSERT_TRUE(open(png));
    }
}

TEST_F(WindowState, tool_parameters_of_the_wrong_kind_in_a_project_keep_their_values_and_stay_out_of_the_settings)
{
    const QString png = plainPicture();
    ASSERT_TRUE(open(png));

    Tavno::StrokesMetaTypeId();
    const Tavno::DataStorage::DataChannel::shared_ptr_t strokes(
        new Tavno::DataStorage::DataChannel(Tavno::Detail::SizeT<int>(30, 20), -1));
    struct Case {
        const char* what;
        QVariant stored;
    };
    // The first three have a wrong type. The last is a double like a proper number might be, so a
    // look at the type alone would not catch it.
    const Case cases[] = {
        {"a long text", QVariant(QString(200000, QLatin1Char('x')))},
        {"a stroke image", QVariant::fromValue(strokes)},
        {"a colour", QVariant(QColor(1, 2, 3))},
        {"a number that is none", QVariant(std::nan(""))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every parameter of every tool entry damaged alike.
        Tavno::Document::shared_ptr<Tavno::Document::MetaData> meta(new Tavno::Document::MetaData);
        // Keyed by list and position in the list, so that each entry can be found again after the
        // project has opened.
        std::map<std::pair<int, int>, std::map<QString, QVariant>> before;
        for (int l = 0; l < 2; ++l)
            for (int j = 0; j < w().toolLists[l].count; ++j) {
                sToolPanelEntry& e = w().toolLists[l].entries[j];
                if (!e.tool || e.params.empty())
                    continue;
                // For an active entry the tool itself holds the current values, so they are
                // fetched into `params` before the copy is taken. `toolId` is set first so that
                // the tool answers for this entry's type.
                if (e.active) {
                    e.tool->toolId = e.type;
                    e.tool->getToolParameters(e.params);
                }
                before[{l, j}] = e.params;
                const QByteArray section = "Mattecore/ToolParams/Tool_" + QByteArray::number(e.type);
                for (const auto& [key, value] : e.params)
                    meta->rwGetSection(section.constData())->SetValue(key.toUtf8().constData(), c.stored);
            }
        // Without any recorded entry the comparison below would pass without checking anything.
        ASSERT_FALSE(before.empty());
        const QString project = m_Dir.filePath(QStringLiteral("tools.tavno"));
        ASSERT_TRUE(writeProject(project, meta));
        ASSERT_TRUE(open(project));
        for (const auto& [at, params] : before) {
            sToolPanelEntry& e = w().toolLists[at.first].entries[at.second];
            // Works on a copy, so reading the active tool does not alter the entry under test.
            std::map<QString, QVariant> now = e.params;
            if (e.active) {
                e.tool->toolId = e.type;
                e.tool->getToolParameters(now);
            }
            for (const auto& [key, value] : params) {
                // A key that has gone missing yields an invalid variant here, which then fails the
                // type check.
                const QVariant& got = now[key];
                // The type is compared as well because variants of different numeric types can be
                // equal, such as the integer 3 and the double 3.0.
                EXPECT_TRUE(got.userType() == value.userType() && got == value)
                    << "list " << at.first << " entry " << at.second << " " << key.toStdString() << ": "
                    << got.typeName() << " " << got.toString().left(20).toStdString() << " instead of "
                    << value.toString().toStdString();
            }
        }

        // The next start finds its stored tool parameters sound.
        m_Window.reset();
        (void)Tavno::StoredSetting::takeReplaced();
        ASSERT_TRUE(showWindow());
        // What was collected up to the old window's end was taken and dropped before the new
        // window was shown, so this count covers only the new start.
        const Tavno::StoredSetting::Replaced replaced = Tavno::StoredSetting::takeReplaced();
        EXPECT_EQ(replaced.count, 0) << replaced.names.join(QLatin1Char(' ')).toStdString();
        // The new window has no document yet, and the next case needs one to write its project
        // from.
        ASSERT_TRUE(open(png));
    }
}

} // namespace
