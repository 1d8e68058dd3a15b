// The program as a user starts it, on the X display the tests run under: its window appears
// and stays, a screenshot is kept in the build folder, and the window manager's close request
// ends it with exit code 0 and a clean log; its start clears what killed saves left; under a
// desktop session manager (tests/app/session_manager_child.cpp) a checkpoint keeps it and the
// session's end ends it.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Upper bounds for a program that a loaded machine (or a sanitizer) starts slowly; what the
// tests wait for is the window, its drawing and the program's end.
#ifdef TAVNO_SLOW_SANITIZER
constexpr int kStartMs = 600000;
#else
constexpr int kStartMs = 180000;
#endif

struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, XcbFree>;

class Display {
public:
    Display() : m_Connection(xcb_connect(nullptr, nullptr)) {}
    ~Display() { xcb_disconnect(m_Connection); }
    bool ok() const { return !xcb_connection_has_error(m_Connection); }
    xcb_connection_t* c() const { return m_Connection; }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_Connection)).data->root; }

    xcb_atom_t atom(const char* name) const
    {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(m_Connection, xcb_intern_atom(m_Connection, 0, uint16_t(strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_Connection, xcb_get_property(m_Connection, 0, window, name, type, 0, 1024), nullptr));
        if (!reply)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    // Top-level windows' mapping is reported to this connection from now on.
    void watchTopLevels() const
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_Connection, root(), XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_Connection);
    }
    // The viewable top-level window of the process, waited for through the server's notices of
    // mapped windows (watchTopLevels first); none when the bound passed first.
    xcb_window_t waitForWindow(qint64 pid, int boundMs) const
    {
        QDeadlineTimer deadline(boundMs);
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_Connection))
                std::free(event);
            const xcb_window_t window = findWindow(pid);
            if (window != XCB_WINDOW_NONE)
                return window;
            // Events that came in with the replies above are looked at without waiting.
            if (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_Connection)) {
                std::free(event);
                continue;
            }
            pollfd fd{xcb_get_file_descriptor(m_Connection), POLLIN, 0};
            const int left = int(deadline.remainingTime());
            if (deadline.hasExpired() || xcb_connection_has_error(m_Connection) || ::poll(&fd, 1, left) <= 0)
                return findWindow(pid);
        }
    }
    // A viewable top-level window of the process.
    xcb_window_t findWindow(qint64 pid) const
    {
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_Connection, xcb_query_tree(m_Connection, root()), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const QByteArray value = property(children[i], pidAtom, XCB_ATOM_CARDINAL);
            if (value.size() != 4 || *reinterpret_cast<const quint32*>(value.constData()) != quint32(pid))
                continue;
            Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                m_Connection, xcb_get_window_attributes(m_Connection, children[i]), nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                return children[i];
        }
        return XCB_WINDOW_NONE;
    }

    QImage grab(xcb_window_t window) const
    {
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_Connection, xcb_get_geometry(m_Connection, window), nullptr));
        if (!geometry || geometry->depth != 24)
            return {};
        Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            m_Connection,
            xcb_get_image(m_Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height, ~0u),
            nullptr));
        if (!image || xcb_get_image_data_length(image.get()) < geometry->width * geometry->height * 4)
            return {};
        return QImage(xcb_get_image_data(image.get()), geometry->width, geometry->height, geometry->width * 4,
                      QImage::Format_RGB32)
            .copy();
    }

    // The pointer to the screen's far corner: left over a control by an earlier program, it
    // would raise a tool tip over the window being looked at.
    void parkPointer() const
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_Connection)).data;
        xcb_warp_pointer(m_Connection, XCB_WINDOW_NONE, screen->root, 0, 0, 0, 0, int16_t(screen->width_in_pixels - 1),
                         int16_t(screen->height_in_pixels - 1));
        xcb_flush(m_Connection);
    }

    // What a window manager sends when the user closes the window.
    // Where a window's client area begins on the screen.
    QPoint origin(xcb_window_t window) const
    {
        Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
            m_Connection, xcb_translate_coordinates(m_Connection, window, root(), 0, 0), nullptr));
        return at ? QPoint(at->dst_x, at->dst_y) : QPoint(-1, -1);
    }
    void requestClose(xcb_window_t window) const
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_Connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(m_Connection);
    }

