// The main window's rough edges on Linux, each on the real window (xcb under Xvfb, no window
// manager): where Quit and Preferences sit, the shortcut the Run menu shows, what a refused
// file leaves in the recent list and the view, the title after saving a project, the browser
// that cannot be started, and how the program's look
// draws a used tool button, a focused combo box and the hot-key editor.
#include "HotkeyWindow.h"
#include "ScriptedSaveDialog.h"
#include "WindowFixture.h"
#include "app/HotkeysUI.h"
#include "app/OptionsUI.h"
#include "app/base/AppVars.h"
#include "app/shell/MacMenuStrings.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "app/FileLoadThread.h"
#include "app/FileSaveThread.h"
#include "app/style/StyleManager.h"
#include "view/window/ImageWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QTableWidget>
#include "widgets/RollupBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using ShellTest::ScriptedSaveDialog;
using Tavno::MacMenuStrings;

// The program's look, as the main function applies it.
void applyProgramStyle()
{
    Tavno::Style::StyleManager::applyStyle(Tavno::Style::StyleManager::createStyle(QStringLiteral("TavnoStyle")));
}

// Answers every message box that comes up with OK and keeps its texts.
class MessageCatcher {
public:
    MessageCatcher()
    {
        QObject::connect(&m_Timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text() + QLatin1Char('\n') + box->informativeText();
                box->accept();
            }
        });
        m_Timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_Timer;
};

QStringList storedRecentFiles(TavnoApplication& app)
{
    app.settings().sync();
    return app.settings().value(QStringLiteral("recentFiles")).toStringList();
}

class WindowPolish : public ShellTest::WindowFixture {
protected:
    TavnoApplication& app() { return m_Session->app(); }
    QString path(const QString& name) const { return QDir(m_Session->sandbox().home()).filePath(name); }
    bool loadEnded()
    {
        return QTest::qWaitFor([&] { return !w().loadThread->isRunning() && w().serviceTopPanel->isEnabled(); }, TestSupport::kWaitMs);
    }
    // A file that no reader takes, with a picture's extension.
    QString refusedFile()
    {
        const QString file = path(QStringLiteral("broken.png"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write("\x89PNG\r\n\x1a\n but nothing of a picture follows");
        return file;
    }
};

TEST_F(WindowPolish, quit_and_preferences_end_the_file_menu_and_about_stays_in_help)
{
    QMenuBar* bar = w().menuBar();
    ASSERT_EQ(bar->actions().size(), 3);
    const QList<QAction*> file = bar->actions().at(0)->menu()->actions();
    const QList<QAction*> help = bar->actions().at(2)->menu()->actions();
    TActionSet* set = w().actionSet();
    // File: ..., Print, separator, Preferences, separator, Quit (last).
    ASSERT_GE(file.size(), 4);
    EXPECT_EQ(file.last()->menuRole(), QAction::QuitRole);
    EXPECT_EQ(file.last()->text(), MacMenuStrings::Quit());
    EXPECT_TRUE(file.at(file.size() - 2)->isSeparator());
    EXPECT_EQ(file.at(file.size() - 3)->menuRole(), QAction::PreferencesRole);
    EXPECT_TRUE(file.at(file.size() - 4)->isSeparator());
    // Help: help, web site, home page, About; neither Quit nor Preferences.
    ASSERT_EQ(help.size(), 4);
    EXPECT_EQ(help.last(), static_cast<QAction*>(set->showAboutAction()));
    for (QAction* a : help)
        EXPECT_TRUE(a->menuRole() != QAction::QuitRole && a->menuRole() != QAction::PreferencesRole) << a->text().toStdString();
}

TEST_F(WindowPolish, ctrl_q_quits_as_linux_programs_do)
{
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w(), TestSupport::kWaitMs));
    ASSERT_TRUE(w().isVisible());
    // Nothing to save: the window closes at once.
    QTest::keyClick(&w(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w().isVisible(); }, TestSupport::kWaitMs));
}

TEST_F(WindowPolish, the_run_menu_shows_the_keys_of_its_command)
{
    QMenu* run = w().menuBar()->actions().at(1)->menu();
    QMetaObject::invokeMethod(run, "aboutToShow");
    QAction* entry = run->actions().at(0);
    const QString expected = QKeySequence(Qt::CTRL + Qt::Key_R).toString(QKeySequence::NativeText);
    EXPECT_EQ(entry->text(), MacMenuStrings::Run() + QLatin1Char('\t') + expected);
    // The entry has no shortcut of its own (the command's would clash with it) ...
    EXPECT_TRUE(entry->shortcut().isEmpty());
    // ... and follows the command's keys when the hot keys change them.
    w().actionSet()->runAction()->setShortcut(QKeySequence(Qt::Key_F5));
    QMetaObject::invokeMethod(run, "aboutToShow");
    EXPECT_EQ(entry->text(), MacMenuStrings::Run() + QStringLiteral("\tF5"));
}

