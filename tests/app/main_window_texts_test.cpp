// Every text a user sees, in every listed language: the main window and each panel, dialog and
// popup it shows are walked with the program's own catalogues in force; no text may be a raw key
// and every text the program looks up must be in the catalogues of the language in force.
// Screenshots in German and Japanese are kept in the build folder.
#include "WindowFixture.h"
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
#include "filters/RefineEdgeUI.h"
#include "widgets/RollupBox.h"
#include "workspace_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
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
#include <QTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

const char* const kLanguages[] = {"en", "de", "fr", "es", "ru", "it", "pt", "jp"};

using Lookup = std::tuple<std::string, std::string, std::string>; // context, source, comment

// Asked before the program's translators: notes every lookup and answers none, so the lookup
// goes on to the catalogues in force.
class LookupRecorder : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* comment, int) const override
    {
        if (source && *source)
            lookups.insert({context ? context : "", source, comment ? comment : ""});
        return QString();
    }
    bool isEmpty() const override { return false; }
    mutable std::set<Lookup> lookups;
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

QString plain(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument d;
    d.setHtml(text);
    return d.toPlainText();
}

// Every text of a widget tree a user can see: tool tips, status tips (the hint panels show
// them), captions, labels, items, headers, titles and the texts of its actions and menus.
void collect(QWidget* root, std::map<QString, QString>& texts)
{
    auto add = [&](const QString& text, const QString& where) {
        if (!text.trimmed().isEmpty())
            texts.emplace(where + QLatin1String(": ") + text, text);
    };
    std::function<void(QAction*, const QString&)> addAction = [&](QAction* a, const QString& where) {
        const QString name = where + QLatin1Char('/') + a->objectName();
        add(a->text(), name + QLatin1String(" text"));
        add(a->toolTip() == a->text().remove(QLatin1Char('&')) ? QString() : a->toolTip(), name + QLatin1String(" tip"));
        add(a->statusTip(), name + QLatin1String(" status"));
        if (QMenu* m = a->menu()) {
            add(m->title(), name + QLatin1String(" menu"));
            for (QAction* sub : m->actions())
                addAction(sub, name);
        }
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        const QString name = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName();
        add(w->toolTip(), name + QLatin1String(" tip"));
        add(w->statusTip(), name + QLatin1String(" status"));
        add(w->whatsThis(), name + QLatin1String(" what"));
        if (w->isWindow())
            add(w->windowTitle(), name + QLatin1String(" title"));
        if (auto* l = qobject_cast<QLabel*>(w))
            add(plain(l->text()), name + QLatin1String(" label"));
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text(), name + QLatin1String(" text"));
        if (auto* g = qobject_cast<QGroupBox*>(w))
            add(g->title(), name + QLatin1String(" title"));
        if (auto* r = qobject_cast<Tavno::GUI::RollupBox*>(w))
            add(r->text(), name + QLatin1String(" title"));
        if (auto* e = qobject_cast<QTextEdit*>(w))
            add(e->toPlainText(), name + QLatin1String(" text"));
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                add(c->itemText(i), name + QLatin1String(" item"));
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                add(t->tabText(i), name + QLatin1String(" tab"));
        if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            if (!tree->header()->isHidden())
                for (int c = 0; c < tree->columnCount(); ++c)
                    add(tree->headerItem()->text(c), name + QLatin1String(" header"));
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                for (int c = 0; c < tree->columnCount(); ++c)
                    add(tree->topLevelItem(i)->text(c), name + QLatin1String(" item"));
        }
        for (QAction* a : w->actions())
            addAction(a, name);
    }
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
        QCoreApplication::installTranslator(&m_Recorder);
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_Recorder);
        WindowFixture::TearDown();
    }
    TavnoApplication& app() { return m_Session->app(); }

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
            collect(dialog, texts);
            if (inside)
                inside(*dialog);
            dialog->reject();
        });
        poll.start();
        open();
        poll.stop();
        EXPECT_TRUE(seen) << "no dialog came up";
    }

    // The whole walk in the language in force.
    std::map<QString, QString> walk()
    {
        std::map<QString, QString> texts;
        collect(&w(), texts);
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
            QDialogButtonBox* box = panel->findChild<QDialogButtonBox*>();
            EXPECT_TRUE(box);
            if (box && box->button(QDialogButtonBox::Cancel))
                box->button(QDialogButtonBox::Cancel)->click();
            QCoreApplication::processEvents();
        }
        // The preferences and, from them, the hot keys.
        collectModal([&] { w().showOption(); }, texts, [&](QDialog& options) {
            QAbstractButton* hotkeys = options.findChild<QAbstractButton*>(QStringLiteral("btnHotkey"));
            EXPECT_TRUE(hotkeys);
            if (hotkeys) {
                std::map<QString, QString> inner;
                bool seen = false;
                QTimer::singleShot(50, [&] {
                    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    if (dialog && dialog != &options) {
                        seen = true;
                        collect(dialog, inner);
                        dialog->reject();
                    }
                });
                hotkeys->click();
                EXPECT_TRUE(seen) << "the hot keys did not come up";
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
        return texts;
    }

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
        m_Recorder.lookups.clear();
        app().switchLanguage(language);
        ASSERT_EQ(app().language(), language);
        const std::map<QString, QString> texts = walk();
        EXPECT_GT(texts.size(), 200u);

        std::set<QString> keySources;
        for (const Lookup& l : m_Recorder.lookups) {
            const QString s = QString::fromStdString(std::get<1>(l));
            if (!s.contains(QLatin1Char(' ')) && (s.contains(QLatin1Char('_')) || s.endsWith(QLatin1String("TEXT"))))
                keySources.insert(s);
        }
        for (const auto& [where, text] : texts)
            EXPECT_FALSE(looksLikeKey(text, keySources)) << where.toStdString();

        const Catalogues in(language);
        ASSERT_TRUE(in.ours);
        for (const Lookup& l : m_Recorder.lookups) {
            const std::string shown = std::get<0>(l) + " / " + std::get<1>(l) + " / " + std::get<2>(l);
            if (english.has(l))
                EXPECT_TRUE(in.has(l)) << "not translated: " << shown;
            else
                // Not one of ours: it must be one of Qt's own texts.
                EXPECT_TRUE(german.hasQt(l)) << "in no catalogue: " << shown;
        }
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
        // Qt's own texts: none for English and Italian.
        const bool qtTexts = c != QLatin1String("en") && c != QLatin1String("it");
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

TEST_F(WindowTexts, screenshots_in_german_and_japanese)
{
    ASSERT_TRUE(openHalfPicture(m_Session->sandbox().home(), 640, 480));
    for (const char* code : {"de", "jp"}) {
        app().switchLanguage(QString::fromLatin1(code));
        QCoreApplication::processEvents();
        const QString folder = QStringLiteral(MATTECORE_WINDOW_SCREENSHOTS);
        EXPECT_TRUE(w().grab().save(folder + QStringLiteral("/texts_main_") + QLatin1String(code) + QStringLiteral(".png")));
        w().btnRefine->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w().refineEdgePanel);
        QTest::qWait(50);
        EXPECT_TRUE(w().grab().save(folder + QStringLiteral("/texts_refine_") + QLatin1String(code) + QStringLiteral(".png")));
        QDialogButtonBox* box = w().refineEdgePanel->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(box && box->button(QDialogButtonBox::Cancel));
        box->button(QDialogButtonBox::Cancel)->click();
        QCoreApplication::processEvents();
    }
}

} // namespace
