#pragma once

// The square where the two rulers meet. A left press starts moving the origin (the press and
// the drag go to its set-origin tool through the master viewport); a double click puts the
// origin back to (0, 0). GUI thread only.

#include "view/window/SetOriginTool.h"

#include <QWidget>

namespace Tavno::DataView {

class Assistant;
class ImageWindow;

class CornerWidget : public QWidget {
    Q_OBJECT

public:
    CornerWidget(Assistant* assistant, QWidget* parent);
    ~CornerWidget() override;

    void SetImageWindow(ImageWindow* window) { m_ImageWindow = window; }
    ImageWindow* GetImageWindow() const { return m_ImageWindow; }
    SetOriginTool& OriginTool() { return m_OriginTool; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    Assistant* m_Assistant;
    ImageWindow* m_ImageWindow = nullptr;
    SetOriginTool m_OriginTool;
};

} // namespace Tavno::DataView
