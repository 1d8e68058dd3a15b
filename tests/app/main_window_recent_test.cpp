// Around opening files in the main window: the stored list of recent files and its two menus,
// files dragged onto the window, and the window title that names the open document.
#include "FileTestSupport.h"
#include "Gate.h"
#include "MacShare.h"
#include "QStringPrinting.h"
#include "WaitFor.h"
#include "WindowFixture.h"
#include "app/PluginUI.h"
#include "app/FileLoadThread.h"
#include "app/RecentFilesCheck.h"
#include "app/SettingsStore.h"
#include "app/base/AppVars.h"
#include "colour/ProcessingCMM.h"
#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/Snapshots.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/FormatUiHooks.h"
#include "view/window/ImageWindow.h"
#include "view/window/WorkSpaceViewLink.h"

#include <QAction>
#include <QBuffer>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;
namespace FF = Tavno::Document::FileFormat;

// Any open dialog is a failure here: every open names its file.
struct NoOpenDialog {
    static inline int shown = 0;
    class Dialog : public FF::ILoadFileDialog {
    public:
        bool exec() override
        {
            ++shown;
            return false;
        }
        QStringList fileNames() const override { return {}; }
    };
    static FF::ILoadFileDialog* make(QWidget*, const FF::FileFormatManager*, const QString&, bool)
    {
        return new Dialog;
    }
};

QStringList texts(const QMenu* menu)
{
    QStringList out;
    for (const QAction* action : menu->actions())
        out.append(action->text());
    return out;
}

// The window is made on first use, so a test can write the store before the window reads it.
class WindowRecent : public ShellTest::WindowFixture {
protected:
    void SetUp() override
    {
        startSession();
        NoOpenDialog::shown = 0;
        FF::SetFileDialogFactories(&NoOpenDialog::make, nullptr);
    }
    void TearDown() override
    {
        RecentFilesCheck::setEntryCheck(nullptr);
        EXPECT_EQ(NoOpenDialog::shown, 0);
        FF::SetFileDialogFactories(nullptr, nullptr);
        WindowFixture::TearDown();
    }
    PluginUI& w()
    {
        if (!m_Window) {
            m_Window = std::make_unique<PluginUI>(nullptr);
            m_Window->resize(1000, 700);
            m_Window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_Window.get(), TestSupport::kWaitMs));
        }
        return *m_Window;
    }
    QString path(const QString& name) const { return m_Dir.filePath(name); }
    // A small picture that the window opens.
    QString picture(const QString& name) const
    {
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(qRgb(30, 140, 200));
        const QString file = path(name);
        EXPECT_TRUE(image.save(file));
        return file;
    }
    // Opens and waits for the document to be shown and for the check of the other recent
    // entries to end.
    bool open(const QString& file)
    {
        return openOnly(file) && TestSupport::waitUntil([&] { return !checkRunning(); });
    }
    bool openOnly(const QString& file)
    {
        QSignalSpy opened(&w(), &PluginUI::fileOpened);
        return w().loadImage(file, false) && opened.wait(ShellTest::kLargeOpenMs);
    }
    bool checkRunning() { return w().recentFilesCheck() && w().recentFilesCheck()->running(); }
    static QStringList storedRecent() { return SettingsStore()->value(QStringLiteral("recentFiles")).toStringList(); }
    static void storeRecent(const QStringList& files) { SettingsStore()->setValue(QStringLiteral("recentFiles"), files); }
    static QString identity()
    {
        return QStringLiteral("TAVNO Mattecore v.") + Tavno::AppVars::applicationVersion();
    }

    QTemporaryDir m_Dir;
};

