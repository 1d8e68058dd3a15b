#pragma once

// A ruler along the top or the left side of the image window's viewports: the image
// coordinates of the visible area in the chosen unit, counted from the assistant's origin, with
// a marker at the pointer. A left press pulls a guide out of it (the press and the drag go to
// the assistant's guide tool through the master viewport); its context menu chooses the unit of
// both rulers. The scale is drawn into a cache only when a rebuild is due. GUI thread only.

#include "core/geometry/Point.h"

#include <QPixmap>
#include <QWidget>

class QAction;
class QEvent;
class QPainter;

namespace Tavno::GPU {
class FastViewport;
}

namespace Tavno::DataView {

class Assistant;
class ImageWindow;

// The ruler's label step and its two subdivisions (medium and small ticks) for a unit that
// covers pixelsPerUnit viewport pixels: labels stand at most 70 pixels apart, but never less
// than one unit. The step is 64-bit: a tiny resolution makes it huge. A non-finite or
// non-positive size, or one whose step would not fit, gives step 0 (nothing is drawn).
void GetSteps(int units, double pixelsPerUnit, long long& step, int& first, int& second);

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
    // Without a window the ruler paints and forwards nothing.
    void SetImageWindow(ImageWindow* window) { m_ImageWindow = window; }
    ImageWindow* GetImageWindow() const { return m_ImageWindow; }

    // Stores whether the scale must be redrawn and schedules a repaint.
    void UpdateRuler(bool rebuild);
    bool RebuildPending() const { return m_Rebuild; }
    // The pointer's global position; (0, 0) removes the marker. A pending rebuild stays due.
    void SetMouse(const Detail::PointT<int>& globalPos);
    Detail::PointT<int> Mouse() const { return m_Pointer; }
    void RetranslateActions();
    bool PullingGuide() const { return m_Pulling; }
    // The actions of the seven units in their order (Pixels … Percent).
    QAction* UnitAction(int units) const;

    // Draws one segment of the scale (offset: its first column or row) for the viewport.
    static void PaintScale(QPainter& painter, Qt::Orientation orientation, const GPU::FastViewport& viewport,
                           int offset, const QSize& size, const Assistant& assistant);

public slots:
    void OnActionSetPixels_triggered();
    void OnActionSetInches_triggered();
    void OnActionSetCentimeters_triggered();
    void OnActionSetMillimeters_triggered();
    void OnActionSetPoints_triggered();
    void OnActionSetPicas_triggered();
    void OnActionSetPercent_triggered();
    void showContextMenu(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void SetUnits(int units);
    void RebuildCache();
    bool CanPullGuide() const;

    Qt::Orientation m_Orientation;
    Detail::PointT<int> m_Pointer{0, 0};
    QPixmap m_Cache;
    bool m_Rebuild = true;
    Assistant* m_Assistant;
    ImageWindow* m_ImageWindow = nullptr;
    bool m_Pulling = false;
    QAction* m_Units[7] = {};
};

// Hands a mouse or key event of a ruler or the corner to the window's master viewport: a new
// event with the same button, buttons and modifiers at the global position mapped into the
// viewport, or the same key and modifiers with empty text, no auto-repeat and count 1.
void PostToMasterViewport(ImageWindow* window, const QEvent* event);

} // namespace Tavno::DataView