private:
    xcb_connection_t* m_Connection;
};

// A new user's session in the sandbox: empty home and XDG folders, and no platform choice, so
// that Qt picks the X display as it does when scripts/run.sh starts the program.
QProcessEnvironment newUserSession(const QTemporaryDir& sandbox)
{
    for (const char* folder : {"home", "data", "config", "cache"})
        QDir().mkpath(sandbox.filePath(QLatin1String(folder)));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), sandbox.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), sandbox.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), sandbox.filePath(QStringLiteral("cache")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Under a sanitizer every start gets the test programs' suppressions of Qt: a leak check
    // that finds what Qt and Mesa keep ends the program with its own exit code.
    environment.insert(QStringLiteral("TSAN_OPTIONS"), QStringLiteral("suppressions=" MATTECORE_TSAN_SUPPRESSIONS " ") +
                                                           environment.value(QStringLiteral("TSAN_OPTIONS")));
    environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" MATTECORE_LSAN_SUPPRESSIONS " ") +
                                                           environment.value(QStringLiteral("LSAN_OPTIONS")));
#if defined(__SANITIZE_ADDRESS__)
    // As in the test programs: Mesa's software rasteriser stays loaded until the leak check, so
    // that the suppressions can name what LLVM under it keeps. Preloaded ahead of the sanitizer's
    // runtime, which then must not insist on coming first.
    if (*MATTECORE_MESA_SOFTWARE_DRIVER) {
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(MATTECORE_MESA_SOFTWARE_DRIVER));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0 ") +
                                                               environment.value(QStringLiteral("ASAN_OPTIONS")));
    }
#endif
    return environment;
}

// The number of colours on a grid of every third pixel.
int colourCount(const QImage& shot)
{
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            colours.insert(shot.pixel(x, y));
    return colours.size();
}

// The window drawn in its start look: more than a blank surface, the empty image window in the
// default look's grey 136, 136, 136 reaching the bottom of the image column (a new user's hints
// sit under the settings panel), and the skinned style's Window colour.
bool drawnAtStart(const QImage& shot)
{
    if (colourCount(shot) <= 3 || (shot.pixel(shot.width() / 3, shot.height() - 20) & 0xffffff) != 0x888888)
        return false;
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            if ((shot.pixel(x, y) & 0xffffff) == 0xe0e0e0)
                return true;
    return false;
}

// The window's picture once `drawn` holds for it; the last picture taken when the program
// ended or the bound passed first. The server tells no other client when a window is drawn,
// so the picture is looked at again between short waits for the program's end.
template <class Drawn>
QImage drawnPicture(const Display& display, xcb_window_t window, QProcess& program, Drawn drawn)
{
    QDeadlineTimer deadline(kStartMs);
    for (;;) {
        const QImage shot = display.grab(window);
        if (shot.isNull() || drawn(shot) || deadline.hasExpired() || program.state() != QProcess::Running ||
            program.waitForFinished(200))
            return shot;
    }
}

// Starts the program in the given environment and waits for its main window: none when the
// program did not start or showed no window within the bound.
xcb_window_t startUntilItsWindow(QProcess& program, const QProcessEnvironment& environment, const Display& display)
{
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(MATTECORE_EXECUTABLE), QStringList());
    if (!program.waitForStarted(kStartMs))
        return XCB_WINDOW_NONE;
    return display.waitForWindow(program.processId(), kStartMs);
}

// The test's session manager: what it reports, line by line, and commands to it.
class SessionManager {
public:
    bool start()
    {
        m_Process.start(QStringLiteral(SESSION_MANAGER_CHILD), QStringList());
        const QString first = next();
        if (!first.startsWith(QLatin1String("listening ")))
            return false;
        address = first.mid(10);
        return true;
    }
    void send(const char* command)
    {
        m_Process.write(QByteArray(command) + '\n');
        m_Process.waitForBytesWritten(kStartMs);
    }
    // The next report; empty when the manager ended or none came within the bound.
    QString next()
    {
        while (!m_Process.canReadLine())
            if (!m_Process.waitForReadyRead(kStartMs))
                return QString();
        return QString::fromUtf8(m_Process.readLine()).trimmed();
    }
    // Reports up to the first that starts with one of `ends`, that one included.
    QStringList until(const QStringList& ends)
    {
        QStringList lines;
        for (QString line = next(); !line.isEmpty(); line = next()) {
            lines << line;
            for (const QString& end : ends)
                if (line.startsWith(end))
                    return lines;
        }
        return lines;
    }
    // Ends the manager as a crash would: its clients' connections break without a word.
    void crash()
    {
        m_Process.kill();
        m_Process.waitForFinished(kStartMs);
    }
    ~SessionManager()
    {
        m_Process.closeWriteChannel();
        m_Process.waitForFinished(kStartMs);
    }

