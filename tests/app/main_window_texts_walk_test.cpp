// More of the window-texts walk, where a new user still tripped: the save dialog's options button
// and the format names in every language, the file dialog's columns with the files that showed
// cut texts, the status line's reason for each command a run refuses and for a magic-brush
// stroke without colours, a file's facts after another program has written it, the proposals
// of print to PDF and of the open-project dialog, and an empty file's message. Every expected
// text comes from the program's own catalogues of the language in force; screenshots in German
// and Japanese stay in the build folder.
#include "DiscScene.h"
#include "DngFixtures.h"
#include "Gate.h"
#include "WhenShown.h"
#include "StageGate.h"
#include "WindowFixture.h"
#include "WindowTexts.h"
#include "WaitFor.h"
#include "app/PluginUI.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "app/style/StyleManager.h"
#include "core/pixel/DataExchange.h"
#include "engine/CalcThread.h"
#include "engine/common/EngineStages.h"
#include "filedialog/FileDialogFactory.h"
#include "filters/RefineEdgeUI.h"
#include "filedialog/TavnoFileDialog.h"
#include "filedialog/TavnoFileSystemModel.h"
#include "formats/FileFormatBase.h"
#include "formats/FormatUiHooks.h"
#include "formats/raw/RegisterRawFormats.h"
#include "formats/ui/FormatUi.h"
#include "formats/registry/FileFormatManager.h"
#include "print/PrintFilterCore.h"
#include "view/window/Assistant.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"

#include "ui_TavnoFileDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

namespace FF = Tavno::Document::FileFormat;

const char* const kLanguages[] = {"en", "de", "fr", "es", "ru", "it", "pt", "jp"};

// The program's catalogues of one language, read from its resources: what a text reads as there.
class Language {
public:
    explicit Language(const char* code) : code_(code)
    {
        const QString folder = QStringLiteral(":/translate/Translations/");
        loaded_ = app_.load(folder + QStringLiteral("mattecore_") + QLatin1String(code)) &&
                  lib_.load(folder + QStringLiteral("tavnolib_") + QLatin1String(code));
    }
    bool loaded() const { return loaded_; }
    bool english() const { return code_ == "en"; }
    // The translation; empty when the catalogues have none.
    QString text(const char* context, const char* source) const
    {
        const QString own = app_.translate(context, source);
        return own.isEmpty() ? lib_.translate(context, source) : own;
    }

private:
    std::string code_;
    QTranslator app_, lib_;
    bool loaded_ = false;
};

// A 16-bit linear RGB DNG (three samples per pixel, no mosaic) of the given size.
bool writeRgbDng(const QString& path, unsigned width, unsigned height)
{
    RawTest::DngLayout l = RawTest::BayerLayout(width, height, 16, 1);
    l.samplesPerPixel = 3;
    l.photometric = 34892;
    l.cfaPattern.clear();
    RawTest::Bytes strip;
    for (unsigned i = 0; i < width * height * 3; ++i) {
        const unsigned short v = static_cast<unsigned short>((i * 977u) & 0xFFFF);
        strip.push_back(static_cast<unsigned char>(v & 0xFF));
        strip.push_back(static_cast<unsigned char>(v >> 8));
    }
    return !RawTest::WriteDng(path.toStdString(), l, {strip}).empty();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList comboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

class TextsWalk : public ShellTest::WindowFixture {
protected:
    void SetUp() override
    {
        startSession();
        // The RAW readers, as the main function registers them.
        FF::RegisterRawFormats();
        Tavno::Style::StyleManager::applyStyle(Tavno::Style::StyleManager::createStyle(QStringLiteral("TavnoStyle")));
        ASSERT_TRUE(showWindow());
        // The formats' option panels and the program's own file dialog.
        FF::initFormatUi();
        FF::initFileDialog();
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TAVNO"), QString())
            .setValue(QStringLiteral("SystemFileDialog"), false);
        ASSERT_TRUE(m_Folder.isValid());
    }
    void TearDown() override
    {
        FF::SetFileDialogFactories(nullptr, nullptr);
        // What the window has posted to itself (a zoom after an open) is delivered before it
        // goes.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        WindowFixture::TearDown();
    }
    TavnoApplication& app() { return m_Session->app(); }
    QString path(const char* name) const { return m_Folder.filePath(QLatin1String(name)); }
    void save(QWidget* widget, const QString& name)
    {
        EXPECT_TRUE(widget->grab().save(QStringLiteral(MATTECORE_WINDOW_SCREENSHOTS "/walk_") + name + QStringLiteral(".png")))
            << name.toStdString();
    }
    // The program's open dialog over the test folder, with `script` run once it is up.
    void withOpenDialog(const std::function<void(FF::TavnoFileDialog&)>& script)
    {
        TestSupport::WhenShown<FF::TavnoFileDialog> run([&](FF::TavnoFileDialog* dialog) {
            script(*dialog);
            dialog->reject();
        });
        w().imageFormats->GetOpenFileNames(&w(), m_Folder.path() + QLatin1Char('/'), true);
        EXPECT_TRUE(run.ran()) << "the open dialog did not come up";
    }
    // The cell of a file's row in the open dialog's model.
    static QString cell(FF::TavnoFileDialog& dialog, const QString& file, int column)
    {
        return dialog.model()->index(file, column).data().toString();
    }
    // The disc scene, opened with its strokes so that a run has work to do.
    void openDisc()
    {
        const RunTest::DiscScene scene(600, 450);
        const QImage picture = scene.picture();
        ASSERT_TRUE(picture.save(path("disc.png")));
        QSignalSpy opened(&w(), &PluginUI::fileOpened);
        ASSERT_TRUE(w().loadImage(path("disc.png"), false) && opened.wait(30000));
        namespace DS = Tavno::DataStorage;
        const Tavno::Detail::RectT<int> rect(0, 0, scene.width, scene.height);
        DS::setData(*w().dataUtils.strokesPyramid.channelReadWrite(DS::Indexed), rect, scene.strokes.data(),
                    unsigned(scene.width));
        w().workSpace.BeginTransaction(QStringLiteral("Stroke"), QString(), Tavno::Document::bmToolEdit);
        w().dataUtils.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(rect));
        w().workSpace.Commit();
    }
    bool idle()
    {
        return TestSupport::waitUntil([&] { return w().jobState.idle() && w().serviceTopPanel->isEnabled(); });
    }

    QTemporaryDir m_Folder;
};

