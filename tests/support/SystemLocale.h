#pragma once

// A system locale (LC_ALL) set for a test's scope, as Qt's start sets the user's, and restored
// after it. The locale is made for the run with localedef into a folder of the test's own, so
// the test does not rely on the machine having it; ok() is false when it cannot be made.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <clocale>
#include <string>

namespace TestSupport {

class SystemLocale {
public:
    // name as localedef's input, "de_DE"; the locale set is its UTF-8 form.
    explicit SystemLocale(const char* name)
        : hadPath_(qEnvironmentVariableIsSet("LOCPATH")), oldPath_(qgetenv("LOCPATH")),
          old_(std::setlocale(LC_ALL, nullptr))
    {
        const QString full = QLatin1String(name) + QStringLiteral(".UTF-8");
        if (!dir_.isValid()) {
            error_ = QStringLiteral("no temporary folder for the locale");
            return;
        }
        QProcess make;
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QLatin1String(name), QStringLiteral("-f"),
                                                 QStringLiteral("UTF-8"), dir_.filePath(full)});
        if (!make.waitForFinished(-1) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
            error_ = QStringLiteral("localedef failed for %1: %2").arg(full, QString::fromLocal8Bit(make.readAll()));
            return;
        }
        qputenv("LOCPATH", dir_.path().toLocal8Bit());
        if (!std::setlocale(LC_ALL, full.toLatin1().constData())) {
            error_ = QStringLiteral("setlocale refused %1").arg(full);
            return;
        }
        set_ = true;
    }
    ~SystemLocale()
    {
        std::setlocale(LC_ALL, old_.c_str());
        if (hadPath_)
            qputenv("LOCPATH", oldPath_);
        else
            qunsetenv("LOCPATH");
    }
    SystemLocale(const SystemLocale&) = delete;
    SystemLocale& operator=(const SystemLocale&) = delete;

    bool ok() const { return set_; }
    QString error() const { return error_; }

private:
    QTemporaryDir dir_;
    bool hadPath_;
    QByteArray oldPath_;
    std::string old_;
    bool set_ = false;
    QString error_;
};

} // namespace TestSupport
