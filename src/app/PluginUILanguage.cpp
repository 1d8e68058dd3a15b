// The preferences dialog run from the main window, the hint places, the learning page and the
// links that open in the system's web browser.
#include "app/PluginUI.h"

#include "app/OptionsUI.h"
#include "app/SettingsStore.h"
#include "app/StoredAppSettings.h"
#include "app/base/AppVars.h"
#include "app/shell/BrowserLink.h"
#include "widgets/RollupBar.h"

#include <QApplication>
#include <QPointer>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

namespace {

// The right column's page before the learning page came; empty while that page is not shown.
QPointer<QWidget> g_pageBeforeLearning;

} // namespace

void PluginUI::showOption()
{
    bool lockBefore = true;
    QString styleBefore;
    {
        SettingsStore store;
        lockBefore = StoredAppSettings::lockPanel(*store);
        styleBefore = StoredAppSettings::style(*store, QStringLiteral("Unknown"));
    }
    // The dialog's keys and clicks must not meet the window's application-wide filter.
    qApp->removeEventFilter(this);
    auto* dialog = new OptionsUI(this);
    if (dialog->exec() == QDialog::Accepted) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        SettingsStore store;
        const bool lock = StoredAppSettings::lockPanel(*store);
        if (lock != lockBefore)
            topRollup->setEnableRollup(!lock);
        if (StoredAppSettings::style(*store, QStringLiteral("Unknown")) != styleBefore)
            OnStyleChanged();
        switchHints();
    }
    qApp->installEventFilter(this);
    delete dialog;
}

void PluginUI::switchHints()
{
    SettingsStore store;
    const int mode = StoredAppSettings::hintsMode(*store);
    PLtextInfo->setVisible(mode == 0);
    line_17->setVisible(mode == 0);
    PLtextInfo2->setVisible(mode == 1);
    line_12->setVisible(mode == 1);
}

void PluginUI::showLearning(bool isShow)
{
    if (isShow) {
        if (stackedRight->currentWidget() != pageLearning) {
            g_pageBeforeLearning = stackedRight->currentWidget();
            stackedRight->setCurrentWidget(pageLearning);
        }
        return;
    }
    if (g_pageBeforeLearning.isNull())
        return;
    stackedRight->setCurrentWidget(g_pageBeforeLearning);
    g_pageBeforeLearning.clear();
    // Unchecking comes back here and finds nothing remembered.
    if (btnLearning->isChecked())
        btnLearning->setChecked(false);
}

void PluginUI::showLearning() { showLearning(false); }

void PluginUI::my_learningTextUrl(const QUrl& s) { Tavno::openInBrowser(this, s); }

void PluginUI::launchLink() { Tavno::openInBrowser(this, QUrl(Tavno::AppVars::productUrl())); }