TEST_F(TextsWalk, the_save_dialogs_options_button_speaks_the_language_in_force_shown_or_hidden)
{
    ASSERT_TRUE(openHalfPicture(m_Folder.path(), 64, 48));
    // Each run of the save dialog in the first language; with a second one, the language is
    // switched while the options are shown, then they are hidden.
    struct Run {
        const char* language;
        const char* switchTo;
    };
    const Run runs[] = {{"de", nullptr}, {"jp", nullptr}, {"fr", "de"}, {"en", "ru"}, {"jp", nullptr}};
    for (const Run& r : runs) {
        SCOPED_TRACE(r.language);
        app().switchLanguage(QString::fromLatin1(r.language));
        const Language first(r.language);
        ASSERT_TRUE(first.loaded());
        const QString show = first.text("FileFormat", "Show Options"), hide = first.text("FileFormat", "Hide Options");
        ASSERT_FALSE(show.isEmpty());
        ASSERT_FALSE(hide.isEmpty());
        if (!first.english())
            EXPECT_NE(show, QStringLiteral("Show Options"));
        QStringList seen;
        TestSupport::WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
            QToolButton* button = dialog->buttonOptions();
            seen << button->text();
            button->click();
            // The panel comes through a queued connection.
            EXPECT_TRUE(TestSupport::waitUntil([&] { return button->arrowType() == Qt::UpArrow; }));
            seen << button->text();
            save(dialog, QStringLiteral("save_options_") + QLatin1String(r.language));
            if (r.switchTo) {
                app().switchLanguage(QString::fromLatin1(r.switchTo));
                // The language change reaches the window as an event.
                const QString hideThere = Language(r.switchTo).text("FileFormat", "Hide Options");
                EXPECT_TRUE(TestSupport::waitUntil([&] { return button->text() == hideThere; }));
                seen << button->text();
                button->click();
                EXPECT_TRUE(TestSupport::waitUntil([&] { return button->arrowType() == Qt::DownArrow; }));
                seen << button->text();
            }
            dialog->reject();
        });
        w().saveImage(false);
        ASSERT_TRUE(script.ran()) << "the save dialog did not come up";
        if (!r.switchTo) {
            EXPECT_EQ(seen, (QStringList{show, hide}));
            continue;
        }
        const Language second(r.switchTo);
        ASSERT_TRUE(second.loaded());
        EXPECT_EQ(seen, (QStringList{show, hide, second.text("FileFormat", "Hide Options"),
                                     second.text("FileFormat", "Show Options")}));
        app().switchLanguage(QString::fromLatin1(r.language));
    }
}

