#pragma once

#include <QFlags>
#include <QString>
#include <QtGlobal>

class QMessageLogContext;

// The program's log: one file per run in the log folder (the oldest deleted so that at most
// 50 remain), and the handler of Qt's message channel, which keeps critical and fatal
// messages (log file as UTF-8 and standard error), drops debug, warning and info messages
// (but the warnings of the image libraries, and the notes of stored settings set right, which
// go to the log file as notes), and ends the process after a fatal one. Static members only.
class TavnoLogger {
public:
    enum Option { Warnings = 0x1, Critical = 0x2, Fatal = 0x4 };
    Q_DECLARE_FLAGS(Options, Option)

    // Stores a copy of the log file's name (local 8-bit encoding). A new file gets its own
    // header with its first kept message.
    static void SetLogFileName(const char* name);
    static QString logFileName();

    // Which optional kinds are written; only Critical has an effect. Default: all bits.
    static Options getMask();
    static void setMask(Options mask);

    // The handler. Any thread; calls are serialised, so lines stay whole and the header is
    // written once. Messages that report a connection to a missing signal or slot are fatal.
    static void tavnoMessageOutput(QtMsgType type, const char* message);
    static void tavnoMessageOutput(QtMsgType type, const QString& message);
    // Qt's form of the handler, and its installation.
    static void qtMessageOutput(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static void installMessageHandler();

    // Log set-up in `folder`: creates it, deletes the oldest logs until at most 49 remain (a log
    // another running copy holds stays) and returns the new log's path, "Tavno_<highest number
    // + 1>.log" ("Tavno_-1.log" when the folder cannot be listed). The file is made empty here
    // and held for the rest of the run; a number another run took meanwhile is passed over.
    static QString prepareLogFile(const QString& folder);
    // prepareLogFile, then the path announced on standard error and made the log file, which
    // gets its header at once; when that fails, standard error says that no log is kept.
    static QString setupLogFile(const QString& folder);
    // Writes the run's header into the log file unless it has been written.
    static void writeHeader();
    // Whether this run's log file has been written to (its header at least): false when the
    // log folder or the file cannot be written, and nothing of this run is kept.
    static bool isLogWritten();
    // A line only for the log file, prefixed " N: " (a note that is no failure, such as a
    // missing optional library); standard error does not see it.
    static void writeNote(const QString& text);

    // The category of the image libraries' warnings (libjpeg, libtiff, libpng): the handler
    // keeps those warnings, prefixed " W: ", while it drops all other warnings.
    static const char* imageLibraryCategory();
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TavnoLogger::Options)