TEST_F(WindowRecent, opening_moves_the_file_to_the_newest_end_and_keeps_the_newest_thirty_that_exist)
{
    const QString a = picture(QStringLiteral("a.png"));
    const QString b = picture(QStringLiteral("b.png"));
    const QString gone = path(QStringLiteral("gone.png"));
    QStringList thirty, thirtyFive;
    for (int i = 0; i < 35; ++i) {
        const QString file = path(QStringLiteral("old%1.png").arg(i));
        QFile touch(file);
        ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
        (i < 30 ? thirty : thirtyFive).append(file);
    }
    thirtyFive = thirty + thirtyFive;

    struct Case {
        const char* what;
        QStringList before;
        QString opened;
        QStringList after;
    };
    const Case cases[] = {
        {"first file", {}, a, {a}},
        {"the same file again", {a, b}, a, {b, a}},
        {"already the newest", {b, a}, a, {b, a}},
        {"a vanished file is dropped", {gone, b}, a, {b, a}},
        // The kernel's views show regular files whose reading means something else; a device
        // or a folder is no file to open.
        {"no kernel views, devices or folders", {QStringLiteral("/proc/self/mem"), QStringLiteral("/dev/null"), b,
                                                 m_Dir.path()}, a, {b, a}},
        {"the thirty-first file", thirty, a, thirty.mid(1) + QStringList{a}},
        {"a longer stored list", thirtyFive, b, thirtyFive.mid(6) + QStringList{b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeRecent(c.before);
        ASSERT_TRUE(open(c.opened));
        EXPECT_EQ(storedRecent(), c.after);
    }
    // The all-files menu follows, newest first, as far as "recentCount" (10) reaches.
    storeRecent({a});
    ASSERT_TRUE(open(b));
    EXPECT_EQ(texts(w().recentFilesMenu(false)), (QStringList{b, a}));
}

// On a disk that does not tell case (exFAT, FAT), "PHOTO.PNG" opens the file "photo.png" is: the
// list kept both spellings of the one file. It keeps the newest now; a disk that tells case has
// two files, and both stay.
TEST_F(WindowRecent, another_case_of_the_same_file_leaves_one_entry_where_the_disk_does_not_tell_case)
{
    const bool blindToCase = FileTest::runsOnDisk(FileTest::Disk::Exfat, 64 << 10);
    const QString folder = blindToCase ? FileTest::smallDiskFolder() : m_Dir.path();
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(qRgb(30, 140, 200));
    const QString lower = folder + QStringLiteral("/photo.png");
    const QString upper = folder + QStringLiteral("/PHOTO.PNG");
    ASSERT_TRUE(image.save(lower));
    if (!blindToCase)
        ASSERT_TRUE(image.save(upper));
    const QString other = folder + QStringLiteral("/other.png");
    ASSERT_TRUE(image.save(other));
    storeRecent({});
    ASSERT_TRUE(open(lower));
    ASSERT_TRUE(open(other));
    ASSERT_TRUE(open(upper));
    EXPECT_EQ(storedRecent(), blindToCase ? (QStringList{other, upper}) : (QStringList{lower, other, upper}));
}

// A Mac's disk finds "école.png" typed with the composed letter as the file it lists with "e" and
// a combining accent (the form a Mac stores): opening the file by the one spelling and then by
// the other kept two entries for the one file. The newest stays now, also where only a folder
// above it is spelt otherwise; on a disk that keeps both spellings apart they are two files, and
// both stay.
TEST_F(WindowRecent, another_normalisation_of_the_same_name_leaves_one_entry_where_the_disk_matches_them)
{
    const QString composed = QStringLiteral("\u00e9cole.png");
    const QString decomposed = QStringLiteral("e\u0301cole.png");
    QByteArray png;
    {
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(qRgb(30, 140, 200));
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
    }
    TestSupport::MacShare share(path(QStringLiteral("mac")), {{decomposed, png}, {QStringLiteral("other.png"), png}});
    if (!share.mounted())
        GTEST_SKIP() << "no FUSE mount here (the superuser's /dev/fuse)";
    const QString folder = share.path(QStringLiteral("pictures/"));
    const QString other = folder + QStringLiteral("other.png");
    storeRecent({});
    ASSERT_TRUE(open(folder + composed));
    ASSERT_TRUE(open(other));
    ASSERT_TRUE(open(folder + decomposed));
    EXPECT_EQ(storedRecent(), (QStringList{other, folder + decomposed}));
    // The folder spelt in capitals, the name composed again: still the one file.
    const QString capitals = share.path(QStringLiteral("PICTURES/")) + composed;
    ASSERT_TRUE(open(capitals));
    EXPECT_EQ(storedRecent(), (QStringList{other, capitals}));

    storeRecent({});
    ASSERT_TRUE(open(picture(composed)));
    ASSERT_TRUE(open(picture(decomposed)));
    EXPECT_EQ(storedRecent(), (QStringList{path(composed), path(decomposed)}));
}

// A stored list is input: one of another type, or with entries that are no paths, gives way to
// the opened file without an abort, and the check on its thread drops what is no file.
TEST_F(WindowRecent, a_damaged_stored_list_gives_way_to_the_opened_file)
{
    const QString a = picture(QStringLiteral("a.png"));
    const QVariant damaged[] = {
        QVariant(QByteArray(100000, '\xff')),
        QVariant(42),
        QVariant(QVariantList{QVariant(7), QVariant(QStringLiteral("relative/x.png")), QVariant(QString(5000, QLatin1Char('/'))),
                              QVariant(QStringLiteral("a\0b"))}),
    };
    for (const QVariant& value : damaged) {
        SCOPED_TRACE(value.typeName());
        SettingsStore()->setValue(QStringLiteral("recentFiles"), value);
        ASSERT_TRUE(open(a));
        EXPECT_EQ(storedRecent(), QStringList{a});
    }
}

TEST_F(WindowRecent, a_file_another_running_copy_added_stays_when_this_one_opens_another)
{
    const QString a = picture(QStringLiteral("a.png"));
    const QString b = picture(QStringLiteral("b.png"));
    const QString c = picture(QStringLiteral("c.png"));
    storeRecent({a});
    SettingsStore()->sync();
    w();
    ASSERT_EQ(storedRecent(), QStringList{a});
    // The other copy opens c and writes its list to the shared store.
    QProcess other;
    other.start(QStringLiteral(SETTINGS_CHILD), {QStringLiteral("list"), QStringLiteral("recentFiles"), a, c});
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.readAllStandardOutput().trimmed(), QByteArray("done 0"));
    ASSERT_TRUE(open(b));
    EXPECT_EQ(storedRecent(), (QStringList{a, c, b}));
}

// Checks the recent entries as the program does, but holds at `held` (its answer found) until
// the test opens the gate; says whether any check ran on the window's thread.
struct HeldCheck {
    explicit HeldCheck(QString heldPath) : held(std::move(heldPath))
    {
        RecentFilesCheck::setEntryCheck([this](const QString& path) {
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                onWindowThread = true;
            const bool listable = RecentFilesCheck::isListableFile(path);
            if (path == held && !onWindowThread) {
                reached = true;
                gate.wait();
                left = true;
            }
            return listable;
        });
    }
    const QString held;
    TestSupport::Gate gate;
    std::atomic<bool> reached{false};
    std::atomic<bool> left{false};
    std::atomic<bool> onWindowThread{false};
};

TEST_F(WindowRecent, an_open_records_its_file_at_once_while_the_check_of_the_others_hangs)
{
    const QString a = picture(QStringLiteral("a.png"));
    const QString old = picture(QStringLiteral("old.png"));
    const QString gone = path(QStringLiteral("gone.png"));
    // Not there when the check looks, there when it is opened while the check hangs.
    const QString back = path(QStringLiteral("back.png"));
    const QString stranger = path(QStringLiteral("stranger.png"));
    HeldCheck check(back);
    storeRecent({gone, back, old});
    w();

    // The open is done and recorded while its check is held.
    ASSERT_TRUE(openOnly(a));
    EXPECT_TRUE(TestSupport::waitWithoutEvents([&] { return check.reached.load(); }));
    EXPECT_FALSE(check.onWindowThread);
    EXPECT_TRUE(checkRunning());
    EXPECT_EQ(storedRecent(), (QStringList{gone, back, old, a}));

    // Meanwhile another running copy records a file of its own, and this one opens the file
    // the held check found missing.
    storeRecent(storedRecent() + QStringList{stranger});
    picture(QStringLiteral("back.png"));
    ASSERT_TRUE(openOnly(back));
    EXPECT_FALSE(check.left);
    EXPECT_EQ(storedRecent(), (QStringList{gone, old, a, stranger, back}));

    // Released, the check drops what it found gone and nothing recorded since.
    check.gate.open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !checkRunning(); }));
    EXPECT_TRUE(check.left);
    EXPECT_FALSE(check.onWindowThread);
    EXPECT_EQ(storedRecent(), (QStringList{old, a, stranger, back}));
    EXPECT_EQ(texts(w().recentFilesMenu(false)), (QStringList{back, stranger, a, old}));
}

