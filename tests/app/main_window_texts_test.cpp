// Every text a user sees, in every listed language: the main window and each panel, dialog and
// popup it shows are walked with the program's own catalogues in force; no text may be a raw key
// and every text the program looks up must be in the catalogues of the language in force.
// Screenshots in German and Japanese are kept in the build folder.
#include "DiscScene.h"
#include "LanguageSwitch.h"
#include "WaitFor.h"
#include "WhenShown.h"
#include "WindowFixture.h"
#include "WindowTexts.h"
#include "app/HotkeysUI.h"
#include "app/OptionsUI.h"
#include "app/PluginUI.h"
#include "app/style/StyleManager.h"
#include "document/LayerEffect.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/InnerGlow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/OuterGlow.h"
#include "document/effects/ProjectedShadow.h"
#include "document/effects/Satin.h"
#include "document/ui/PropertyPanels.h"
#include "filters/ChromaKeyUI.h"
#include "filedialog/FileDialogFactory.h"
#include "filedialog/TavnoFileDialog.h"
#include "filedialog/TavnoFileSystemModel.h"
#include "filters/RefineEdgeUI.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FormatUiHooks.h"
#include "print/PrintFilterCore.h"
#include "publish/MakePublishDialog.h"
#include "publish/PublishDialog.h"
#include "core/pixel/DataExchange.h"
#include "core/pyramid/DataPyramid.h"
#include "engine/CalcThread.h"
#include "view/window/ImageWindow.h"
#include "widgets/RollupBox.h"
#include "workspace_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextDocument>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

namespace {

const char* const kLanguages[] = {"en", "de", "fr", "es", "ru", "it", "pt", "jp"};

using Lookup = std::tuple<std::string, std::string, std::string>; // context, source, comment

// Asked before the program's translators: notes every lookup and answers none, so the lookup
// goes on to the catalogues in force. Asked on every thread that translates (the file dialog's
// workers too).
class LookupRecorder : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* comment, int) const override
    {
        if (source && *source) {
            const std::lock_guard<std::mutex> lock(mutex_);
            lookups_.insert({context ? context : "", source, comment ? comment : ""});
        }
        return QString();
    }
    bool isEmpty() const override { return false; }
    void clear()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        lookups_.clear();
    }
    std::set<Lookup> lookups() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return lookups_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::set<Lookup> lookups_;
};

// A text that is a raw key: a hint key, a key in capitals, or the source of a lookup that is a
// key (no blank, an underscore or a capital word inside).
bool looksLikeKey(const QString& text, const std::set<QString>& keySources)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    if (s.startsWith(QLatin1String("HINT_")) || s.contains(QLatin1String("_HINT")) || keySources.count(s))
        return true;
    static const QRegularExpression capitals(QStringLiteral("^[A-Z0-9_]+$"));
    static const QRegularExpression letter(QStringLiteral("[A-Z_]"));
    // Channel letters, file types and the maker's name are written in capitals on purpose.
    static const std::set<QString> words = {"C", "M", "I", "K", "Y", "OK", "RGB", "CMYK", "JPEG", "PNG",
                                            "BMP", "TIFF", "PSD", "TAVNO"};
    return capitals.match(s).hasMatch() && letter.match(s).hasMatch() && !words.count(s);
}

// Every text of a widget tree a user can see (ShellTest::collectTexts).
void collect(QWidget* root, std::map<QString, QString>& texts)
{
    ShellTest::collectTexts(root, texts);
}

// The catalogues of one language, read from the program's resources.
struct Catalogues {
    explicit Catalogues(const QString& code)
    {
        const QString folder = QStringLiteral(":/translate/Translations/");
        ours = app.load(folder + QStringLiteral("mattecore_") + code) &&
               lib.load(folder + QStringLiteral("tavnolib_") + code);
        qt.load(folder + QStringLiteral("qt4_") + code);
    }
    bool has(const Lookup& l) const
    {
        const char* c = std::get<0>(l).c_str();
        const char* s = std::get<1>(l).c_str();
        const char* d = std::get<2>(l).empty() ? nullptr : std::get<2>(l).c_str();
        return !app.translate(c, s, d).isNull() || !lib.translate(c, s, d).isNull();
    }
    bool hasQt(const Lookup& l) const
    {
        const char* d = std::get<2>(l).empty() ? nullptr : std::get<2>(l).c_str();
        return !qt.translate(std::get<0>(l).c_str(), std::get<1>(l).c_str(), d).isNull();
    }
    QTranslator app, lib, qt;
    bool ours = false;
};

