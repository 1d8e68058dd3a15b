#pragma once

#include <QScrollBar>

namespace Tavno::GUI {

// The scroll bar of an overfull docked line; tells its layout when it is shown, since the
// line's sizes include it from then on. Hidden from construction.
class LineDockScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit LineDockScrollBar(QWidget* parent);

signals:
    void showing();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace Tavno::GUI