TEST_F(WindowRecent, the_window_goes_while_the_check_of_the_recent_files_hangs)
{
    const QString a = picture(QStringLiteral("a.png"));
    const QString gone = path(QStringLiteral("gone.png"));
    HeldCheck check(gone);
    storeRecent({gone});
    ASSERT_TRUE(openOnly(a));
    ASSERT_TRUE(TestSupport::waitWithoutEvents([&] { return check.reached.load(); }));
    EXPECT_FALSE(check.onWindowThread);
    // The window is destroyed as at quit, without waiting for the check.
    m_Window.reset();
    EXPECT_EQ(storedRecent(), (QStringList{gone, a}));
    // The check's late result reaches no one and changes nothing.
    check.gate.open();
    ASSERT_TRUE(TestSupport::waitWithoutEvents([&] { return check.left.load(); }));
    ASSERT_TRUE(TestSupport::waitForQueued());
    EXPECT_EQ(storedRecent(), (QStringList{gone, a}));
}

TEST_F(WindowRecent, the_menus_show_the_newest_entries_up_to_the_count_projects_only_in_their_own)
{
    struct Case {
        const char* what;
        QVariant count; // invalid: not stored
        QStringList stored;
        QStringList all;
        QStringList projects;
        bool enabled;
    };
    const QString img1 = QStringLiteral("/photos/one.png"), img2 = QStringLiteral("/photos/two.jpg");
    const QString proj = QStringLiteral("/jobs/cut.tavno"), loud = QStringLiteral("/jobs/LOUD.TAVNO");
    const QString old = QStringLiteral("/jobs/old.tavno");
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append(QStringLiteral("/photos/p%1.png").arg(i));
    QStringList newestTen;
    for (int i = 11; i >= 2; --i)
        newestTen.append(twelve.at(i));
    const Case cases[] = {
        {"three over image, project, image", 3, {old, img1, proj, img2}, {img2, proj, img1}, {proj}, true},
        {"a project in capitals", 3, {img1, loud, img2}, {img2, loud, img1}, {loud}, true},
        {"no count stored: ten", QVariant(), twelve, newestTen, {}, true},
        {"count zero", 0, {img1, proj}, {}, {}, true},
        {"no files", 3, {}, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeRecent(c.stored);
        if (c.count.isValid())
            SettingsStore()->setValue(QStringLiteral("recentCount"), c.count);
        else
            SettingsStore()->remove(QStringLiteral("recentCount"));
        QMenu* all = w().recentFilesMenu(false);
        QMenu* projects = w().recentFilesMenu(true);
        ASSERT_TRUE(all && projects);
        EXPECT_NE(all, projects);
        EXPECT_EQ(texts(all), c.all);
        EXPECT_EQ(texts(projects), c.projects);
        EXPECT_EQ(all->isEnabled(), c.enabled);
        EXPECT_EQ(projects->isEnabled(), c.enabled);
        for (const QAction* action : all->actions() + projects->actions()) {
            EXPECT_EQ(action->data().toString(), action->text());
            EXPECT_TRUE(action->shortcut().isEmpty());
        }
    }
}

// The menu style draws what follows a tab in an entry's text in the shortcut column: a name
// with a tab in it must still show whole in the name column, and open the file it names.
TEST_F(WindowRecent, a_name_with_tabs_shows_whole_in_the_name_column)
{
    struct Case {
        QString stored;
        QString shown; // the name column, mnemonic marks undone
    };
    const Case cases[] = {
        {QStringLiteral("/photos/a\tb.png"), QStringLiteral("/photos/a b.png")},
        {QStringLiteral("/photos/\tlead.png"), QStringLiteral("/photos/ lead.png")},
        {QStringLiteral("/photos/two\t\ttabs.jpg"), QStringLiteral("/photos/two  tabs.jpg")},
        {QStringLiteral("/photos/R&D\tplan.tavno"), QStringLiteral("/photos/R&D plan.tavno")},
        {QStringLiteral("/pho\ttos/end\t"), QStringLiteral("/pho tos/end ")},
    };
    QStringList stored;
    for (const Case& c : cases)
        stored.append(c.stored);
    storeRecent(stored);
    SettingsStore()->setValue(QStringLiteral("recentCount"), int(stored.size()));
    const QList<QAction*> actions = w().recentFilesMenu(false)->actions();
    ASSERT_EQ(actions.size(), stored.size());
    for (int i = 0; i < stored.size(); ++i) {
        const Case& c = cases[stored.size() - 1 - i]; // newest first
        SCOPED_TRACE(c.stored.toStdString());
        const QString text = actions.at(i)->text();
        const QString column = text.left(text.indexOf(QLatin1Char('\t'))).replace(QLatin1String("&&"), QLatin1String("&"));
        EXPECT_EQ(column.toStdString(), c.shown.toStdString());
        EXPECT_EQ(actions.at(i)->data().toString().toStdString(), c.stored.toStdString());
    }
}

// Paths near the system's limit: the menu stays within its screen and still shows where each
// path begins and the file name it ends in; choosing the entry opens the whole path.
TEST_F(WindowRecent, a_long_path_keeps_its_file_name_in_a_menu_within_the_screen)
{
    const QString folder = QStringLiteral("/photos/") + QString(200, QLatin1Char('d')) + QLatin1Char('/');
    struct Case {
        const char* what;
        QString stored;
        QString end;
    };
    const Case cases[] = {
        {"4000 characters", folder.repeated(19) + QStringLiteral("end-of-name.png"), QStringLiteral("/end-of-name.png")},
        {"a name of 255 bytes", folder + QString(251, QLatin1Char('n')) + QStringLiteral(".png"), QStringLiteral(".png")},
        {"an & near the end", folder.repeated(19) + QStringLiteral("R&D.png"), QStringLiteral("/R&&D.png")},
        {"a tab near the end", folder.repeated(19) + QStringLiteral("a\tb.png"), QStringLiteral("/a b.png")},
    };
    QStringList stored;
    for (const Case& c : cases)
        stored.append(c.stored);
    storeRecent(stored);
    SettingsStore()->setValue(QStringLiteral("recentCount"), int(stored.size()));
    QMenu* menu = w().recentFilesMenu(false);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), stored.size());
    const QRect screen = w().screen()->availableGeometry();
    EXPECT_LE(menu->sizeHint().width(), screen.width());
    for (int i = 0; i < stored.size(); ++i) {
        const Case& c = cases[stored.size() - 1 - i]; // newest first
        SCOPED_TRACE(c.what);
        const QString text = actions.at(i)->text();
        EXPECT_TRUE(text.startsWith(QStringLiteral("/photos/ddd"))) << text.left(40).toStdString();
        EXPECT_TRUE(text.endsWith(c.end)) << text.right(40).toStdString();
        EXPECT_EQ(actions.at(i)->data().toString(), c.stored);
    }
}

