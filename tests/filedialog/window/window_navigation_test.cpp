// Navigation of the dialog window: history, parent, the look-in combo with "$" names, the
// volumes at the head of the places, the saved state, and folders that go away.

#include "EventWaits.h"
#include "filedialog/FileDialogComboBox.h"
#include "filedialog/DisplayPaths.h"
#include "filedialog/FileDialogListView.h"
#include "filedialog/FileDialogTreeView.h"
#include "filedialog/FileSideBar.h"
#include "filedialog/FileUrlModel.h"
#include "filedialog/HeaderWidget.h"
#include "filedialog/MountWatcher.h"

#include "HeaderStateFields.h"
#include "ResizedScreen.h"
#include "WindowTestSupport.h"
#include "app/base/Locations.h"

#include <QBitArray>
#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QScreen>
#include <QRect>
#include <QSettings>
#include <QTest>
#include <QVector>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QSplitter>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace WindowTest;
using TestSupport::HeaderFields;

namespace {

// Each test starts with no saved state, no last visited folder and four empty folders A to D of
// its own. The dialog carries the first two from window to window, through the settings and a
// static member, so a test that inherited them would start in another test's folder or view.
class WindowNavigation : public ::testing::Test {
protected:
    // The watchdog takes the running test's name. gtest has set the current test by the time it
    // constructs the fixture, so current_test_info() is not null here.
    WindowNavigation() : watchdog_(::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        displayApplication();
        forgetState();
        // This value is static and outlives every window. A dialog without a saved state would
        // otherwise start where the previous test ended.
        FF::TavnoFileDialog::setLastVisitedDirectory(QString());
        EXPECT_TRUE(dir_.isValid());
        for (const char* name : {"A", "B", "C", "D"})
            QDir().mkdir(path(QString::fromLatin1(name)));
    }
    // Tests install their own volume tables, and one of them captures a local variable of the test
    // body by reference. An empty function takes the table back, so that it is not called in a
    // later test, when that variable is gone.
    ~WindowNavigation() override { FF::MountWatcher::setSystemTable({}); }

    QString path(const QString& name) const { return dir_.filePath(name); }
    std::unique_ptr<FF::TavnoFileDialog> make()
    {
        // No folder is named here, so the window starts from the saved state or the last visited
        // folder. The restore tests depend on that.
        return std::make_unique<FF::TavnoFileDialog>(nullptr, QString(), QString());
    }
    // The path is absolute and has no trailing slash, so it can be compared as text with what
    // path() returns.
    static QString shown(const FF::TavnoFileDialog& dialog) { return dialog.directory().absolutePath(); }

    // A state blob as the dialog writes it, with the given fields.
    static QByteArray blob(qint32 magic, qint32 version, const QStringList& history, qint32 mode, qint32 size,
                           const QList<QUrl>& places = {})
    {
        QByteArray data;
        QDataStream stream(&data, QIODevice::WriteOnly);
        // The encoding of Qt types depends on the stream version. It is pinned here, and
        // DialogFields pins the same one, so the bytes do not change with the Qt the test is built
        // against.
        stream.setVersion(QDataStream::Qt_4_8);
        // A real splitter with two panes supplies a well-formed splitter state, so that this field
        // is not a reason for refusal. The splitter owns the two widgets and deletes them.
        QSplitter splitter;
        splitter.addWidget(new QWidget);
        splitter.addWidget(new QWidget);
        // The order is that of DialogFields. The three empty values are the last folder, the
        // header state and the geometry; restoreState() refuses the empty header state, but
        // applies the history before it gets there.
        stream << magic << version << splitter.saveState() << places << history << QString() << QByteArray()
               << mode << QByteArray() << size;
        return data;
    }

