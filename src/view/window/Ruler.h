#pragma once

// A ruler along the top or the left side of the image window's viewports. So far a plain
// child widget that the assistant places and marks for rebuilding; its scale, pointer marker,
// unit menu and guide pulling come later. GUI thread only.

#include "core/geometry/Point.h"

#include <QWidget>

namespace Tavno::DataView {

class Assistant;
class ImageWindow;

class Ruler : public QWidget {
    Q_OBJECT

public:
    enum eRulerUnits : int {
        Pixels = 0,
        Inches = 1,
        Centimeters = 2,
        Millimeters = 3,
        Points = 4,
        Picas = 5,
        Percent = 6,
    };

    // orientation: Qt::Horizontal for the top ruler, Qt::Vertical for the left one.
    Ruler(Qt::Orientation orientation, Assistant* assistant, QWidget* parent);
    ~Ruler() override;

    Qt::Orientation Orientation() const { return m_Orientation; }
    void SetImageWindow(ImageWindow* window) { m_ImageWindow = window; }
    ImageWindow* GetImageWindow() const { return m_ImageWindow; }

    // Stores whether the scale must be redrawn and schedules a repaint.
    void UpdateRuler(bool rebuild);
    bool RebuildPending() const { return m_Rebuild; }
    // The pointer's global position; the marker is drawn later.
    void SetMouse(const Detail::PointT<int>& globalPos);
    void RetranslateActions();

private:
    Qt::Orientation m_Orientation;
    Assistant* m_Assistant;
    ImageWindow* m_ImageWindow = nullptr;
    bool m_Rebuild = true;
};

} // namespace Tavno::DataView