TEST_F(WindowRecent, a_menu_is_kept_until_the_list_or_the_count_changes)
{
    storeRecent({QStringLiteral("/x/1.png"), QStringLiteral("/x/2.png"), QStringLiteral("/x/3.png")});
    SettingsStore()->setValue(QStringLiteral("recentCount"), 3);
    QMenu* menu = w().recentFilesMenu(false);
    const QList<QAction*> built = menu->actions();
    ASSERT_EQ(built.size(), 3);
    EXPECT_EQ(w().recentFilesMenu(false), menu);
    EXPECT_EQ(menu->actions(), built); // the same actions: not rebuilt

    // A new count alone rebuilds the same menu object.
    SettingsStore()->setValue(QStringLiteral("recentCount"), 2);
    EXPECT_EQ(w().recentFilesMenu(false), menu);
    EXPECT_EQ(texts(menu), (QStringList{QStringLiteral("/x/3.png"), QStringLiteral("/x/2.png")}));

    // A project made by the window, then opened: it tops both menus, whichever is asked first.
    const QString a = picture(QStringLiteral("a.png"));
    const QString job = path(QStringLiteral("job.tavno"));
    ASSERT_TRUE(open(a));
    {
        Doc::snapshots_t states;
        states.snapshots.emplace_back(w().workSpace.GetDocument(), QStringLiteral("job"));
        const DS::PixelPlane& composite =
            w().workSpace.GetDocument()->GetLayer(w().dataUtils.idOriginal)->RasterPlane();
        const auto options = w().projectFormats->GetNativeSaveOptions(job, states, composite);
        ASSERT_TRUE(options);
        ASSERT_TRUE(w().projectFormats->Save(options, nullptr));
    }
    QMenu* projects = w().recentFilesMenu(true);
    EXPECT_TRUE(texts(projects).isEmpty());
    EXPECT_TRUE(projects->isEnabled()); // the list is not empty
    EXPECT_EQ(texts(w().recentFilesMenu(false)).front(), a);
    ASSERT_TRUE(open(job));
    EXPECT_EQ(w().recentFilesMenu(true), projects);
    EXPECT_EQ(texts(projects), QStringList{job});
    EXPECT_EQ(texts(w().recentFilesMenu(false)), (QStringList{job, a}));
}

