// The main window's interface language switched while it runs, its hint places, the learning
// page and the links that go to the system's web browser. German comes from a small test
// translation and learning page.
#include "OptionsWindow.h"
#include "app/base/AppVars.h"
#include "document/DocumentData.h"
#include "document/MetaDataSection.h"
#include "document/ui/HistoryComponent.h"

#include "ui_HistoryComponent.h"

#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

namespace {

using OptionsTest::OptionsWindow;
using OptionsTest::Stored;
using OptionsTest::HintPlaces;

// The qrc: form is what QTextBrowser::source() is compared with. QFile does not take qrc: URLs, so
// the tests that read the same files spell the path as ":/translate/Translations/".
const QString kPages = QStringLiteral("qrc:/translate/Translations/");

// Stands in for the system's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // In the order the links were opened; the tests check the size before they index into it.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by the name "open" through the meta-object system, so it has to
    // stay a slot that takes one QUrl. A rename here would still compile and the links would no
    // longer arrive.
    void open(const QUrl& url) { urls.append(url); }
};

// Makes the German translation and learning page available to every test below. SetUp leaves the
// program unstarted, so each test calls start() itself once the resource is known to be
// registered; if it is not, the failed ASSERT skips the test body instead of producing a row of
// text mismatches.
class Language : public OptionsWindow {
protected:
    void SetUp() override { ASSERT_TRUE(m_German.registered()); }
    ShellTest::ScopedResource m_German{MATTECORE_WINDOW_LANGUAGE_RCC};
};

struct HintModeCase {
    QVariant stored; // invalid: not stored
    HintPlaces shown;
};

// The mode is written to the store before makeWindow(), so each case is checked on a window built
// with that value. A missing key behaves like 0, 1 shows the other two places, and 2, 3 and -1
// show none, so a value outside the known ones is not treated as the default.
TEST_F(Language, the_hint_mode_decides_which_hint_place_shows_and_both_receive_the_hints)
{
    start();
    const HintModeCase cases[] = {
        {{}, {true, true, false, false}},   {0, {true, true, false, false}},    {1, {false, false, true, true}},
        {2, {false, false, false, false}}, {3, {false, false, false, false}}, {-1, {false, false, false, false}},
    };
    for (const HintModeCase& c : cases) {
        SCOPED_TRACE(c.stored.isValid() ? c.stored.toString().toStdString() : std::string("missing"));
        // An invalid QVariant removes the key, which tests the default itself and also clears what
        // the previous case stored.
        if (c.stored.isValid())
            store().setValue(QStringLiteral("HintsMode"), c.stored);
        else
            store().remove(QStringLiteral("HintsMode"));
        makeWindow();
        EXPECT_EQ(hintPlaces(), c.shown);
        // Hidden or not, both places take the hint.
        QStatusTipEvent tip(w().btnBluePen->statusTip());
        // sendEvent delivers before it returns, so the tip can live on the stack and the texts can
        // be read on the next lines.
        QApplication::sendEvent(&w(), &tip);
        EXPECT_TRUE(w().PLtextInfo->toPlainText().contains(QStringLiteral("Keep Area Pencil")));
        EXPECT_TRUE(w().PLtextInfo2->toPlainText().contains(QStringLiteral("Keep Area Pencil")));
    }
}

// One opening tag and whether its colour is replaced. The second and third cases differ from the
// first only in letter case: one in the tag and attribute names, the other in the last hex digit.
struct MarkupCase {
    const char* title;
    bool turnsWhite;
};

TEST_F(Language, only_the_exact_title_markup_turns_white)
{
    start();
    const MarkupCase cases[] = {
        {"<FONT COLOR=\"#18115A\">", true},
        {"<font color=\"#18115A\">", false},
        {"<FONT COLOR=\"#18115a\">", false},
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.title);
        QStatusTipEvent tip(QString::fromLatin1(c.title) + QStringLiteral("<b>Probe</b></FONT><br>body"));
        QApplication::sendEvent(&w(), &tip);
        for (QTextEdit* place : {w().PLtextInfo, w().PLtextInfo2}) {
            // toHtml() is markup written anew by Qt, not the text that was sent, so it is lowered
            // before the search. For the first title the result holds #ffffff and no #18115a; for
            // the other two it is the other way round.
            const QString html = place->toHtml().toLower();
            EXPECT_EQ(html.contains(QStringLiteral("#18115a")), !c.turnsWhite);
            EXPECT_EQ(html.contains(QStringLiteral("#ffffff")), c.turnsWhite);
        }
    }
}

