/*
 * Hands an address to the desktop and, when that fails, shows it in a modal box for the user to
 * copy; the caller gets false only after the box is closed.
 */
#include "app/shell/BrowserLink.h"

#include "app/base/AppVars.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace Tavno {

bool openInBrowser(QWidget* parent, const QUrl& url)
{
    if (QDesktopServices::openUrl(url))
        return true;
    const QString address = url.isLocalFile() ? url.toLocalFile() : url.toString();
    QMessageBox box(QMessageBox::Information,
                    QStringLiteral("%1 %2 v.%3")
                        .arg(AppVars::companyName(), AppVars::applicationName(), AppVars::applicationVersion()),
                    QCoreApplication::translate("BrowserLink", "No web browser could be started."), QMessageBox::Ok,
                    parent);
    box.setInformativeText(QCoreApplication::translate("BrowserLink", "Open this address in your web browser:") +
                           QLatin1Char('\n') + address);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
    return false;
}

} // namespace Tavno