TEST_F(TextsWalk, every_format_is_named_in_the_language_in_force_and_its_entry_still_chooses_it)
{
    ASSERT_TRUE(openHalfPicture(m_Folder.path(), 64, 48));
    for (const char* code : kLanguages) {
        SCOPED_TRACE(code);
        app().switchLanguage(QString::fromLatin1(code));
        const Language language(code);
        ASSERT_TRUE(language.loaded());
        // What each format's entry reads as: its description in the language, its patterns
        // as they are; the project format's description is words, not a name.
        QStringList expected;
        for (const FF::FileFormatBase* format : w().imageFormats->Formats()) {
            const QString filter = QString::fromLatin1(format->SupportedExtensions());
            const int open = filter.indexOf(QLatin1Char('('));
            const QString description = filter.left(open).trimmed();
            const QString translated = language.text("FileFormat", description.toLatin1().constData());
            expected << (translated.isEmpty() ? filter : translated + filter.mid(description.size()));
            if (QLatin1String(format->Extension()) == QLatin1String("tavno")) {
                ASSERT_FALSE(translated.isEmpty());
                if (!language.english())
                    EXPECT_NE(translated, description);
            }
        }
        QStringList listed;
        withOpenDialog([&](FF::TavnoFileDialog& dialog) { listed = comboItems(dialog.form()->fileTypeCombo); });
        for (const QString& entry : expected)
            EXPECT_TRUE(listed.contains(entry)) << entry.toStdString() << " not in " << listed.join(" | ").toStdString();

        // In the save dialog the translated entry of the project format still names its file.
        QString named;
        TestSupport::WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
            QComboBox* types = dialog->form()->fileTypeCombo;
            const int tavno = types->findText(QStringLiteral("(*.tavno)"), Qt::MatchEndsWith);
            EXPECT_GE(tavno, 0);
            types->setCurrentIndex(tavno);
            emit types->activated(tavno);
            QCoreApplication::processEvents();
            named = dialog->lineEdit()->text();
            if (std::string(code) == "jp" || std::string(code) == "de")
                save(dialog, QStringLiteral("save_types_") + QLatin1String(code));
            dialog->reject();
        });
        w().saveImage(false);
        ASSERT_TRUE(script.ran());
        EXPECT_TRUE(named.endsWith(QStringLiteral(".tavno"))) << named.toStdString();
    }
}

TEST_F(TextsWalk, no_cell_or_header_of_the_file_dialog_is_cut_with_a_project_a_16_bit_dng_and_an_empty_file)
{
    const unsigned dngWidth = 36, dngHeight = 20;
    ASSERT_TRUE(writeRgbDng(path("linear.dng"), dngWidth, dngHeight));
    ASSERT_TRUE(writeBytes(path("the project.tavno"), QByteArray("TAVNO", 5)));
    ASSERT_TRUE(writeBytes(path("empty.tif"), QByteArray()));
    for (const char* code : {"en", "de", "jp", "ru"}) {
        SCOPED_TRACE(code);
        app().switchLanguage(QString::fromLatin1(code));
        withOpenDialog([&](FF::TavnoFileDialog& dialog) {
            dialog.setViewMode(FF::TavnoFileDialog::Detail);
            // Until the folder is listed, the DNG's facts have come (whole pixels of three 16-bit
            // samples) and the columns have been fitted to what is shown: the rows come in
            // batches, and the fit follows the sort the model runs after each.
            const QString facts = QStringLiteral("%1 x %2 x %3").arg(dngWidth).arg(dngHeight).arg(3 * 16);
            QTreeView* view = dialog.form()->treeView;
            QHeaderView* header = view->header();
            const auto lastEnd = [&] {
                const int last = header->logicalIndex(header->count() - 1);
                return header->sectionViewportPosition(last) + header->sectionSize(last);
            };
            const bool settled = TestSupport::waitUntil([&] {
                return dialog.model()->rowCount(view->rootIndex()) == 3 && cell(dialog, path("linear.dng"), 4) == facts &&
                       ShellTest::cutTexts(view).isEmpty() && lastEnd() <= view->viewport()->width();
            });
            EXPECT_TRUE(settled) << cell(dialog, path("linear.dng"), 4).toStdString();
            EXPECT_EQ(dialog.model()->rowCount(view->rootIndex()), 3);
            const QStringList cuts = ShellTest::cutTexts(view);
            EXPECT_TRUE(cuts.isEmpty()) << cuts.join(QLatin1Char('\n')).toStdString();
            // Nor is the last column cut at the view's edge.
            const int last = header->logicalIndex(header->count() - 1);
            EXPECT_LE(lastEnd(), view->viewport()->width())
                << dialog.model()->headerData(last, Qt::Horizontal).toString().toStdString();
            save(&dialog, QStringLiteral("file_dialog_columns_") + QLatin1String(code));
        });
    }
}

