// The open and save wrappers around the window, as the format registry runs them: filters from
// the registry, the start folder, the proposed name, the type list choosing the format, the
// options panel, the lost-data line, cancelling, and the platform's dialog under the preference.

#include "EventWaits.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"
#include "filedialog/FileDialogLineEdit.h"
#include "filedialog/FileDialogListView.h"
#include "filedialog/LoadFileDialog.h"
#include "filedialog/SaveFileDialog.h"
#include "formats/FileFormatBase.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"

#include "WindowTestSupport.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace WindowTest;
namespace DS = Tavno::DataStorage;

namespace {

// The parent of the run's one window; it outlives every test.
QWidget& mainWindowStandIn()
{
    // The widget is built on the first call and never deleted. The static holds only a pointer, so
    // nothing destroys the widget when the program's statics go down after the tests.
    static QWidget* parent = [] {
        auto* w = new QWidget;
        w->resize(200, 100);
        return w;
    }();
    return *parent;
}

// The value is written to the user's stored settings, so it outlasts both the local store and the
// test that set it. The fixture therefore resets it before and after each test. sync() writes it
// out before the call returns, so a settings object opened afterwards finds it.
void setSystemDialog(bool on)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TAVNO"), QString());
    store.setValue(QStringLiteral("SystemFileDialog"), on);
    store.sync();
}

// Returns a copy of the texts in list order. The scripts take it while the window is up, so the
// checks can run after exec() has returned.
QStringList comboItems(QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// A file that cannot be opened gives a marker text instead of an empty array, so a comparison with
// the expected content fails visibly and a lost file is not mistaken for an empty one.
QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Compares the characters, not the pointers, and is case-sensitive: "jpg" matches, "JPG" does not.
// The first match wins and still belongs to the registry, so it must not be used after that
// registry is gone. An extension nobody has gives nullptr.
const FF::FileFormatBase* formatByExtension(const FF::FileFormatManager& registry, const char* extension)
{
    for (const FF::FileFormatBase* f : registry.Formats())
        if (QLatin1String(f->Extension()) == QLatin1String(extension))
            return f;
    return nullptr;
}

// Base classes are built before members, so DisplayFirst is in place before the watchdog, the
// registry and the pixel plane are created.
class Wrappers : public ::testing::Test, private DisplayFirst {
protected:
    // The preference is turned off first because most scripts here wait for a TavnoFileDialog and
    // would not meet one if the platform's dialog came up. The watchdog receives the name of the
    // running test.
    Wrappers() : watchdog_(::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        setSystemDialog(false);
        EXPECT_TRUE(dir_.isValid());
        mainWindowStandIn();
    }
    // Runs after a failed assertion too, so the test that turns the platform dialog on cannot
    // leave it on for the next one.
    ~Wrappers() override { setSystemDialog(false); }

    QString path(const QString& name) const { return dir_.filePath(name); }
    // Reaches the same window that the wrappers used, so a test can look at the state exec() left
    // behind, such as visibility and the thumbnail jobs.
    static FF::TavnoFileDialog* window() { return FF::GetFileDialog(&mainWindowStandIn(), nullptr); }

    // Fills a request that points at the fixture's registry and at the caller's plane. The plane
    // is held by address, so it must outlive the request and must not be a temporary. Tests that
    // need another folder, registry or format overwrite those fields afterwards.
    FF::SaveDialogRequest request(const DS::PixelPlane& plane, const char* extension, const QString& name)
    {
        FF::SaveDialogRequest r;
        r.parent = &mainWindowStandIn();
        r.manager = &registry_;
        r.format = formatByExtension(registry_, extension);
        r.folder = dir_.path();
        r.name = name;
        r.plane = &plane;
        return r;
    }

    // Members are built in this order and destroyed in reverse: the watchdog exists before the
    // folder and the registry and goes after them, so it spans their setup and teardown.
    TestSupport::Watchdog watchdog_;
    QTemporaryDir dir_;
    FF::FileFormatManager registry_;
    // The second argument asks for a transparency channel, which is what the JPEG cases report as
    // lost. The width of 40 is checked again in the finished options.
    DS::PixelPlane rgba_{DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8,
                         Tavno::Detail::SizeT<int>(40, 30)};
};

TEST_F(Wrappers, one_window_serves_the_run)
{
    FF::TavnoFileDialog* first = window();
    EXPECT_EQ(first->parentWidget(), &mainWindowStandIn());
    QWidget other;
    // A different parent must still yield the object from the first call, not a second window.
    EXPECT_EQ(FF::GetFileDialog(&other, nullptr), first);
}

TEST_F(Wrappers, open_filters_come_from_the_registry)
{
    struct Case {
        const char* what;
        bool onlyNative;
    };
    for (const Case c : {Case{"one format", true}, Case{"all formats", false}}) {
        // With a single flag set, the registry's front format is the one expected in the list,
        // next to the line for all files.
        FF::FileFormatManager one(true, false, false, false, false);
        const FF::FileFormatManager& registry = c.onlyNative ? one : registry_;
        QStringList items;
        // The script has to exist before exec(), which does not return until the window closes.
        // The lambda works on the open window and its reject() is what lets exec() come back with
        // false.
        WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
            items = comboItems(dialog->form()->fileTypeCombo);
            dialog->reject();
        });
        FF::LoadFileDialog open(&mainWindowStandIn(), &registry, dir_.path(), true);
        EXPECT_FALSE(open.exec());
        // If the window never appeared, items would be empty and the last() and first() calls
        // below would have nothing to read. These two assertions stop the test before that.
        ASSERT_TRUE(script.ran()) << c.what;
        ASSERT_GE(items.size(), 2) << c.what;
        EXPECT_EQ(items.last(), QStringLiteral("All files (*)"));
        if (c.onlyNative) {
            EXPECT_EQ(items, (QStringList{QString::fromLatin1(registry.Formats().front()->SupportedExtensions()),
                                          QStringLiteral("All files (*)")}));
        } else {
            EXPECT_TRUE(items.first().startsWith(QStringLiteral("Image types (")));
            for (const char* pattern : {"*.jpg", "*.png", "*.tif", "*.tavno"})
                EXPECT_TRUE(items.first().contains(QLatin1String(pattern))) << pattern;
            // One line per format, plus the combined image line at the top and the line for all
            // files at the end: ten formats would give twelve lines. With one format there is no
            // combined line, hence exactly two entries above.
            EXPECT_EQ(items.size(), int(registry.Formats().size()) + 2);
        }
    }
}

