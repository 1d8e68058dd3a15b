/*
 * Shows a fixed notice in the shared publishing dialog by hiding the sign-in, compose and upload
 * controls and switching the web view off.
 */
#include "publish/StandInPublisher.h"

#include "publish/Ui_publishui.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace Tavno {
namespace Publish {

StandInPublisher::StandInPublisher(const QString& service, QWidget* parent) : PublishDialog(parent)
{
    serviceName = service;
    setWindowTitle(QCoreApplication::translate("Tavno::Publish", "%1 Publishing").arg(serviceName));
    // The casts give the list one element type; without them the mixed widget pointers would not
    // deduce. The cancel button is not in the list and so is left as the base class set it.
    for (QWidget* w : {static_cast<QWidget*>(ui->btnLogin), static_cast<QWidget*>(ui->btnUpload),
                       static_cast<QWidget*>(ui->btnEdit), static_cast<QWidget*>(ui->btnFinish),
                       static_cast<QWidget*>(ui->btnSignOut), static_cast<QWidget*>(ui->usernameLabel),
                       static_cast<QWidget*>(ui->textEdit), static_cast<QWidget*>(ui->progressBar),
                       static_cast<QWidget*>(ui->pixmapLabel)})
        w->hide();
    ui->textLabel->setText(QCoreApplication::translate("Tavno::Publish", "Publishing is not available."));
    SetWebView(false);
    resize(300, 100);
}

} // namespace Publish
} // namespace Tavno