    // Declared before dir_, so it is constructed first and destroyed last, and the removal of the
    // temporary folder still happens under the watchdog.
    TestSupport::Watchdog watchdog_;
    QTemporaryDir dir_;
};

TEST_F(WindowNavigation, back_and_forward_walk_the_history_and_a_new_folder_drops_the_forward_part)
{
    auto dialog = make();
    const Ui_TavnoFileDialogClass* ui = dialog->form();
    for (const char* name : {"A", "B", "C"})
        dialog->setDirectory(path(QString::fromLatin1(name)));
    EXPECT_TRUE(ui->backButton->isEnabled());
    EXPECT_FALSE(ui->forwardButton->isEnabled());
    // The history is now the start folder, A, B, C with C current. One step back shows B and
    // leaves C as the forward part.
    ui->backButton->click();
    EXPECT_EQ(shown(*dialog), path("B"));
    EXPECT_TRUE(ui->forwardButton->isEnabled());
    // Going to D from B replaces C. Back then leads to B and forward to D, and nothing lies beyond
    // D.
    dialog->setDirectory(path("D"));
    EXPECT_FALSE(ui->forwardButton->isEnabled());
    ui->backButton->click();
    EXPECT_EQ(shown(*dialog), path("B"));
    ui->forwardButton->click();
    EXPECT_EQ(shown(*dialog), path("D"));
    EXPECT_FALSE(ui->forwardButton->isEnabled());
    // The parent of D is the temporary folder itself, which was not visited before, so this is a
    // real step up and not a step in the history.
    ui->toParentButton->click();
    EXPECT_EQ(shown(*dialog), dir_.path());

    // At the top the parent command does nothing.
    dialog->setDirectory(QStringLiteral("/"));
    ui->toParentButton->click();
    EXPECT_EQ(shown(*dialog), QStringLiteral("/"));
}

// The cases run in order on one dialog. The first moves it from A to C; the unset name and the
// bare dollar must leave it there, which is why they expect C too; the last moves it to the home
// folder.
TEST_F(WindowNavigation, the_look_in_combo_takes_dollar_names_and_ignores_unset_ones)
{
    auto dialog = make();
    dialog->setDirectory(path("A"));
    QComboBox* combo = dialog->form()->lookInCombo;
    ::setenv("FILEDIALOG_TEST_PLACE", QFile::encodeName(path("C")).constData(), 1);
    ::unsetenv("FILEDIALOG_TEST_UNSET");
    struct Case {
        const char* typed;
        QString expected;
    };
    const Case cases[] = {
        {"$FILEDIALOG_TEST_PLACE", path("C")},
        {"$FILEDIALOG_TEST_UNSET", path("C")},
        {"$", path("C")},
        {"$HOME", QDir(QString::fromLocal8Bit(qgetenv("HOME"))).absolutePath()},
    };
    for (const Case& c : cases) {
        // With no current row, the combo has no entry of its own to offer beside the typed text.
        combo->setCurrentIndex(-1);
        // The slot is called by name through the meta-object system. Dialog and caller share a
        // thread, so the call is direct and the folder has already changed when it returns.
        QMetaObject::invokeMethod(dialog.get(), "_q_goToDirectory", Q_ARG(QString, QString::fromLatin1(c.typed)));
        EXPECT_EQ(shown(*dialog), c.expected) << c.typed;
    }
    // A lone dollar names no variable and comes back as it is. So does text that does not start
    // with a dollar: the tilde is not expanded.
    EXPECT_EQ(FF::TavnoFileDialog::getEnvironmentVariable(QStringLiteral("$")), QStringLiteral("$"));
    EXPECT_EQ(FF::TavnoFileDialog::getEnvironmentVariable(QStringLiteral("~/x")), QStringLiteral("~/x"));
    ::unsetenv("FILEDIALOG_TEST_PLACE");
}

TEST_F(WindowNavigation, the_look_in_popup_lists_the_folder_its_parents_and_the_recent_places_once)
{
    auto dialog = make();
    dialog->show();
    dialog->setDirectory(path("A"));
    FF::FileDialogComboBox* combo = dialog->form()->lookInCombo;
    // A is given twice and must appear once among the recent places: A, B, A is listed as B, then
    // A.
    combo->setHistory({path("A"), path("B"), path("A")});
    combo->showPopup();
    QStringList entries;
    for (int r = 0; r < combo->model()->rowCount(); ++r)
        entries << combo->model()->index(r, 0).data(FF::FileUrlModel::UrlRole).toUrl().toLocalFile();
    combo->hidePopup();
    QStringList expected;
    // Climbs from A to the top, one row per folder. For a temporary folder /tmp/x the rows are
    // /tmp/x/A, /tmp/x and /tmp; the root ends the loop and is added after it.
    for (QString p = path("A"); p != QLatin1String("/"); p = QFileInfo(p).absolutePath())
        expected << p;
    // The two empty strings are rows without a local path. The first follows the root, the second
    // is the heading of the recent places.
    expected << QStringLiteral("/") << QString() << QString() << path("B") << path("A");
    EXPECT_EQ(entries, expected);
    // Behind the heading come B and A, so it is the third row from the end.
    const int heading = expected.size() - 3;
    EXPECT_EQ(combo->model()->index(heading, 0).data().toString(), QStringLiteral("Recent Places"));
    // The heading is a row of the model like the others. Not being enabled is what keeps the user
    // from choosing it.
    EXPECT_FALSE(combo->model()->flags(combo->model()->index(heading, 0)) & Qt::ItemIsEnabled);

    // Without a history the heading has to go as well, or it would stand over nothing.
    combo->setHistory({});
    combo->showPopup();
    bool headed = false;
    for (int r = 0; r < combo->model()->rowCount(); ++r)
        headed |= combo->model()->index(r, 0).data().toString() == QLatin1String("Recent Places");
    combo->hidePopup();
    EXPECT_FALSE(headed);
}

TEST_F(WindowNavigation, state_is_written_by_the_destructor_and_read_back_by_the_next_window)
{
    {
        // The inner block matters: the state is written when this dialog is destroyed, which must
        // happen before the next one is constructed.
        auto dialog = make();
        dialog->show();
        dialog->setGeometry(120, 90, 810, 530);
        dialog->setDirectory(path("B"));
        dialog->setViewMode(FF::TavnoFileDialog::Detail);
        dialog->form()->treeView->header()->setSectionHidden(2, true);
        dialog->form()->treeView->header()->setSortIndicator(3, Qt::DescendingOrder);
        // The value lies inside the range of 96 to 256 checked below and differs from the default
        // of 96, so finding it again shows that it was restored.
        dialog->header()->SetValue(200);
        settle();
    }
    auto again = make();
    again->show();
    settle();
    EXPECT_EQ(again->viewMode(), FF::TavnoFileDialog::Detail);
    EXPECT_EQ(again->size(), QSize(810, 530));
    EXPECT_TRUE(again->form()->treeView->header()->isSectionHidden(2));
    EXPECT_EQ(again->form()->treeView->header()->sortIndicatorSection(), 3);
    EXPECT_EQ(again->ThumbnailSize(), 200);
    EXPECT_EQ(again->MinThumbnailSize(), 96);
    EXPECT_EQ(again->MaxThumbnailSize(), 256);
    EXPECT_EQ(shown(*again), path("B"));
}

TEST_F(WindowNavigation, foreign_or_damaged_states_are_refused_and_leave_the_defaults)
{
    auto dialog = make();
    // Kept for comparison at the end: a refused state must not have replaced the places either.
    const QList<QUrl> places = dialog->sidebarUrls();
    dialog->setDirectory(path("A"));
    // The dialog writes magic 0xBE and version 3. This blob has the right magic and an older
    // version, the next one the right version and a foreign magic.
    EXPECT_FALSE(dialog->restoreState(blob(0xBE, 2, {path("B")}, 1, 200)));
    EXPECT_FALSE(dialog->restoreState(blob(0xBF, 3, {path("B")}, 1, 200)));
    EXPECT_FALSE(dialog->restoreState(QByteArray()));
    for (int seed = 1; seed <= 20; ++seed) {
        // The seed fixes the length, from 1 to 399 bytes, while the bytes come from the global
        // generator and differ from run to run.
        QByteArray noise(int(QRandomGenerator(seed).bounded(1, 400)), Qt::Uninitialized);
        for (char& c : noise)
            c = char(QRandomGenerator::global()->generate());
        // Odd seeds get the valid magic and version, big-endian as QDataStream writes them, so
        // that the noise reaches the fields behind those two checks. Even seeds are left as pure
        // noise.
        if (seed % 2)
            noise.replace(0, 8, QByteArray::fromHex("000000be00000003"));
        // The result is not looked at. What counts is that the call returns and that the
        // expectations after the loop hold.
        dialog->restoreState(noise);
    }
    // The defaults of the form, and the folder where it was.
    EXPECT_EQ(dialog->viewMode(), FF::TavnoFileDialog::Thumbnail);
    EXPECT_EQ(dialog->ThumbnailSize(), 96);
    EXPECT_EQ(shown(*dialog), path("A"));
    EXPECT_EQ(dialog->sidebarUrls(), places);
}

// A detail header's state of one section whose record Qt would repeat `repeat` times.
QByteArray headerWithRepeat(qint32 repeat)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << qint32(0xff) << qint32(0) << qint32(Qt::Horizontal) << qint32(0) << qint32(-1) << false << QVector<int>()
        << QVector<int>() << QBitArray() << QHash<int, int>() << qint32(100) << qint32(1);
    for (int i = 0; i < 5; ++i)
        out << false;
    // The count 1 announces a single section record, which is the size 100, the number of sections
    // it covers, and a 0. With a repeat of 1 the sizes add up to the stated length of 100 and the
    // header is sound.
    out << qint32(0) << qint32(0) << qint32(100) << qint32(20) << qint32(0x84) << qint32(0) << quint32(1)
        << qint32(100) << repeat << qint32(0) << qint32(0) << false << qint32(0);
    return data;
}

