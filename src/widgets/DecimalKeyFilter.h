#pragma once

#include <QObject>

namespace Tavno::GUI {

// Installed on the application: in a number box whose locale writes a decimal comma (or any
// mark but the full stop), a typed full stop becomes that mark. Qt's own validator would drop
// it, so "50.5" read as 505 without a word. A box that shows group separators keeps the full
// stop as the grouping it may be. GUI thread only.
class DecimalKeyFilter : public QObject {
    Q_OBJECT

public:
    explicit DecimalKeyFilter(QObject* parent = nullptr) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Tavno::GUI