class WindowTexts : public ShellTest::WindowFixture {
protected:
    void SetUp() override
    {
        startSession();
        // The program's own look, as the main function applies it.
        Tavno::Style::StyleManager::applyStyle(Tavno::Style::StyleManager::createStyle(QStringLiteral("TavnoStyle")));
        ASSERT_TRUE(showWindow());
        // The program's own file dialog, over a folder with an image, a text and a folder.
        Tavno::Document::FileFormat::initFileDialog();
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TAVNO"), QString())
            .setValue(QStringLiteral("SystemFileDialog"), false);
        QImage picture(32, 24, QImage::Format_RGB32);
        picture.fill(QColor(20, 120, 200));
        ASSERT_TRUE(picture.save(m_Folder.filePath(QStringLiteral("a picture of the sea.jpg"))));
        QFile text(m_Folder.filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("notes");
        text.close();
        ASSERT_TRUE(QDir(m_Folder.path()).mkdir(QStringLiteral("holidays")));
        QCoreApplication::installTranslator(&m_Recorder);
    }
    void TearDown() override
    {
        Tavno::Document::FileFormat::SetFileDialogFactories(nullptr, nullptr);
        QCoreApplication::removeTranslator(&m_Recorder);
        WindowFixture::TearDown();
    }
    TavnoApplication& app() { return m_Session->app(); }

    // Switches the interface language and waits until Qt's own widgets of the window have it
    // too: their language change comes as posted events, the application's first and then each
    // window's, after the program's own texts (which follow the switch at once).
    bool switchTo(const QString& code) { return ShellTest::switchLanguageAndWait(app(), w(), code); }

    // Runs `open`, which shows a modal dialog; the dialog's texts (and those of the dialogs it
    // opens in turn, through `inside`) are collected, then it is closed.
    void collectModal(const std::function<void()>& open, std::map<QString, QString>& texts,
                      const std::function<void(QDialog&)>& inside = nullptr)
    {
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || seen)
                return;
            seen = true;
            // Keyed by the dialog's class: dialogs share unnamed widgets (Qt's buttons), whose
            // places would otherwise meet and one dialog's texts stand for another's.
            ShellTest::collectTexts(dialog, texts, QString::fromLatin1(dialog->metaObject()->className()));
            if (inside)
                inside(*dialog);
            dialog->reject();
        });
        poll.start();
        open();
        poll.stop();
        EXPECT_TRUE(seen) << "no dialog came up";
    }

    // Opens the disc scene with its strokes (stored as the keep pencil stores them) and runs the
    // process command, so that the history holds the window's own steps.
    void processDisc()
    {
        const RunTest::DiscScene scene(240, 180);
        const QImage picture = scene.picture();
        const QString file = m_Folder.filePath(QStringLiteral("disc.png"));
        ASSERT_TRUE(picture.save(file));
        QSignalSpy opened(&w(), &PluginUI::fileOpened);
        ASSERT_TRUE(w().loadImage(file, false) && opened.wait(TestSupport::kWaitMs));
        namespace DS = Tavno::DataStorage;
        const Tavno::Detail::RectT<int> rect(0, 0, scene.width, scene.height);
        DS::setData(*w().dataUtils.strokesPyramid.channelReadWrite(DS::Indexed), rect, scene.strokes.data(),
                    unsigned(scene.width));
        w().strokeTool.toolId = Tavno::DataUtils::ToolKeepPencil;
        w().workSpace.BeginTransaction(QString(w().strokeTool.NameText()) + QStringLiteral("{TC}") +
                                           QString(w().strokeTool.NameContext()),
                                       QString(), Tavno::Document::bmToolEdit);
        w().dataUtils.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(rect));
        w().workSpace.Commit();
        w().btnRun->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w().calcThread->isRunning() && w().serviceTopPanel->isEnabled(); },
                                    120000));
        QCoreApplication::processEvents();
        // The refine and chroma-key panels, each accepted: their steps join the history.
        for (QToolButton* opener : {w().btnRefine, w().btnChroma}) {
            opener->click();
            QCoreApplication::processEvents();
            QWidget* panel = opener == w().btnRefine ? static_cast<QWidget*>(w().refineEdgePanel)
                                                     : static_cast<QWidget*>(w().chromaKeyPanel);
            ASSERT_TRUE(panel);
            ASSERT_TRUE(TestSupport::waitForQueued());
            QDialogButtonBox* box = panel->findChild<QDialogButtonBox*>();
            ASSERT_TRUE(box && box->button(QDialogButtonBox::Ok));
            box->button(QDialogButtonBox::Ok)->click();
            ASSERT_TRUE(TestSupport::waitUntil([&] { return !w().modalMode(); }));
        }
        // The selection commands of the hot keys (Ctrl+A, Ctrl+I, Ctrl+D) name their steps too. An
        // inverted whole selection is empty, which Deselect would leave alone: all is selected again.
        for (void (PluginUI::*command)() :
             {&PluginUI::AllSelect, &PluginUI::InverseSelect, &PluginUI::AllSelect, &PluginUI::DeSelect}) {
            unsigned groupBefore = 0, group = 0;
            int indexBefore = -1, index = -1;
            w().workSpace.History().GetUndoPosition(groupBefore, indexBefore);
            (w().*command)();
            ASSERT_TRUE(w().workSpace.History().GetUndoPosition(group, index));
            EXPECT_TRUE(group != groupBefore || index != indexBefore) << "no step was made";
        }
        QCoreApplication::processEvents();
    }

    // The whole walk in the language in force; with `cuts`, also the texts that do not fit.
    std::map<QString, QString> walk(QStringList* cuts = nullptr)
    {
        std::map<QString, QString> texts;
        const auto fits = [&](QWidget* root, const char* scene) {
            if (cuts)
                for (const QString& c : ShellTest::cutTexts(root))
                    *cuts << QLatin1String(scene) + QStringLiteral(": ") + c;
        };
        collect(&w(), texts);
        fits(&w(), "main window");
        if (w().menuBar())
            collect(w().menuBar(), texts);
        if (w().viewModeMenu)
            collect(w().viewModeMenu, texts);
        if (w().selectMenu)
            collect(w().selectMenu, texts);
        // Every tool of both modes with its panel.
        for (int list = 0; list < 2; ++list) {
            (list == 0 ? w().btnAuto : w().btnManual)->click();
            for (int entry = 0; entry < w().toolLists[list].count; ++entry) {
                w().ToggleTool(list, entry);
                QCoreApplication::processEvents();
                collect(w().boxToolParams, texts);
                fits(w().boxToolParams, "tool panel");
            }
        }
        w().btnAuto->click();
        // The filter panels (the chroma-key button is hidden, but the panel exists).
        for (QToolButton* opener : {w().btnRefine, w().btnChroma}) {
            opener->click();
            QCoreApplication::processEvents();
            QWidget* panel = opener == w().btnRefine ? static_cast<QWidget*>(w().refineEdgePanel)
                                                     : static_cast<QWidget*>(w().chromaKeyPanel);
            EXPECT_TRUE(panel);
            if (!panel)
                continue;
            collect(&w(), texts);
            fits(panel, "filter panel");
            QDialogButtonBox* box = panel->findChild<QDialogButtonBox*>();
            EXPECT_TRUE(box);
            if (box && box->button(QDialogButtonBox::Cancel))
                box->button(QDialogButtonBox::Cancel)->click();
            QCoreApplication::processEvents();
        }
        // The preferences and, from them, the hot keys.
        collectModal([&] { w().showOption(); }, texts, [&](QDialog& options) {
            fits(&options, "preferences");
            QAbstractButton* hotkeys = options.findChild<QAbstractButton*>(QStringLiteral("btnHotkey"));
            EXPECT_TRUE(hotkeys);
            if (hotkeys) {
                std::map<QString, QString> inner;
                TestSupport::WhenShown<HotkeysUI> script([&](HotkeysUI* dialog) {
                    collect(dialog, inner);
                    fits(dialog, "hot keys");
                    dialog->reject();
                });
                hotkeys->click();
                EXPECT_TRUE(script.ran()) << "the hot keys did not come up";
                texts.insert(inner.begin(), inner.end());
            }
        });
        // The effect panels of a layer.
        using namespace Tavno::Document;
        Tavno::Document::RegisterPropertyPanels();
        const std::function<shared_ptr<LayerEffect>()> kinds[] = {
            [] { return shared_ptr<LayerEffect>(new Emboss); },      [] { return shared_ptr<LayerEffect>(new Bevel); },
            [] { return shared_ptr<LayerEffect>(new ColorOverlay); }, [] { return shared_ptr<LayerEffect>(new DropShadow); },
            [] { return shared_ptr<LayerEffect>(new InnerShadow); }, [] { return shared_ptr<LayerEffect>(new Satin); },
            [] { return shared_ptr<LayerEffect>(new OuterGlow); },   [] { return shared_ptr<LayerEffect>(new InnerGlow); },
            [] { return shared_ptr<LayerEffect>(new ColorStroke); }, [] { return shared_ptr<LayerEffect>(new PerspectiveShadow); },
        };
        for (const auto& make : kinds) {
            WorkSpace ws;
            auto top = WSTest::solid(1, "Top", {200, 10, 10, 255});
            top->AddEffect(make(), 0);
            WSTest::open(ws, WSTest::documentOf({top, WSTest::solid(2, "Back", {10, 20, 30, 255})}));
            const Layer* layer = ws.GetDocument()->GetLayer(1).get();
            LayerEffect::DataPointers p;
            p.layer = layer;
            p.index = 0;
            std::unique_ptr<QWidget> panel(layer->Effects()[0]->MakePropertyUI(&p));
            EXPECT_TRUE(panel);
            if (panel)
                collect(panel.get(), texts);
        }
        walkShownWindows(texts, fits);
        return texts;
    }

    // What the window shows over an open image and in the windows it opens: the hint after a
    // press with no tool, the print page, the file dialog and a publishing dialog.
    void walkShownWindows(std::map<QString, QString>& texts, const std::function<void(QWidget*, const char*)>& fits)
    {
        w().btnAuto->click();
        if (w().workSpace.GetDocument()) {
            // The active pencil clicked off; a press on the image says that no tool is chosen.
            QAbstractButton* pencil = w().btnBluePen;
            if (pencil->isChecked())
                pencil->click();
            QWidget* viewport = w().mainView->MasterViewport();
            const QPoint at = viewport->rect().center();
            QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
            QCoreApplication::processEvents();
            std::map<QString, QString> hint;
            ShellTest::collectTexts(w().PLtextInfo, hint, QStringLiteral("no tool"));
            texts.insert(hint.begin(), hint.end());
            fits(w().PLtextInfo, "hint");
            pencil->click();

            // The print page, which prints into a PDF file without a printer.
            w().btnPrint->click();
            QCoreApplication::processEvents();
            EXPECT_TRUE(w().printPanel);
            if (w().printPanel) {
                std::map<QString, QString> page;
                ShellTest::collectTexts(w().printPanel, page, QStringLiteral("print"));
                texts.insert(page.begin(), page.end());
                fits(w().printPanel, "print page");
                // Qt's own dialogs of the page: the page setup, and the PDF file's dialog.
                if (auto* setup = w().printPanel->findChild<QPushButton*>(QStringLiteral("btnSetup")))
                    collectModal([&] { setup->click(); }, texts, [&](QDialog& dialog) { fits(&dialog, "page setup"); });
                else
                    ADD_FAILURE() << "no page setup button";
                if (w().printFilter && w().printFilter->PrinterIsPdf()) {
                    if (auto* print = w().printPanel->findChild<QPushButton*>(QStringLiteral("btnPrint")))
                        collectModal([&] { print->click(); }, texts, [&](QDialog& dialog) {
                            auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
                            if (view)
                                EXPECT_TRUE(TestSupport::waitUntil(
                                    [&] { return view->model()->rowCount(view->rootIndex()) > 0; }));
                            QCoreApplication::processEvents();
                            std::map<QString, QString> pdf;
                            ShellTest::collectTexts(&dialog, pdf, QStringLiteral("pdf"));
                            texts.insert(pdf.begin(), pdf.end());
                            fits(&dialog, "pdf dialog");
                        });
                }
                if (auto* cancel = w().printPanel->findChild<QPushButton*>(QStringLiteral("btnCancel")))
                    cancel->click();
                QCoreApplication::processEvents();
            }
        }
        // The program's own open dialog in its details view, over a folder of a few kinds.
        {
            TestSupport::WhenShown<Tavno::Document::FileFormat::TavnoFileDialog> script(
                [&](Tavno::Document::FileFormat::TavnoFileDialog* dialog) {
                    dialog->setDirectory(m_Folder.path());
                    dialog->setViewMode(Tavno::Document::FileFormat::TavnoFileDialog::Detail);
                    EXPECT_TRUE(folderListed(dialog));
                    std::map<QString, QString> dialogTexts;
                    ShellTest::collectTexts(dialog, dialogTexts, QStringLiteral("file dialog"));
                    texts.insert(dialogTexts.begin(), dialogTexts.end());
                    fits(dialog, "file dialog");
                    dialog->reject();
                });
            w().imageFormats->GetOpenFileNames(&w(), m_Folder.path(), true);
            EXPECT_TRUE(script.ran()) << "the open dialog did not come up";
        }
        // A publishing service whose keys are not set: it says so.
        {
            std::unique_ptr<Tavno::Publish::PublishDialog> publish(
                Tavno::Publish::MakePublishDialog(QStringLiteral("Twitter"), &w()));
            EXPECT_TRUE(publish);
            if (publish) {
                Tavno::DataStorage::DataPyramid image;
                if (w().workSpace.GetDocument())
                    image = w().workSpace.SG_DataPyramid();
                publish->SetDataSource({}, image);
                publish->show();
                EXPECT_TRUE(saysNotSetUp(*publish));
                std::map<QString, QString> dialogTexts;
                ShellTest::collectTexts(publish.get(), dialogTexts, QStringLiteral("publish"));
                texts.insert(dialogTexts.begin(), dialogTexts.end());
                fits(publish.get(), "publishing");
                publish->reject();
            }
        }
    }

    // Until the dialog lists every entry of the test's folder and its file reader is idle.
    bool folderListed(Tavno::Document::FileFormat::TavnoFileDialog* dialog)
    {
        const int entries = QDir(m_Folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
        return TestSupport::waitUntil([&] {
                   return dialog->model()->rowCount(dialog->model()->index(m_Folder.path())) == entries &&
                          !dialog->model()->gatherer().JobInProcessing();
               }) &&
               TestSupport::waitForQueued();
    }
    // Until a publishing dialog without its keys says so (it starts once shown).
    static bool saysNotSetUp(const Tavno::Publish::PublishDialog& dialog)
    {
        const QString notice =
            QCoreApplication::translate("Tavno::Publish",
                                        "Publishing to %1 is not set up: the application key or secret of %1 is missing.")
                .arg(dialog.service());
        return TestSupport::waitUntil(
            [&] { return dialog.findChild<QLabel*>(QStringLiteral("textLabel"))->text() == notice; });
    }

    QTemporaryDir m_Folder;
    LookupRecorder m_Recorder;
};