TEST_F(TextsWalk, a_file_written_after_the_dialog_listed_it_shows_its_new_size_and_facts)
{
    ASSERT_TRUE(writeBytes(path("in place.png"), QByteArray()));
    ASSERT_TRUE(writeBytes(path("replaced.png"), QByteArray()));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 80, 20));
    withOpenDialog([&](FF::TavnoFileDialog& dialog) {
        dialog.setViewMode(FF::TavnoFileDialog::Detail);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return dialog.model()->rowCount(dialog.form()->treeView->rootIndex()) == 2; }));
        const QString none = QStringLiteral("0 x 0 x 0");
        for (const char* name : {"in place.png", "replaced.png"}) {
            EXPECT_EQ(cell(dialog, path(name), 1), FF::TavnoFileSystemModel::sizeText(0)) << name;
            EXPECT_EQ(cell(dialog, path(name), 4), none) << name;
        }
        // Another program writes one file where it is and replaces the other by a rename.
        {
            QFile file(path("in place.png"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(picture.save(&file, "PNG"));
        }
        {
            QSaveFile file(path("replaced.png"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(picture.save(&file, "PNG"));
            ASSERT_TRUE(file.commit());
        }
        for (const char* name : {"in place.png", "replaced.png"}) {
            SCOPED_TRACE(name);
            const QString size = FF::TavnoFileSystemModel::sizeText(QFileInfo(path(name)).size());
            EXPECT_TRUE(TestSupport::waitUntil(
                [&] { return cell(dialog, path(name), 1) == size && cell(dialog, path(name), 4) == QStringLiteral("40 x 30 x 24"); }))
                << cell(dialog, path(name), 1).toStdString() << ", " << cell(dialog, path(name), 4).toStdString();
        }
    });
    // The next run of the dialog shows the same.
    withOpenDialog([&](FF::TavnoFileDialog& dialog) {
        EXPECT_EQ(cell(dialog, path("in place.png"), 4), QStringLiteral("40 x 30 x 24"));
        EXPECT_EQ(cell(dialog, path("replaced.png"), 4), QStringLiteral("40 x 30 x 24"));
    });
}

TEST_F(TextsWalk, each_command_a_run_refuses_says_why_in_the_status_line_in_the_language_in_force)
{
    openDisc();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    app().switchLanguage(QStringLiteral("de"));
    const Language german("de");
    const QString busy = german.text("PluginUI", "The image is busy. Wait until the current work has finished, or stop it.");
    ASSERT_FALSE(busy.isEmpty());
    struct Key {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier}, {"Ctrl+O", Qt::Key_O, Qt::ControlModifier},
        {"Ctrl+P", Qt::Key_P, Qt::ControlModifier}, {"F1", Qt::Key_F1, Qt::NoModifier},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier}, {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier},
    };
    {
        StageGate gate("step1.copy");
        QMetaObject::invokeMethod(&w(), "run");
        ASSERT_TRUE(TestSupport::waitUntil([&] { return gate.reached(); }));
        ASSERT_EQ(w().jobState.owner(), DocumentJobState::Running);
        for (const Key& k : keys) {
            SCOPED_TRACE(k.what);
            w().statusBar()->clearMessage();
            QApplication::setActiveWindow(&w());
            QTest::keyClick(&w(), k.key, k.modifiers);
            EXPECT_EQ(w().statusBar()->currentMessage(), busy);
            EXPECT_EQ(w().jobState.owner(), DocumentJobState::Running);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
        save(&w(), QStringLiteral("refused_during_run_de"));
    }
    ASSERT_TRUE(idle());
    // Afterwards the keys act and say nothing of a job: the save key opens the save dialog.
    w().statusBar()->clearMessage();
    TestSupport::WhenShown<FF::TavnoFileDialog> script([](FF::TavnoFileDialog* dialog) { dialog->reject(); });
    QApplication::setActiveWindow(&w());
    QTest::keyClick(&w(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(script.ran());
    EXPECT_NE(w().statusBar()->currentMessage(), busy);
}

TEST_F(TextsWalk, a_run_without_strokes_of_a_kind_names_each_kind_missing_in_every_language)
{
    ASSERT_TRUE(openHalfPicture(m_Folder.path(), 120, 90));
    namespace DS = Tavno::DataStorage;
    struct Case {
        const char* what;
        std::uint8_t left, right; // stroke codes of the picture's halves: 1 drop, 2 keep
        const char* message;
    };
    const Case cases[] = {
        {"no strokes", 0, 0, "Please, define included(blue) and excluded(red) strokes"},
        {"keep strokes only", 2, 0, "Please, define excluded(red) strokes"},
        {"drop strokes only", 0, 1, "Please, define included(blue) strokes"},
    };
    for (const char* code : kLanguages) {
        app().switchLanguage(QString::fromLatin1(code));
        const Language language(code);
        ASSERT_TRUE(language.loaded());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(code) + ", " + c.what);
            DS::DataChannel* strokes = w().dataUtils.strokesPyramid.channelReadWrite(DS::Indexed);
            ASSERT_TRUE(strokes);
            strokes->fillRect(Tavno::Detail::RectT<int>(0, 0, 60, 90), &c.left);
            strokes->fillRect(Tavno::Detail::RectT<int>(60, 0, 120, 90), &c.right);
            const QString expected = language.text("PluginUI", c.message);
            ASSERT_FALSE(expected.isEmpty());
            if (!language.english())
                EXPECT_NE(expected, QLatin1String(c.message));
            QString text, title;
            TestSupport::WhenShown<QMessageBox> box([&](QMessageBox* m) {
                text = m->text();
                title = m->windowTitle();
                if (std::string(code) != "en" && c.left == 0 && c.right == 0)
                    save(m, QStringLiteral("run_without_strokes_") + QLatin1String(code));
                m->accept();
            });
            QMetaObject::invokeMethod(&w(), "run");
            EXPECT_TRUE(box.ran());
            EXPECT_EQ(text, expected);
            EXPECT_EQ(title, language.text("PluginUI", "Error"));
            // Refused before it began: no job, no thread, nothing in the history.
            EXPECT_TRUE(w().jobState.idle());
            EXPECT_FALSE(w().calcThread->isRunning());
            EXPECT_FALSE(w().workSpace.CanUndo());
        }
    }
}

