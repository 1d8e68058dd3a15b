#include "widgets/ColorWidget.h"

#include "app/base/DragAndDropColorExchange.h"
#include "app/style/Skin.h"
#include "colour/ManagerCMM_Profile.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace Tavno::GUI {

using Tavno::DataStorage::ColorExchange;
using Tavno::Style::Skin::getColor;

ColorWidget::ColorDialogFunc ColorWidget::myColorDialogFunc = &ColorWidget::QColorDialogFunc;

ColorWidget::ColorWidget(QWidget* parent) : QWidget(parent)
{
    // The owner of the colour signals makes their type known to queued connections and spies.
    static const int registered = qRegisterMetaType<ColorExchange>("Tavno::DataStorage::ColorExchange");
    Q_UNUSED(registered);
    setMouseTracking(true);
    setAcceptDrops(true);
}

void ColorWidget::showValue()
{
    m_Shown = m_Value.GetQColor(Tavno::DataStorage::ManagerCMM_Profile()->Get(this));
    update();
}

void ColorWidget::setColor(Tavno::DataStorage::ColorExchange value)
{
    if (m_Value.IsEqual(value, true) && !isEmpty())
        return;
    m_Value = value;
    showValue();
    emit colorChanged(m_Value);
    if (id > 0)
        emit changed(id);
}

void ColorWidget::setEmptyColor()
{
    if (isEmpty())
        return;
    m_Shown.setAlpha(0);
    update();
    if (id > 0)
        emit changed(id);
}

void ColorWidget::setDefColor(const ColorExchange& value)
{
    if (isEmpty())
        m_Value = value;
}

void ColorWidget::setStyleOption(const sBorderDef& border)
{
    m_Border = border;
    if (m_Border.color.alpha() == 0)
        m_Border.width = 0;
    update();
}

ColorExchange ColorWidget::QColorDialogFunc(const ColorExchange& value, QWidget* parent, const QString& title)
{
    QColor chosen = QColorDialog::getColor(value.GetQColor(Tavno::CMM::cProfile::ptr_t()), parent, title);
    if (!chosen.isValid())
        chosen = QColor(0, 0, 0, 0);
    return ColorExchange(chosen);
}

void ColorWidget::openDialogLater()
{
    // The dialog opens after the mouse event has finished.
    QTimer::singleShot(0, this, &ColorWidget::callColorDlg);
}

void ColorWidget::callColorDlg()
{
    const ColorExchange result =
        myColorDialogFunc(m_Value, this, QCoreApplication::translate("ColorDialog", "Select Color"));
    if (result.IsEqual(ColorExchange(QColor(0, 0, 0, 0)), false))
        return;
    m_Value = result;
    showValue();
    emit colorSelected(m_Value);
    emit colorChanged(m_Value);
    if (id > 0)
        emit changed(id);
}

bool ColorWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ContextMenu && emptyAllowed) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ColorWidget::enterEvent(QEvent* event)
{
    emit colorHoverEnter(m_Value);
    QWidget::enterEvent(event);
}

void ColorWidget::leaveEvent(QEvent* event)
{
    emit colorHoverLeave();
    QWidget::leaveEvent(event);
}

void ColorWidget::mousePressEvent(QMouseEvent* event)
{
    // A double click reaches here again through the base handling: it selects nothing more.
    if (isEnabled() && event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton &&
        clickMode != 0 && !isEmpty())
        emit colorSelected(m_Value);
    QWidget::mousePressEvent(event);
}

void ColorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (isEnabled()) {
        if (event->button() == Qt::LeftButton && clickMode == 0) {
            openDialogLater();
        } else if (event->button() == Qt::RightButton && emptyAllowed && rect().contains(event->pos())) {
            // The value stays: the same colour set again shows it.
            m_Shown.setAlpha(0);
            update();
            if (id > 0)
                emit changed(id);
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void ColorWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (isEnabled() && event->button() == Qt::LeftButton && clickMode == 1)
        openDialogLater();
    QWidget::mouseDoubleClickEvent(event);
}

void ColorWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(QLatin1String(Tavno::DataStorage::DragAndDropColorExchange::kMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColorWidget::dropEvent(QDropEvent* event)
{
    // Only the program's own drag object carries a value; the format's bytes from elsewhere
    // carry nothing that could be trusted as one.
    const ColorExchange* dropped = Tavno::DataStorage::cast_to_ColorExchange(event->mimeData());
    if (!dropped) {
        event->ignore();
        return;
    }
    setColor(ColorExchange(*dropped));
    event->acceptProposedAction();
}

void ColorWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect r = rect();
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const int W = r.width(), H = r.height();
    QColor c = m_Shown;
    if (!isEnabled()) {
        const int grey = (11 * c.red() + 16 * c.green() + 5 * c.blue()) / 32;
        c = QColor(grey, grey, grey, c.alpha());
    }
    const int bw = m_Border.width;
    const int R = m_Border.radius;

    if (bw == 0) {
        painter.fillRect(r, c);
        return;
    }
    if (R == 0) {
        const int hw = bw / 2;
        if (m_Border.bevel) {
            painter.setPen(QPen(getColor(Tavno::Style::Skin::ColorPalette1, QColor(0, 0, 0, 100)), 1));
            painter.drawLine(x1 + hw, y1 + hw, x2 - hw - 1, y1 + hw);
            painter.drawLine(x1 + hw, y1 + hw + 1, x1 + hw, y2 - hw - 1);
            painter.setPen(QPen(getColor(Tavno::Style::Skin::ColorPalette2, QColor(255, 255, 255, 155)), 1));
            painter.drawLine(x2 - hw, y1 + hw, x2 - hw, y2 - hw);
            painter.drawLine(x1 + hw, y2 - hw, x2 - hw - 1, y2 - hw);
        } else {
            painter.setPen(QPen(m_Border.color, bw, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(QPoint(x1 + hw, y1 + hw), QPoint(x2 - hw - 1, y2 - hw - 1)));
        }
        r.adjust(bw, bw, -bw, -bw);
        if (m_Border.innerLine) {
            painter.setPen(QPen(getColor(Tavno::Style::Skin::ColorPaletteDelimiter, QColor(Qt::white)), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1));
            r.adjust(1, 1, -1, -1);
        }
        if (c.alpha() != 0)
            painter.fillRect(r, c);
        return;
    }
    if (R < 0)
        return;

    painter.setRenderHint(QPainter::Antialiasing, true);
    QBrush frameBrush(m_Border.color);
    if (m_Border.bevel) {
        painter.setPen(QPen(getColor(Tavno::Style::Skin::ColorPaletteInnerFrame, QColor(217, 217, 217)), 1));
        painter.setBrush(m_Border.innerLine ? QBrush(Qt::NoBrush) : QBrush(c));
        painter.drawRoundedRect(QRectF(x1 + bw - 0.5, y1 + bw + 0.5, W - 2 * bw + 1, H - 2 * bw - 1), R, R);
        QLinearGradient gradient(QPointF(0, r.top()), QPointF(0, r.bottom()));
        const QColor middle = getColor(Tavno::Style::Skin::ColorPaletteGradient1, QColor(185, 185, 185));
        gradient.setColorAt(0.0, getColor(Tavno::Style::Skin::ColorPaletteGradient0, QColor(119, 119, 119)));
        const qreal stop = qreal(R) / H;
        if (stop <= 1.0) {
            gradient.setColorAt(stop, middle);
            gradient.setColorAt(1.0 - stop, middle);
        }
        gradient.setColorAt(1.0, getColor(Tavno::Style::Skin::ColorPaletteGradient2, QColor(255, 255, 255)));
        frameBrush = QBrush(gradient);
    }
    painter.setPen(QPen(frameBrush, bw, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(!m_Border.bevel && !m_Border.innerLine ? QBrush(c) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(QRectF(x1 + bw / 2.0, y1 + bw / 2.0, W - bw, H - bw), R, R);
    r.adjust(bw, bw, -bw, -bw);
    if (m_Border.bevel)
        r.adjust(0, 1, 0, -1);
    if (m_Border.innerLine) {
        painter.setPen(QPen(getColor(Tavno::Style::Skin::ColorPaletteDelimiter, QColor(Qt::white)), 1));
        painter.setBrush(c);
        painter.drawRoundedRect(QRectF(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1), R, R);
    }
}

} // namespace Tavno::GUI
