#include "app/base/TavnoLogger.h"

#include "app/base/AppVars.h"
#include "core/base/ImageLibraryLog.h"
#include "core/base/Locking.h"
#include "core/base/StoredSetting.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QMutex>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QMutex g_Lock;
// Guarded by g_Lock.
QByteArray g_LogFileName;
bool g_HeaderWritten = false;
QAtomicInt g_Mask{int(TavnoLogger::Warnings | TavnoLogger::Critical | TavnoLogger::Fatal)};

// Qt 4 began the reports of a connection to a missing signal or slot with "Object::connect";
// Qt 5 spells them "QObject::connect: ...". Other connection warnings are not meant.
bool IsMissingConnection(const QString& text)
{
    if (text.startsWith(QLatin1String("Object::connect")))
        return true;
    static const QLatin1String kPrefix("QObject::connect: ");
    if (!text.startsWith(kPrefix))
        return false;
    const QStringRef rest = text.midRef(kPrefix.size());
    return rest.startsWith(QLatin1String("No such ")) || rest.startsWith(QLatin1String("Parentheses expected")) ||
           rest.startsWith(QLatin1String("Use the SIGNAL macro")) ||
           rest.startsWith(QLatin1String("Use the SLOT or SIGNAL macro")) ||
           rest.startsWith(QLatin1String("Attempt to connect non-signal"));
}

// What Qt's platform plugins warn just before they end the process because the display
// server has gone: xcb's lost X connection, and the Wayland plugin's lost or failed connection
// to the compositor.
bool IsDisplayLoss(const QString& text)
{
    return text.startsWith(QLatin1String("The X11 connection broke")) ||
           text.startsWith(QLatin1String("The Wayland connection broke")) ||
           text.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

QString Header()
{
    return QStringLiteral("\n\n\nAPPLICATION: ") + Tavno::AppVars::applicationName() +
           QStringLiteral("\nREVISION:    ") + Tavno::AppVars::applicationBuildRev() +
           QStringLiteral("\nDATE:        ") + QDateTime::currentDateTime().toString(Qt::ISODate) +
           QStringLiteral("\n\n");
}

// Appends to the log file; the caller holds g_Lock. False when the file cannot be written.
bool AppendToLog(const QString& output)
{
    QFile file(QFile::decodeName(g_LogFileName));
    if (g_LogFileName.isEmpty() || !file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Text))
        return false;
    file.write(output.toUtf8());
    file.close();
    return true;
}

QString WholeLine(const QString& line)
{
    return line.endsWith(QLatin1Char('\n')) ? line : line + QLatin1Char('\n');
}

} // namespace

void TavnoLogger::writeHeader()
{
    Tavno::MutexLocker lock(&g_Lock);
    if (g_HeaderWritten || g_LogFileName.isEmpty())
        return;
    if (AppendToLog(Header()))
        g_HeaderWritten = true;
}

bool TavnoLogger::isLogWritten()
{
    Tavno::MutexLocker lock(&g_Lock);
    return g_HeaderWritten;
}

void TavnoLogger::writeNote(const QString& text)
{
    Tavno::MutexLocker lock(&g_Lock);
    QString output;
    if (!g_HeaderWritten)
        output = Header();
    if (AppendToLog(output + WholeLine(QStringLiteral(" N: ") + text)))
        g_HeaderWritten = true;
}

const char* TavnoLogger::imageLibraryCategory() { return Tavno::kImageLibraryLogName; }

void TavnoLogger::SetLogFileName(const char* name)
{
    Tavno::MutexLocker lock(&g_Lock);
    g_LogFileName = name ? QByteArray(name) : QByteArray();
    g_HeaderWritten = false;
}

QString TavnoLogger::logFileName()
{
    Tavno::MutexLocker lock(&g_Lock);
    return QFile::decodeName(g_LogFileName);
}

TavnoLogger::Options TavnoLogger::getMask() { return Options(g_Mask.loadRelaxed()); }

void TavnoLogger::setMask(Options mask) { g_Mask.storeRelaxed(int(mask)); }

void TavnoLogger::tavnoMessageOutput(QtMsgType type, const char* message)
{
    tavnoMessageOutput(type, QString::fromUtf8(message ? message : ""));
}

void TavnoLogger::tavnoMessageOutput(QtMsgType type, const QString& text)
{
    // Qt 5's informational messages did not exist for this log: dropped like debug ones.
    if (type == QtInfoMsg)
        return;
    const bool fatal = type == QtFatalMsg || IsMissingConnection(text);
    QString line;
    if (fatal) {
        line = QStringLiteral(" F: ") + text;
    } else {
        switch (type) {
        case QtDebugMsg:
        case QtWarningMsg:
            break;
        case QtCriticalMsg:
            if (getMask() & Critical)
                line = QStringLiteral(" C: ") + text;
            break;
        default:
            line = QStringLiteral("U[%1] :").arg(int(type)) + text;
            break;
        }
    }
    if (!line.isEmpty()) {
        Tavno::MutexLocker lock(&g_Lock);
        QString output;
        if (!g_HeaderWritten) {
            output = Header();
            g_HeaderWritten = true;
        }
        output += WholeLine(line);
        AppendToLog(output);
        const QByteArray local = output.toLocal8Bit();
        std::fwrite(local.constData(), 1, std::size_t(local.size()), stderr);
        std::fflush(stderr);
    }
    if (fatal)
        std::abort();
}

void TavnoLogger::qtMessageOutput(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A stored setting found wrong and set right: a note for the log, no failure.
    if (context.category && std::strcmp(context.category, Tavno::kStoredSettingLogName) == 0) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            writeNote(message);
        return;
    }
    if (type == QtWarningMsg && context.category && std::strcmp(context.category, imageLibraryCategory()) == 0) {
        const QString line = WholeLine(QStringLiteral(" W: ") + message);
        Tavno::MutexLocker lock(&g_Lock);
        QString output;
        if (!g_HeaderWritten)
            output = Header();
        if (AppendToLog(output + line))
            g_HeaderWritten = true;
        const QByteArray local = line.toLocal8Bit();
        std::fwrite(local.constData(), 1, std::size_t(local.size()), stderr);
        std::fflush(stderr);
        return;
    }
    if (type == QtWarningMsg && IsDisplayLoss(message)) {
        // Qt says this when the X server has gone, just before it ends the process with exit(1)
        // (from its own event queue or through Xlib's fatal-error handler). That exit destroyed
        // the program's statics under the threads still at work (a masking run, a save), which
        // crashed now and then. A save under way leaves no half-written target either way: the
        // process ends here, with what the log and standard error hold written out. The Wayland
        // plugin ends with _exit(1) after its warning: only the notice was missing there.
        writeNote(message);
        std::fflush(nullptr);
        std::_Exit(1);
    }
    tavnoMessageOutput(type, message);
}

void TavnoLogger::installMessageHandler() { qInstallMessageHandler(&TavnoLogger::qtMessageOutput); }