TEST_F(TextsWalk, the_busy_sentence_goes_when_the_run_ends_and_the_status_line_does_not_move_the_view)
{
    openDisc();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    app().switchLanguage(QStringLiteral("ru"));
    const Language russian("ru");
    const QString busy = russian.text("PluginUI", "The image is busy. Wait until the current work has finished, or stop it.");
    ASSERT_FALSE(busy.isEmpty());
    QRect viewAt, lineAt;
    {
        StageGate gate("step1.copy");
        QMetaObject::invokeMethod(&w(), "run");
        ASSERT_TRUE(TestSupport::waitUntil([&] { return gate.reached(); }));
        QApplication::setActiveWindow(&w());
        QTest::keyClick(&w(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(w().statusBar()->currentMessage(), busy);
        QCoreApplication::processEvents();
        viewAt = w().mainView->geometry();
        lineAt = w().statusBar()->geometry();
    }
    ASSERT_TRUE(idle());
    // Gone with the run, not seconds later; the line stays where it was, and so does the view.
    EXPECT_TRUE(w().statusBar()->currentMessage().isEmpty()) << w().statusBar()->currentMessage().toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w().statusBar()->isVisible());
    EXPECT_EQ(w().statusBar()->geometry(), lineAt);
    EXPECT_EQ(w().mainView->geometry(), viewAt);
    // A passing sentence afterwards moves nothing either.
    w().btnRefine->click();
    ASSERT_TRUE(w().modalMode());
    QMetaObject::invokeMethod(&w(), "my_btnPrint_clicked");
    const QString panelOpen = russian.text("PluginUI", "Close the open panel before you do this.");
    EXPECT_EQ(w().statusBar()->currentMessage(), panelOpen) << "the print page's entry in the modal mode";
    QCoreApplication::processEvents();
    EXPECT_EQ(w().statusBar()->geometry().height(), lineAt.height());
    save(&w(), QStringLiteral("print_refused_in_refine_ru"));
    // The panel closes: its sentence goes with it.
    QDialogButtonBox* box = w().refineEdgePanel->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(box && box->button(QDialogButtonBox::Cancel));
    box->button(QDialogButtonBox::Cancel)->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !w().modalMode(); }));
    EXPECT_TRUE(w().statusBar()->currentMessage().isEmpty());
}