TEST_F(WindowNavigation, damaged_stored_states_give_the_defaults_and_every_dialog_opens)
{
    // Read while nothing is stored, so these are the places a dialog has without a state. Each
    // damaged state has to lead back to them.
    const QList<QUrl> defaultPlaces = make()->sidebarUrls();
    QSplitter sound;
    sound.addWidget(new QWidget);
    sound.addWidget(new QWidget);
    const QByteArray splitter = sound.saveState();
    // The fields of a state up to the places, then whatever the case puts there.
    const auto state = [&](const std::function<void(QDataStream&)>& rest) {
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        out << qint32(0xBE) << qint32(3);
        rest(out);
        return data;
    };
    // A complete state in the dialog's order. Its thumbnail size of 200 is not the default of 96,
    // so a state that was taken despite its damage shows up in the check below.
    const auto fields = [&](const QByteArray& splitterPart, const QByteArray& headerPart, const QByteArray& geometry) {
        return state([&](QDataStream& out) {
            out << splitterPart << QList<QUrl>() << QStringList() << QString() << headerPart << qint32(0) << geometry
                << qint32(200);
        });
    };
    // Bytes in the form of QWidget::saveGeometry(), which has a stream version of its own. The
    // rectangles are 4,000,000 pixels wide but an ordinary 300 high, so the width alone is out of
    // range.
    QByteArray wideGeometry;
    {
        QDataStream out(&wideGeometry, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_0);
        out << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << QRect(0, 0, 4000000, 300) << QRect(0, 0, 4000000, 300)
            << qint32(0) << quint8(0) << quint8(0) << qint32(1600) << QRect(0, 0, 4000000, 300);
    }
    QByteArray hugeSplitter = splitter;
    // A splitter state begins with a four-byte marker and a four-byte version; the count of sizes
    // follows at byte 8. Setting it to 0xffffffff announces 4,294,967,295 sizes where two are
    // present.
    hugeSplitter.replace(8, 4, QByteArray::fromHex("ffffffff"));
    struct Case {
        const char* what;
        QByteArray blob;
    };
    const Case cases[] = {
        // The places' count makes Qt reserve all of memory.
        {"places count of four billion", state([&](QDataStream& out) {
             // The count is written by hand in place of the list, and only 21 bytes follow it.
             // Whoever trusts the count allocates for entries that cannot be there.
             out << splitter << quint32(0xffffffffu);
             out.writeRawData(QByteArray(21, '\x01').constData(), 21);
         })},
        {"history count of four billion", state([&](QDataStream& out) {
             out << splitter << QList<QUrl>() << quint32(0xffffffffu);
         })},
        // Qt would append the one section record a billion times.
        {"header record repeated 2^30 times", fields(splitter, headerWithRepeat(1 << 30), QByteArray())},
        {"splitter sizes count of four billion", fields(hugeSplitter, QByteArray(), QByteArray())},
        {"window four million pixels wide", fields(splitter, QByteArray(), wideGeometry)},
        {"cut inside the header", fields(splitter, headerWithRepeat(1), QByteArray()).left(60)},
        {"bytes after the last field", fields(splitter, QByteArray(), QByteArray()) + QByteArray(3, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Stored under the key the dialog reads. The block ends and the value is synced before
            // the dialog is constructed, since the constructor is what reads it.
            QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TavnoShared"), QString());
            store.setValue(QStringLiteral("FileDialog/Options"), c.blob);
            store.sync();
        }
        auto dialog = make();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), TestSupport::kLongWaitMs));
        EXPECT_EQ(dialog->viewMode(), FF::TavnoFileDialog::Thumbnail);
        EXPECT_EQ(dialog->ThumbnailSize(), 96);
        EXPECT_EQ(dialog->sidebarUrls(), defaultPlaces);
        // Dropped from the settings, so that the next dialog does not meet it again.
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TavnoShared"), QString());
        // This has to be checked while the dialog is alive. Its destructor writes a fresh state
        // under the same key, after which the key exists again.
        EXPECT_FALSE(store.contains(QStringLiteral("FileDialog/Options")));
        // Destroying the dialog stores its own sound state, so forgetState() must come after it
        // for the next case to start from nothing.
        dialog.reset();
        forgetState();
    }
    // The sound header of the same form is taken.
    auto dialog = make();
    // The same fields with a repeat of 1 instead of 2^30 are accepted. That ties the refusal above
    // to the repeat count and not to the way these states are built.
    EXPECT_TRUE(dialog->restoreState(fields(splitter, headerWithRepeat(1), QByteArray())));
}