TEST_F(WindowPolish, a_refused_file_leaves_the_recent_list_and_the_view_where_they_were)
{
    ASSERT_TRUE(openHalfPicture(m_Session->sandbox().home(), 64, 48));
    ASSERT_TRUE(loadEnded());
    const QString good = path(QStringLiteral("half.png"));
    ASSERT_EQ(storedRecentFiles(app()), QStringList{good});
    // The first opening makes the split views once it has been shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().mainView->SplitMode() == Tavno::DataView::SplitTabbed; }, TestSupport::kWaitMs));
    const Tavno::DataView::eSplitIndex shown = w().mainView->SplitTabbedIndex();
    ASSERT_EQ(shown, Tavno::DataView::SplitMaster);

    MessageCatcher messages;
    const QString bad = refusedFile();
    ASSERT_TRUE(w().loadImage(bad, false));
    ASSERT_TRUE(loadEnded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts.isEmpty(); }, TestSupport::kWaitMs));
    // Not opened, not listed: the list is what it was, and so are both recent menus.
    EXPECT_EQ(storedRecentFiles(app()), QStringList{good});
    for (bool projects : {false, true})
        for (QAction* a : w().recentFilesMenu(projects)->actions())
            EXPECT_NE(a->data().toString(), bad);
    // The view shows the tab it showed before, not the original the load displayed.
    EXPECT_EQ(w().mainView->SplitTabbedIndex(), shown);
}

TEST_F(WindowPolish, after_saving_as_a_project_the_title_and_the_close_question_name_the_project)
{
    ASSERT_TRUE(openHalfPicture(m_Session->sandbox().home(), 64, 48));
    EXPECT_TRUE(w().windowTitle().contains(QStringLiteral(" - half.png ("))) << w().windowTitle().toStdString();
    ScriptedSaveDialog::install();
    const QString project = path(QStringLiteral("work.tavno"));
    ScriptedSaveDialog::target = project;
    w().saveImage(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w().saveThread->isRunning() && w().serviceTopPanel->isEnabled(); }, TestSupport::kWaitMs));
    ScriptedSaveDialog::uninstall();
    ASSERT_TRUE(QFile::exists(project));
    EXPECT_TRUE(w().windowTitle().contains(QStringLiteral(" - work.tavno ("))) << w().windowTitle().toStdString();
    EXPECT_FALSE(w().windowTitle().contains(QStringLiteral("half.png"))) << w().windowTitle().toStdString();
    EXPECT_EQ(w().workSpace.DocumentName(), QStringLiteral("work.tavno"));
    EXPECT_FALSE(w().workSpace.IsChangedStatus());
}

// Stands for a desktop without a browser: the handler Qt is given has no such slot, so the
// desktop services report that the address could not be opened.
class NoBrowser : public QObject {
    Q_OBJECT
};

TEST_F(WindowPolish, without_a_browser_help_and_the_home_page_tell_the_user_and_show_the_address)
{
    NoBrowser none;
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &none, "absent");
    MessageCatcher messages;
    struct Case {
        const char* what;
        std::function<void()> press;
        QString address;
    };
    const Case cases[] = {
        {"F1", [&] { w().actionSet()->showHelpAction()->trigger(); },
         QCoreApplication::applicationDirPath() + QStringLiteral("/help/index.html")},
        {"home-page button", [&] { w().btnLink->click(); }, Tavno::AppVars::productUrl()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.texts.clear();
        c.press();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts.isEmpty(); }, TestSupport::kWaitMs));
        EXPECT_TRUE(messages.texts.front().contains(QStringLiteral("No web browser could be started.")))
            << messages.texts.front().toStdString();
        EXPECT_TRUE(messages.texts.front().contains(c.address)) << messages.texts.front().toStdString();
    }
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