TEST_F(TextsWalk, a_magic_brush_stroke_without_colours_says_why_in_the_status_line)
{
    ASSERT_TRUE(openHalfPicture(m_Folder.path(), 120, 90));
    for (const char* code : {"en", "de", "jp"}) {
        SCOPED_TRACE(code);
        app().switchLanguage(QString::fromLatin1(code));
        const Language language(code);
        const QString reason = language.text("PluginUI", "The Magic Brush changed nothing: the keep and drop color lists "
                                                         "hold none of the colors it works with. Pick colors on the image "
                                                         "first.");
        ASSERT_FALSE(reason.isEmpty());
        w().btnManual->click();
        w().ToggleToolForce(Tavno::DataUtils::ToolMagicBrush);
        ASSERT_EQ(w().mainView->Tool(), &w().brushTool);
        ASSERT_TRUE(w().dataUtils.keepColors.isEmpty() && w().dataUtils.dropColors.isEmpty());
        w().statusBar()->clearMessage();
        QWidget* viewport = w().mainView->MasterViewport();
        const QPoint at = viewport->rect().center();
        QTest::mouseMove(viewport, at);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(viewport, at + QPoint(10, 5));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at + QPoint(10, 5));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return w().statusBar()->currentMessage() == reason; }))
            << w().statusBar()->currentMessage().toStdString();
        if (std::string(code) != "en")
            save(&w(), QStringLiteral("magic_brush_without_colours_") + QLatin1String(code));
    }
}

TEST_F(TextsWalk, print_to_pdf_starts_beside_the_document_under_its_name_and_no_column_is_cut)
{
    // The document's folder holds files of several kinds, with long dates in every locale.
    ASSERT_TRUE(writeBytes(path("notes.txt"), QByteArray("notes")));
    // Over a KB: its size reads in the language's unit.
    ASSERT_TRUE(writeBytes(path("earlier print.pdf"), QByteArray("%PDF-1.4\n") + QByteArray(5000, ' ')));
    ASSERT_TRUE(QDir(m_Folder.path()).mkdir(QStringLiteral("holidays")));
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(QColor(10, 100, 200));
    ASSERT_TRUE(picture.save(path("beach walk.png")));
    QSignalSpy opened(&w(), &PluginUI::fileOpened);
    ASSERT_TRUE(w().loadImage(path("beach walk.png"), false) && opened.wait(20000));
    for (const char* code : {"en", "de", "jp", "ru"}) {
        SCOPED_TRACE(code);
        app().switchLanguage(QString::fromLatin1(code));
        w().btnPrint->click();
        ASSERT_TRUE(w().printPanel);
        auto* printers = w().printPanel->findChild<QComboBox*>(QStringLiteral("cbPrinters"));
        ASSERT_TRUE(printers);
        // The PDF entry is the list's last.
        printers->setCurrentIndex(printers->count() - 1);
        emit printers->activated(printers->count() - 1);
        ASSERT_TRUE(w().printFilter->PrinterIsPdf());
        QString folder, name;
        QStringList cuts;
        TestSupport::WhenShown<QFileDialog> script([&](QFileDialog* dialog) {
            folder = dialog->directory().absolutePath();
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name = edit->text();
            dialog->setViewMode(QFileDialog::Detail);
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            EXPECT_TRUE(view);
            if (view) {
                // The PDF filter shows the folder and the earlier PDF.
                EXPECT_TRUE(TestSupport::waitUntil([&] { return view->model()->rowCount(view->rootIndex()) == 2; }));
                QCoreApplication::processEvents();
                // The earlier PDF's size and date as the program's own file window gives them,
                // in the language in force (not the system's forms).
                const QFileInfo earlier(path("earlier print.pdf"));
                QString size, date;
                for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                    if (view->model()->index(r, 0, view->rootIndex()).data().toString() == earlier.fileName()) {
                        size = view->model()->index(r, 1, view->rootIndex()).data().toString();
                        date = view->model()->index(r, 3, view->rootIndex()).data().toString();
                    }
                EXPECT_EQ(size.toStdString(), FF::TavnoFileSystemModel::sizeText(earlier.size()).toStdString());
                EXPECT_EQ(date.toStdString(), QLocale().toString(earlier.lastModified(), QLocale::ShortFormat).toStdString());
                cuts = ShellTest::cutTexts(view);
                // Nor is the last column cut at the view's edge.
                QHeaderView* header = view->header();
                const int last = header->logicalIndex(header->count() - 1);
                if (header->sectionViewportPosition(last) + header->sectionSize(last) > view->viewport()->width())
                    cuts << view->model()->headerData(last, Qt::Horizontal).toString();
            }
            // Nor a place's name in the column of places ("Computer" is longer in most languages).
            auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
            EXPECT_TRUE(places);
            if (places) {
                const QAbstractItemModel* model = places->model();
                for (int r = 0; r < model->rowCount(places->rootIndex()); ++r) {
                    const QModelIndex index = model->index(r, 0, places->rootIndex());
                    if (places->sizeHintForIndex(index).width() > places->viewport()->width())
                        cuts << index.data().toString();
                }
            }
            save(dialog, QStringLiteral("pdf_dialog_") + QLatin1String(code));
            dialog->reject();
        });
        auto* printButton = w().printPanel->findChild<QPushButton*>(QStringLiteral("btnPrint"));
        ASSERT_TRUE(printButton);
        printButton->click();
        ASSERT_TRUE(script.ran()) << "the PDF file dialog did not come up";
        EXPECT_EQ(folder, QDir(m_Folder.path()).absolutePath());
        EXPECT_EQ(name, QStringLiteral("beach walk.pdf"));
        EXPECT_TRUE(cuts.isEmpty()) << cuts.join(QLatin1Char('\n')).toStdString();
        w().printPanel->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        QCoreApplication::processEvents();
    }
}

