// Scroll-bar pieces and the size grip of the skinned style, all from skin images. The arrow
// images are longer than their buttons: the cut-off part starts the neighbouring page instead.
#include "app/style/SkinValues.h"
#include "app/style/TavnoStyle.h"
#include "app/style/TavnoStylePainting.h"

#include <QPainter>
#include <QStyleOption>

namespace Tavno {
namespace Style {
namespace Painting {

namespace {

// Draws the arrow buttons, pages and slider of a scroll bar and the size grip from pixmaps picked
// by name. drawScrollBarElement is the way in: it deals with the size grip first, then picks the
// image folder from the widget's shape and hands over to the helper for the element. Arrow button
// and page depend on each other, because the button leaves out a strip of its arrow image and the
// page paints that strip at its own end. Both must therefore use the same cap sizes and the same
// image family. The image names are put together from orientation, part and state, so the files
// must follow that scheme.
QString scrollBarFamily(const QWidget* widget)
{
    const QString shape = shapeOf(widget);
    if (shape == QLatin1String(tavnoShapeScrollMini))
        return QStringLiteral("skin/mini/");
    if (shape == QLatin1String(tavnoShapeScrollMidi))
        return QStringLiteral("skin/midi/");
    return QStringLiteral("skin/");
}

// The part `source` of `image` at `at`, unscaled; nothing for an empty part.
void drawPart(QPainter* painter, const QPoint& at, const QPixmap& image, const QRect& source)
{
    // The check on the size is needed because QPainter takes a source width or height of zero or
    // less to mean the rest of the pixmap. An image no larger than the cap would otherwise be
    // drawn where nothing should appear.
    if (image.isNull() || source.width() <= 0 || source.height() <= 0)
        return;
    painter->drawPixmap(at, image, source);
}

void drawArrowButton(const TavnoStyle& style, QStyle::ControlElement element, const QStyleOptionSlider& bar,
                     QPainter* painter, const QString& family)
{
    const bool rightToLeft = bar.direction == Qt::RightToLeft;
    const bool subLine = element == QStyle::CE_ScrollBarSubLine;
    // In a horizontal bar running right to left the sub-line button lies on the right and so takes
    // the right arrow: subLine and rightToLeft are both true, which makes `first` false.
    const bool first = subLine != rightToLeft;
    const bool horizontal = bar.orientation == Qt::Horizontal;
    QString name = horizontal ? (first ? QStringLiteral("scrollbars-h-left") : QStringLiteral("scrollbars-h-right"))
                              : (first ? QStringLiteral("scrollbars-v-up") : QStringLiteral("scrollbars-v-down"));
    // Disabled comes before the mouse states, and the clicked image appears only while the mouse
    // is also over the button.
    if (!(bar.state & QStyle::State_Enabled))
        name += QStringLiteral("-disabled");
    else if (bar.state & QStyle::State_MouseOver)
        name += (bar.state & QStyle::State_Sunken) ? QStringLiteral("-clicked") : QStringLiteral("-hover");
    const QPixmap image = skinImage(style, family + name + QStringLiteral(".png"));
    const int iw = image.width(), ih = image.height();
    // The cut-off side follows the element, not the direction.
    QRect part;
    if (horizontal)
        part = subLine ? QRect(0, 0, iw - skinScrollCapWidth, ih)
                       : QRect(skinScrollCapWidth, 0, iw - skinScrollCapWidth, ih);
    else
        part = subLine ? QRect(0, 0, iw, ih - skinScrollCapHeight)
                       : QRect(0, skinScrollCapHeight, iw, ih - skinScrollCapHeight);
    drawPart(painter, bar.rect.topLeft(), image, part);
}

// Lays the track over the page and then the strip of the arrow image on top of it, so the order
// must stay as it is.
void drawPage(const TavnoStyle& style, QStyle::ControlElement element, const QStyleOptionSlider& bar, QPainter* painter,
              const QString& family)
{
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const QPixmap track = skinImage(style, family + (horizontal ? QStringLiteral("scrollbars-h-tint.png")
                                                                : QStringLiteral("scrollbars-v-tint.png")));
    QRect target = bar.rect;
    // The track is not stretched across the bar beyond its own thickness; in a thicker bar it
    // stays at the top, or at the left for a vertical one.
    if (horizontal && target.height() > track.height())
        target.setHeight(track.height());
    if (!horizontal && target.width() > track.width())
        target.setWidth(track.width());
    stretch(painter, target, track);

    const QRect& r = bar.rect;
    const int capW = skinScrollCapWidth, capH = skinScrollCapHeight;
    const bool subPage = element == QStyle::CE_ScrollBarSubPage;
    if (horizontal) {
        // The page uses the arrow image without a state suffix, whatever state the button is in.
        const QPixmap arrow = skinImage(style, family + (subPage ? QStringLiteral("scrollbars-h-left.png")
                                                                 : QStringLiteral("scrollbars-h-right.png")));
        if (subPage)
            drawPart(painter, r.topLeft(), arrow, QRect(arrow.width() - capW, 0, capW, arrow.height()));
        else
            drawPart(painter, QPoint(r.right() + 1 - capW, r.top()), arrow, QRect(0, 0, capW, arrow.height()));
    } else {
        const QPixmap arrow = skinImage(style, family + (subPage ? QStringLiteral("scrollbars-v-up.png")
                                                                 : QStringLiteral("scrollbars-v-down.png")));
        if (subPage)
            drawPart(painter, r.topLeft(), arrow, QRect(0, arrow.height() - capH, arrow.width(), capH));
        else
            drawPart(painter, QPoint(r.left(), r.bottom() + 1 - capH), arrow, QRect(0, 0, arrow.width(), capH));
    }
}

// Puts the slider together from two caps, a stretched middle and a centred grip on a pixmap of its
// own, then draws that in one go.
void drawSlider(const TavnoStyle& style, const QStyleOptionSlider& bar, QPainter* painter, const QString& family)
{
    const QRect& r = bar.rect;
    if (r.right() < r.left() || r.bottom() < r.top())
        return;
    const bool pressed = bar.state & QStyle::State_Sunken;
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const QString stem =
        family + (horizontal ? QStringLiteral("scrollbars-h-slidingbar-") : QStringLiteral("scrollbars-v-slidingbar-"));
    // The caps and the tint change as soon as the slider is pressed. The grip below asks for the
    // mouse to be over it as well and has its own disabled and hover images.
    const QString clicked = pressed ? QStringLiteral("-clicked") : QString();
    const QPixmap startCap = skinImage(style, stem + (horizontal ? QStringLiteral("left") : QStringLiteral("up")) +
                                                  clicked + QStringLiteral(".png"));
    const QPixmap endCap = skinImage(style, stem + (horizontal ? QStringLiteral("right") : QStringLiteral("down")) +
                                                clicked + QStringLiteral(".png"));
    const QPixmap tint = skinImage(style, stem + QStringLiteral("tint") + clicked + QStringLiteral(".png"));
    QString centre = QStringLiteral("center");
    if (!(bar.state & QStyle::State_Enabled))
        centre += QStringLiteral("-disabled");
    else if (bar.state & QStyle::State_MouseOver)
        centre += pressed ? QStringLiteral("-clicked") : QStringLiteral("-hover");
    const QPixmap grip = skinImage(style, stem + centre + QStringLiteral(".png"));

    // The slider keeps the tint's thickness, whatever the option's.
    const QSize size = horizontal ? QSize(r.width(), tint.height()) : QSize(tint.width(), r.height());
    // This also covers a tint image that could not be loaded, since a null pixmap has a height and
    // width of 0.
    if (size.isEmpty())
        return;
    QPixmap composed(size);
    // A new pixmap has undefined contents, so without this fill the see-through parts of the
    // images would show leftovers.
    composed.fill(Qt::transparent);
    {
        // The inner block ends this painter before the pixmap is drawn; a pixmap must not be used
        // as a source while it is still being painted on.
        QPainter p(&composed);
        const QSize s = startCap.size();
        p.drawPixmap(0, 0, startCap);
        if (horizontal) {
            // Both ends are reckoned from the start cap's size, so the two caps have to be equally
            // large. For a slider of 60 with caps of 4 the middle is 52 wide, and a grip of 8
            // starts at 26.
            stretch(&p, QRect(s.width(), 0, size.width() - 2 * s.width(), size.height()), tint);
            p.drawPixmap((size.width() - grip.width()) / 2, 0, grip);
            p.drawPixmap(size.width() - s.width(), 0, endCap);
        } else {
            stretch(&p, QRect(0, s.height(), size.width(), size.height() - 2 * s.height()), tint);
            p.drawPixmap(0, (size.height() - grip.height()) / 2, grip);
            p.drawPixmap(0, size.height() - s.height(), endCap);
        }
    }
    painter->drawPixmap(r.topLeft(), composed);
}

// Unlike the arrow buttons, the grip shows its clicked image when sunken even if the mouse is not
// over it.
void drawSizeGrip(const TavnoStyle& style, const QStyleOption& option, QPainter* painter)
{
    QString name = QStringLiteral("skin/statusbar-resizeico");
    if (!(option.state & QStyle::State_Enabled))
        name += QStringLiteral("-disabled");
    else if (option.state & QStyle::State_Sunken)
        name += QStringLiteral("-clicked");
    else if (option.state & QStyle::State_MouseOver)
        name += QStringLiteral("-hover");
    // The image starts five pixels above the option's rectangle, so a clip limited to that
    // rectangle would cut it off.
    painter->drawPixmap(option.rect.left(), option.rect.top() - 5, skinImage(style, name + QStringLiteral(".png")));
}

} // namespace

void drawScrollBarElement(const TavnoStyle& style, QStyle::ControlElement element, const QStyleOption* option,
                          QPainter* painter, const QWidget* widget)
{
    // Handled before the cast below, because the option of a size grip need not be a slider
    // option. `option` must not be null here.
    if (element == QStyle::CE_SizeGrip) {
        if (option->version < 1)
            style.QWindowsStyle::drawControl(element, option, painter, widget);
        else
            drawSizeGrip(style, *option, painter);
        return;
    }
    const auto* bar = optionAs<QStyleOptionSlider>(option);
    // Without slider data there is no orientation to go by, so an option of another type draws
    // nothing.
    if (!bar)
        return;
    const QString family = scrollBarFamily(widget);
    switch (element) {
    case QStyle::CE_ScrollBarSubLine:
    case QStyle::CE_ScrollBarAddLine:
        drawArrowButton(style, element, *bar, painter, family);
        break;
    case QStyle::CE_ScrollBarSubPage:
    case QStyle::CE_ScrollBarAddPage:
        drawPage(style, element, *bar, painter, family);
        break;
    case QStyle::CE_ScrollBarSlider:
        drawSlider(style, *bar, painter, family);
        break;
    default:
        break;
    }
}

} // namespace Painting
} // namespace Style
} // namespace Tavno