TEST_F(WindowTexts, no_text_is_a_raw_key_and_every_looked_up_text_is_in_the_language_in_force)
{
    const Catalogues english(QStringLiteral("en"));
    const Catalogues german(QStringLiteral("de"));
    ASSERT_TRUE(english.ours);
    for (const char* code : kLanguages) {
        SCOPED_TRACE(code);
        const QString language = QString::fromLatin1(code);
        m_Recorder.clear();
        ASSERT_TRUE(switchTo(language));
        const std::map<QString, QString> texts = walk();
        EXPECT_GT(texts.size(), 200u);
        const std::set<Lookup> lookups = m_Recorder.lookups();

        std::set<QString> keySources;
        for (const Lookup& l : lookups) {
            const QString s = QString::fromStdString(std::get<1>(l));
            if (!s.contains(QLatin1Char(' ')) && (s.contains(QLatin1Char('_')) || s.endsWith(QLatin1String("TEXT"))))
                keySources.insert(s);
        }
        for (const auto& [where, text] : texts)
            EXPECT_FALSE(looksLikeKey(text, keySources)) << where.toStdString();

        const Catalogues in(language);
        ASSERT_TRUE(in.ours);
        for (const Lookup& l : lookups) {
            const std::string shown = std::get<0>(l) + " / " + std::get<1>(l) + " / " + std::get<2>(l);
            if (english.has(l))
                EXPECT_TRUE(in.has(l)) << "not translated: " << shown;
            else
                // Not one of ours: it must be one of Qt's own texts.
                EXPECT_TRUE(german.hasQt(l)) << "in no catalogue: " << shown;
        }
    }
}