TEST_F(TextsWalk, the_print_pages_rulers_give_the_minus_sign_left_of_and_above_the_page)
{
    ASSERT_TRUE(openHalfPicture(m_Folder.path(), 300, 200));
    w().btnPrint->click();
    ASSERT_TRUE(w().printPanel);
    Tavno::DataView::Assistant* assistant = w().mainView->GetAssistantRW();
    ASSERT_TRUE(assistant);
    EXPECT_TRUE(assistant->GetSchemeRulers().signedLabels);
    QCoreApplication::processEvents();
    save(&w(), QStringLiteral("print_rulers"));
    w().printPanel->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    QCoreApplication::processEvents();
}

TEST_F(TextsWalk, the_print_pages_measures_write_numbers_as_the_language_in_force_after_a_switch)
{
    // The window was made in English: the print page, made under it after each switch, and the
    // window itself write decimals as the language does ("0,50 cm" in German, "0.50 cm" in
    // Japanese), not as the language the window started in.
    ASSERT_TRUE(openHalfPicture(m_Folder.path(), 300, 200));
    for (const char* code : {"de", "jp", "ru", "en", "fr"}) {
        SCOPED_TRACE(code);
        app().switchLanguage(QString::fromLatin1(code));
        const QLocale language = QLocale();
        EXPECT_EQ(w().locale(), language);
        w().btnPrint->click();
        ASSERT_TRUE(w().printPanel);
        QCoreApplication::processEvents();
        for (const char* name : {"spinSpace", "spinFrame", "spinBoxWidth", "spinBoxScale"}) {
            auto* spin = w().printPanel->findChild<QDoubleSpinBox*>(QLatin1String(name));
            ASSERT_TRUE(spin) << name;
            const QString number = language.toString(spin->value(), 'f', spin->decimals());
            EXPECT_TRUE(spin->text().contains(number))
                << name << ": " << spin->text().toStdString() << " lacks " << number.toStdString();
        }
        if (std::string(code) == "de")
            save(&w(), QStringLiteral("print_measures_de"));
        w().printPanel->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        QCoreApplication::processEvents();
    }
}

TEST_F(TextsWalk, an_empty_file_is_named_and_said_to_be_empty)
{
    ASSERT_TRUE(writeBytes(path("nothing here.tif"), QByteArray()));
    for (const char* code : {"en", "de", "jp"}) {
        SCOPED_TRACE(code);
        app().switchLanguage(QString::fromLatin1(code));
        const Language language(code);
        const QString expected =
            language.text("FileFormat", "Could not open the file %1: %2")
                .arg(QDir::toNativeSeparators(path("nothing here.tif")), language.text("FileFormat", "The file is empty."));
        QString shown;
        TestSupport::WhenShown<QMessageBox> script([&](QMessageBox* box) {
            shown = box->text();
            box->accept();
        });
        ASSERT_TRUE(w().loadImage(path("nothing here.tif"), false));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return script.ran(); }));
        EXPECT_EQ(shown, expected);
        ASSERT_TRUE(idle());
    }
}

} // namespace

