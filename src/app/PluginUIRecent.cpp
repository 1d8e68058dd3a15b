// Around opening files: the list of recently opened files with its two menus, files dropped on
// the window, and the window title naming the open document. GUI thread only.

#include "app/PluginUI.h"
#include "app/RecentFilesCheck.h"
#include "app/RecentFilesStore.h"
#include "app/StoredAppSettings.h"
#include "app/base/AppVars.h"
#include "app/SettingsStore.h"
#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/files/DroppedFileUrl.h"
#include "core/files/FileErrorText.h"
#include "document/DocumentData.h"
#include "formats/registry/FileFormatManager.h"
#include "widgets/BreakableText.h"
#include "widgets/PlainMessageBox.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>

namespace {

bool isProjectPath(const QString& path) { return path.endsWith(QStringLiteral(".tavno"), Qt::CaseInsensitive); }

QString colourSpaceText(int colourSpace)
{
    namespace DS = Tavno::DataStorage;
    switch (colourSpace) {
    case DS::CS_Gray: return QStringLiteral("Gray");
    case DS::CS_RGB: return QStringLiteral("RGB");
    case DS::CS_CMYK: return QStringLiteral("CMYK");
    case DS::CS_Lab: return QStringLiteral("Lab");
    default: return QStringLiteral("Unknown");
    }
}

QString depthText(int elementType)
{
    namespace DS = Tavno::DataStorage;
    switch (elementType) {
    case DS::CT_UInt8: return QStringLiteral("8");
    case DS::CT_UInt16: return QStringLiteral("16");
    case DS::CT_Float: return QStringLiteral("32");
    default: return QStringLiteral("Unknown");
    }
}

} // namespace

void PluginUI::addRecentFile(const QString& fileName)
{
    SettingsStore store;
    // Newest last; the path moves to the end. It is the file being opened, checked here, before
    // the list is locked: a share that has stopped answering holds the look, and would hold
    // every other running copy's list with it. The other entries are checked off this thread (a
    // stored list is input too: anything may stand in it), and those no longer files to offer
    // are dropped when the check ends.
    const bool listable = RecentFilesCheck::isListableFile(fileName);
    const QStringList files = RecentFilesStore::add(*store, fileName, listable);
    if (!m_RecentCheck) {
        m_RecentCheck = new RecentFilesCheck(this);
        connect(m_RecentCheck, &RecentFilesCheck::found, this, &PluginUI::dropGoneRecentFiles);
    }
    QStringList others = files;
    others.removeAll(fileName);
    m_RecentCheck->request(others, fileName);
}

void PluginUI::dropGoneRecentFiles(const QStringList& gone)
{
    // Only what the check found goes: entries recorded meanwhile, here or by another running
    // copy, stay.
    RecentFilesStore::remove(*SettingsStore(), gone);
}

void PluginUI::removeRecentFile(const QString& fileName)
{
    RecentFilesStore::remove(*SettingsStore(), {fileName});
}

QMenu* PluginUI::recentFilesMenu(bool projectsOnly)
{
    RecentMenu& recent = m_Recent[projectsOnly ? 1 : 0];
    SettingsStore store;
    const QStringList files = StoredAppSettings::recentFiles(*store);
    const int count = StoredAppSettings::recentCount(*store);
    // The menu is reused while the list and the count it was built for stand.
    if (recent.menu && recent.builtFrom == files && recent.builtCount == count)
        return recent.menu;
    if (!recent.menu)
        recent.menu = new QMenu(this);
    else
        recent.menu->clear();
    recent.builtFrom = files;
    recent.builtCount = count;
    // The newest `count` entries, newest first; in the projects menu the other entries still
    // take their place in the count.
    const int oldest = std::max(0, int(files.size()) - std::max(count, 0));
    // A menu is never narrowed to its screen: a long path loses its middle, not the file name at
    // its end beyond the screen's edge.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int widest = screen ? screen->availableGeometry().width() / 2 : 640;
    const QFontMetrics metrics(recent.menu->font());
    for (int i = files.size() - 1; i >= oldest; --i) {
        const QString& path = files.at(i);
        if (projectsOnly && !isProjectPath(path))
            continue;
        // A tab would put the rest of the name in the shortcut column, so it shows as a space,
        // like a line break; an "&" is shown as it is, not taken for a shortcut's mark.
        const QString shown =
            metrics.elidedText(QString(path).replace(QLatin1Char('\t'), QLatin1Char(' ')), Qt::ElideMiddle, widest);
        QAction* action = recent.menu->addAction(QString(shown).replace(QLatin1Char('&'), QLatin1String("&&")));
        action->setData(path);
        connect(action, &QAction::triggered, this, &PluginUI::OnOpenRecentTriggered);
    }
    recent.menu->setEnabled(!files.isEmpty());
    return recent.menu;
}