TEST_F(Wrappers, open_starts_in_the_path_s_folder_or_documents_and_returns_the_typed_file)
{
    writeQtImage(path("photo.png"), 8, 8, QColor(1, 2, 3), "PNG");
    struct Case {
        QString start;
        QString folder;
        QString preselected;
    };
    // The expected fallback when the start path is empty or its folder does not exist.
    const QString documents = home() + QStringLiteral("/Documents");
    const Case cases[] = {
        {path("photo.png"), dir_.path(), QStringLiteral("photo.png")},
        {path("missing/photo.png"), documents, QString()},
        // A name that is not there (a project named after the open image) is not proposed.
        {path("photo.tavno"), dir_.path(), QString()},
        {QString(), documents, QString()},
    };
    for (const Case& c : cases) {
        QString folder;
        QString typed;
        WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
            folder = dialog->directory().absolutePath();
            typed = dialog->lineEdit()->text();
            dialog->reject();
        });
        FF::LoadFileDialog open(&mainWindowStandIn(), &registry_, c.start, true);
        EXPECT_FALSE(open.exec());
        // The first case has photo.png already in the field when it is rejected, so this also
        // shows that a proposed name does not count as a chosen file after cancelling.
        EXPECT_TRUE(open.fileNames().isEmpty());
        EXPECT_EQ(folder, c.folder) << c.start.toStdString();
        EXPECT_EQ(typed, c.preselected) << c.start.toStdString();
    }
    // Return on a typed name.
    WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
        dialog->lineEdit()->setText(QStringLiteral("photo.png"));
        QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
    });
    // The start path is a folder here, ending in a slash, and the bare typed name must come back
    // as a full path inside it.
    FF::LoadFileDialog open(&mainWindowStandIn(), &registry_, dir_.path() + QStringLiteral("/"), true);
    ASSERT_TRUE(open.exec());
    EXPECT_EQ(open.fileNames(), QStringList{path("photo.png")});
    // Accepting must stop the thumbnail jobs just as cancelling does. The window object lives on
    // after exec(), so its destruction cannot be relied on for that.
    EXPECT_FALSE(window()->iconProvider()->IsEnabledJobContext());
}