// The fields of the dialog's state, read and written as the dialog does.
struct DialogFields {
    qint32 magic = 0, version = 0, mode = 0, size = 0;
    QByteArray splitter, header, geometry;
    QList<QUrl> places;
    QStringList history;
    QString last;

    // Fails the test if a field is cut short or if bytes remain after the tenth. The expectations
    // do not stop the test, so the fields read up to then are still returned.
    static DialogFields read(const QByteArray& state)
    {
        DialogFields f;
        QDataStream in(state);
        in.setVersion(QDataStream::Qt_4_8);
        in >> f.magic >> f.version >> f.splitter >> f.places >> f.history >> f.last >> f.header >> f.mode >>
            f.geometry >> f.size;
        EXPECT_EQ(in.status(), QDataStream::Ok);
        EXPECT_TRUE(in.atEnd());
        return f;
    }
    // Mirrors read(), field for field and with the same stream version. A test can therefore read
    // a state, change one field and write it back with the others as they were.
    QByteArray write() const
    {
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        out << magic << version << splitter << places << history << last << header << mode << geometry << size;
        return data;
    }
};

QByteArray storedCase(const char* name)
{
    // The macro is a string literal holding the folder of the stored cases and is joined with the
    // slash at compile time. A file that does not open records a failure and yields an empty
    // array, which the caller has to catch.
    QFile file(QStringLiteral(MATTECORE_SAVED_STATE_CASES "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

void storeState(const QByteArray& state)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TavnoShared"), QString());
    store.setValue(QStringLiteral("FileDialog/Options"), state);
    store.sync();
}

// Returns an invalid QVariant when the key is absent. The tests use this to tell a refused state,
// which the dialog removes, from one that was kept.
QVariant storedState()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TavnoShared"), QString());
    return store.value(QStringLiteral("FileDialog/Options"));
}

// The states found stored, with which the dialog died at every open and save (a hidden-sections
// bit array longer than the sections: Qt wrote past its vector of sections; a last section's size
// that made the header's length wrap, after which the dialog refused its own next state), and
// header states damaged in every field Qt reads: every dialog opens with the default state, the
// stored one goes, and the state the dialog then saves is read back by the next.
TEST_F(WindowNavigation, stored_states_whose_header_does_not_fit_its_sections_give_the_defaults)
{
    // A sound state of a detail view with a hidden column: Qt writes a hidden flag per column.
    QByteArray sound;
    {
        auto dialog = make();
        dialog->setDirectory(path("B"));
        dialog->setViewMode(FF::TavnoFileDialog::Detail);
        dialog->form()->treeView->header()->setSectionHidden(2, true);
        // Taken by hand from the living dialog, so the test has these bytes whatever is later
        // stored under the key.
        sound = dialog->saveState();
    }
    // The damaged states are made from these parsed fields, so each differs from an accepted state
    // in what its case changes.
    const DialogFields soundFields = DialogFields::read(sound);
    const int columns = make()->form()->treeView->header()->count();
    const HeaderFields soundHeader = HeaderFields::read(soundFields.header);
    // The cases below count from here. They assume one hidden flag and one record per column, so
    // that "one more" or "one fewer" really disagrees with the view.
    ASSERT_EQ(soundHeader.hidden.size(), columns);
    ASSERT_EQ(int(soundHeader.recordCount), columns);
    // The damage is done to a copy of the sound header, which is then put into a copy of the sound
    // state. Cases cannot affect one another, and the dialog's other fields stay valid.
    const auto withHeader = [&](const std::function<void(HeaderFields&)>& damage) {
        HeaderFields h = soundHeader;
        damage(h);
        DialogFields f = soundFields;
        f.header = h.write();
        return f.write();
    };
    struct Case {
        const char* what;
        QByteArray state;
    };
    const Case cases[] = {
        {"stored: hidden flags for 256 sections of one", storedCase("filedialog-state-hidden-bits-overflow.bin")},
        {"stored: hidden flags for 64 sections of four", storedCase("filedialog-state-hidden-bits-overflow-4.bin")},
        {"stored: last section size of 1,577,058,560", storedCase("filedialog-state-last-section-size.bin")},
        {"stored: no section records and a default size of -1",
         storedCase("filedialog-state-default-size-minus-one.bin")},
        {"stored: the header state of 256 hidden flags in a sound state", [&] {
             DialogFields f = soundFields;
             f.header = storedCase("header-state-hidden-bits-overflow.hdr");
             return f.write();
         }()},
        {"a record fewer than columns and a default size of -1",
         withHeader([](HeaderFields& h) {
             // Records are kept flat, three numbers each with the size first. With four columns
             // there are twelve numbers, and the last record's size is at index 9. It is
             // subtracted before the record is cut off, so the length still equals the sum of the
             // sizes.
             h.length -= h.records[h.records.size() - 3];
             h.records.resize(h.records.size() - 3);
             --h.recordCount;
             // The lists with one entry per column are emptied, as they would no longer match the
             // record count. What is left to object to is the missing record together with the
             // default size of -1.
             h.hidden.clear();
             h.hiddenSizes.clear();
             h.visual.clear();
             h.logical.clear();
             h.defaultSize = -1;
         })},
        {"hidden flags for 256 sections", withHeader([](HeaderFields& h) { h.hidden = QBitArray(256, true); })},
        {"hidden flags for one section more",
         withHeader([&](HeaderFields& h) { h.hidden = QBitArray(columns + 1, true); })},
        {"last section size of 2^30", withHeader([](HeaderFields& h) { h.lastSectionSize = 1 << 30; })},
        {"negative section size",
         withHeader([](HeaderFields& h) {
             // The length is adjusted so that the sum still fits: a first section of 100 that
             // becomes -1 lowers the total by 101. The negative size itself has to be noticed.
             h.length -= h.records[0] + 1;
             h.records[0] = -1;
         })},
        {"more sections than columns",
         withHeader([](HeaderFields& h) {
             // One more section of size 100, with the length, the hidden flags and the record
             // count raised to match. The header agrees with itself and is wrong only against the
             // number of columns in the view.
             h.records.insert(h.records.end(), {100, 1, 0});
             h.length += 100;
             h.hidden.resize(h.hidden.size() + 1);
             // Empty orders stand for sections in their natural order. The old lists would be one
             // entry short and give a second reason for refusal.
             h.visual.clear();
             h.logical.clear();
             ++h.recordCount;
         })},
        {"hidden size of a column that is not there", withHeader([&](HeaderFields& h) { h.hiddenSizes.insert(columns + 3, 80); })},
        {"header version 1", withHeader([](HeaderFields& h) { h.version = 1; })},
        {"header cut before the last section size", [&] {
             DialogFields f = soundFields;
             // The last section size is the final four-byte field of the header. The outer state
             // stays well-formed, because the shortened array is written with its new length.
             f.header.chop(4);
             return f.write();
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty state would be refused as well and the case would seem to pass, so a stored
        // file that could not be read ends the test here.
        ASSERT_FALSE(c.state.isEmpty());
        storeState(c.state);
        {
            auto dialog = make();
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
            // The form's defaults: thumbnails, and every column of the detail view shown.
            EXPECT_EQ(dialog->viewMode(), FF::TavnoFileDialog::Thumbnail);
            EXPECT_EQ(dialog->ThumbnailSize(), 96);
            QHeaderView* header = dialog->form()->treeView->header();
            EXPECT_EQ(header->count(), columns);
            // The sound state hides column 2. A header that was applied in part before its refusal
            // would leave that column hidden.
            EXPECT_EQ(header->hiddenSectionCount(), 0);
            // A length that wrapped past the range of int shows as a negative number.
            EXPECT_GE(header->length(), 0);
            // Looked at before the block ends, because the dialog's destructor stores a new state.
            EXPECT_FALSE(storedState().isValid());
        }
        // The state this dialog left is the next one's.
        const QVariant left = storedState();
        ASSERT_TRUE(left.isValid());
        EXPECT_TRUE(make()->restoreState(left.toByteArray()));
        EXPECT_TRUE(storedState().isValid());
        forgetState();
    }
    // The sound state of the same form is taken.
    EXPECT_TRUE(make()->restoreState(sound));
}

// The stored state whose window is 40000 x 40000 pixels (X11's backing store then asked for
// gigabytes, and the program died at File > Open): the state is taken, its window fitted to the
// screen, at most its size and on it, and the dialog shows and draws so. The state it leaves
// holds the fitted window.
TEST_F(WindowNavigation, a_stored_window_beyond_the_screen_is_fitted_to_it)
{
    const QByteArray state = storedCase("filedialog-state-geometry-40000.bin");
    const DialogFields stored = DialogFields::read(state);
    // Without a geometry in the stored case there would be no window to fit, and the checks below
    // would pass for nothing.
    ASSERT_FALSE(stored.geometry.isEmpty());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    storeState(state);
    {
        // The constructor reads the state, so these checks come before show(): a refused state
        // would already be gone from the settings, and the size has to be fitted before a window
        // of that size is ever drawn.
        auto dialog = make();
        // Taken whole: the rest of the state is the stored one.
        EXPECT_TRUE(storedState().isValid());
        EXPECT_EQ(int(dialog->viewMode()), stored.mode);
        EXPECT_LE(dialog->width(), screen.width());
        EXPECT_LE(dialog->height(), screen.height());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->repaint();
        // frameGeometry() includes the window manager's frame, so the title bar must lie on the
        // screen too and not just the contents.
        EXPECT_TRUE(screen.contains(dialog->frameGeometry()))
            << dialog->x() << "," << dialog->y() << " " << dialog->width() << "x" << dialog->height();
    }
    // The frame the left geometry holds (saveGeometry's form: magic, version, frame, ...).
    QDataStream geometry(DialogFields::read(storedState().toByteArray()).geometry);
    geometry.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame;
    geometry >> magic >> major >> minor >> frame;
    ASSERT_EQ(geometry.status(), QDataStream::Ok);
    EXPECT_TRUE(screen.contains(frame)) << frame.width() << "x" << frame.height();
    EXPECT_TRUE(make()->restoreState(storedState().toByteArray()));
}

// The one window shown again after the screen it was on has shrunk (a monitor unplugged, a
// resolution lowered): it opens whole on the screen, not where the larger screen had it.
TEST_F(WindowNavigation, a_window_shown_again_after_its_screen_shrank_lies_on_the_screen)
{
    const QSize small(900, 640);
    auto dialog = make();
    dialog->resize(640, 480);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const QRect before = QGuiApplication::primaryScreen()->availableGeometry();
    // The screen has to be clearly larger than the 900 by 640 it shrinks to, or the position
    // chosen below would still fit afterwards.
    ASSERT_GT(before.width(), 1200);
    ASSERT_GT(before.height(), 900);
    // Near the lower right corner, with the 640 by 480 window still whole on the large screen. If
    // the right edge is at 1200 and the bottom at 900, it stands at 500, 380 and reaches to about
    // 1140, 860, which is outside 900 by 640.
    dialog->move(before.right() - 700, before.bottom() - 520);
    // Under a window manager a move takes effect later. Hiding the window before that could leave
    // it with its old position and test nothing.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialog->pos() == QPoint(before.right() - 700, before.bottom() - 520); }));
    dialog->hide();
    ASSERT_TRUE(TestSupport::resizeScreen(small));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Asked for again, since the rectangle taken before describes the larger screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog->frameGeometry()))
        << dialog->x() << "," << dialog->y() << " " << dialog->width() << "x" << dialog->height();
    dialog->grab().save(screenshotPath(QStringLiteral("filedialog-after-screen-shrank")));
}

// A state the dialog saved, read back by the next dialog, is saved again as it was.
TEST_F(WindowNavigation, a_saved_state_is_read_back_and_saved_again_the_same)
{
    QByteArray first;
    QSize size;
    {
        auto dialog = make();
        dialog->setDirectory(path("C"));
        dialog->setDirectory(path("D"));
        dialog->setViewMode(FF::TavnoFileDialog::Detail);
        // Arranged before the window is shown, which widens a column that would cut its title.
        QHeaderView* header = dialog->form()->treeView->header();
        header->resizeSection(0, 260);
        header->setSectionHidden(1, true);
        // Puts the fourth column first, so that the visual order differs from the logical one and
        // the header state has to carry both.
        header->moveSection(3, 0);
        header->setSortIndicator(2, Qt::DescendingOrder);
        dialog->header()->SetValue(180);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QList<int> sizes = dialog->form()->splitter->sizes();
        ASSERT_GE(sizes.size(), 2);
        // What one pane gains the other loses. The sum is unchanged, so the splitter has no width
        // to redistribute, and the sizes are no longer those of a fresh dialog.
        sizes[0] += 37;
        sizes[1] -= 37;
        dialog->form()->splitter->setSizes(sizes);
        // Read from the living dialog. The state the next window reads is the one the destructor
        // stores at the end of this block.
        first = dialog->saveState();
        size = dialog->size();
    }
    const DialogFields a = DialogFields::read(first);
    ASSERT_TRUE(storedState().isValid());
    auto again = make();
    again->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again.get()));
    // Read back: the stored state was kept, and the window shows it.
    ASSERT_TRUE(storedState().isValid());
    EXPECT_EQ(again->size(), size);
    EXPECT_EQ(again->viewMode(), FF::TavnoFileDialog::Detail);
    EXPECT_TRUE(again->form()->treeView->header()->isSectionHidden(1));
    const DialogFields b = DialogFields::read(again->saveState());
    // Compared as hex text, so that a failure prints readable bytes. The geometry bytes are left
    // out of the comparisons; the window's size was checked above instead.
    EXPECT_EQ(b.header.toHex().toStdString(), a.header.toHex().toStdString());
    EXPECT_EQ(b.splitter.toHex().toStdString(), a.splitter.toHex().toStdString());
    EXPECT_EQ(b.places, a.places);
    EXPECT_EQ(b.history, a.history);
    EXPECT_EQ(b.last, a.last);
    EXPECT_EQ(b.mode, a.mode);
    EXPECT_EQ(b.size, a.size);
    EXPECT_EQ(b.magic, a.magic);
    EXPECT_EQ(b.version, a.version);
}

