#include "app/base/OutOfMemoryNotice.h"

#include "app/base/AppVars.h"
#include "core/base/TsanUnrecordedPost.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <atomic>

namespace Tavno {

void SayOutOfMemoryLater(QWidget* parent)
{
    // One box at a time: failures while it is up or on its way say nothing more.
    static std::atomic<bool> pending{false};
    if (pending.exchange(true))
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        pending = false;
        return;
    }
    const QPointer<QWidget> owner(parent);
    const TsanUnrecordedPost post;
    QMetaObject::invokeMethod(
        app,
        [owner] {
            QMessageBox::warning(owner.data(),
                                 QStringLiteral("%1 %2").arg(AppVars::companyName(), AppVars::applicationName()),
                                 QCoreApplication::translate("TavnoApplication",
                                                             "There is not enough memory to finish what was asked. "
                                                             "Save your work and close other programs."));
            pending = false;
        },
        Qt::QueuedConnection);
}

} // namespace Tavno
