#pragma once

#include <QFrame>

namespace Tavno::GUI {

// The separator line of a tool palette: across a horizontal palette a vertical line, across a
// vertical one a horizontal line.
class ToolPaletteSeparator : public QFrame {
    Q_OBJECT

public:
    explicit ToolPaletteSeparator(QWidget* parent);

    Qt::Orientation orientation() const { return m_Orientation; }

public slots:
    void setOrientation(Qt::Orientation orientation);

private:
    Qt::Orientation m_Orientation = Qt::Horizontal;
};

} // namespace Tavno::GUI