TEST_F(Wrappers, save_starts_in_the_request_s_folder_or_documents_and_writes_the_typed_name_there)
{
    // An ordinary file, used below as if it were the folder of the request.
    writeBytes(path("plain"), "x");
    const QString documents = home() + QStringLiteral("/Documents");
    struct Case {
        QString folder;
        QString shown;
    };
    // The folder of the last file may be gone (a volume taken away) or be a file now.
    const Case cases[] = {
        {dir_.path(), dir_.path()},
        {path("unplugged/photos"), documents},
        {path("plain"), documents},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        QString folder;
        WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
            folder = dialog->directory().absolutePath();
            dialog->lineEdit()->setText(QStringLiteral("typed.png"));
            QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
        });
        FF::SaveDialogRequest r = request(rgba_, "png", QStringLiteral("photo.png"));
        // Replaces the fixture's folder before the wrapper is built from the request.
        r.folder = c.folder;
        FF::SaveFileDialog save(r);
        ASSERT_TRUE(save.exec());
        EXPECT_EQ(folder, c.shown);
        ASSERT_TRUE(save.options());
        // The path is built from the folder shown, not the one requested: a request for
        // unplugged/photos must end as typed.png in Documents.
        EXPECT_EQ(save.options()->fileName, QDir(c.shown).filePath(QStringLiteral("typed.png")));
    }
}

TEST_F(Wrappers, escape_in_a_view_hides_the_window_and_the_thumbnails_stop)
{
    writeQtImage(path("photo.png"), 300, 200, QColor(1, 2, 3), "PNG");
    WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
        // The key goes to the file view, not to the dialog, so the view must let Escape through
        // for the window to close.
        QTest::keyClick(dialog->currentView(), Qt::Key_Escape);
    });
    FF::LoadFileDialog open(&mainWindowStandIn(), &registry_, path("photo.png"), true);
    EXPECT_FALSE(open.exec());
    // Separates a window that was shown and cancelled from one that never came up.
    EXPECT_TRUE(script.ran());
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(window()->iconProvider()->IsEnabledJobContext());
}

TEST_F(Wrappers, save_proposes_the_current_format_s_extension)
{
    struct Case {
        const char* proposed;
        const char* format;
        const char* expected;
    };
    // Only the last extension is replaced, so archive.tar.jpg keeps its ".tar" and becomes
    // archive.tar.tif. A name without an extension gets one added.
    const Case cases[] = {
        {"photo.jpg", "tif", "photo.tif"},
        {"archive.tar.jpg", "tif", "archive.tar.tif"},
        {"noext", "png", "noext.png"},
        {"photo.tif", "jpg", "photo.jpg"},
    };
    for (const Case& c : cases) {
        QString typed;
        QString type;
        WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
            typed = dialog->lineEdit()->text();
            type = dialog->form()->fileTypeCombo->currentText();
            dialog->reject();
        });
        FF::SaveFileDialog save(request(rgba_, c.format, QString::fromLatin1(c.proposed)));
        EXPECT_FALSE(save.exec());
        EXPECT_EQ(typed, QString::fromLatin1(c.expected)) << c.proposed;
        // Cancelled: the registry says so.
        EXPECT_EQ(registry_.LastError(), QStringLiteral("Canceled by user"));
        // A cancelled save leaves no options, so callers have to test the result before using it.
        EXPECT_FALSE(save.options());
    }
}