TEST_F(WindowNavigation, a_state_keeps_five_history_entries_and_an_unknown_view_mode_means_thumbnails)
{
    auto dialog = make();
    // Eight paths, h0 to h7. The last five are kept, which is mid(3), that is h3 to h7. The
    // folders are not created, so the history takes paths that do not exist.
    QStringList history;
    for (int i = 0; i < 8; ++i)
        history << path(QStringLiteral("h%1").arg(i));
    QHeaderView header(Qt::Horizontal);
    EXPECT_FALSE(dialog->restoreState(blob(0xBE, 3, history, 5, 150)));
    // (An empty header state is refused; the history is applied before it.)
    EXPECT_EQ(dialog->form()->lookInCombo->history(), history.mid(3));

    auto valid = make();
    // A mode other than thumbnails is set first, so that thumbnails at the end can come only from
    // restoring the state and not from the default.
    valid->setViewMode(FF::TavnoFileDialog::List);
    QByteArray data = valid->saveState();
    // Rewrite the view mode (field 8) to 5: it lies after the header state.
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_4_8);
    qint32 magic, version, mode, size;
    QByteArray splitter, headerState, geometry;
    QList<QUrl> places;
    QStringList hist;
    QString last;
    in >> magic >> version >> splitter >> places >> hist >> last >> headerState >> mode >> geometry >> size;
    ASSERT_EQ(in.status(), QDataStream::Ok);
    // The list view is stored as 1. This also confirms that the fields were read in the right
    // order before the mode is replaced.
    EXPECT_EQ(mode, 1);
    QByteArray rewritten;
    QDataStream out(&rewritten, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    out << magic << version << splitter << places << hist << last << headerState << qint32(5) << geometry << size;
    // Unlike a damaged header, an unknown mode does not cause a refusal: the state is accepted and
    // the mode falls back.
    EXPECT_TRUE(valid->restoreState(rewritten));
    EXPECT_EQ(valid->viewMode(), FF::TavnoFileDialog::Thumbnail);
}

