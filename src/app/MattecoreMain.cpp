#include "app/MattecoreMain.h"

#include "app/PluginUI.h"
#include "app/base/Locations.h"
#include "app/base/MouseReleaseCatcher.h"
#include "app/base/SystemScreenProfileProvider.h"
#include "app/base/TavnoLogger.h"
#include "app/shell/CrashReporter.h"
#include "app/shell/LaunchArgument.h"
#include "app/shell/SessionManagerLoss.h"
#include "app/shell/ShellDocumentServices.h"
#include "app/shell/TavnoApplication.h"
#include "app/style/StyleManager.h"
#include "colour/ProcessingCMM.h"
#include "core/files/SafeSaveFile.h"
#include "core/tasks/TaskScheduler.h"
#include "document/ui/PropertyPanels.h"
#include "filedialog/FileDialogFactory.h"
#include "formats/raw/RegisterRawFormats.h"
#include "formats/ui/FormatUi.h"
#include "resample/ResampleInit.h"
#include "view/window/WorkSpaceViewLink.h"

#include <QFileOpenEvent>
#include <QSessionManager>

#include <csignal>
#include <memory>
#include <thread>

namespace Tavno {

int runMattecore(int& argc, char** argv, const BeforeEventLoop& beforeEventLoop)
{
    // A reader gone from a pipe or socket we write to (the journal behind a desktop start
    // restarted, "| head" ended) fails that write; by default it ended the whole program at its
    // next line to standard error. The log file keeps what standard error no longer takes.
    std::signal(SIGPIPE, SIG_IGN);
    // A write past the file-size limit the system set (ulimit -f, a service's LimitFSIZE) ended
    // the program by default too, with all unsaved work: the write fails with EFBIG instead, and
    // the save, the swap file, the settings or the log report it.
    std::signal(SIGXFSZ, SIG_IGN);
    keepRunningWhenSessionManagerGoes();
    // Before anything reads the environment or starts a thread.
    Locations::settleEnvironment();
    CrashReporter crashReporter(nullptr);
    int exitCode = 0;
    {
        // Viewports carry their contexts in QOpenGLWidgets, which need this before the application.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        // The skin brings its own palette and font sizes. Qt takes the desktop's fonts (Plasma's,
        // qt5ct's) while it builds the application, so the style's later refusal came too late:
        // a large desktop font overflowed the rooms the skin measures, such as the thumbnail names.
        QApplication::setDesktopSettingsAware(false);
        TavnoApplication application(argc, argv);
        // The thread count set before any image work: Qt's shared pool keeps to it from here.
        Tavno::Tasks::threadCount();
        // The crash reporter is optional: its absence is a note in the log, once per run.
        if (!crashReporter.missNote().isEmpty())
            TavnoLogger::writeNote(QString::fromLocal8Bit(crashReporter.missNote()));
        // What killed saves left where their targets may never be saved again, on a thread of
        // its own: a folder that does not answer (a share gone away) holds up no start.
        std::thread([] { Tavno::Files::SafeSaveFile::removeRecordedLeftovers(); }).detach();
        // Hooks the libraries cannot register themselves; before any worker thread starts.
        // The display profile and the widgets' screens come from the platform, before the
        // profile manager first asks for them.
        Tavno::DataStorage::SetScreenProfileProvider(std::make_unique<Tavno::DataStorage::cSystemScreenProfileProvider>());
        Tavno::CMM::initPixelColourManagement();
        Tavno::Document::FileFormat::RegisterRawFormats();
        Tavno::DataStorage::initResampling();
        // The work space reaches the image window and navigator through the view.
        Tavno::DataView::initWorkSpaceView();
        // The document commands reach the clipboard and the user's name through the shell.
        Tavno::initDocumentServices();
        // The formats' option panels, then the open and save dialogs.
        Tavno::Document::FileFormat::initFormatUi();
        Tavno::Document::FileFormat::initFileDialog();
        // The property panels of document objects (artistic layers, blending).
        Tavno::Document::RegisterPropertyPanels();

        Tavno::Style::StyleManager::applyStyle(Tavno::Style::StyleManager::createStyle(QStringLiteral("TavnoStyle")));

        std::unique_ptr<PluginUI> window(new PluginUI(nullptr, nullptr, nullptr));
        window->setVisible(true);
        // Quitting on the last closed window is off; this connection ends the program.
        QObject::connect(&application, &QGuiApplication::lastWindowClosed, &application, &TavnoApplication::quit);
        // The session's end asks the window, which stays until the session manager ends the
        // program; Qt's own answer closed the window at once, even for a checkpoint.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QGuiApplication::setFallbackSessionManagementEnabled(false);
        QT_WARNING_POP
        QObject::connect(&application, &QGuiApplication::commitDataRequest, window.get(), &PluginUI::commitSession,
                         Qt::DirectConnection);
        // The restart names the program by its full path: the name it was started by may be
        // relative to a folder the session manager does not start it in.
        QObject::connect(
            &application, &QGuiApplication::saveStateRequest, &application,
            [](QSessionManager& manager) {
                QStringList restart = manager.restartCommand();
                if (!restart.isEmpty()) {
                    restart[0] = QCoreApplication::applicationFilePath();
                    manager.setRestartCommand(restart);
                }
            },
            Qt::DirectConnection);
        application.postEventsOpenFileFromParams(window.get());
        // Files handed over on the command line (a desktop entry's %F paths or %U URLs) arrive
        // as file-open events; Qt has already taken its own options out of the arguments. A
        // relative name is made full now: the recent files and the open dialog keep it past this
        // start's working folder. What names no file Qt can open here (a name in another
        // encoding, a web address) is refused with the reason.
        for (int i = 1; i < argc; ++i) {
            const LaunchArgument file = launchArgument(QByteArray(argv[i]));
            if (file.refusal)
                window->refuseOpen(file.name, file.refusal);
            else
                QCoreApplication::postEvent(&application, new QFileOpenEvent(file.name));
        }

        if (beforeEventLoop)
            beforeEventLoop(application, *window);
        // A release requested during start-up is dropped.
        reset_mouse_release_catch();
        exitCode = application.exec();
        window.reset();
    }
    // The scheduler's threads end here, while Qt is whole: ended by the library at exit, beside
    // the destruction of Qt's statics, a thread that had met Qt crashed cleaning up its record.
    if (!Tavno::Tasks::endThreads())
        qWarning("The scheduler's threads are still in use at the program's end.");
    return exitCode;
}

} // namespace Tavno