TEST_F(Wrappers, the_type_list_chooses_the_format_its_options_and_what_is_lost)
{
    QString afterJpeg, afterPng, label;
    // This flag, the next one and panelRow start at the opposite of what is expected, so the
    // checks fail if the script never runs.
    bool lineShownForJpeg = false;
    bool lineShownForPng = true;
    int panelRow = -1;
    QString shownText, hiddenText;
    WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
        const Ui_TavnoFileDialogClass* ui = dialog->form();
        // JPEG first: the image's transparency is lost.
        lineShownForJpeg = ui->labelAttention->isVisible();
        label = ui->labelAttention->text();
        afterJpeg = dialog->lineEdit()->text();
        const int png = ui->fileTypeCombo->findText(QStringLiteral("Portable Network Graphics (*.png)"));
        ui->fileTypeCombo->setCurrentIndex(png);
        // QComboBox sends these signals only when a user picks an entry, not on setCurrentIndex().
        // The script sends them itself so that the window reacts as it would to a real choice.
        emit ui->fileTypeCombo->activated(png);
        emit ui->fileTypeCombo->textActivated(ui->fileTypeCombo->itemText(png));
        settle();
        afterPng = dialog->lineEdit()->text();
        lineShownForPng = ui->labelAttention->isVisible();
        // The options panel, in the row the form leaves empty.
        ui->btShowSaveOptions->click();
        settle();
        shownText = ui->btShowSaveOptions->text();
        for (int i = 0; i < ui->gridLayout->count(); ++i) {
            int row, column, rowSpan, columnSpan;
            ui->gridLayout->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            // Spacers and nested layouts have no widget and are passed over, so only a real widget
            // in row 4 counts as the panel. The search has to run while the panel is shown.
            if (row == 4 && ui->gridLayout->itemAt(i)->widget())
                panelRow = row;
        }
        ASSERT_TRUE(dialog->grab().save(screenshotPath(QStringLiteral("file_dialog_save_options"))));
        ui->btShowSaveOptions->click();
        settle();
        hiddenText = ui->btShowSaveOptions->text();
        QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
    });
    FF::SaveFileDialog save(request(rgba_, "jpg", QStringLiteral("photo.jpg")));
    ASSERT_TRUE(save.exec());
    EXPECT_EQ(afterJpeg, QStringLiteral("photo.jpg"));
    EXPECT_TRUE(lineShownForJpeg);
    EXPECT_EQ(label, QStringLiteral("Attention! Lost data: Transparency"));
    EXPECT_EQ(afterPng, QStringLiteral("photo.png"));
    EXPECT_FALSE(lineShownForPng);
    EXPECT_EQ(panelRow, 4);
    EXPECT_EQ(shownText, QStringLiteral("Hide Options"));
    EXPECT_EQ(hiddenText, QStringLiteral("Show Options"));
    // Finished options of the chosen format, with the chosen path.
    const auto options = save.options();
    ASSERT_TRUE(options);
    EXPECT_EQ(QLatin1String(options->format->Extension()), QLatin1String("png"));
    EXPECT_EQ(options->fileName, path("photo.png"));
    // The destination is given by the file name alone.
    EXPECT_EQ(options->device, nullptr);
    EXPECT_EQ(options->plane.width(), 40);
    EXPECT_FALSE(window()->iconProvider()->IsEnabledJobContext());
}