TEST_F(WindowNavigation, the_user_s_folders_are_places_only_where_they_exist)
{
    // With the root as the sole entry no volume stands before the user's folders, and the whole
    // list of places can be compared.
    FF::MountWatcher::setSystemTable([] { return QStringList{QStringLiteral("/")}; });
    const QString desktop = Tavno::Locations::userDesktopFolder();
    const QString pictures = Tavno::Locations::userPicturesFolder();
    const QString documents = Tavno::Locations::userDocumentsFolder();
    ASSERT_TRUE(QFileInfo(desktop).isDir());
    forgetState();
    EXPECT_EQ(make()->sidebarUrls(), (QList<QUrl>{QUrl::fromLocalFile(desktop), QUrl::fromLocalFile(pictures),
                                                  QUrl::fromLocalFile(documents)}));
    // A home without a desktop folder: no place that would show as the top of the tree.
    ASSERT_TRUE(QDir(desktop).removeRecursively());
    // The dialog compared above stored its places when it was destroyed, the desktop folder among
    // them. Without forgetting them the next dialog would take its places from that state instead
    // of working them out.
    forgetState();
    const QList<QUrl> places = make()->sidebarUrls();
    QDir().mkpath(desktop);
    EXPECT_EQ(places, (QList<QUrl>{QUrl::fromLocalFile(pictures), QUrl::fromLocalFile(documents)}));
}

