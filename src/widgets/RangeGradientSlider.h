#pragma once

#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <vector>

namespace Tavno::GUI {

// A horizontal two-colour gradient band with any number of thumbs (positions 0..1) beneath.
// Thumbs stay in order unless overlap is allowed; in glue mode thumbs 0-1, 2-3, ... form
// ranges that move as one (Control pulls a joined pair apart); fixed thumbs cannot be grabbed.
// Reports every move (valueChanged), the end of a drag that changed something (valueCommit)
// and, when switched on, a throttled defferedValueChanged. GUI thread only.
class RangeGradientSlider : public QWidget {
    Q_OBJECT

public:
    explicit RangeGradientSlider(QWidget* parent = nullptr);
    ~RangeGradientSlider() override;

    // Resets every thumb: position from the list, white fill, black outline, not fixed.
    void setPointList(const std::vector<float>& positions);
    void getPointList(std::vector<float>& positions) const { positions = m_Pos; }
    float getPos(int thumb) const { return m_Pos[std::size_t(thumb)]; }
    int count() const { return int(m_Pos.size()); }
    void setColors(int thumb, const QColor& fill, const QColor& outline);
    void setBrushColors(const QColor& c1, const QColor& c2);
    void setGlueMode(bool on);
    bool glueMode() const { return m_Glue; }
    // Switching overlap off sorts the positions.
    void setCanOverlap(bool on);
    // In glue mode the partner follows; pos outside 0..1 leaves the positions.
    void setFixed(int thumb, bool fixed, float pos);
    void setUsedDefferedValueChanged(bool on) { m_Deferred = on; }
    int glueSlider(int thumb) const;
    bool isEqualValue(int thumb, float value) const;
    QRect bandRect() const;
    // The stacking order, front-most first.
    const std::vector<int>& stacking() const { return m_Order; }

signals:
    void valueChanged(int slider, float pos);
    void defferedValueChanged();
    void valueCommit();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updSlider(int thumb, float value, bool control);
    void calsSliderPos(int x, bool control);
    // Ends a drag under way where its thumbs are: the end reported when something changed.
    void endDrag();
    void startDefferedTimer();
    void stopDefferedTimer();
    void clearImages();
    QPixmap buildImage(int shape, int thumb) const;
    void bringToPlace(int thumb, std::size_t place, bool& changed);

    bool m_Glue = false;
    std::vector<float> m_Pos;
    std::vector<int> m_Order;
    std::vector<QColor> m_Fill;
    std::vector<QColor> m_Outline;
    std::vector<bool> m_Fixed;
    std::vector<QPixmap> m_Images;
    int m_Active = -1;
    int m_Partner = -1;
    float m_ActiveStart = 0.0f;
    float m_PartnerStart = 0.0f;
    int m_Offset = 0;
    bool m_FirstMove = false;
    bool m_Overlap = false;
    QBrush m_Band{Qt::transparent};
    QColor m_Gradient1{Qt::black};
    QColor m_Gradient2{Qt::white};
    int m_BandWidth = -1;
    bool m_Deferred = false;
    int m_Timer = 0;
    int m_Ticks = 0;
};

} // namespace Tavno::GUI
