/*
 * Swaps in a Qt message handler for the lifetime of one object and gathers critical texts in a
 * list that the query methods read.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace TestSupport {

// Collects the critical messages logged on the test's thread while it lives.
class MessageLog {
public:
    MessageLog()
    {
        // Set before the handler is installed, so that the first message already finds its log.
        s_current = this;
        m_previous = qInstallMessageHandler(&Handler);
    }
    ~MessageLog()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    const QStringList& Critical() const { return m_critical; }
    // Matches the whole text, case included, as Has does; Mentions accepts a part of it.
    int Count(const QString& message) const { return int(m_critical.count(message)); }
    bool Has(const QString& message) const { return m_critical.contains(message); }
    bool Mentions(const QString& part) const
    {
        for (const QString& m : m_critical)
            if (m.contains(part))
                return true;
        return false;
    }
    void Clear() { m_critical.clear(); }

private:
    // Static because Qt takes a plain function pointer, hence s_current. Nothing is passed on to
    // m_previous, so warnings and debug output are dropped meanwhile.
    static void Handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (s_current && type == QtCriticalMsg)
            s_current->m_critical << message;
    }

    static inline MessageLog* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_critical;
};

} // namespace TestSupport