TEST_F(WindowRecent, choosing_a_recent_entry_opens_that_file)
{
    const QString a = picture(QStringLiteral("a.png"));
    const QString b = picture(QStringLiteral("b.png"));
    storeRecent({a, b});
    QMenu* menu = w().recentFilesMenu(false);
    ASSERT_EQ(texts(menu), (QStringList{b, a}));
    QSignalSpy opened(&w(), &PluginUI::fileOpened);
    menu->actions().at(1)->trigger();
    ASSERT_TRUE(opened.wait(TestSupport::kWaitMs));
    EXPECT_EQ(opened.front().front().toString(), a);
    EXPECT_EQ(w().currentFileName, QStringLiteral("a.png"));
    EXPECT_EQ(storedRecent(), (QStringList{b, a}));
}

// A drag as the window system delivers it: over the image window, which passes it to the
// first parent that takes drops.
struct DragResult {
    bool entered = false;
    bool moved = false;
    bool dropped = false;
};

DragResult dragOver(QWidget* target, const QMimeData& data, bool drop)
{
    DragResult r;
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    r.entered = enter.isAccepted();
    if (!r.entered)
        return r;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    r.moved = move.isAccepted();
    if (drop) {
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        r.dropped = dropped.isAccepted();
    } else {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
    }
    return r;
}