    // A new user's session under this manager.
    QProcessEnvironment session(const QTemporaryDir& sandbox) const
    {
        QProcessEnvironment environment = newUserSession(sandbox);
        environment.insert(QStringLiteral("SESSION_MANAGER"), address);
        return environment;
    }

    QString address;

private:
    QProcess m_Process;
};

// Each test starts the program on the test's own display, with a home folder of its own.
class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ok()) << "no X display: the test runs on one of its own (tests/support/own_display.sh)";
        ASSERT_TRUE(sandbox.isValid());
    }

    Display display;
    QTemporaryDir sandbox;
};

TEST_F(Program, starts_shows_its_window_and_ends_with_zero_when_closed)
{
    display.parkPointer();
    QProcessEnvironment environment = newUserSession(sandbox);
    display.watchTopLevels();
    QProcess program;
    const xcb_window_t window = startUntilItsWindow(program, environment, display);
    ASSERT_NE(window, XCB_WINDOW_NONE) << "no window; stderr: " << program.readAllStandardError().toStdString();
    EXPECT_EQ(display.property(window, display.atom("_NET_WM_NAME"), display.atom("UTF8_STRING")),
              QByteArray("TAVNO Mattecore v.7.0"));

    const QImage shot = drawnPicture(display, window, program, drawnAtStart);
    ASSERT_FALSE(shot.isNull());
    shot.save(QStringLiteral(MATTECORE_SCREENSHOT));
    // Something is drawn: more than a blank surface.
    EXPECT_GT(colourCount(shot), 3);
    // Still running once its start is over and its window drawn; the close request below ends it.
    ASSERT_FALSE(program.waitForFinished(0)) << program.readAllStandardError().toStdString();
    ASSERT_EQ(program.state(), QProcess::Running);
    // The main window's form at its own size, 850 x 500.
    EXPECT_EQ(shot.size(), QSize(850, 500));
    // A new user's hints sit under the settings panel, so the empty image window reaches the
    // bottom of the image column, drawn in the default look's grey 136, 136, 136.
    EXPECT_EQ(shot.pixel(shot.width() / 3, shot.height() - 20) & 0xffffff, QRgb(0x888888));
    // The program starts in its skinned look: the skinned style's Window colour appears.
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            ++counts[shot.pixel(x, y) & 0xffffff];
    EXPECT_GT(counts.value(0xe0e0e0), 0);

    display.requestClose(window);
    ASSERT_TRUE(program.waitForFinished(kStartMs));
    const QByteArray err = program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    // A sanitizer's report at the end is the usual reason for another code.
    EXPECT_EQ(program.exitCode(), 0) << err.toStdString();

    const QByteArray log = QFile::encodeName(sandbox.filePath(QStringLiteral("data/TAVNO/Logs/Tavno_1.log")));
    EXPECT_TRUE(err.contains("\n* * *\n" + log + "\n* * *\n")) << err.toStdString();
    // The optional crash reporter is missing: nothing about it on standard error.
    EXPECT_FALSE(err.contains("breakpad")) << err.toStdString();
    EXPECT_FALSE(err.contains(" F: ")) << err.toStdString();
    // A quiet run keeps its log all the same: the header, then the one note of the missing
    // crash reporter.
    QFile logFile(QFile::decodeName(log));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly | QIODevice::Text));
    const QList<QByteArray> lines = logFile.readAll().split('\n');
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.mid(0, 3), (QList<QByteArray>{"", "", ""}));
    EXPECT_EQ(lines.at(3), QByteArray("APPLICATION: Mattecore"));
    EXPECT_TRUE(lines.at(4).startsWith("REVISION:    7.0.1924.11865")) << lines.at(4).toStdString();
    EXPECT_TRUE(lines.at(5).startsWith("DATE:        ")) << lines.at(5).toStdString();
    EXPECT_EQ(lines.at(6), QByteArray());
    EXPECT_TRUE(lines.at(7).startsWith(" N: No crash reporter: libBreakpad.so")) << lines.at(7).toStdString();
    // The store holds the language the start switched to.
    QFile store(sandbox.filePath(QStringLiteral("config/TAVNO/Mattecore.conf")));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_TRUE(store.readAll().contains("LangNo=en"));
}

