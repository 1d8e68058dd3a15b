/*
 * Installs a Qt message handler for the lifetime of an object and puts the previous one back on
 * destruction, so nested captures must end in reverse order.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the critical messages logged while it lives.
class MessageCapture {
public:
    MessageCapture()
    {
        critical().clear();
        previous_ = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture() { qInstallMessageHandler(previous_); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    // Static because the handler is a plain function with no object to reach; captures therefore
    // share one list.
    static QStringList& critical()
    {
        static QStringList list;
        return list;
    }
    void clear() { critical().clear(); }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtCriticalMsg)
            critical().append(message);
    }

    QtMessageHandler previous_;
};
