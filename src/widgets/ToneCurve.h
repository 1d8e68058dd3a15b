#pragma once

#include "core/geometry/Point.h"

#include <QFrame>
#include <QImage>
#include <QPen>
#include <QPixmap>
#include <QRegion>

#include <vector>

namespace Tavno::GUI {

// A square curve editor: a natural cubic spline through movable control points (both
// coordinates 0..1) over a grid, turned into lookup tables of any length. A click near the
// curve adds a point, a drag moves it, a right click or a drag out of the area removes an
// inner point; the end points stay. GUI thread only.
class ToneCurve : public QFrame {
    Q_OBJECT

public:
    using Point = Tavno::Detail::PointT<float>;

    explicit ToneCurve(QWidget* parent = nullptr);
    ~ToneCurve() override;

    // Coordinates clamped into [0, 1], kept in the given order until the next rebuild sorts them.
    void SetPoints(const std::vector<Point>& points);
    void GetPoints(std::vector<Point>& points) const { points = m_Points; }
    // Tables of length N with values 0..N-1.
    void GetCurve(std::vector<unsigned char>& table, unsigned int N);
    void GetCurve(std::vector<unsigned short>& table, unsigned int N);
    // The 16-bit table of length N divided by N.
    void GetCurve(std::vector<float>& table, unsigned int N);
    // Exchanges the curve with `curve` when the lengths match.
    bool SetCurve(std::vector<unsigned int>& curve);
    // One height per pixel column of the area.
    const std::vector<unsigned int>& Curve() const { return m_Curve; }
    // Takes effect at the next resize.
    void SetBackgroundImage(const QImage& image) { m_BackgroundImage = image; }
    void setSizeHint(QSize size);
    QSize sizeHint() const override;

signals:
    void MousePosChanged(QPoint newMousePos);
    void ChangedByMouse();
    void Resized();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void NormalizePoints();
    // Ends a point drag under way as its release does, reporting a change made by the mouse.
    void endDrag();
    void rebuildCurve();
    void GetPos(QMouseEvent* event);
    bool IsInside() const;
    bool IsNearCurve() const;
    bool IsNearPoint();
    bool CapturePoint();
    void DrawGrid(QPainter& painter);
    void DrawPoint(QPainter& painter, int x, int y);
    bool capturedIsInner() const;
    void setCursorShape(Qt::CursorShape shape);

    std::vector<Point> m_Points;
    std::vector<unsigned int> m_Curve;
    int m_CurveWidth = 256;
    int m_CurveHeight = 256;
    QSize m_SizeHint{256, 256};
    int m_MouseX = 0;
    int m_MouseY = 0;
    // The captured control point by index; -1 when none.
    int m_Captured = -1;
    int m_RangeMin = 0;
    int m_RangeMax = 0;
    bool m_Dragging = false;
    bool m_ChangedByMouse = false;
    bool m_NearCurve = false;
    bool m_OverrideCursor = false;
    bool m_Editable = true;
    int m_GridX = 4;
    int m_GridY = 4;
    int m_PointStyle = 0;
    QPen m_CurvePen;
    QPen m_GridPen;
    QRegion m_Clip;
    QImage m_BackgroundImage;
    QPixmap m_Background;
};

} // namespace Tavno::GUI
