#pragma once

#include <QAction>

class QToolButton;

// An action of the application's action set that can remember its enabled and visible state
// and give it back later (the set saves them when it turns busy), and take over the look of
// an existing tool button. An explicit setEnabled or setVisible forgets the saved state, so a
// choice made while busy survives the later restore.
class TActionWrapper : public QAction {
    Q_OBJECT

public:
    TActionWrapper(const QString& text, QObject* parent);

    void saveState();
    // Enabled state first, then visibility; each only when saved, and then forgotten.
    void restore();
    bool hasSavedState() const { return m_SavedEnabled != kNothingSaved || m_SavedHidden != kNothingSaved; }

    // Becomes the button's default action and keeps the button's icon and tips.
    void becomeDefaultFor(QToolButton* button);
    // The same, with triggered() connected to `slot` (a SLOT() signature) of `receiver`.
    void connect(QToolButton* button, QObject* receiver, const char* slot);

public slots:
    void setEnabled(bool enabled);
    void setVisible(bool visible);

protected:
    // restore() with the visibility given back only when it differs from the present one.
    void restoreState(bool onlyChangedVisibility);
    void forgetSavedVisibility() { m_SavedHidden = kNothingSaved; }

private:
    void takeOverButton(QToolButton* button, QObject* receiver, const char* slot);

    static constexpr int kNothingSaved = 2;
    int m_SavedHidden = kNothingSaved;   // 1 hidden, 0 visible when saved
    int m_SavedEnabled = kNothingSaved;  // 1 disabled, 0 enabled when saved
};