// Words a language writes as English does, where the window uses them.
const std::map<std::string, std::set<QString>> kSameWords = {
    {"de", {"Format", "Details", "Name", "Poster", "Normal", "Original", "Navigator", "Position", "Lasso", "Auto",
            "Computer"}},
    {"fr", {"Format", "Pages", "Orientation", "Portrait", "Page", "Options", "Normal", "Exclusion", "Original", "Direct",
            "Rotation", "Altitude", "Position", "Lasso", "Auto", "Type"}},
    {"es", {"Normal", "Original", "Auto", "Manual", "bytes"}},
    {"ru", {}},
    {"it", {"Poster", "File", "Auto", "Computer"}},
    {"pt", {"Normal", "Original", "Altitude", "Auto", "Manual", "bytes"}},
    {"jp", {}},
};

TEST_F(WindowTexts, no_english_is_left_and_no_text_is_cut_in_any_language)
{
    processDisc();
    std::map<QString, QString> english;
    for (const char* code : kLanguages) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(switchTo(QString::fromLatin1(code)));
        QStringList cuts;
        const std::map<QString, QString> texts = walk(&cuts);
        EXPECT_TRUE(cuts.isEmpty()) << cuts.size() << " cut:\n" << cuts.join(QLatin1Char('\n')).toStdString();
        if (std::string(code) == "en") {
            english = texts;
            // The window's own history steps are there to be translated.
            bool processed = false;
            for (const auto& [where, text] : texts)
                processed = processed || text == QLatin1String("Process Mattecore");
            EXPECT_TRUE(processed);
            continue;
        }
        const std::set<QString>& same = kSameWords.at(code);
        // The names of what the user has: the files and folders shown.
        QStringList shownNames = QDir(m_Folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        shownNames << m_Folder.path() << QDir::home().dirName();
        QStringList left;
        for (const auto& [where, text] : texts) {
            const auto found = english.find(where);
            if (found == english.end() || found->second != text)
                continue;
            // The file types the formats open by their own names (the format registry's
            // filters): left as they are.
            if (where.contains(QLatin1String("fileTypeCombo")))
                continue;
            // Paper sizes and typographic units in Qt's page setup are names (Letter, JIS B5,
            // Didot), as Qt's catalogues leave them.
            if (where.contains(QLatin1String("pageSizeCombo")) || where.contains(QLatin1String("unitCombo")))
                continue;
            QString words = text;
            for (const QString& n : shownNames)
                words.remove(n);
            if (ShellTest::isNameOrNumber(words, same))
                continue;
            left << where + QStringLiteral(": \"") + text + QLatin1Char('"');
        }
        EXPECT_TRUE(left.isEmpty()) << left.size() << " in English:\n" << left.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(WindowTexts, every_listed_language_has_its_catalogues_learning_page_and_fonts)
{
    for (const char* code : kLanguages) {
        SCOPED_TRACE(code);
        const QString c = QString::fromLatin1(code);
        for (const char* base : {"mattecore_", "tavnolib_", "howto_"}) {
            const QString file = QStringLiteral(":/translate/Translations/") + QLatin1String(base) + c +
                                 QLatin1String(base == std::string("howto_") ? ".html" : ".qm");
            EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        }
        // Qt's own texts: every language but English, whose texts Qt's are (Qt's own dialogs
        // speak the window's language too).
        const bool qtTexts = c != QLatin1String("en");
        EXPECT_EQ(QFile::exists(QStringLiteral(":/translate/Translations/qt4_") + c + QStringLiteral(".qm")), qtTexts);
    }
    // The set-up installs a font for every script the languages are written in.
    QFontDatabase fonts;
    for (QFontDatabase::WritingSystem s : {QFontDatabase::Latin, QFontDatabase::Cyrillic, QFontDatabase::Japanese})
        EXPECT_FALSE(fonts.families(s).isEmpty()) << QFontDatabase::writingSystemName(s).toStdString();
}

TEST(Catalogues, no_entry_is_left_unfinished_or_obsolete)
{
    const QDir root(QStringLiteral(MATTECORE_SOURCE_DIR "/resources"));
    int files = 0;
    for (const char* bundle : {"Mattecore", "TavnoLib"}) {
        const QDir folder(root.filePath(QLatin1String(bundle) + QLatin1String("/Translations")));
        for (const QString& name : folder.entryList({QStringLiteral("*.ts")})) {
            SCOPED_TRACE(name.toStdString());
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            ++files;
            EXPECT_EQ(text.count(QStringLiteral("type=\"unfinished\"")), 0);
            EXPECT_EQ(text.count(QStringLiteral("type=\"vanished\"")) + text.count(QStringLiteral("type=\"obsolete\"")), 0);
            EXPECT_EQ(text.count(QStringLiteral("<translation></translation>")), 0);
        }
    }
    EXPECT_EQ(files, 16);
}

// A text as the translator looks it up: context, source text, disambiguation.
using TextKey = std::tuple<QString, QString, QString>;

// The translatable texts of a Designer form, read from the file itself: the form's class is
// the context the compiled form looks its texts up in.
std::set<TextKey> formTexts(const QString& path)
{
    std::set<TextKey> texts;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("class") && context.isEmpty()) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("string")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const bool fixed = attributes.value(QLatin1String("notr")) == QLatin1String("true");
            const QString comment = attributes.value(QLatin1String("comment")).toString();
            const QString text = xml.readElementText();
            if (!fixed && !text.isEmpty())
                texts.insert({context, text, comment});
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return texts;
}

struct Catalogue {
    std::map<TextKey, QString> translations;
    QStringList crowded; // messages that hold more than one source text
};

void readCatalogue(const QString& path, Catalogue& into)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QString context;
    QStringList sources;
    QString comment, translation;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("message"))
                sources.clear(), comment.clear(), translation.clear();
            else if (xml.name() == QLatin1String("source"))
                sources << xml.readElementText();
            else if (xml.name() == QLatin1String("comment"))
                comment = xml.readElementText();
            else if (xml.name() == QLatin1String("translation"))
                translation = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("message")) {
            if (sources.size() != 1)
                into.crowded << context + QStringLiteral(": ") + sources.join(QStringLiteral(" | "));
            for (const QString& source : sources)
                into.translations[{context, source, comment}] = translation;
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
}

