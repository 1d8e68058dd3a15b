#pragma once

#include "widgets/docking/DockTypes.h"

#include <QWidgetItem>

namespace Tavno::GUI {

// The item of a widget standing in a line of a dock main window: its size limits are those of
// the widget's own layout (a widget without a layout answers as a plain widget item).
class MainWindowItem : public QWidgetItem {
public:
    explicit MainWindowItem(QWidget* widget) : QWidgetItem(widget) {}

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;

    // Hands a mouse resize to a line dock's layout; nothing for other widgets.
    void setResizeType(fResizeByMouseType type);

private:
    QLayout* itemLayout() const;
};

} // namespace Tavno::GUI
