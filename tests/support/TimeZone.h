#pragma once

// The process's local time zone set for a test's scope (TZ and tzset, which Qt's local time
// follows) and restored after it.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace TestSupport {

class TimeZone {
public:
    explicit TimeZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZone()
    {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    bool had_;
    QByteArray old_;
};

} // namespace TestSupport
