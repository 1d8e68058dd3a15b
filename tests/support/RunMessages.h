#pragma once

// A calculation thread's messages in a test without a window: each is answered Yes, as the
// window's OK does, and the last one's text is kept, so that a failed run can say why.

#include "engine/CalcThread.h"

#include <QObject>
#include <QString>

namespace TestSupport {

class RunMessages : public QObject {
public:
    explicit RunMessages(CalcThread& thread)
    {
        QObject::connect(&thread, &CalcThread::errorMsg, this, [this](CalcThread* t, QString text, QString, bool, bool) {
            last = text;
            t->errorReply(0x4000);
        });
    }

    QString last;
};

} // namespace TestSupport