TEST_F(Language, the_english_start_text_and_learning_page_come_with_the_program)
{
    start();
    // The start text in both places, its title in white (read before the pointer, resting
    // somewhere on the window, can bring a hint).
    w().setLang(app().language());
    for (QTextEdit* place : {w().PLtextInfo, w().PLtextInfo2}) {
        EXPECT_TRUE(place->toPlainText().startsWith(QStringLiteral("TAVNO Mattecore"))) << place->toPlainText().toStdString();
        EXPECT_FALSE(place->toHtml().toLower().contains(QStringLiteral("#18115a")));
    }
    EXPECT_EQ(w().learningText->source(), QUrl(kPages + QStringLiteral("howto_en.html")));
    EXPECT_EQ(w().learningText->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(w().learningText->toPlainText().trimmed().isEmpty());

    // Everything the page names beside it is embedded; its links go out to the web.
    QFile page(QStringLiteral(":/translate/Translations/howto_en.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QStringList beside, links;
    // Group 1 is the attribute name and group 2 its value, so href="howto.css" gives "howto.css".
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("(href|src)=\"([^\"]+)\"")).globalMatch(html);
    while (it.hasNext()) {
        const QString ref = it.next().captured(2);
        (ref.startsWith(QLatin1String("https://")) ? links : beside).append(ref);
    }
    EXPECT_TRUE(beside.contains(QStringLiteral("howto.css")));
    EXPECT_TRUE(beside.contains(QStringLiteral("video.png")));
    EXPECT_TRUE(beside.contains(QStringLiteral("e.png")));
    for (const QString& ref : beside) {
        const QString path = QStringLiteral(":/translate/Translations/") + ref;
        EXPECT_TRUE(QFile::exists(path)) << ref.toStdString();
        // Existing is not enough for a picture: it must also decode, which a null QImage would
        // deny.
        if (ref.endsWith(QLatin1String(".png")))
            EXPECT_FALSE(QImage(path).isNull()) << ref.toStdString();
    }
    // A lower bound keeps the comparison below from passing as 0 == 0.
    EXPECT_GE(links.size(), 2);
    // Every anchor is a link, and none of them points at a page of its own kind.
    EXPECT_EQ(html.count(QStringLiteral("<a ")), links.size());
}

// The learning page is open before the switch, so the test can tell a reload in place from a
// change of page. The way back to English then shows that the German texts are replaced again and
// do not linger.
TEST_F(Language, a_switch_retranslates_the_window_and_reloads_the_shown_learning_page_in_place)
{
    start();
    // The manual mode, whose active tool is the quick selection.
    w().btnManual->click();
    w().btnLearning->click();
    ASSERT_EQ(w().stackedRight->currentWidget(), w().pageLearning);
    // Created after start(), so it counts only the switches made by this test.
    QSignalSpy languages(&app(), &TavnoApplication::languageChanged);

    app().switchLanguage(QStringLiteral("de"));
    ASSERT_EQ(languages.count(), 1);
    EXPECT_EQ(w().learningLabel->text(), QStringLiteral("Anleitungen"));
    EXPECT_EQ(w().btnLearning->toolTip(), QStringLiteral("Lernzentrum"));
    EXPECT_EQ(w().boxNavigator->text(), QStringLiteral("Übersicht"));
    // The active tool's title, without its key; the button keeps its key.
    EXPECT_EQ(w().boxToolParams->text(), QStringLiteral("Schnellauswahl"));
    EXPECT_EQ(w().btnQuickBrush->toolTip(), QStringLiteral("Schnellauswahl (Q)"));
    EXPECT_TRUE(w().btnUndo->toolTip().startsWith(QStringLiteral("Rückgängig ("))) << w().btnUndo->toolTip().toStdString();
    // The translated name goes into the tool tip only; a retranslation must not put text on the
    // button.
    EXPECT_TRUE(w().btnUndo->text().isEmpty());
    for (QTextEdit* place : {w().PLtextInfo, w().PLtextInfo2}) {
        EXPECT_TRUE(place->toPlainText().startsWith(QStringLiteral("Willkommen")));
        EXPECT_FALSE(place->toHtml().toLower().contains(QStringLiteral("#18115a")));
    }
    EXPECT_EQ(w().learningText->source(), QUrl(kPages + QStringLiteral("howto_de.html")));
    EXPECT_TRUE(w().learningText->toPlainText().contains(QStringLiteral("Der erste Ausschnitt")));
    // Reloading the page must neither leave it nor uncheck its button.
    EXPECT_EQ(w().stackedRight->currentWidget(), w().pageLearning);
    EXPECT_TRUE(w().btnLearning->isChecked());
    // The dialog is built after the switch and lives only for this line, so its title shows that
    // newly made windows get the language as well.
    EXPECT_EQ(OptionsUI(&w()).windowTitle(), QStringLiteral("Einstellungen"));

    app().switchLanguage(QStringLiteral("en"));
    EXPECT_EQ(w().learningLabel->text(), QStringLiteral("How-To Articles & Videos"));
    EXPECT_EQ(w().boxNavigator->text(), QStringLiteral("Navigator"));
    EXPECT_EQ(w().boxToolParams->text(), QStringLiteral("Quick Selection"));
    EXPECT_EQ(w().learningText->source(), QUrl(kPages + QStringLiteral("howto_en.html")));
    EXPECT_FALSE(w().learningText->toPlainText().contains(QStringLiteral("Der erste Ausschnitt")));
    EXPECT_EQ(w().stackedRight->currentWidget(), w().pageLearning);
}

TEST_F(Language, dates_and_numbers_follow_the_language_also_in_what_is_already_shown)
{
    start();
    QTemporaryDir dir;
    ASSERT_TRUE(openHalfPicture(dir.path(), 64, 48));
    QLabel* info = w().historyComponent->form()->lInfo;
    // Read once as a QDateTime, so each case can format the same moment with its own locale and
    // look for that text in the label.
    const QDateTime created = w().workSpace.GetDocument()->MetaData_GetSection("/STD")->GetValue("CreationDate").toDateTime();
    ASSERT_TRUE(created.isValid());
    struct Case {
        const char* code;
        QLocale locale;
    };
    // The expected locales are written out because the program's codes are not all ISO codes:
    // Japanese is "jp" here, while ISO 639 has "ja".
    for (const Case& c : {Case{"de", QLocale(QLocale::German, QLocale::Germany)}, Case{"jp", QLocale(QLocale::Japanese, QLocale::Japan)},
                          Case{"ru", QLocale(QLocale::Russian, QLocale::Russia)}}) {
        SCOPED_TRACE(c.code);
        app().switchLanguage(QString::fromLatin1(c.code));
        // A default-constructed QLocale is the program's default locale, so these checks show that
        // the switch replaced it. In German, for example, 1.5 is written "1,5".
        EXPECT_EQ(QLocale().language(), c.locale.language());
        // Month names and number forms of the language.
        EXPECT_EQ(QLocale().monthName(12), c.locale.monthName(12));
        EXPECT_EQ(QLocale().toString(1.5), c.locale.toString(1.5));
        // The history's document line, made before the switch, follows it.
        EXPECT_TRUE(info->text().contains(c.locale.toString(created, QLocale::ShortFormat))) << info->text().toStdString();
    }
}

TEST_F(Language, the_language_chosen_in_the_preferences_is_switched_and_stored_on_ok)
{
    start();
    ASSERT_TRUE(runOptions([](OptionsUI& dialog) {
        const int german = dialog.langCombo->findData(QStringLiteral("de"));
        // findData() gives -1 when no entry carries the code. The ASSERT leaves only this lambda,
        // before an index of -1 could clear the selection.
        ASSERT_GE(german, 0);
        dialog.langCombo->setCurrentIndex(german);
        dialog.btnOk->click();
    }));
    EXPECT_EQ(app().language(), QStringLiteral("de"));
    EXPECT_EQ(store().value(QStringLiteral("LangNo")).toString(), QStringLiteral("de"));
    EXPECT_EQ(w().learningLabel->text(), QStringLiteral("Anleitungen"));
}

// Texts that are merely equal before and after would not show whether they were written again. The
// marks do: each rewrite would replace them.
TEST_F(Language, the_same_language_and_an_empty_code_change_nothing)
{
    start();
    QSignalSpy languages(&app(), &TavnoApplication::languageChanged);
    auto mark = [this] {
        w().learningLabel->setText(QStringLiteral("marked"));
        w().boxNavigator->setText(QStringLiteral("marked"));
        w().learningText->setHtml(QStringLiteral("marked"));
    };
    auto marked = [this] {
        return w().learningLabel->text() == QLatin1String("marked") &&
               w().boxNavigator->text() == QLatin1String("marked") &&
               w().learningText->toPlainText() == QLatin1String("marked");
    };
    mark();
    app().switchLanguage(app().language());
    EXPECT_EQ(languages.count(), 0);
    EXPECT_TRUE(marked());
    // Calls the window directly, so the empty code is tested on setLang() itself and not on
    // switchLanguage().
    w().setLang(QString());
    EXPECT_TRUE(marked());
    // A real code rewrites every mark.
    w().setLang(QStringLiteral("en"));
    EXPECT_EQ(w().learningLabel->text(), QStringLiteral("How-To Articles & Videos"));
    EXPECT_EQ(w().boxNavigator->text(), QStringLiteral("Navigator"));
}

TEST_F(Language, without_an_active_tool_the_tool_panel_keeps_its_title)
{
    start();
    // Clears the tools of every list, so neither mode has an active one to take a title from.
    for (sToolList& list : w().toolLists)
        for (sToolPanelEntry& e : list.entries)
            e.active = false;
    w().boxToolParams->setText(QStringLiteral("before"));
    app().switchLanguage(QStringLiteral("de"));
    EXPECT_EQ(w().boxToolParams->text(), QStringLiteral("before"));
    // The automatic mode's list decides there: its active pencil gives the title.
    w().isExpress = true;
    // The language is German by now, so the switch to English below is a real change; switching to
    // the current language would not touch the title.
    w().toolLists[0].entries[0].active = true;
    app().switchLanguage(QStringLiteral("en"));
    EXPECT_EQ(w().boxToolParams->text(), QStringLiteral("Keep Area Pencil"));
}

// A page of the modal mode that stays open across a switch (the menu's preferences stay
// reachable there) names itself in the new language, as its button does.
TEST_F(Language, an_open_page_titles_itself_in_the_language_switched_to)
{
    start();
    QTemporaryDir folder;
    ASSERT_TRUE(openHalfPicture(folder.path(), 60, 40));
    struct Case {
        const char* what;
        std::function<void()> open;
        std::function<void()> close;
        QString german, english;
    };
    // The lambdas call w() when they run, not when the table is built. Slots invoked by name run
    // at once here, because the window lives in the calling thread, so their effect can be checked
    // on the next line.
    const Case cases[] = {
        {"refine edge", [&] { w().btnRefine->click(); },
         [&] { QMetaObject::invokeMethod(&w(), "my_RefineDlg_closed", Q_ARG(bool, false)); },
         QStringLiteral("Kanten verfeinern"), QStringLiteral("Refine Edges")},
        {"chroma key", [&] { w().btnChroma->click(); },
         [&] { QMetaObject::invokeMethod(&w(), "my_ChromaDlg_closed", Q_ARG(bool, false)); },
         QStringLiteral("Farbstanze"), QStringLiteral("Chroma Key")},
        {"print", [&] { QMetaObject::invokeMethod(&w(), "my_btnPrint_clicked"); },
         [&] { QMetaObject::invokeMethod(&w(), "my_PrintDlg_closed"); }, QStringLiteral("Ergebnisbild drucken"),
         QStringLiteral("Print result image on printer")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        ASSERT_TRUE(w().modalMode());
        // isVisibleTo() asks whether the title would show if the window did, so the check does not
        // depend on the window being on screen.
        ASSERT_TRUE(w().filterTitle->isVisibleTo(&w()));
        EXPECT_EQ(w().filterTitle->text().toStdString(), c.english.toStdString());
        app().switchLanguage(QStringLiteral("de"));
        EXPECT_EQ(w().filterTitle->text().toStdString(), c.german.toStdString());
        // Back to English before closing, since the next case expects its English title right
        // after opening.
        app().switchLanguage(QStringLiteral("en"));
        EXPECT_EQ(w().filterTitle->text().toStdString(), c.english.toStdString());
        c.close();
        EXPECT_FALSE(w().modalMode());
        EXPECT_FALSE(w().filterTitle->isVisibleTo(&w()));
    }
}

TEST_F(Language, the_learning_button_goes_there_and_back_and_the_close_button_unchecks_it)
{
    start();
    ASSERT_EQ(w().stackedRight->currentWidget(), w().pageOption);
    w().btnLearning->click();
    EXPECT_EQ(w().stackedRight->currentWidget(), w().pageLearning);
    EXPECT_TRUE(w().btnLearning->isChecked());
    w().btnLearning->click();
    EXPECT_EQ(w().stackedRight->currentWidget(), w().pageOption);
    EXPECT_FALSE(w().btnLearning->isChecked());

    w().btnLearning->click();
    w().btnLearnClose->click();
    EXPECT_EQ(w().stackedRight->currentWidget(), w().pageOption);
    EXPECT_FALSE(w().btnLearning->isChecked());

    // Closing with nothing remembered leaves the column as it is.
    w().stackedRight->setCurrentWidget(w().pageLearning);
    // The page was set on the stack directly, so nothing was remembered for it. The page
    // remembered by the openings above must be used up by their closing, or this call would go to
    // pageOption.
    w().showLearning();
    EXPECT_EQ(w().stackedRight->currentWidget(), w().pageLearning);
    // Showing it while it is shown remembers nothing either.
    w().showLearning(true);
    w().showLearning(false);
    EXPECT_EQ(w().stackedRight->currentWidget(), w().pageLearning);
}

TEST_F(Language, links_go_to_the_system_browser)
{
    start();
    UrlCatcher browser;
    // Handlers are registered per scheme for the whole process; with both in place, openUrl()
    // calls the catcher instead of starting a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");

    w().btnLink->click();
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls.at(0), QUrl(Tavno::AppVars::productUrl()));
    EXPECT_TRUE(browser.urls.at(0).path().startsWith(QStringLiteral("/en/"))) << browser.urls.at(0).toString().toStdString();
    EXPECT_EQ(browser.urls.at(0).query(), QStringLiteral("ref=btn"));

    // The product page follows the interface language.
    app().switchLanguage(QStringLiteral("de"));
    w().btnLink->click();
    ASSERT_EQ(browser.urls.size(), 2);
    EXPECT_TRUE(browser.urls.at(1).path().startsWith(QStringLiteral("/de/"))) << browser.urls.at(1).toString().toStdString();

    // A link of the learning page goes out; the page itself stays.
    const QUrl source = w().learningText->source();
    const QUrl article(QStringLiteral("https://example.org/de/erster-schnitt"));
    // Emitting the signal stands in for a click on the link, so no position in the laid-out text
    // is needed. The unchanged source below shows that the article was not loaded into the page.
    emit w().learningText->anchorClicked(article);
    ASSERT_EQ(browser.urls.size(), 3);
    EXPECT_EQ(browser.urls.at(2), article);
    EXPECT_EQ(w().learningText->source(), source);

    // The registration would otherwise outlast the local catcher and reach into later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

} // namespace

#include "main_window_language_test.moc"
