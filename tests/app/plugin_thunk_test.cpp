// The plug-in entry points: the installation notice on an application of its own (the box
// found and closed by the test), and the dialog run until it finishes.
#include "AppSession.h"
#include "app/shell/PluginThunk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// What the notice showed, read from the box itself.
struct SeenBox {
    bool seen = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

bool g_Armed = false;
SeenBox g_Seen;

// Called whenever an application object is built: while armed, it watches for the notice,
// notes it and presses its OK button.
void watchForNotice()
{
    if (!g_Armed)
        return;
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        g_Seen.seen = true;
        g_Seen.title = box->windowTitle();
        g_Seen.text = box->text();
        g_Seen.icon = box->icon();
        g_Seen.buttons = box->standardButtons();
        timer->stop();
        box->button(QMessageBox::Ok)->click();
    });
    timer->start(20);
}

TEST(PluginThunk, notice_shows_one_critical_installation_box_on_an_application_of_its_own)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    qAddPreRoutine(&watchForNotice);
    g_Armed = true;
    char name[] = "mattecore_plugin";
    char* argv[] = {name, nullptr};
    Tavno::Thunk::NotifyUser(1, argv);
    g_Armed = false;
    EXPECT_EQ(QCoreApplication::instance(), nullptr) << "the application made for it is gone";
    ASSERT_TRUE(g_Seen.seen);
    EXPECT_EQ(g_Seen.title, QStringLiteral("Installation"));
    EXPECT_EQ(g_Seen.icon, QMessageBox::Critical);
    EXPECT_EQ(g_Seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(g_Seen.text.contains(QLatin1String("Plug-ins folder"))) << g_Seen.text.toStdString();

    // Both texts are in the English catalogue of the program.
    ShellTest::AppSession session;
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/translate/Translations/mattecore_en.qm")));
    for (const QString& shown : {g_Seen.title, g_Seen.text})
        EXPECT_FALSE(english.translate("PluginErrorMessage", shown.toUtf8().constData()).isEmpty())
            << shown.toStdString();
}

TEST(PluginThunk, notice_under_a_running_application_uses_it)
{
    ShellTest::AppSession session;
    g_Armed = true;
    watchForNotice();
    g_Seen = SeenBox();
    Tavno::Thunk::NotifyUser(0, nullptr);
    g_Armed = false;
    EXPECT_TRUE(g_Seen.seen);
    EXPECT_EQ(QCoreApplication::instance(), &session.app());
}

class ResultDialog : public QDialog {
public:
    using QDialog::QDialog;
};

TEST(PluginThunk, dialog_runs_until_it_finishes_and_gives_its_result)
{
    ShellTest::AppSession session;
    QSignalSpy quitting(&session.app(), &TavnoApplication::quitting);
    ResultDialog dialog;
    bool shownWhileRunning = false;
    // Once the run's event loop turns.
    QTimer::singleShot(0, &dialog, [&] {
        shownWhileRunning = dialog.isVisible();
        dialog.done(42);
    });
    EXPECT_EQ(Tavno::RunPluginDialog(&session.app(), &dialog), 42);
    EXPECT_TRUE(shownWhileRunning);
    // The program's own quit slot ended the loop.
    EXPECT_GE(quitting.count(), 1);
}

TEST(PluginThunk, dialog_run_ends_when_the_last_window_closes)
{
    ShellTest::AppSession session;
    ResultDialog dialog;
    dialog.setResult(7);
    QTimer::singleShot(0, &dialog, [&] { emit session.app().lastWindowClosed(); });
    EXPECT_EQ(Tavno::RunPluginDialog(&session.app(), &dialog), 7);
}

} // namespace