TEST_F(WindowNavigation, volumes_head_the_places_follow_mounts_and_are_never_saved)
{
    const QString parent = FF::VolumeParentFolders().first();
    QStringList table{QStringLiteral("/"), parent + QStringLiteral("/CARD")};
    // The table is captured by reference, so changes made to it below are seen at the next query.
    // It is declared before the dialog and therefore outlives it.
    FF::MountWatcher::setSystemTable([&table] { return table; });
    auto dialog = make();
    QList<QUrl> places = dialog->sidebarUrls();
    ASSERT_FALSE(places.isEmpty());
    EXPECT_EQ(places.first(), QUrl::fromLocalFile(parent + QStringLiteral("/CARD")));

    // A new volume goes after the volumes, before the first other place.
    table << QStringLiteral("/mnt/STICK");
    // The handler is called directly in place of a real mount. The table is extended first, so
    // that it and the announced path agree.
    QMetaObject::invokeMethod(dialog.get(), "OnVolumeMounted", Q_ARG(QString, QStringLiteral("/mnt/STICK")));
    places = dialog->sidebarUrls();
    ASSERT_GE(places.size(), 3);
    // CARD keeps position 0 and STICK comes right after it at 1; the place at 2 must no longer be
    // a volume.
    EXPECT_EQ(places.at(1), QUrl::fromLocalFile(QStringLiteral("/mnt/STICK")));
    EXPECT_FALSE(FF::IsVolumePath(places.at(2).toLocalFile()));

    // A place inside a volume is an ordinary place.
    dialog->setSidebarUrls(dialog->sidebarUrls() << QUrl::fromLocalFile(parent + QStringLiteral("/CARD/DCIM")));
    // Taken while both volumes are mounted, so that leaving them out is the work of saveState().
    const QByteArray state = dialog->saveState();
    table.removeAll(parent + QStringLiteral("/CARD"));
    // The call carries no path, so what has gone has to be found from the table, which is why the
    // table is changed first.
    QMetaObject::invokeMethod(dialog.get(), "OnVolumeUnmounted");
    places = dialog->sidebarUrls();
    EXPECT_FALSE(places.contains(QUrl::fromLocalFile(parent + QStringLiteral("/CARD"))));
    EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QStringLiteral("/mnt/STICK"))));
    // The folder inside CARD stays although its volume is gone, because just the volume's own
    // entry follows the mounts.
    EXPECT_TRUE(places.contains(QUrl::fromLocalFile(parent + QStringLiteral("/CARD/DCIM"))));

    // Saved without volumes; restored with those mounted then.
    QDataStream in(state);
    in.setVersion(QDataStream::Qt_4_8);
    qint32 magic, version;
    QByteArray splitter;
    QList<QUrl> saved;
    in >> magic >> version >> splitter >> saved;
    for (const QUrl& url : saved)
        EXPECT_FALSE(FF::IsVolumePath(url.toLocalFile())) << url.toString().toStdString();
    EXPECT_TRUE(saved.contains(QUrl::fromLocalFile(parent + QStringLiteral("/CARD/DCIM"))));
    auto restored = make();
    ASSERT_TRUE(restored->restoreState(state));
    // The state names no volume. STICK heads the places because it is in the table when this
    // dialog is made.
    EXPECT_EQ(restored->sidebarUrls().first(), QUrl::fromLocalFile(QStringLiteral("/mnt/STICK")));
}

