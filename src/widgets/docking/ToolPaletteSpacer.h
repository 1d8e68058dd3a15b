#pragma once

#include <QWidget>

namespace Tavno::GUI {

// A stretchable gap of a tool palette: it takes the spare length along the palette.
class ToolPaletteSpacer : public QWidget {
    Q_OBJECT

public:
    explicit ToolPaletteSpacer(QWidget* parent);

    Qt::Orientation orientation() const { return m_Orientation; }

public slots:
    void setOrientation(Qt::Orientation orientation);

private:
    Qt::Orientation m_Orientation = Qt::Horizontal;
};

} // namespace Tavno::GUI
