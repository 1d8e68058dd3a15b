#pragma once

#include <QWidget>

class QIcon;
class QPushButton;
class QToolButton;
class Ui_EvalProgressBar;

namespace Tavno::DataStorage {
class ProgressData;
}

namespace Tavno::Document {

// A strip that shows the progress of a long evaluation with a button to cancel or stop it.
// While shown it reads its progress object every 50 ms (the object's own lock makes the
// read safe while a worker advances it); without a progress object it is a busy indicator.
// Pressing the button emits Canceled(); owners connect it to their progress object's cancel.
// GUI thread only. Created hidden; the commit button exists but is hidden.
class EvalProgressBar : public QWidget {
    Q_OBJECT

public:
    enum ButtonRole {
        RoleNone = 0,   // no button
        RoleCancel = 1, // "Cancel"
        RoleStop = 2,   // "Stop"
    };

    // `progress` may be null and is not owned. Unless it is frozen, its progress-bar range
    // is set to the bar's 0..1000.
    EvalProgressBar(Tavno::DataStorage::ProgressData* progress, QWidget* parent);
    ~EvalProgressBar() override;

    void setButtonRole(ButtonRole role);
    ButtonRole buttonRole() const;
    void showCommitBtn(bool show);
    // Extra buttons go right after the progress bar.
    QPushButton* insertExtraButton(const QString& name, const QString& text, const QIcon& icon);
    QToolButton* insertToolButton(const QString& name, const QIcon& icon);
    // Hides and deletes later the child widget with that object name; false when none.
    bool removeExtraButton(const QString& name);

signals:
    void Canceled();
    void Commited();

public slots:
    void retranslateUi();
    // Presses the button from elsewhere: emits Canceled() unless the role is RoleNone.
    void buttonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int timerId_ = -1;
    Tavno::DataStorage::ProgressData* progress_;
    Ui_EvalProgressBar* ui_;
    ButtonRole role_ = RoleCancel;
};

} // namespace Tavno::Document
