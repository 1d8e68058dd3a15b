// The window's side of the document's job state: every command asks it before it acts, a
// refusal is said in the status line, and tools are bound only while no job owns the document.

#include "app/PluginUI.h"
#include "view/window/ImageWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>

namespace {

constexpr int kPassingNoticeMs = 6000;

} // namespace

bool PluginUI::admitCommand(DocumentJobState::Command command)
{
    if (jobState.admits(command))
        return true;
    showNotice(jobState.idle()
                   ? QCoreApplication::translate("PluginUI", "Close the open panel before you do this.")
                   : QCoreApplication::translate("PluginUI",
                                                 "The image is busy. Wait until the current work has finished, "
                                                 "or stop it."),
               false);
    return false;
}

void PluginUI::bindViewTool(Tavno::DataView::AbstractTool* tool)
{
    mainView->SetTool(tool && jobState.admits(DocumentJobState::BindTool) ? tool : nullptr);
}

void PluginUI::showNotice(const QString& text, bool lasting)
{
    QStatusBar* bar = statusBar();
    if (lasting) {
        if (!m_LastingNotice) {
            m_LastingNotice = new QLabel(bar);
            m_LastingNotice->setObjectName(QStringLiteral("lastingNotice"));
            m_LastingNotice->setWordWrap(true);
            bar->addWidget(m_LastingNotice, 1);
        }
        const QString shown = m_LastingNotice->text();
        m_LastingNotice->setText(shown.isEmpty() ? text : shown + QLatin1Char(' ') + text);
    } else {
        bar->showMessage(text, kPassingNoticeMs);
    }
    // The line shows only while it has something to say.
    if (!bar->property("followsNotices").toBool()) {
        bar->setProperty("followsNotices", true);
        connect(bar, &QStatusBar::messageChanged, this, [this, bar](const QString& message) {
            bar->setVisible(!message.isEmpty() || (m_LastingNotice && !m_LastingNotice->text().isEmpty()));
        });
    }
    bar->show();
}