TEST(Catalogues, every_text_of_every_form_is_translated_in_every_language)
{
    std::set<TextKey> texts;
    QDirIterator forms(QStringLiteral(MATTECORE_SOURCE_DIR "/src"), {QStringLiteral("*.ui")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (forms.hasNext()) {
        const std::set<TextKey> one = formTexts(forms.next());
        texts.insert(one.begin(), one.end());
    }
    // The walk reached the forms: the main window's mode button and a save options panel.
    ASSERT_TRUE(texts.count({QStringLiteral("PluginUIClass"), QStringLiteral("Auto"), QStringLiteral("Auto/Manual mode")}));
    ASSERT_TRUE(texts.count({QStringLiteral("SaveOptionsTiffClass"), QStringLiteral("Rows per strip"), QString()}));
    const QDir root(QStringLiteral(MATTECORE_SOURCE_DIR "/resources"));
    for (const char* code : kLanguages) {
        SCOPED_TRACE(code);
        Catalogue catalogue;
        for (const char* base : {"Mattecore/Translations/mattecore_", "TavnoLib/Translations/tavnolib_"})
            readCatalogue(root.filePath(QLatin1String(base) + QLatin1String(code) + QStringLiteral(".ts")), catalogue);
        QStringList missing;
        for (const TextKey& text : texts) {
            const auto found = catalogue.translations.find(text);
            if (found == catalogue.translations.end() || found->second.isEmpty())
                missing << std::get<0>(text) + QStringLiteral(": \"") + std::get<1>(text) + QLatin1Char('"');
        }
        EXPECT_TRUE(missing.isEmpty()) << missing.size() << " without a translation:\n"
                                       << missing.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(catalogue.crowded.isEmpty()) << "messages with several texts:\n"
                                                 << catalogue.crowded.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(WindowTexts, screenshots_in_german_and_japanese)
{
    ASSERT_TRUE(openHalfPicture(m_Session->sandbox().home(), 640, 480));
    // Tall enough for the hint place under the settings.
    w().resize(1200, 980);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return w().size() == QSize(1200, 980); }));
    ASSERT_TRUE(TestSupport::waitForQueued());
    const QString folder = QStringLiteral(MATTECORE_WINDOW_SCREENSHOTS);
    const auto save = [&](QWidget* widget, const char* name, const char* code) {
        EXPECT_TRUE(widget->grab().save(folder + QStringLiteral("/texts_") + QLatin1String(name) + QLatin1Char('_') +
                                        QLatin1String(code) + QStringLiteral(".png")))
            << name;
    };
    for (const char* code : {"de", "jp"}) {
        ASSERT_TRUE(switchTo(QString::fromLatin1(code)));
        save(&w(), "main", code);
        // The longest hint, in the hint place under the settings.
        QStatusTipEvent tip(w().btnManual->statusTip());
        QCoreApplication::sendEvent(&w(), &tip);
        QCoreApplication::processEvents();
        save(&w(), "hint_manual", code);
        save(w().PLtextInfo, "hint_manual_place", code);
        // No tool chosen: the hint after a press on the image.
        w().btnBluePen->click();
        QWidget* viewport = w().mainView->MasterViewport();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, viewport->rect().center());
        QCoreApplication::processEvents();
        save(&w(), "no_tool", code);
        save(w().PLtextInfo, "no_tool_place", code);
        w().btnBluePen->click();
        // The File menu with its Quit entry.
        QMenu* file = w().menuBar()->actions().value(0) ? w().menuBar()->actions().value(0)->menu() : nullptr;
        ASSERT_TRUE(file);
        file->popup(w().mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(file, TestSupport::kWaitMs));
        save(file, "file_menu", code);
        file->hide();

        w().btnRefine->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w().refineEdgePanel);
        ASSERT_TRUE(TestSupport::waitForQueued());
        save(&w(), "refine", code);
        QDialogButtonBox* box = w().refineEdgePanel->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(box && box->button(QDialogButtonBox::Cancel));
        box->button(QDialogButtonBox::Cancel)->click();
        QCoreApplication::processEvents();

        // The print page, printing into a PDF file.
        w().btnPrint->click();
        // The page fitted into the view (a queued call) and the view at rest.
        ASSERT_TRUE(TestSupport::waitForQueued());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return w().mainView->MasterViewport()->AnimationTimerId() == 0; }));
        save(&w(), "print", code);
        ASSERT_TRUE(w().printPanel);
        w().printPanel->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        QCoreApplication::processEvents();

        // The open dialog's details view.
        TestSupport::WhenShown<Tavno::Document::FileFormat::TavnoFileDialog> script(
            [&](Tavno::Document::FileFormat::TavnoFileDialog* dialog) {
                dialog->setDirectory(m_Folder.path());
                dialog->setViewMode(Tavno::Document::FileFormat::TavnoFileDialog::Detail);
                EXPECT_TRUE(folderListed(dialog));
                save(dialog, "file_dialog", code);
                dialog->reject();
            });
        w().imageFormats->GetOpenFileNames(&w(), m_Folder.path(), true);
        EXPECT_TRUE(script.ran());

        // A publishing service without its keys.
        std::unique_ptr<Tavno::Publish::PublishDialog> publish(
            Tavno::Publish::MakePublishDialog(QStringLiteral("Google+"), &w()));
        ASSERT_TRUE(publish);
        Tavno::DataStorage::DataPyramid image = w().workSpace.SG_DataPyramid();
        publish->SetDataSource({}, image);
        publish->show();
        EXPECT_TRUE(saysNotSetUp(*publish));
        save(publish.get(), "publish_no_key", code);
        publish->reject();
    }
}

} // namespace