TEST_F(Wrappers, a_type_chosen_after_a_file_was_picked_writes_the_name_the_field_shows)
{
    writeQtImage(path("a.jpg"), 8, 8, QColor(1, 2, 3), "JPG");
    writeQtImage(path("b.jpg"), 8, 8, QColor(1, 2, 3), "JPG");
    // Read before the window opens, to prove at the end that picking a.jpg and then changing the
    // type left its content untouched.
    const QByteArray before = bytesOf(path("a.jpg"));
    // Answers a replace question with Yes should one appear, so the test does not hang on it, and
    // keeps its text so that the check below can report it.
    BoxAnswer yes(QMessageBox::Yes);
    QString shown;
    WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
        // Whatever goes wrong, the window does not stay up.
        struct Leave {
            // A failed ASSERT_TRUE returns from the lambda only, and exec() would go on waiting.
            // This destructor runs on every way out of the lambda. After a successful Save the
            // window is already hidden, so the accepted result is not turned into a cancel.
            FF::TavnoFileDialog* dialog;
            ~Leave()
            {
                if (dialog->isVisible())
                    dialog->reject();
            }
        } leave{dialog};
        // The click below needs the row's rectangle, so both files must be listed in the view
        // first.
        ASSERT_TRUE(waitFor([&] { return rowNames(*dialog).size() == 2; }));
        // The existing file clicked in the view names the file; then another type is chosen.
        QAbstractItemView* view = dialog->currentView();
        const QModelIndex a = dialog->model()->index(path("a.jpg"));
        // visualRect() is in viewport coordinates, so the click must be sent to the viewport and
        // not to the view around it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(a).center());
        ASSERT_TRUE(waitFor([&] { return dialog->lineEdit()->text() == QStringLiteral("a.jpg"); }))
            << dialog->lineEdit()->text().toStdString();
        QComboBox* types = dialog->form()->fileTypeCombo;
        const int png = types->findText(QStringLiteral("png"), Qt::MatchContains);
        ASSERT_GE(png, 0);
        types->setCurrentIndex(png);
        emit types->activated(png);
        shown = dialog->lineEdit()->text();
        dialog->form()->buttonBox->button(QDialogButtonBox::Save)->click();
    });
    // The field goes from new.jpg to a.jpg with the click and to a.png with the type, and the last
    // one is the name that counts.
    FF::SaveFileDialog save(request(rgba_, "jpg", QStringLiteral("new.jpg")));
    ASSERT_TRUE(save.exec());
    EXPECT_EQ(shown, QStringLiteral("a.png"));
    ASSERT_TRUE(save.options());
    EXPECT_EQ(save.options()->fileName, path("a.png"));
    // No question about replacing the picked file: it is not the one written.
    EXPECT_TRUE(yes.texts.isEmpty()) << yes.texts.join('|').toStdString();
    EXPECT_EQ(bytesOf(path("a.jpg")), before);
}

TEST_F(Wrappers, the_typed_extension_chooses_the_format_or_is_completed_by_the_chosen_one)
{
    // PNG is chosen in the list; then a name is typed as a user types it.
    struct Case {
        const char* typed;
        const char* file;   // what the options will write
        const char* format; // the format that writes it
        const char* lost;   // the lost-data line shown for the typed name ("" hidden)
    };
    // An extension of a format that can save is kept as typed, case included, and selects that
    // format. Anything else is completed with the chosen PNG, so other.xyz becomes other.xyz.png.
    // Trailing dots and spaces are dropped before this decision: "other.tif.." is read as
    // other.tif and selects TIFF.
    const Case cases[] = {
        {"other.tavno", "other.tavno", "tavno", ""},
        {"other.JPEG", "other.JPEG", "jpg", "Attention! Lost data: Transparency"},
        {"other.tif", "other.tif", "tif", ""},
        {"other", "other.png", "png", ""},
        {"other.xyz", "other.xyz.png", "png", ""},
        {"other.nef", "other.nef.png", "png", ""},   // a format that cannot save
        {"other.", "other.png", "png", ""},
        {"other..", "other.png", "png", ""},
        {"other . ", "other.png", "png", ""},
        {"other.png.", "other.png", "png", ""},
        {"other.tif..", "other.tif", "tif", ""},
    };
    for (const Case& c : cases) {
        QString typeShown, lostShown;
        WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, TestSupport::kLongWaitMs));
            dialog->lineEdit()->setFocus();
            // Selecting the proposed photo.png makes the first typed character replace it, rather
            // than adding to it.
            dialog->lineEdit()->selectAll();
            QTest::keyClicks(dialog->lineEdit(), QString::fromLatin1(c.typed));
            // Lets the window react to the typed name before the type list and the lost-data line
            // are read, since both must follow the typing and not wait for Return.
            settle();
            typeShown = dialog->form()->fileTypeCombo->currentText();
            const QLabel* line = dialog->form()->labelAttention;
            // A hidden label may still hold an earlier text, so it counts as empty.
            lostShown = line->isVisible() ? line->text() : QString();
            if (QLatin1String(c.format) == QLatin1String("jpg"))
                EXPECT_TRUE(dialog->grab().save(screenshotPath(QStringLiteral("file_dialog_typed_extension"))));
            QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
        });
        FF::SaveFileDialog save(request(rgba_, "png", QStringLiteral("photo.png")));
        ASSERT_TRUE(save.exec()) << c.typed;
        const auto options = save.options();
        ASSERT_TRUE(options) << c.typed;
        EXPECT_EQ(QLatin1String(options->format->Extension()), QLatin1String(c.format)) << c.typed;
        EXPECT_EQ(options->fileName, path(c.file)) << c.typed;
        // The type list shows what will be written, with its losses.
        EXPECT_EQ(typeShown, QString::fromLatin1(formatByExtension(registry_, c.format)->SupportedExtensions()))
            << c.typed;
        EXPECT_EQ(lostShown, QString::fromLatin1(c.lost)) << c.typed;
        EXPECT_EQ(options->plane.width(), 40);
    }
}