// Each start restores the geometry the one before stored: without a window manager (nothing
// moves the window but the program) the window must come back exactly where it was, start
// after start, not a title bar's height lower each time.
TEST_F(Program, the_window_comes_back_where_it_was_start_after_start)
{
    display.watchTopLevels();
    QProcessEnvironment environment = newUserSession(sandbox);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return; // four starts of a sanitized program take too long
#endif
    QList<QPoint> origins;
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE(start);
        QProcess program;
        const xcb_window_t window = startUntilItsWindow(program, environment, display);
        ASSERT_NE(window, XCB_WINDOW_NONE) << program.readAllStandardError().toStdString();
        // Placed once the program has drawn into the mapped window: its moves come before that.
        const auto drawn = [](const QImage& shot) { return colourCount(shot) > 3; };
        ASSERT_TRUE(drawn(drawnPicture(display, window, program, drawn)));
        origins << display.origin(window);
        display.requestClose(window);
        ASSERT_TRUE(program.waitForFinished(kStartMs));
    }
    ASSERT_EQ(origins.size(), 4);
    for (int start = 1; start < 4; ++start)
        EXPECT_EQ(origins.at(start), origins.at(0)) << "start " << start;
    // What a start stored (its geometry, its empty colour lists among the rest), the next reads
    // back as sound: no start notes a setting set right or a saved state dropped.
    for (int start = 1; start <= 4; ++start) {
        QFile log(sandbox.filePath(QStringLiteral("data/TAVNO/Logs/Tavno_%1.log").arg(start)));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text)) << "start " << start;
        const QByteArray lines = log.readAll();
        EXPECT_FALSE(lines.contains("The stored setting")) << "start " << start << ":\n" << lines.toStdString();
        EXPECT_FALSE(lines.contains("was damaged")) << "start " << start << ":\n" << lines.toStdString();
    }
}