// The top bar keeps one row: a button that wraps below it or runs past its end is cut off by the
// bar's edge, however wide the button itself is. The narrowest window is the first start's.
TEST_F(TextsWalk, the_zoom_field_shows_every_zoom_of_the_ladder_whole)
{
    ASSERT_TRUE(openHalfPicture(m_Folder.path(), 120, 90));
    QComboBox* field = w().mainNavigator->ZoomEdit();
    QLineEdit* line = field->lineEdit();
    ASSERT_TRUE(line && line->isVisible());
    // The widest texts of the ladder's top, and two of its lower steps.
    for (double zoom : {16.0, 12.0, 10.0, 1.0, 1.0 / 3.0, 0.05}) {
        w().mainView->SetImageZoom(zoom, true);
        ASSERT_TRUE(TestSupport::waitForQueued());
        const QString text = line->text();
        ASSERT_EQ(text, Tavno::DataView::Navigator::ZoomText(w().mainView->ImageZoom()));
        // A line edit keeps two pixels free on either side of its text.
        const QMargins margins = line->textMargins();
        const int room = line->contentsRect().width() - margins.left() - margins.right() - 4;
        EXPECT_LE(line->fontMetrics().horizontalAdvance(text), room) << text.toStdString();
    }
    save(w().mainNavigator, QStringLiteral("zoom_field"));
}

TEST_F(TextsWalk, every_top_bar_button_lies_within_the_bar_of_the_narrowest_window_in_every_language)
{
    const QSize englishNarrowest = w().minimumSize();
    for (const char* code : kLanguages) {
        SCOPED_TRACE(code);
        app().switchLanguage(QString::fromLatin1(code));
        // The narrowest the window may be made in this language, as the window system gives it.
        w().resize(w().minimumSize());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return w().size() == w().minimumSize(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWidget* bar = w().serviceTopPanel;
        ASSERT_TRUE(bar->isVisible());
        QStringList outside;
        for (QAbstractButton* button : bar->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(bar))
                continue;
            // The button across, its line of text from top to bottom: a larger font may leave the
            // button a pixel taller than the bar, its text still whole.
            const QRect box(button->mapTo(bar, QPoint(0, 0)), button->size());
            const int line = button->fontMetrics().height();
            const QRect where(box.left(), box.center().y() - line / 2, box.width(), line);
            if (!bar->rect().contains(where))
                outside << button->objectName() + QStringLiteral(" \"") + button->text() +
                               QStringLiteral("\" at %1,%2 %3x%4")
                                   .arg(where.x())
                                   .arg(where.y())
                                   .arg(where.width())
                                   .arg(where.height());
        }
        EXPECT_TRUE(outside.isEmpty()) << "bar " << bar->width() << "x" << bar->height() << " in a window "
                                       << w().width() << " wide:\n"
                                       << outside.join(QLatin1Char('\n')).toStdString();
    }
    // A wider language leaves the narrowest window as it found it.
    app().switchLanguage(QStringLiteral("en"));
    EXPECT_EQ(w().minimumSize(), englishNarrowest);
}

namespace {

// A language whose mode names are long, as French and German ones are at a large font size.
class LongModeNames : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int) const override
    {
        if (qstrcmp(context, "PluginUIClass") != 0 || qstrcmp(disambiguation, "Auto/Manual mode") != 0)
            return QString();
        const QString text = QString::fromLatin1(source);
        return text + QLatin1Char(' ') + text + QLatin1Char(' ') + text;
    }
};

} // namespace

// A window shown for the first time in such a language is as wide as its top bar's one row: the
// bar, laid out wider than the tool bar holding it before the window's first layout, still
// counts what lies around it.
TEST_F(TextsWalk, a_first_shown_window_keeps_the_top_bar_on_one_row)
{
    m_Window.reset();
    LongModeNames names;
    QCoreApplication::installTranslator(&names);
    m_Window = std::make_unique<PluginUI>(nullptr);
    w().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Window.get(), TestSupport::kWaitMs));
    ASSERT_TRUE(TestSupport::waitForQueued());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* bar = w().serviceTopPanel;
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(w().btnManual->text().startsWith(QStringLiteral("Manual Manual")));
    QStringList outside;
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(w().btnRefine), static_cast<QAbstractButton*>(w().btnAuto),
                                    static_cast<QAbstractButton*>(w().btnManual)}) {
        const QRect box(button->mapTo(bar, QPoint(0, 0)), button->size());
        const int line = button->fontMetrics().height();
        const QRect where(box.left(), box.center().y() - line / 2, box.width(), line);
        if (!bar->rect().contains(where))
            outside << button->objectName() + QStringLiteral(" at %1,%2").arg(where.x()).arg(where.y());
    }
    EXPECT_TRUE(outside.isEmpty()) << "bar " << bar->width() << " in a window " << w().width() << " wide:\n"
                                   << outside.join(QLatin1Char('\n')).toStdString();
    m_Window.reset();
    QCoreApplication::removeTranslator(&names);
}