void PluginUI::OnOpenRecentTriggered()
{
    if (auto* action = qobject_cast<QAction*>(sender()))
        loadImage(action->data().toString(), false);
}

bool PluginUI::shouldAcceptDrop(const QMimeData* data) const
{
    if (!data || !imageFormats)
        return false;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1)
        return false;
    // Only a file of this machine: another host's, or a relative name, would be looked for here.
    const QString path = Tavno::Files::DroppedLocalPath(urls.front());
    if (path.isEmpty())
        return false;
    const QString extension = QFileInfo(path).suffix();
    return imageFormats->IsSupportedExtension(extension, Tavno::Document::FileFormat::FileFormatManager::eLoad);
}

void PluginUI::processURLS(const QMimeData* data)
{
    const QList<QUrl> urls = data->urls();
    const QString path = urls.isEmpty() ? QString() : Tavno::Files::DroppedLocalPath(urls.front());
    if (path.isEmpty())
        return;
    // The open would take a missing name for "ask for one" and bring up the open dialog: a drop
    // names its file, and one that is not there is refused with the reason, after the drop has
    // been answered.
    if (!admitCommand(DocumentJobState::OpenFile))
        return;
    // A name that Qt cannot hold would open another file than the one dropped, or none.
    if (!Tavno::Files::DroppedPathIsExact(urls.front())) {
        refuseOpen(path, EILSEQ);
        return;
    }
    if (!QFileInfo::exists(path)) {
        refuseOpen(path, ENOENT);
        return;
    }
    loadImage(path, false);
}

void PluginUI::refuseOpen(const QString& path, int error)
{
    QTimer::singleShot(0, this, [this, path, error] {
        Tavno::GUI::plainMessageBox(this, QMessageBox::Warning,
                                    QStringLiteral("%1 %2 v.%3")
                                        .arg(Tavno::AppVars::companyName(), Tavno::AppVars::applicationName(),
                                             Tavno::AppVars::applicationVersion()),
                                    Tavno::Files::OpenFailureText(Tavno::GUI::breakableText(path),
                                                                  Tavno::Files::SystemErrorText(error)),
                                    QMessageBox::Ok);
    });
}

void PluginUI::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
    else
        e->ignore();
}

void PluginUI::dragMoveEvent(QDragMoveEvent* e)
{
    // While a job owns the document the pointer shows that a drop would be refused.
    if (e->mimeData()->hasUrls() && shouldAcceptDrop(e->mimeData()) && jobState.admits(DocumentJobState::OpenFile))
        e->acceptProposedAction();
    else
        e->ignore();
}

void PluginUI::dragLeaveEvent(QDragLeaveEvent* e) { e->accept(); }

void PluginUI::dropEvent(QDropEvent* e)
{
    if (e->mimeData()->hasUrls() && shouldAcceptDrop(e->mimeData())) {
        // The dragging program waits for this answer: the open, with its look at the file (which
        // may lie on a share that does not answer) and its question about unsaved work, follows
        // once the drop has returned.
        const QList<QUrl> urls = e->mimeData()->urls();
        e->acceptProposedAction();
        QTimer::singleShot(0, this, [this, urls] {
            QMimeData dropped;
            dropped.setUrls(urls);
            processURLS(&dropped);
        });
    } else {
        e->ignore();
    }
}

void PluginUI::makeWindowTitle()
{
    const QString identity = QStringLiteral("%1 %2 v.%3")
                                 .arg(Tavno::AppVars::companyName(), Tavno::AppVars::applicationName(),
                                      Tavno::AppVars::applicationVersion());
    const Tavno::Document::shared_ptr<Tavno::Document::DocumentData>& document = workSpace.GetDocument();
    if (!document) {
        setWindowTitle(identity);
        return;
    }
    // One pass over the pattern: a "%5" inside the document name stays text.
    setWindowTitle(QStringLiteral("%1 - %2 (%5/%6, %3x%4)")
                       .arg(identity, workSpace.DocumentName(), QString::number(document->GetSize().width),
                            QString::number(document->GetSize().height),
                            colourSpaceText(document->GetChannelSet().colorSpace()),
                            depthText(document->GetChannelType())));
}