TEST_F(Wrappers, a_project_cannot_be_named_as_a_picture)
{
    FF::FileFormatManager projects(true, false, false, false, false);
    WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
        dialog->lineEdit()->setText(QStringLiteral("ref24.png"));
        QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
    });
    FF::SaveDialogRequest r = request(rgba_, "tavno", QStringLiteral("ref24.tavno"));
    r.manager = &projects;
    // request() looked the format up in the fixture's registry. It has to be looked up again here,
    // so that format and manager belong to the same registry.
    r.format = formatByExtension(projects, "tavno");
    FF::SaveFileDialog save(r);
    ASSERT_TRUE(save.exec());
    ASSERT_TRUE(save.options());
    EXPECT_EQ(QLatin1String(save.options()->format->Extension()), QLatin1String("tavno"));
    // This registry was built for projects only, so ".png" is just part of the name and the
    // project extension goes after it.
    EXPECT_EQ(save.options()->fileName, path("ref24.png.tavno"));
}

TEST_F(Wrappers, the_replace_question_names_the_file_that_will_be_written)
{
    writeBytes(path("taken.png"), "old");
    QStringList asked;
    WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
        dialog->lineEdit()->setText(QStringLiteral("taken"));
        // Must exist before accept(), because the question comes up inside that call. Answering No
        // keeps the window open with nothing accepted, and the reject() below then closes it.
        BoxAnswer no(QMessageBox::No);
        dialog->accept();
        asked = no.texts;
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    });
    FF::SaveFileDialog save(request(rgba_, "png", QStringLiteral("photo.png")));
    EXPECT_FALSE(save.exec());
    // The typed name was "taken", so the extension must be added before the check for an existing
    // file. Otherwise taken.png would be replaced without a question.
    EXPECT_EQ(asked, QStringList{QStringLiteral("taken.png already exists.\nDo you want to replace it?")});
    EXPECT_EQ(bytesOf(path("taken.png")), QByteArray("old"));
}

