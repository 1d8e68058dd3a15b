/*
 * Polls a progress object by timer while the strip is visible and copies its value to the bar;
 * button clicks leave as signals. Showing the widget starts the timer and hiding it stops it, so
 * the stored timer id also tells whether polling is on. The button role decides both the cancel
 * button's visibility and its caption, and a role change refreshes the captions.
 */
#include "document/jobs/EvalProgressBar.h"

#include "core/progress/ProgressData.h"

#include "ui_EvalProgressBar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QStyle>
#include <QTimerEvent>
#include <QToolButton>

namespace Tavno::Document {

namespace {
constexpr int kPollIntervalMs = 50;
}

EvalProgressBar::EvalProgressBar(Tavno::DataStorage::ProgressData* progress, QWidget* parent)
    : QWidget(parent), progress_(progress), ui_(new Ui_EvalProgressBar)
{
    ui_->setupUi(this);
    ui_->buttonCommit->hide();
    retranslateUi();
    // An explicitly hidden child stays hidden when its parent is shown, so the owner has to call
    // show(), which also starts the polling.
    hide();

    // A child widget otherwise takes its parent's cursor and lets the parent's background show
    // through.
    setCursor(Qt::ArrowCursor);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setPalette(QApplication::style()->standardPalette());

    ui_->progressBar->setValue(0);
    if (progress_) {
        // A frozen progress object keeps the range its owner gave it.
        if (!progress_->isFrozen())
            progress_->setBarRange(ui_->progressBar->minimum(), ui_->progressBar->maximum());
    } else {
        // Qt draws a bar whose minimum and maximum are both 0 as a busy indicator.
        ui_->progressBar->setMinimum(0);
        ui_->progressBar->setMaximum(0);
    }

    connect(ui_->buttonCancel, SIGNAL(clicked()), this, SIGNAL(Canceled()));
    connect(ui_->buttonCommit, SIGNAL(clicked()), this, SIGNAL(Commited()));
}

EvalProgressBar::~EvalProgressBar()
{
    // Frees only the struct of pointers; the widgets are children of this one and go with it.
    delete ui_;
}

void EvalProgressBar::setButtonRole(ButtonRole role)
{
    if (role == role_)
        return;
    role_ = role;
    ui_->buttonCancel->setVisible(role_ != RoleNone);
    retranslateUi();
}

EvalProgressBar::ButtonRole EvalProgressBar::buttonRole() const
{
    return role_;
}

void EvalProgressBar::showCommitBtn(bool show)
{
    ui_->buttonCommit->setVisible(show);
}

QPushButton* EvalProgressBar::insertExtraButton(const QString& name, const QString& text, const QIcon& icon)
{
    auto* button = new QPushButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(icon);
    // Index 1 is fixed, so the newest button comes first: adding A, then B gives B, A.
    ui_->horizontalLayout->insertWidget(1, button, 0);
    return button;
}

QToolButton* EvalProgressBar::insertToolButton(const QString& name, const QIcon& icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(icon);
    ui_->horizontalLayout->insertWidget(1, button, 0);
    return button;
}

bool EvalProgressBar::removeExtraButton(const QString& name)
{
    QWidget* widget = findChild<QWidget*>(name);
    if (!widget)
        return false;
    widget->hide();
    // Deferred deletion lets a button be removed from a slot of its own click.
    widget->deleteLater();
    return true;
}

void EvalProgressBar::retranslateUi()
{
    switch (role_) {
    case RoleCancel:
        ui_->buttonCancel->setText(QCoreApplication::translate("EvalProgressBar", "Cancel", "progress bar button"));
        break;
    case RoleStop:
        ui_->buttonCancel->setText(QCoreApplication::translate("EvalProgressBar", "Stop", "progress bar button"));
        break;
    default:
        // Never shown: the button is hidden without a role.
        ui_->buttonCancel->setText(QStringLiteral("???"));
        break;
    }
    ui_->buttonCommit->setText(QCoreApplication::translate("EvalProgressBar", "Stop", "progress bar button"));
}

void EvalProgressBar::buttonClick()
{
    if (role_ != RoleNone)
        emit Canceled();
}

void EvalProgressBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A repeated show event must not start a second timer, whose predecessor's id would be lost.
    // Reading the value here avoids showing an old one for the first 50 ms.
    if (timerId_ == -1 && progress_) {
        ui_->progressBar->setValue(progress_->progressBarDone());
        timerId_ = startTimer(kPollIntervalMs);
    }
}

void EvalProgressBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (timerId_ != -1) {
        killTimer(timerId_);
        timerId_ = -1;
    }
}

void EvalProgressBar::timerEvent(QTimerEvent* event)
{
    // Timers not started by showEvent belong to the base class.
    if (event->timerId() != timerId_) {
        QWidget::timerEvent(event);
        return;
    }
    if (progress_)
        ui_->progressBar->setValue(progress_->progressBarDone());
}

} // namespace Tavno::Document
