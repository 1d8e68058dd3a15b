#pragma once

// The small square where the image window's two scroll bars meet: it draws the skin's
// "skin/scrollbars-joint.png" at its top-left corner.

#include <QWidget>

namespace Tavno::DataView {

class ScrollBarsJoint : public QWidget {
    Q_OBJECT

public:
    explicit ScrollBarsJoint(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace Tavno::DataView