// Folders dropped on the places bar are kept without a count; a state is read back with at most
// 1,024 places. More went into the state, and the next dialog refused all of it.
TEST_F(WindowNavigation, a_places_bar_with_more_folders_than_a_state_holds_still_saves_a_state_that_reads_back)
{
    QList<QUrl> dropped;
    for (int i = 0; i < 1100; ++i) {
        const QString folder = path(QStringLiteral("many/%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(folder));
        dropped << QUrl::fromLocalFile(folder);
    }
    QByteArray state;
    QList<QUrl> places;
    {
        auto dialog = make();
        dialog->setDirectory(path("B"));
        dialog->setViewMode(FF::TavnoFileDialog::Detail);
        QMimeData data;
        data.setUrls(dropped);
        // Goes through the model's drop handling, as a drop by the user does, so that the places
        // grow without passing through setSidebarUrls().
        ASSERT_TRUE(dialog->form()->sidebar->urlModel()->dropMimeData(&data, Qt::CopyAction, 0, 0, QModelIndex()));
        places = dialog->sidebarUrls();
        // The 1,100 dropped folders come on top of the places the dialog already had, so the total
        // is well over the 1,024 a state may hold.
        ASSERT_GT(places.size(), 1100);
        state = dialog->saveState();
    }
    // The volumes of the moment head the places and are not saved; the first 1,024 others are.
    QList<QUrl> expected;
    // Counts the places that are not volumes. For a volume the first half of the condition is true
    // and the count is not raised; the others pass while it runs from 0 to 1023, which makes 1,024
    // of them.
    int others = 0;
    for (const QUrl& url : places)
        if (FF::IsVolumePath(url.toLocalFile()) || others++ < 1024)
            expected << url;
    auto again = make();
    ASSERT_TRUE(again->restoreState(state));
    EXPECT_EQ(again->viewMode(), FF::TavnoFileDialog::Detail);
    EXPECT_EQ(again->sidebarUrls(), expected);
}

TEST_F(WindowNavigation, a_shown_folder_that_goes_gives_way_to_the_folder_above)
{
    QDir().mkpath(path("A/inner/deepest"));
    auto dialog = make();
    dialog->setDirectory(path("A/inner/deepest"));
    dialog->show();
    // Takes away the shown folder and its parent together, so the dialog has to climb two levels
    // to reach A, the nearest one left.
    ASSERT_TRUE(QDir(path("A/inner")).removeRecursively());
    // Showing the window again is the occasion on which the dialog has to notice that its folder
    // has gone.
    dialog->hide();
    dialog->show();
    EXPECT_EQ(shown(*dialog), path("A"));
    // While shown.
    QDir().mkpath(path("B/gone"));
    dialog->setDirectory(path("B/gone"));
    // The new file appearing as the one row proves that the view is following this folder.
    // Removing the folder before that could test the loading instead of the change.
    writeBytes(path("B/gone/f.txt"), "f");
    ASSERT_TRUE(waitFor([&] { return rowNames(*dialog).size() == 1; }));
    ASSERT_TRUE(QDir(path("B/gone")).removeRecursively());
    // The removal is noticed through the event loop, so the change of folder has to be waited for.
    EXPECT_TRUE(waitFor([&] { return shown(*dialog) == path("B"); })) << shown(*dialog).toStdString();
}

TEST_F(WindowNavigation, the_last_visited_folder_is_shared_by_every_window_of_the_run)
{
    {
        auto first = make();
        first->setDirectory(path("C"));
    }
    // The first window is already destroyed here; the static value is what remains of it.
    EXPECT_EQ(FF::TavnoFileDialog::lastVisitedDirectory(), path("C"));
    auto second = make();
    EXPECT_EQ(shown(*second), path("C"));
}

} // namespace
