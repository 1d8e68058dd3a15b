#pragma once

#include <QPixmap>
#include <QWidget>

// A skinned slider with two thumbs and, between them, an optional strip (the jumper) by which
// the whole range is dragged. It works in real numbers and reports integer user values; the
// left value stays at least the smallest distance below the right one. Callers keep
// rMin < rMax while it is shown. GUI thread only.
class TavnoDualSlider : public QWidget {
    Q_OBJECT

public:
    // The parts under the pointer or pressed.
    enum Part { NoPart = 0, LeftThumb = 1, RightThumb = 2, Jumper = 3 };

    explicit TavnoDualSlider(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setUserRange(int min, int max);
    void setRealRange(double min, double max);
    void setUserValues(int left, int right);
    void setRealValues(double left, double right);
    // The smallest distance between the values, in real units.
    void setMinDelta(double delta);
    void setUseJumper(bool use);
    bool useJumper() const { return m_UseJumper; }

    int userMinimum() const { return m_UserMin; }
    int userMaximum() const { return m_UserMax; }
    double realMinimum() const { return m_RealMin; }
    double realMaximum() const { return m_RealMax; }
    double leftRealValue() const { return m_Left; }
    double rightRealValue() const { return m_Right; }
    int leftUserValue() const { return userValue(m_Left); }
    int rightUserValue() const { return userValue(m_Right); }
    double minDelta() const { return m_Delta; }
    int pressedPart() const { return m_Pressed; }
    int hoverPart() const { return m_Hover; }
    int gap() const { return m_Gap; }

    int userValue(double real) const;
    double realValue(int user) const;
    // Pixel column of a value, and back, for the left or the right thumb.
    int real2mouse(double real, bool right) const;
    double mouse2real(int x, bool right) const;

    // Loads the skin of the look in force.
    void updatePixmaps();

    // Shared by all instances: the size of the handle image last loaded.
    static int sharedHandleWidth();
    static int sharedHandleHeight();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setLeftUserValue(int value);
    void setRightUserValue(int value);
    void setLeftRealValue(double value);
    void setRightRealValue(double value);

signals:
    void leftUserValueChanged(int value);
    void rightUserValueChanged(int value);
    void leftRealValueChanged(double value);
    void rightRealValueChanged(double value);
    void userRangeChanged(int min, int max);
    void realRangeChanged(double min, double max);
    // A drag ended with other values than at its press.
    void editingFinished();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void emitChanges(bool leftChanged, bool rightChanged);
    // Ends a drag under way: whole user values after the jumper, the end reported when changed.
    void endDrag();
    void updateHover(int x);

    int m_UserMin = 0;
    int m_UserMax = 100;
    double m_RealMin = 0.0;
    double m_RealMax = 100.0;
    double m_Left = 0.0;
    double m_Right = 100.0;
    double m_Delta = 3.0;
    double m_DragSum = -1.0;
    int m_Gap = 5;
    bool m_UseJumper = false;
    int m_Pressed = NoPart;
    // The button that began the drag: only its release ends it.
    Qt::MouseButton m_DragButton = Qt::NoButton;
    int m_Hover = NoPart;
    int m_LastX = 0;

    QPixmap m_Track, m_RightEnd, m_LeftEnd;
    QPixmap m_Inner, m_InnerDisabled, m_InnerPressed, m_InnerHover;
    QPixmap m_Handle, m_HandleDisabled, m_HandlePressed, m_HandleHover;
};