// The program's look.
class WindowLook : public ShellTest::WindowFixture {
protected:
    void SetUp() override
    {
        startSession();
        applyProgramStyle();
        ASSERT_TRUE(showWindow());
    }
    QImage picture(QWidget* widget)
    {
        QCoreApplication::processEvents();
        return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// The most common colour of a picture: the ground a glyph is drawn on.
QRgb groundOf(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    return ground;
}

double contrast(QRgb a, QRgb b);

// The share of the idle glyph's pixels (those that stand out from the idle ground at 3:1) that
// still stand out from the ground of `later` (2:1: a lighter ground under the pointer may take
// some contrast, not the glyph).
double glyphKept(const QImage& idle, const QImage& later)
{
    if (idle.size() != later.size() || idle.isNull())
        return 0.0;
    const QRgb idleGround = groundOf(idle), laterGround = groundOf(later);
    int glyph = 0, kept = 0;
    for (int y = 0; y < idle.height(); ++y)
        for (int x = 0; x < idle.width(); ++x)
            if (contrast(idle.pixel(x, y), idleGround) >= 3.0) {
                ++glyph;
                kept += contrast(later.pixel(x, y), laterGround) >= 2.0;
            }
    return glyph ? double(kept) / glyph : 0.0;
}

TEST_F(WindowLook, a_top_bar_button_keeps_its_icon_under_the_pointer_and_after_a_click)
{
    for (QToolButton* button : {w().btnShare, w().btnTavnoLoad, w().btnFileLoad}) {
        SCOPED_TRACE(button->objectName().toStdString());
        button->setEnabled(true);
        QTest::mouseMove(w().mainView, w().mainView->rect().center());
        const QImage idle = picture(button);
        // The icon stands out from the top bar.
        ASSERT_GT(glyphKept(idle, idle), 0.99);
        // The pointer on it.
        QTest::mouseMove(button, button->rect().center());
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button, &enter);
        EXPECT_GT(glyphKept(idle, picture(button)), 0.8) << "under the pointer";
        // A click whose menu or dialog is closed as soon as it is up; the pointer stays where
        // the dialog was, so the button keeps its pointer look.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()); dialog && dialog->isVisible())
                dialog->reject();
        });
        closer.start(20);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(TestSupport::waitUntil(
            [] { return !QApplication::activePopupWidget() && !QApplication::activeModalWidget(); }));
        closer.stop();
        ASSERT_TRUE(TestSupport::waitForQueued());
        EXPECT_GT(glyphKept(idle, picture(button)), 0.8) << "after the click";
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
    }
}

// The contrast ratio of two colours as the WCAG defines it, from their relative luminance.
double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between any pixel of the box's text area and the box's ground.
double textContrast(const QImage& shot, const QRect& area)
{
    const QImage box = shot.copy(area);
    const QRgb ground = groundOf(box);
    double best = 1.0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            best = std::max(best, contrast(box.pixel(x, y), ground));
    return best;
}

TEST_F(WindowLook, a_focused_combo_box_shows_its_text_as_clearly_as_an_idle_one)
{
    QDialog host;
    auto* idle = new QComboBox(&host);
    auto* focused = new QComboBox(&host);
    for (QComboBox* box : {idle, focused}) {
        box->addItem(QStringLiteral("Deutsch"));
        box->resize(160, box->sizeHint().height());
    }
    idle->move(10, 10);
    focused->move(10, 60);
    host.resize(200, 110);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, TestSupport::kWaitMs));
    host.activateWindow();
    focused->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused->hasFocus(); }, TestSupport::kWaitMs));
    const QImage a = picture(idle), b = picture(focused);
    const QRect text(6, 3, 90, a.height() - 6);
    const double plain = textContrast(a, text), withFocus = textContrast(b, text);
    // Readable text is 4.5:1 or better; focus may change the look, not lose the text.
    EXPECT_GE(plain, 4.5);
    EXPECT_GE(withFocus, 4.5);
}

TEST_F(WindowLook, the_hot_key_editor_shows_every_row_on_one_line_with_visible_icons)
{
    HotkeysUI editor(&w());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, TestSupport::kWaitMs));
    // The stored groups open first (calls queued by the first show), then every other one.
    ASSERT_TRUE(TestSupport::waitForQueued());
    for (Tavno::GUI::RollupBox* box : editor.findChildren<Tavno::GUI::RollupBox*>())
        if (!box->isExpanded())
            box->expandButton()->click();
    ASSERT_TRUE(TestSupport::waitForQueued());
    int rows = 0, icons = 0;
    for (QTableWidget* table : editor.findChildren<QTableWidget*>()) {
        const int line = table->fontMetrics().height();
        for (int row = 0; row < table->rowCount(); ++row) {
            ++rows;
            const QString name = table->item(row, 1)->text();
            SCOPED_TRACE(name.toStdString());
            // One line per row, the whole name readable.
            EXPECT_LT(table->rowHeight(row), 2 * line);
            EXPECT_LE(table->fontMetrics().horizontalAdvance(name) + 8, table->columnWidth(1));
            // The icon stands out from its cell: enough of its pixels differ clearly from the
            // cell's ground (a light glyph on the table's white differs by some 15 levels).
            const QIcon icon = table->item(row, 0)->data(Qt::DecorationRole).value<QIcon>();
            if (icon.isNull())
                continue;
            ++icons;
            const QRect cell = table->visualItemRect(table->item(row, 0));
            ASSERT_FALSE(cell.isEmpty());
            const QImage shot = table->viewport()->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
            const QRgb ground = groundOf(shot);
            int standing = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    standing += std::max({std::abs(qRed(shot.pixel(x, y)) - qRed(ground)),
                                          std::abs(qGreen(shot.pixel(x, y)) - qGreen(ground)),
                                          std::abs(qBlue(shot.pixel(x, y)) - qBlue(ground))}) >= 64;
            EXPECT_GE(standing, 12);
        }
    }
    EXPECT_GT(rows, 30);
    EXPECT_GT(icons, 15);
    // The table fits the dialog without a horizontal cut.
    for (QTableWidget* table : editor.findChildren<QTableWidget*>())
        EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width() + 1);
    editor.reject();
}

} // namespace

#include "main_window_polish_test.moc"