TEST_F(WindowRecent, only_one_local_file_of_a_readable_format_is_taken_from_a_drag)
{
    const QString jpeg = path(QStringLiteral("photo.jpg"));
    {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(qRgb(200, 90, 20));
        ASSERT_TRUE(image.save(jpeg, "JPEG"));
    }
    const QString second = picture(QStringLiteral("second.png"));
    const QUrl jpegUrl = QUrl::fromLocalFile(jpeg);
    struct Case {
        const char* what;
        QList<QUrl> urls; // empty: text only
        bool entered, moved;
    };
    const Case cases[] = {
        {"text without URLs", {}, false, false},
        {"two files", {jpegUrl, QUrl::fromLocalFile(second)}, true, false},
        {"a web address", {QUrl(QStringLiteral("https://example.com/photo.jpg"))}, true, false},
        {"a share as file managers send it", {QUrl(QStringLiteral("smb://server/share/photo.jpg"))}, true, false},
        // The path of these is looked for on this machine, or in the program's folder.
        {"another host's file", {QUrl(QStringLiteral("file://otherhost") + jpeg)}, true, false},
        {"a relative name", {QUrl(QStringLiteral("file:photo.jpg"))}, true, false},
        {"the program's own resources", {QUrl(QStringLiteral("file::/photo.jpg"))}, true, false},
        // The system would read the name up to the NUL, or the query would be left out.
        {"a NUL inside the name", {QUrl(QStringLiteral("file://") + jpeg + QStringLiteral("%00.jpg"))}, true, false},
        {"a query after the name", {QUrl(QStringLiteral("file://") + jpeg + QStringLiteral("?x.jpg"))}, true, false},
        {"this machine by name", {QUrl(QStringLiteral("file://localhost") + jpeg)}, true, true},
        {"an unreadable extension", {QUrl::fromLocalFile(path(QStringLiteral("notes.txt")))}, true, false},
        {"no extension", {QUrl::fromLocalFile(path(QStringLiteral("photo")))}, true, false},
        {"a project", {QUrl::fromLocalFile(path(QStringLiteral("job.tavno")))}, true, true},
        {"one JPEG", {jpegUrl}, true, true},
    };
    w();
    storeRecent({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMimeData data;
        data.setText(QStringLiteral("photo.jpg"));
        if (!c.urls.isEmpty())
            data.setUrls(c.urls);
        const DragResult r = dragOver(w().mainView, data, false);
        EXPECT_EQ(r.entered, c.entered);
        EXPECT_EQ(r.moved, c.moved);
        EXPECT_EQ(w().shouldAcceptDrop(&data), c.moved);
    }

    // Dropping refused data opens nothing.
    {
        QSignalSpy opened(&w(), &PluginUI::fileOpened);
        QMimeData two;
        two.setUrls({jpegUrl, QUrl::fromLocalFile(second)});
        const DragResult r = dragOver(w().mainView, two, true);
        EXPECT_FALSE(r.dropped);
        // Whatever the drop queued has run.
        ASSERT_TRUE(TestSupport::waitForQueued());
        EXPECT_EQ(opened.count(), 0);
        EXPECT_FALSE(w().loadThread->isRunning());
        EXPECT_TRUE(storedRecent().isEmpty());
        EXPECT_FALSE(w().workSpace.GetDocument());
    }
    // Dropping one JPEG opens it as an image and records it.
    {
        QSignalSpy opened(&w(), &PluginUI::fileOpened);
        QMimeData one;
        one.setUrls({jpegUrl});
        const DragResult r = dragOver(w().mainView, one, true);
        EXPECT_TRUE(r.dropped);
        ASSERT_TRUE(opened.wait(TestSupport::kWaitMs));
        EXPECT_EQ(w().currentFileName, QStringLiteral("photo.jpg"));
        EXPECT_EQ(storedRecent(), QStringList{jpeg});
        ASSERT_TRUE(w().workSpace.GetDocument());
        EXPECT_EQ(w().workSpace.GetDocument()->GetSize().width, 24);
    }
}

// The texts of the message boxes shown while it lives, each accepted as it comes up.
class AcceptedBoxes {
public:
    AcceptedBoxes()
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            box->accept();
        });
        poll_.start(20);
    }
    QStringList texts;

