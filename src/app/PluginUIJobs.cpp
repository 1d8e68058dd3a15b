// The window's side of the document's job state: every command asks it before it acts, a
// refusal is said in the status line, and tools are bound only while no job owns the document.

#include "app/HotkeyDefinitions.h"
#include "app/PluginUI.h"
#include "core/base/TsanUnrecordedPost.h"
#include "tools/ShapeSelectionTool.h"
#include "tools/ThreadTool.h"
#include "view/window/ImageWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

#include <algorithm>
#include <atomic>

namespace {

constexpr int kPassingNoticeMs = 6000;

QString panelOpenText()
{
    return QCoreApplication::translate("PluginUI", "Close the open panel before you do this.");
}

QString busyText()
{
    return QCoreApplication::translate("PluginUI",
                                       "The image is busy. Wait until the current work has finished, or stop it.");
}

// Why the job state refuses a command, as one sentence.
QString refusalText(const DocumentJobState& state)
{
    return state.idle() ? panelOpenText() : busyText();
}

} // namespace

bool PluginUI::toolEditOpen() const
{
    // The modal pages hold their own edit open while they are shown, and say themselves what
    // they let through.
    if (jobState.modal())
        return false;
    if (workSpace.InTransaction())
        return true;
    // A press (or a click) whose stroke the tool's thread has not begun yet: a command now
    // would take the document before the stroke is drawn into it.
    auto* painting = dynamic_cast<Tavno::ThreadTool*>(mainView->Tool());
    if (painting)
        return painting->StrokeUnderWay();
    // Likewise a finished shape whose thread has not opened its step yet.
    auto* shape = dynamic_cast<Tavno::ShapeSelectionTool*>(mainView->Tool());
    return shape && shape->ShapeUnderWay();
}

bool PluginUI::admitCommand(DocumentJobState::Command command)
{
    // A stroke or selection under way owns the document until it ends, as a job does: a command
    // in between would land inside the tool's edit, or close it under the tool.
    const bool toolEditing = toolEditOpen();
    if (jobState.admits(command) && !toolEditing)
        return true;
    showNotice(toolEditing ? busyText() : refusalText(jobState), false);
    return false;
}

bool PluginUI::explainGreyedKey(const QKeyEvent& key)
{
    if (jobState.idle())
        return false;
    // Read as Qt's shortcuts read it: on a Cyrillic or Greek layout the letter keys are
    // the commands' Latin keys.
    const QList<QKeySequence> pressed = pressedHotkeys(key);
    const int mode = isExpress ? 0 : 1;
    // While a job owns the document the busy menu greys its commands and the window disables
    // the buttons that the other keys click: such a key reaches nothing that could say why.
    for (const s_actionDef& d : hotKeyList) {
        // The other mode's keys are off on purpose.
        if (d.context != -1 && d.context != mode)
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(d.object);
        const bool greyed = (d.action && !d.action->isEnabled()) || (button && !button->isEnabled());
        if (!greyed)
            continue;
        bool matches = false;
        for (const QKeySequence& shortcut : d.action ? d.action->shortcuts() : d.shortcuts)
            matches = matches || pressed.contains(shortcut);
        if (!matches)
            continue;
        showNotice(refusalText(jobState), false);
        return true;
    }
    return false;
}

bool PluginUI::admitPageEntry()
{
    // The job first: while one owns the document its sentence is the reason, in the modal mode
    // too (a save started from a panel).
    if (!admitCommand(DocumentJobState::FilterPage))
        return false;
    // One page at a time.
    if (modalMode()) {
        showNotice(panelOpenText(), false);
        return false;
    }
    return true;
}

void PluginUI::dropRefusalNotice()
{
    // A refusal says why a command waits: once the job or the panel has gone it is no longer
    // true. Other notices stay their time.
    QStatusBar* bar = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar)
        return;
    const QString shown = bar->currentMessage();
    if ((shown == busyText() && jobState.idle() && !toolEditOpen()) || (shown == panelOpenText() && !modalMode()))
        bar->clearMessage();
}

void PluginUI::bindViewTool(Tavno::DataView::AbstractTool* tool)
{
    mainView->SetTool(tool && jobState.admits(DocumentJobState::BindTool) ? tool : nullptr);
}

namespace {

// One queued report at a time: a cut file fails the read of thousands of tiles.
std::atomic<bool> g_tileLossQueued{false};

} // namespace

void PluginUI::noteTileDataLost()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || g_tileLossQueued.exchange(true))
        return;
    const Tavno::TsanUnrecordedPost post;
    QMetaObject::invokeMethod(
        application,
        [] {
            g_tileLossQueued.store(false);
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<PluginUI*>(widget))
                    window->sayTileDataLost();
        },
        Qt::QueuedConnection);
}

void PluginUI::sayTileDataLost()
{
    const QString text = QCoreApplication::translate(
        "PluginUI", "Another program cut short the temporary file that held parts of the open images: those parts "
                    "are lost and now show as blank. Check the image before you save it over the original.");
    if (m_LastingNotice && m_LastingNotice->text().contains(text))
        return;
    showNotice(text, true);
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
    // Once the line has something to say it stays, and keeps the height of its highest text:
    // a line that came and went with each message, or shrank when a passing message hid a
    // lasting notice of two lines, would move the image under the pointer.
    bar->show();
    bar->setMinimumHeight(std::max(bar->minimumHeight(), bar->sizeHint().height()));
}
