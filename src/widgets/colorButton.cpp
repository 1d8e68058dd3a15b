/*
 * Keeps one colour, paints it as a rounded swatch and lets the user change it by dialog or empty
 * it by mouse. Changes from the dialog, the mouse and setColor all go through SetButtonColor,
 * which stores, repaints and emits. While the button is selected, a timer advances a phase that
 * paintEvent uses to move a dashed frame.
 */
#include "widgets/colorButton.h"

#include "app/base/AppVars.h"
#include "app/style/Skin.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

using Tavno::Style::Skin::getColor;

// Squares of 3 x 3: white at the top left and bottom right, light grey at the other two.
QPixmap makeChecker()
{
    QImage image(6, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, ((x < 3) == (y < 3)) ? qRgb(255, 255, 255) : qRgb(204, 204, 204));
    return QPixmap::fromImage(image);
}

} // namespace

colorButton::colorButton(QWidget* parent)
    : QToolButton(parent),
      m_Color(getColor(Tavno::Style::Skin::ColorButton1, QColor(192, 220, 192))),
      m_Checker(makeChecker())
{
    // m_DialogMode starts as NoDialog, so this call is a real change and makes the click
    // connection.
    setDialogMode(DialogOnClick);
    m_MarchTimer.setInterval(100);
    connect(&m_MarchTimer, &QTimer::timeout, this, &colorButton::updateAnimate);
    m_DashPen = QPen(Qt::black);
    m_DashPen.setCosmetic(true);
    m_DashPen.setDashPattern({3.0, 3.0});
}

void colorButton::SetButtonColor(const QColor& colour)
{
    // Setting the same colour emits nothing, which also stops two controls wired to each other
    // from looping.
    if (colour == m_Color)
        return;
    // Stored before the signal, so a slot that reads the button sees the new colour.
    m_Color = colour;
    update();
    // The packed value may be negative: opaque white, 0xFFFFFFFF, is sent as -1, and setColor
    // turns it back through unsigned.
    if (!signalsBlocked())
        emit valueChanged(int(m_Color.rgba()));
}

void colorButton::setColor(int argb)
{
    QColor colour = QColor::fromRgba(QRgb(unsigned(argb)));
    // With empty values off, 0x00FF0000 becomes opaque red instead of an invisible colour.
    if (!m_EmptyAllowed)
        colour.setAlpha(255);
    SetButtonColor(colour);
}

void colorButton::setDialogMode(DialogMode mode)
{
    if (mode == m_DialogMode)
        return;
    m_DialogMode = mode;
    if (mode == DialogOnClick)
        connect(this, &QAbstractButton::clicked, this, &colorButton::showDialog, Qt::UniqueConnection);
    else
        disconnect(this, &QAbstractButton::clicked, this, &colorButton::showDialog);
}

void colorButton::setSelected(bool selected)
{
    if (selected == m_Selected)
        return;
    m_Selected = selected;
    // The timer runs only while selected, so an unselected button causes no periodic repaints.
    if (selected)
        m_MarchTimer.start();
    else
        m_MarchTimer.stop();
    update();
}

void colorButton::showDialog()
{
    if (!isEnabled())
        return;
    const QColor chosen =
        QColorDialog::getColor(m_Color, this, QCoreApplication::translate("ColorDialog", "Select Color"));
    // A cancelled dialog returns an invalid colour, and the old one stays.
    if (chosen.isValid())
        SetButtonColor(chosen);
}

void colorButton::updateAnimate()
{
    // The dash pattern is 3 on and 3 off, so the phase repeats after 6 without a jump.
    m_Phase = (m_Phase + 1) % 6;
    update();
}

void colorButton::mousePressEvent(QMouseEvent* event)
{
    // Option-click on the Mac is Alt-click here.
    if (m_EmptyAllowed && (event->button() == Qt::RightButton ||
                           (event->button() == Qt::LeftButton && (event->modifiers() & Qt::AltModifier))))
        SetButtonColor(QColor(0, 0, 0, 0));
    // The base class still gets the press, as it needs it to produce clicked on release.
    QToolButton::mousePressEvent(event);
}

void colorButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Another button's double click is a press of it (the right's empties): a dialog would take
    // a held left's release, and a quick right click twice means the empty value.
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    // A left double click is not passed to the base class, whose default handling would count it
    // as another press.
    if (!signalsBlocked())
        emit mouseDblClickEvent();
    if (m_DialogMode == DialogOnDoubleClick)
        showDialog();
}

void colorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = contentsRect();
    const qreal x1 = r.x(), y1 = r.y(), w = r.width(), h = r.height();
    const bool enabled = isEnabled();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (autoFillBackground())
        painter.fillRect(r, palette().brush(QPalette::Window));

    const auto rounded = [&painter](const QRectF& rect) { painter.drawRoundedRect(rect, 4.0, 4.0, Qt::AbsoluteSize); };
    if (Tavno::AppVars::usingTavnoStyle) {
        QBrush fill = !enabled ? QBrush(Qt::transparent) : m_Color.alpha() == 0 ? QBrush(m_Checker) : QBrush(m_Color);
        painter.setPen(getColor(Tavno::Style::Skin::ColorButton2, QColor(217, 217, 217)));
        painter.setBrush(fill);
        // The half pixel offsets centre the 1 pixel pen on whole pixels, which keeps straight
        // edges sharp under antialiasing.
        rounded(QRectF(x1 + 0.5, y1 + 1.5, w - 1, h - 3));
        QLinearGradient gradient(QPointF(0, r.top()), QPointF(0, r.bottom()));
        const QColor edge = getColor(Tavno::Style::Skin::ColorButton4, QColor(185, 185, 185));
        gradient.setColorAt(0.0, getColor(Tavno::Style::Skin::ColorButton3, QColor(119, 119, 119)));
        // Stops outside 0..1 are refused; a button under 4 pixels high has no edge band.
        if (h >= 4) {
            // For a height of 20 the stops lie at 0.2 and 0.8, so the shading changes within 4
            // pixels of each end.
            gradient.setColorAt(4.0 / h, edge);
            gradient.setColorAt(1.0 - 4.0 / h, edge);
        }
        gradient.setColorAt(1.0, getColor(Tavno::Style::Skin::ColorButton5, QColor(Qt::white)));
        // The gradient colours the pen, so only the outline is shaded and the swatch beneath stays
        // visible.
        painter.setPen(QPen(QBrush(gradient), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        rounded(QRectF(x1 + 0.5, y1 + 0.5, w - 1, h - 1));
    } else {
        painter.setPen(enabled ? QColor(Qt::black) : QColor(Qt::gray));
        painter.setBrush(Qt::NoBrush);
        rounded(QRectF(x1 + 0.5, y1 + 0.5, w - 1, h - 1));
        // Disabled wins over the colour; an alpha of 0 shows a hatch, anything else the colour
        // itself.
        QBrush fill = !enabled ? QBrush(Qt::transparent)
                      : m_Color.alpha() == 0 ? QBrush(Qt::gray, Qt::DiagCrossPattern)
                                             : QBrush(m_Color);
        painter.setBrush(fill);
        rounded(QRectF(x1 + 2.5, y1 + 2.5, w - 5, h - 5));
    }

    if (m_Selected) {
        const int x2 = r.right(), y2 = r.bottom();
        // right() and bottom() are the last pixels inside, and drawRect reaches one pixel past the
        // rectangle. For 24 x 20 at the origin this spans (2,3) to (20,15) and paints up to
        // (21,16), leaving 2 pixels free at each side and 3 above and below.
        const QRect ants(QPoint(int(x1) + 2, int(y1) + 3), QPoint(x2 - 3, y2 - 4));
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        // Solid white goes down first, so the gaps between the black dashes show on any swatch
        // colour.
        painter.setPen(QPen(Qt::white));
        painter.drawRect(ants);
        QPen dash = m_DashPen;
        dash.setDashOffset(m_Phase);
        painter.setPen(dash);
        painter.drawRect(ants);
    }
}
