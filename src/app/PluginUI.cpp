#include "app/PluginUI.h"

#include "app/base/AppVars.h"
#include "app/base/Locations.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "app/shell/TavnoApplication.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/QImageBridge.h"
#include "document/MetaData.h"
#include "formats/FileFormatManager.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>

#include <memory>

namespace {

const char* const kRecentFiles = "recentFiles";
const char* const kRecentCount = "recentCount";
constexpr int kDefaultRecentCount = 10;

// The application's store, or the default store of Qt's names without the application object.
class Store {
public:
    Store()
    {
        if (auto* application = qobject_cast<TavnoApplication*>(QCoreApplication::instance())) {
            m_Store = &application->settings();
        } else {
            m_Own = std::make_unique<QSettings>();
            m_Store = m_Own.get();
        }
    }
    QSettings* operator->() const { return m_Store; }

private:
    std::unique_ptr<QSettings> m_Own;
    QSettings* m_Store = nullptr;
};

bool IsProject(const QString& path) { return path.endsWith(QStringLiteral(".tavno"), Qt::CaseInsensitive); }

} // namespace

PluginUI::PluginUI(QWidget* parent, void*, void*) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("TAVNO %1 %2").arg(Tavno::AppVars::applicationName(),
                                                     Tavno::AppVars::applicationVersion()));
    m_View = new QLabel;
    m_View->setAlignment(Qt::AlignCenter);
    m_View->setText(tr("Open an image to start."));
    m_Scroll = new QScrollArea(this);
    m_Scroll->setWidget(m_View);
    m_Scroll->setWidgetResizable(true);
    m_Scroll->setAlignment(Qt::AlignCenter);
    setCentralWidget(m_Scroll);
    statusBar();

    m_Actions = new TActionSet(this);
    connect(m_Actions->fileLoadAction(), &QAction::triggered, this, &PluginUI::OnOpen);
    connect(m_Actions->runAction(), &QAction::triggered, this, &PluginUI::OnRun);
    connect(m_Actions->stopAction(), &QAction::triggered, this, &PluginUI::OnStop);
    addAction(m_Actions->fileLoadAction());
    addAction(m_Actions->runAction());
    setDocumentActionsEnabled(false);
    resize(1000, 700);
}

PluginUI::~PluginUI() = default;

void PluginUI::setDocumentActionsEnabled(bool enabled)
{
    m_Actions->fileSaveAction()->setEnabled(enabled);
    m_Actions->printAction()->setEnabled(enabled);
    m_Actions->runAction()->setEnabled(enabled);
}

QMenu* PluginUI::recentFilesMenu(bool projectsOnly)
{
    RecentMenu& recent = m_Recent[projectsOnly ? 1 : 0];
    Store store;
    const QStringList files = store->value(QLatin1String(kRecentFiles)).toStringList();
    const int count = store->value(QLatin1String(kRecentCount), kDefaultRecentCount).toInt();
    if (!recent.menu)
        recent.menu = new QMenu(this);
    else if (recent.builtFrom == files && recent.builtCount == count)
        return recent.menu;
    recent.builtFrom = files;
    recent.builtCount = count;
    recent.menu->clear();
    int shown = 0;
    for (int i = files.size() - 1; i >= 0 && shown < count; --i) {
        if (projectsOnly && !IsProject(files.at(i)))
            continue;
        QAction* action = recent.menu->addAction(files.at(i));
        action->setData(files.at(i));
        connect(action, &QAction::triggered, this, &PluginUI::OnRecentFileTriggered);
        ++shown;
    }
    recent.menu->setEnabled(shown > 0);
    return recent.menu;
}

void PluginUI::rememberRecentFile(const QString& fileName)
{
    Store store;
    QStringList files = store->value(QLatin1String(kRecentFiles)).toStringList();
    files.removeAll(fileName);
    files.append(fileName);
    const int count = store->value(QLatin1String(kRecentCount), kDefaultRecentCount).toInt();
    while (files.size() > qMax(count, 1))
        files.removeFirst();
    store->setValue(QLatin1String(kRecentFiles), files);
}

bool PluginUI::loadImage(const QString& fileName, bool)
{
    // Through the program's own readers, so every format it opens can be looked at here.
    namespace FF = Tavno::Document::FileFormat;
    FF::FileFormatManager registry;
    registry.SetSilentMode(true);
    Tavno::DataStorage::PixelPlane plane;
    Tavno::Document::shared_ptr<Tavno::Document::MetaData> metaData;
    QImage image;
    if (!registry.LoadPlane(fileName, plane, metaData, nullptr, nullptr)
        || !Tavno::DataStorage::DataStorage2QImage(image, plane, true) || image.isNull()) {
        const QString why = registry.LastError().isEmpty() ? tr("Unsupported image") : registry.LastError();
        statusBar()->showMessage(tr("Cannot open %1: %2").arg(QFileInfo(fileName).fileName(), why.trimmed()));
        return false;
    }
    m_View->setPixmap(QPixmap::fromImage(image));
    m_CurrentFile = QFileInfo(fileName).absoluteFilePath();
    setWindowTitle(QStringLiteral("TAVNO %1 %2 - %3")
                       .arg(Tavno::AppVars::applicationName(), Tavno::AppVars::applicationVersion(),
                            QFileInfo(fileName).fileName()));
    rememberRecentFile(m_CurrentFile);
    recentFilesMenu(false);
    setDocumentActionsEnabled(true);
    statusBar()->showMessage(tr("%1 × %2 pixels").arg(image.width()).arg(image.height()));
    emit fileOpened(m_CurrentFile);
    return true;
}

bool PluginUI::event(QEvent* e)
{
    if (e->type() == QEvent::FileOpen) {
        const QString name = static_cast<QFileOpenEvent*>(e)->file();
        if (!name.isEmpty()) {
            loadImage(name, false);
            return true;
        }
    }
    return QMainWindow::event(e);
}

void PluginUI::OnOpen()
{
    QStringList patterns;
    {
        const Tavno::Document::FileFormat::FileFormatManager registry;
        for (const auto& codec : registry.Extensions()) {
            const QString pattern = QStringLiteral("*.") + codec.extension.toLower();
            if (!patterns.contains(pattern))
                patterns << pattern;
        }
    }
    const QString name = QFileDialog::getOpenFileName(this, QString(), Tavno::Locations::userPicturesFolder(),
                                                      tr("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (!name.isEmpty())
        loadImage(name, false);
}

void PluginUI::OnRun()
{
    statusBar()->showMessage(tr("The masking workflow is not available in this build."), 5000);
}

void PluginUI::OnStop() { m_Actions->setMenuState(TActionSet::Normal); }

void PluginUI::OnRecentFileTriggered()
{
    if (auto* action = qobject_cast<QAction*>(sender()))
        loadImage(action->data().toString(), false);
}