TEST_F(Wrappers, an_image_wider_than_a_format_allows_drops_it_from_the_save_types)
{
    // JPEG stores each side in 16 bits, at most 65535, so a width of 70000 cannot be written. A
    // height of 2 keeps the plane small: 70000 x 2 x 3 bytes is about 420,000.
    const DS::PixelPlane wide(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8,
                              Tavno::Detail::SizeT<int>(70000, 2));
    QStringList items;
    WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
        items = comboItems(dialog->form()->fileTypeCombo);
        dialog->reject();
    });
    FF::SaveFileDialog save(request(wide, "tif", QStringLiteral("wide.tif")));
    EXPECT_FALSE(save.exec());
    // The loop below would pass without checking anything on an empty list.
    ASSERT_FALSE(items.isEmpty());
    for (const QString& item : items)
        EXPECT_FALSE(item.contains(QStringLiteral("*.jpg"))) << item.toStdString();
    EXPECT_TRUE(items.join(' ').contains(QStringLiteral("*.tif")));
}

TEST_F(Wrappers, the_preference_gives_the_platform_dialog)
{
    // Set before the wrappers are built. The scripts below wait for a QFileDialog, so they do not
    // run on the project's own window.
    setSystemDialog(true);
    bool platform = false;
    WhenShown<QFileDialog> script([&](QFileDialog* dialog) {
        platform = true;
        dialog->reject();
    });
    FF::LoadFileDialog open(&mainWindowStandIn(), &registry_, dir_.path(), true);
    EXPECT_FALSE(open.exec());
    EXPECT_TRUE(platform);

    bool savePlatform = false;
    WhenShown<QFileDialog> saveScript([&](QFileDialog* dialog) {
        savePlatform = true;
        dialog->reject();
    });
    FF::SaveFileDialog save(request(rgba_, "png", QStringLiteral("photo.png")));
    EXPECT_FALSE(save.exec());
    EXPECT_TRUE(savePlatform);
    EXPECT_EQ(registry_.LastError(), QStringLiteral("Canceled by user"));
}

TEST_F(Wrappers, options_shown_on_a_window_low_on_the_screen_keep_its_buttons_on_the_screen)
{
    QRect available, before, after, buttons;
    WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
        const Ui_TavnoFileDialogClass* ui = dialog->form();
        QScreen* screen = dialog->screen();
        ASSERT_NE(screen, nullptr);
        available = screen->availableGeometry();
        // The window's bottom on the screen's bottom edge, where the panel has no room below.
        const QRect frame = dialog->frameGeometry();
        // Moves the window by the gap between the two bottom edges: with the screen ending at 1079
        // and the frame at 799, it goes down by 280. The frame is measured, so the title bar and
        // borders are included.
        dialog->move(dialog->pos() + QPoint(0, available.bottom() - frame.bottom()));
        // A window system may carry out a move later, so the new position is awaited before it is
        // recorded as the starting point.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return dialog->frameGeometry().bottom() == available.bottom(); }));
        before = dialog->frameGeometry();
        ui->btShowSaveOptions->click();
        settle();
        after = dialog->frameGeometry();
        // Child widgets have positions relative to their parent, so the button box is converted to
        // screen coordinates before it is compared with the screen.
        buttons = QRect(ui->buttonBox->mapToGlobal(QPoint(0, 0)), ui->buttonBox->size());
        // Hides the panel again, since the same window serves the tests that follow.
        ui->btShowSaveOptions->click();
        settle();
        QTest::keyClick(dialog->lineEdit(), Qt::Key_Escape);
    });
    FF::SaveFileDialog save(request(rgba_, "tif", QStringLiteral("photo.tif")));
    save.exec();
    // Without growth the checks below would prove nothing. It also catches a script that stopped
    // early, because both rectangles would then be empty with a height of 0.
    ASSERT_GT(after.height(), before.height()) << "the panel must make the window taller";
    EXPECT_TRUE(available.contains(after)) << "window " << after.y() << "+" << after.height() << " on a screen of "
                                           << available.height();
    EXPECT_TRUE(available.contains(buttons)) << "Save and Cancel at " << buttons.y() << "+" << buttons.height();
    // Raised only as far as the panel needs.
    EXPECT_EQ(after.bottom(), available.bottom());
    // The correction is vertical only. If the panel adds 120 pixels at the bottom edge, the top
    // moves up by 120 and the left side stays where it was.
    EXPECT_EQ(after.left(), before.left());
}

} // namespace