private:
    QTimer poll_;
};

TEST_F(WindowRecent, a_dropped_file_that_is_not_there_is_refused_with_its_name_not_with_the_open_dialog)
{
    const QString kept = picture(QStringLiteral("kept.png"));
    ASSERT_TRUE(open(kept));
    const QString gone = path(QString::fromUtf8("снимок gone.png"));
    AcceptedBoxes accepted;
    const QStringList& boxes = accepted.texts;
    QSignalSpy opened(&w(), &PluginUI::fileOpened);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(gone)});
    const DragResult r = dragOver(w().mainView, data, true);
    EXPECT_TRUE(r.moved) << "whether it is there is learnt at the drop";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !boxes.isEmpty(); }));
    ASSERT_TRUE(TestSupport::waitForQueued());
    EXPECT_EQ(NoOpenDialog::shown, 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("gone.png"))) << boxes.front().toStdString();
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("No such file or directory"))) << boxes.front().toStdString();
    EXPECT_EQ(opened.count(), 0);
    EXPECT_FALSE(w().loadThread->isRunning());
    EXPECT_EQ(w().currentFileName, QStringLiteral("kept.png"));
    EXPECT_EQ(storedRecent(), QStringList{kept});
}

// A file manager escapes a name's bytes in the URL; bytes that are no UTF-8 (a Latin-1 name)
// were decoded to U+FFFD, and the window opened the file truly named so.
TEST_F(WindowRecent, a_dropped_file_whose_name_qt_cannot_hold_is_refused_and_no_other_file_opens)
{
    const QString kept = picture(QStringLiteral("kept.png"));
    ASSERT_TRUE(open(kept));
    const QByteArray latin1 = QFile::encodeName(m_Dir.path()) + "/caf\xe9.png";
    // A name Qt cannot hold is one its temporary folder cannot remove either.
    const auto removeLatin1 = qScopeGuard([&latin1] { ::unlink(latin1.constData()); });
    ASSERT_TRUE(FileTest::writeBytesUnder(latin1, FileTest::bytesOf(kept)));
    const QString lookalike = picture(QString::fromUtf8("caf\xef\xbf\xbd.png"));
    ASSERT_EQ(QFile::decodeName(latin1), lookalike);
    AcceptedBoxes accepted;
    const QStringList& boxes = accepted.texts;
    QSignalSpy opened(&w(), &PluginUI::fileOpened);
    QMimeData data;
    data.setUrls({QUrl::fromEncoded("file://" + latin1.toPercentEncoding("/"))});
    const DragResult r = dragOver(w().mainView, data, true);
    EXPECT_TRUE(r.dropped);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !boxes.isEmpty() || !opened.isEmpty(); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !w().loadThread->isRunning(); }));
    ASSERT_TRUE(TestSupport::waitForQueued());
    EXPECT_EQ(opened.count(), 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("Invalid or incomplete multibyte or wide character")))
        << boxes.front().toStdString();
    EXPECT_EQ(w().currentFileName, QStringLiteral("kept.png"));
    EXPECT_EQ(storedRecent(), QStringList{kept});
}