// A named pipe set as the screen profile (no program writes to it) held every start before the
// window showed: the profile's open waited for a writer. The program now starts, says in its
// log why the profile was not read, and ends when closed.
TEST_F(Program, a_named_pipe_set_as_the_screen_profile_does_not_hold_the_start)
{
    display.watchTopLevels();
    const QProcessEnvironment environment = newUserSession(sandbox);
    const QString pipe = sandbox.filePath(QStringLiteral("home/screen.icc"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QDir().mkpath(sandbox.filePath(QStringLiteral("config/TAVNO")));
    {
        QFile store(sandbox.filePath(QStringLiteral("config/TAVNO/Mattecore.conf")));
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        store.write("[ColorManagement]\nScreenProfile=" + QFile::encodeName(pipe) + "\n");
    }
    QProcess program;
    const xcb_window_t window = startUntilItsWindow(program, environment, display);
    ASSERT_NE(window, XCB_WINDOW_NONE) << "no window: the start waits on the pipe";
    display.requestClose(window);
    ASSERT_TRUE(program.waitForFinished(kStartMs));
    EXPECT_EQ(program.exitCode(), 0);
    QFile log(sandbox.filePath(QStringLiteral("data/TAVNO/Logs/Tavno_1.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QByteArray lines = log.readAll();
    EXPECT_TRUE(lines.contains("Failed to open file " + QFile::encodeName(pipe) + ": Not a regular file"))
        << lines.toStdString();
}

// The XDG base directory rules make a relative XDG folder invalid. Qt took it against the
// working folder: the settings and the caches of a start from a terminal went into whatever
// folder the user stood in, and the next start from elsewhere had none of them.
TEST_F(Program, relative_xdg_folders_are_ignored_and_nothing_lands_in_the_working_folder)
{
    display.watchTopLevels();
    QProcessEnvironment environment = newUserSession(sandbox);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        environment.insert(QLatin1String(name), QStringLiteral("relative/") + QLatin1String(name));
    const QString working = sandbox.filePath(QStringLiteral("working"));
    ASSERT_TRUE(QDir().mkpath(working));
    QProcess program;
    program.setWorkingDirectory(working);
    const xcb_window_t window = startUntilItsWindow(program, environment, display);
    ASSERT_NE(window, XCB_WINDOW_NONE) << program.readAllStandardError().toStdString();
    display.requestClose(window);
    ASSERT_TRUE(program.waitForFinished(kStartMs));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(QDir(working).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // The folders under the home that those rules name instead.
    QFile store(sandbox.filePath(QStringLiteral("home/.config/TAVNO/Mattecore.conf")));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_TRUE(store.readAll().contains("LangNo=en"));
    EXPECT_TRUE(QFileInfo::exists(sandbox.filePath(QStringLiteral("home/.local/share/TAVNO/Logs/Tavno_1.log"))));
}

// What became of a program whose window never came: ended (how) or still running.
std::string whyNoWindow(QProcess& program)
{
    program.waitForFinished(0);
    std::ostringstream why;
    why << "no window; the program " << (program.state() == QProcess::NotRunning ? "ended" : "runs")
        << " with exit status " << program.exitStatus() << ", code " << program.exitCode();
    return why.str();
}

// A program whose standard error is a pipe that nobody reads any more, as after the journal
// behind a desktop start restarted; the signal's disposition is the system's default there.
class ReaderlessStderrProcess : public QProcess {
public:
    ReaderlessStderrProcess()
    {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            ::close(ends[0]);
            m_WriteEnd = ends[1];
        }
    }
    ~ReaderlessStderrProcess() override
    {
        if (m_WriteEnd >= 0)
            ::close(m_WriteEnd);
    }
    bool ready() const { return m_WriteEnd >= 0; }

protected:
    void setupChildProcess() override
    {
        ::dup2(m_WriteEnd, STDERR_FILENO);
        std::signal(SIGPIPE, SIG_DFL);
    }

private:
    int m_WriteEnd = -1;
};

// The first line written to such a standard error (the log's name, at the start) ended the
// program with SIGPIPE before its window showed. It now runs and ends as usual when closed.
TEST_F(Program, a_standard_error_nobody_reads_does_not_end_the_program)
{
    display.watchTopLevels();
    ReaderlessStderrProcess program;
    ASSERT_TRUE(program.ready());
    const xcb_window_t window = startUntilItsWindow(program, newUserSession(sandbox), display);
    ASSERT_NE(window, XCB_WINDOW_NONE) << whyNoWindow(program);
    display.requestClose(window);
    ASSERT_TRUE(program.waitForFinished(kStartMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // What standard error did not take is in the log.
    QFile log(sandbox.filePath(QStringLiteral("data/TAVNO/Logs/Tavno_1.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_TRUE(log.readAll().startsWith("\n\n\nAPPLICATION: Mattecore\n"));
}

// A program under a file-size limit its system set (ulimit -f, a service's LimitFSIZE), with the
// signal such a write raises at the system's default disposition.
class FileSizeLimitedProcess : public QProcess {
public:
    explicit FileSizeLimitedProcess(rlim_t bytes) : m_Bytes(bytes) {}

protected:
    void setupChildProcess() override
    {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = m_Bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlim_t m_Bytes;
};

// The first write past the limit (the log's header, the settings at the end) ended the program
// with SIGXFSZ, and every unsaved work with it. The write now fails: the program runs, ends as
// usual when closed, and the settings it could not store stay as they were, with no leftover.
TEST_F(Program, a_file_size_limit_fails_the_write_and_does_not_end_the_program)
{
    display.watchTopLevels();
    const QProcessEnvironment environment = newUserSession(sandbox);
    const QString config = sandbox.filePath(QStringLiteral("config/TAVNO"));
    ASSERT_TRUE(QDir().mkpath(config));
    // What the program stores at its end (its window's geometry among the rest) is larger.
    const QByteArray stored = "[General]\nLangNo=en\n";
    {
        QFile store(config + QStringLiteral("/Mattecore.conf"));
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        ASSERT_EQ(store.write(stored), stored.size());
    }
    FileSizeLimitedProcess program(64);
    const xcb_window_t window = startUntilItsWindow(program, environment, display);
    ASSERT_NE(window, XCB_WINDOW_NONE) << whyNoWindow(program);
    display.requestClose(window);
    ASSERT_TRUE(program.waitForFinished(kStartMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    QFile store(config + QStringLiteral("/Mattecore.conf"));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_EQ(store.readAll(), stored);
    EXPECT_EQ(QDir(config).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Mattecore.conf")});
}

// A program started with some of its standard streams closed, as some desktop launchers start
// programs.
class ClosedStreamsProcess : public QProcess {
public:
    explicit ClosedStreamsProcess(std::vector<int> streams) : m_Streams(std::move(streams)) {}

protected:
    void setupChildProcess() override
    {
        for (int stream : m_Streams)
            ::close(stream);
    }

private:
    std::vector<int> m_Streams;
};

// Where a descriptor of a running process leads.
QString descriptorTarget(qint64 pid, int fd)
{
    return QFileInfo(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(fd)).symLinkTarget();
}

// The first files the program opened took the numbers of the closed streams: the swap file, the
// X connection, the log. What it then wrote to standard error (the log's name, the image
// libraries' warnings) went into them. The streams now lead nowhere, and every file is intact.
TEST_F(Program, closed_standard_streams_take_none_of_the_programs_files)
{
    display.watchTopLevels();
    QProcessEnvironment environment = newUserSession(sandbox);
    const QString temporary = sandbox.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    const std::vector<std::vector<int>> cases = {{0, 1, 2}, {2}, {1, 2}};
    for (const std::vector<int>& closed : cases) {
        SCOPED_TRACE(::testing::PrintToString(closed));
        QDir(sandbox.filePath(QStringLiteral("data"))).removeRecursively();
        ClosedStreamsProcess program(closed);
        const xcb_window_t window = startUntilItsWindow(program, environment, display);
        ASSERT_NE(window, XCB_WINDOW_NONE) << whyNoWindow(program);
        for (int stream : closed)
            EXPECT_EQ(descriptorTarget(program.processId(), stream), QStringLiteral("/dev/null")) << "stream " << stream;
        // The swap file holds tiles only: nothing the log or standard error says.
        const QStringList swaps = QDir(temporary).entryList({QStringLiteral("Tavno-*.swap")}, QDir::Files);
        EXPECT_FALSE(swaps.isEmpty());
        for (const QString& name : swaps) {
            QFile swap(QDir(temporary).filePath(name));
            ASSERT_TRUE(swap.open(QIODevice::ReadOnly));
            const QByteArray bytes = swap.readAll();
            EXPECT_FALSE(bytes.contains("* * *") || bytes.contains("Tavno_1.log") || bytes.contains("crash reporter"))
                << name.toStdString();
        }
        display.requestClose(window);
        ASSERT_TRUE(program.waitForFinished(kStartMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        QFile log(sandbox.filePath(QStringLiteral("data/TAVNO/Logs/Tavno_1.log")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
        const QByteArray lines = log.readAll();
        EXPECT_TRUE(lines.startsWith("\n\n\nAPPLICATION: Mattecore\n")) << lines.toStdString();
        EXPECT_FALSE(lines.contains("* * *")) << lines.toStdString();
        QFile store(sandbox.filePath(QStringLiteral("config/TAVNO/Mattecore.conf")));
        ASSERT_TRUE(store.open(QIODevice::ReadOnly));
        EXPECT_TRUE(store.readAll().startsWith("[General]\n")) << "settings";
    }
}

// Whether the file is gone, waited for through the system's notices of its folder's changes;
// false when the bound passed first.
bool waitUntilGone(const QString& file, int boundMs)
{
    const int notices = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (notices < 0)
        return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    ::inotify_add_watch(notices, folder.constData(), IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF);
    QDeadlineTimer deadline(boundMs);
    bool gone = false;
    for (;;) {
        gone = !QFileInfo::exists(file);
        if (gone || deadline.hasExpired())
            break;
        pollfd fd{notices, POLLIN, 0};
        if (::poll(&fd, 1, int(deadline.remainingTime())) > 0) {
            char events[4096];
            while (::read(notices, events, sizeof events) > 0) {
            }
        }
    }
    ::close(notices);
    return gone;
}

// What killed saves left where their targets are never saved again goes at the program's start,
// found by the records in the user's state folder: a user's file of the same pattern stays.
TEST_F(Program, its_start_removes_what_killed_saves_left)
{
    display.watchTopLevels();
    const QProcessEnvironment environment = newUserSession(sandbox);
    const QString pictures = sandbox.filePath(QStringLiteral("home/Pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    // A save of the user's, killed in the middle of its writing.
    QProcess save;
    save.setProcessEnvironment(environment);
    save.start(QStringLiteral(SAFE_SAVE_CHILD), {QStringLiteral("leave"), pictures + QStringLiteral("/cut.png"),
                                                  QStringLiteral("100000")});
    ASSERT_TRUE(save.waitForStarted(kStartMs));
    while (!save.canReadLine())
        ASSERT_TRUE(save.waitForReadyRead(kStartMs));
    const QByteArray line = save.readLine().trimmed();
    ASSERT_TRUE(line.startsWith("ready ")) << line.toStdString();
    const QString left = QFile::decodeName(line.mid(6));
    save.kill();
    ASSERT_TRUE(save.waitForFinished(kStartMs));
    ASSERT_TRUE(QFileInfo::exists(left));
    const QString user = pictures + QStringLiteral("/.cut.png.mattecore-AbCdEfGhIjKl.tmp");
    QFile users(user);
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
    users.write("the user's own");
    users.close();

    QProcess program;
    const xcb_window_t window = startUntilItsWindow(program, environment, display);
    ASSERT_NE(window, XCB_WINDOW_NONE) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(waitUntilGone(left, kStartMs));
    EXPECT_TRUE(QFileInfo::exists(user));
    display.requestClose(window);
    ASSERT_TRUE(program.waitForFinished(kStartMs));
    EXPECT_EQ(QDir(pictures).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(user).fileName()});
    EXPECT_EQ(QDir(sandbox.filePath(QStringLiteral("home/.local/state/TAVNO/SafeSave/pending")))
                  .entryList(QDir::Files | QDir::Hidden),
              QStringList());
}

} // namespace

namespace {

// A checkpoint with every kind of answer allowed (a "save the session" of the desktop) keeps the
// program running; a logout after it is agreed without a question for an empty window, and the
// session manager's end then ends the program with its settings and window stored and nothing
// else left behind.
TEST_F(Program, a_session_checkpoint_keeps_the_program_and_the_sessions_end_ends_it)
{
    SessionManager manager;
    ASSERT_TRUE(manager.start());
    const QProcessEnvironment environment = manager.session(sandbox);
    display.watchTopLevels();
    QProcess program;
    ASSERT_NE(startUntilItsWindow(program, environment, display), XCB_WINDOW_NONE)
        << program.readAllStandardError().toStdString();
    const QStringList ends{QStringLiteral("save-done"), QStringLiteral("closed"), QStringLiteral("lost")};

    manager.send("save both 0 any 0");
    QStringList checkpoint = manager.until(ends);
    ASSERT_FALSE(checkpoint.isEmpty());
    EXPECT_EQ(checkpoint.last(), QStringLiteral("save-done success=1")) << checkpoint.join('\n').toStdString();
    // The program answers again: the checkpoint did not end it.
    manager.send("save local 0 none 0");
    checkpoint = manager.until(ends);
    ASSERT_FALSE(checkpoint.isEmpty());
    EXPECT_EQ(checkpoint.last(), QStringLiteral("save-done success=1")) << checkpoint.join('\n').toStdString();
    // Its window stays: the checkpoint closed nothing.
    EXPECT_NE(display.findWindow(program.processId()), XCB_WINDOW_NONE);
    EXPECT_EQ(program.state(), QProcess::Running);

    manager.send("save both 1 any 0");
    const QStringList logout = manager.until(ends);
    EXPECT_TRUE(logout.contains(QStringLiteral("interact-done cancel=0"))) << logout.join('\n').toStdString();
    ASSERT_FALSE(logout.isEmpty());
    EXPECT_EQ(logout.last(), QStringLiteral("save-done success=1")) << logout.join('\n').toStdString();
    manager.send("die");
    ASSERT_TRUE(program.waitForFinished(kStartMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    QFile store(sandbox.filePath(QStringLiteral("config/TAVNO/Mattecore.conf")));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    const QByteArray stored = store.readAll();
    EXPECT_TRUE(stored.contains("geometry=")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("[Step1]")) << stored.toStdString();
    // Only the store and the log stay outside the caches.
    QStringList kept;
    for (const char* folder : {"home", "config", "data"}) {
        QDirIterator files(sandbox.filePath(QLatin1String(folder)), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            kept << QDir(sandbox.path()).relativeFilePath(files.next());
    }
    kept.sort();
    EXPECT_EQ(kept, (QStringList{QStringLiteral("config/TAVNO/Mattecore.conf"), QStringLiteral("data/TAVNO/Logs/Tavno_1.log")}));
}

// A session manager that crashes takes nothing with it: the program, with whatever the user has
// not saved, runs on without it (libICE's own answer ended it at once with code 1), notes the
// loss in its log and ends normally when its window is closed.
TEST_F(Program, a_session_manager_that_crashes_leaves_the_program_running)
{
    SessionManager manager;
    ASSERT_TRUE(manager.start());
    const QProcessEnvironment environment = manager.session(sandbox);
    display.watchTopLevels();
    QProcess program;
    const xcb_window_t window = startUntilItsWindow(program, environment, display);
    ASSERT_NE(window, XCB_WINDOW_NONE) << program.readAllStandardError().toStdString();
    ASSERT_EQ(manager.until({QStringLiteral("registered")}).value(0), QStringLiteral("registered"));

    manager.crash();
    // The note comes once the program has read the broken connection; an end of the program
    // comes instead on the old answer. The log is looked at again between short waits for it.
    QFile log(sandbox.filePath(QStringLiteral("data/TAVNO/Logs/Tavno_1.log")));
    const QByteArray note("The connection to the session manager was lost");
    QDeadlineTimer deadline(kStartMs);
    bool noted = false;
    while (!noted && !deadline.hasExpired() && !program.waitForFinished(200)) {
        if (log.open(QIODevice::ReadOnly)) {
            noted = log.readAll().contains(note);
            log.close();
        }
    }
    ASSERT_TRUE(noted) << "exit code " << program.exitCode() << "; " << program.readAllStandardError().toStdString();
    ASSERT_EQ(program.state(), QProcess::Running);
    EXPECT_NE(display.findWindow(program.processId()), XCB_WINDOW_NONE);

    display.requestClose(window);
    ASSERT_TRUE(program.waitForFinished(kStartMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

// Started by a name relative to its folder, the program gives the session manager a restart
// command that starts it from any folder.
TEST_F(Program, the_sessions_restart_command_names_the_program_by_its_full_path)
{
    SessionManager manager;
    ASSERT_TRUE(manager.start());
    const QProcessEnvironment environment = manager.session(sandbox);
    const QFileInfo executable(QStringLiteral(MATTECORE_EXECUTABLE));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(executable.absolutePath());
    program.start(QStringLiteral("./") + executable.fileName(), QStringList());
    ASSERT_TRUE(program.waitForStarted(kStartMs));
    ASSERT_EQ(manager.until({QStringLiteral("registered")}).value(0), QStringLiteral("registered"));

    manager.send("save local 0 none 0");
    const QStringList saved = manager.until({QStringLiteral("save-done"), QStringLiteral("closed"), QStringLiteral("lost")});
    QString restart;
    for (const QString& line : saved)
        if (line.startsWith(QLatin1String("property RestartCommand ")))
            restart = line.mid(24);
    const QStringList command = restart.split(QLatin1Char('|'));
    EXPECT_EQ(command.value(0), executable.canonicalFilePath()) << saved.join('\n').toStdString();
    EXPECT_EQ(command.value(1), QStringLiteral("-session"));
    EXPECT_EQ(saved.value(saved.size() - 1), QStringLiteral("save-done success=1"));
    program.terminate();
    program.waitForFinished(kStartMs);
}

} // namespace
