#pragma once

#include <QColor>
#include <QPen>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

// A tool button that shows a colour swatch and opens the standard colour dialog. It can carry
// the empty value (fully transparent black) and show marching ants while it is selected.
// GUI thread only.
class colorButton : public QToolButton {
    Q_OBJECT

public:
    // When the colour dialog opens.
    enum DialogMode { DialogOnClick = 0, DialogOnDoubleClick = 1, NoDialog = 2 };

    explicit colorButton(QWidget* parent = nullptr);

    QColor GetButtonColor() const { return m_Color; }
    // Repaints and reports the packed ARGB value when the colour differs.
    void SetButtonColor(const QColor& colour);

    bool emptyAllowed() const { return m_EmptyAllowed; }
    void setEmptyAllowed(bool allowed) { m_EmptyAllowed = allowed; }
    bool isSelected() const { return m_Selected; }
    void setSelected(bool selected);
    DialogMode dialogMode() const { return m_DialogMode; }
    void setDialogMode(DialogMode mode);

public slots:
    // A packed ARGB value; the alpha is forced to 255 unless empty values are allowed.
    void setColor(int argb);
    void showDialog();
    void updateAnimate();

signals:
    void valueChanged(int argb);
    void mouseDblClickEvent();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_Color;
    bool m_EmptyAllowed = false;
    bool m_Selected = false;
    DialogMode m_DialogMode = NoDialog;
    QPixmap m_Checker;
    int m_Phase = 0;
    QTimer m_MarchTimer;
    QPen m_DashPen;
};