// A 16-bit RGB TIFF written by libtiff.
bool writeRgb16Tiff(const QString& file, int width, int height)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(file).constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(16));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_NONE));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(64));
    std::vector<uint16_t> row(std::size_t(width) * 3);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        for (int x = 0; x < width; ++x) {
            row[std::size_t(x) * 3 + 0] = uint16_t(x * 21);
            row[std::size_t(x) * 3 + 1] = uint16_t(y * 32);
            row[std::size_t(x) * 3 + 2] = uint16_t(40000);
        }
        ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

TEST_F(WindowRecent, the_title_names_the_opened_file_with_colour_space_depth_and_size)
{
    EXPECT_EQ(w().windowTitle(), identity());
    const QString cat = path(QStringLiteral("cat.tif"));
    ASSERT_TRUE(writeRgb16Tiff(cat, 3000, 2000));
    ASSERT_TRUE(open(cat));
    EXPECT_TRUE(w().windowTitle().endsWith(QStringLiteral("- cat.tif (RGB/16, 3000x2000)")))
        << w().windowTitle().toStdString();
    EXPECT_EQ(w().windowTitle(), identity() + QStringLiteral(" - cat.tif (RGB/16, 3000x2000)"));
}

TEST_F(WindowRecent, the_title_spells_each_colour_space_and_depth_and_unknown_for_the_rest)
{
    // The views are let go: these documents are only named, never shown.
    w().workSpace.SetNavigator(nullptr);
    w().workSpace.SetImageWindow(nullptr);
    struct Case {
        const char* what;
        DS::ChannelSet channels;
        int type;
        int width, height;
        QString name;
        QString expected;
    };
    const Case cases[] = {
        {"RGB 16", DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt16, 3000, 2000,
         QStringLiteral("cat.tif"), QStringLiteral(" - cat.tif (RGB/16, 3000x2000)")},
        {"Gray 8", DS::ChannelSet(1, DS::Gray), DS::CT_UInt8, 7, 5, QStringLiteral("g.png"),
         QStringLiteral(" - g.png (Gray/8, 7x5)")},
        {"CMYK 32", DS::ChannelSet(4, DS::Cyan, DS::Magenta, DS::Yellow, DS::Black), DS::CT_Float, 1, 640,
         QStringLiteral("print.tif"), QStringLiteral(" - print.tif (CMYK/32, 1x640)")},
        {"Lab 8", DS::ChannelSet(3, DS::L, DS::A, DS::B), DS::CT_UInt8, 12, 34, QStringLiteral("lab.tif"),
         QStringLiteral(" - lab.tif (Lab/8, 12x34)")},
        {"64-bit float", DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_Double, 8, 8,
         QStringLiteral("deep.tif"), QStringLiteral(" - deep.tif (RGB/Unknown, 8x8)")},
        {"indexed", DS::ChannelSet(1, DS::Indexed), DS::CT_UInt8, 9, 3, QStringLiteral("pal.bmp"),
         QStringLiteral(" - pal.bmp (Unknown/8, 9x3)")},
        // Placeholders inside the name stay text.
        {"percent signs in the name", DS::ChannelSet(1, DS::Gray), DS::CT_UInt16, 4, 2,
         QStringLiteral("50%5 off %7.png"), QStringLiteral(" - 50%5 off %7.png (Gray/16, 4x2)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc::shared_ptr<Doc::DocumentData> document(new Doc::DocumentData);
        document->SetChannelSet(c.channels);
        document->SetChannelType(c.type);
        document->SetSize({c.width, c.height});
        Doc::snapshots_t states;
        states.snapshots.emplace_back(document, c.name);
        w().workSpace.SetDocuments(states, c.name, true);
        w().makeWindowTitle();
        EXPECT_EQ(w().windowTitle(), identity() + c.expected);
    }
}

} // namespace
