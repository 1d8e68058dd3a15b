/*
 * Marks widgets with the dynamic properties for shape and icon name, gives buttons their icons,
 * and adapts frames and combo boxes to the skinned look. The shape and icon setters meet in those
 * properties: a button with a shape gets an icon size equal to the icon's own, whether
 * setTavnoShape or setTavnoIcon is called first. The other two functions work on their widget
 * alone.
 */
#include "app/style/SkinHelpers.h"

#include "app/style/Skin.h"
#include "app/style/SkinValues.h"
#include "app/style/StyleIconEngine.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>
#include <QVariant>
#include <QtWidgets/private/qcombobox_p.h>

namespace Tavno {
namespace Style {

namespace {

// actualSize() may return less than the size asked for but not more, so the large request yields a
// small icon's natural size, up to 512 pixels.
QSize ownSize(const QIcon& icon) { return icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off); }

// Reaches the protected scheduling of a view's item layout.
struct ItemViewAccess : QAbstractItemView {
    using QAbstractItemView::scheduleDelayedItemsLayout;
};

} // namespace

void setTavnoShape(QWidget* widget, const char* shape)
{
    widget->setProperty(tavnoShapeProperty, QString::fromUtf8(shape));
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        if (!button->icon().isNull())
            button->setIconSize(ownSize(button->icon()));
}

void setStyleIcon(QAbstractButton* button, const char* iconName, const char* shape)
{
    button->setProperty(tavnoShapeProperty, QString::fromUtf8(shape));
    button->setProperty(tavnoIconProperty, QString::fromUtf8(iconName));
    // Unlike setTavnoIcon, this sets the icon even when the lookup gives a null one, and leaves
    // the icon size alone.
    button->setIcon(iconByPrefix(QString::fromUtf8(iconName)));
}

void setTavnoIcon(QAbstractButton* button, const char* iconName)
{
    button->setProperty(tavnoIconProperty, QString::fromUtf8(iconName));
    const QIcon icon = iconByPrefix(QString::fromUtf8(iconName));
    // With no icon found the button keeps its present one, though the new name is already recorded
    // in the property.
    if (icon.isNull())
        return;
    button->setIcon(icon);
    if (!button->property(tavnoShapeProperty).toString().isEmpty())
        button->setIconSize(ownSize(icon));
}

void setComponentPalette(QFrame* frame)
{
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
    QPalette palette = frame->palette();
    // The source colours come from the application style, not from the frame, so calling this
    // again does not remap colours already remapped. They are copied into the palette, so a change
    // of style needs another call.
    const QPalette standard = QApplication::style()->standardPalette();
    const QColor light = Skin::getColor(Skin::ComponentLight, QColor(255, 255, 255, 255));
    const QColor dark = Skin::getColor(Skin::ComponentDark, QColor(162, 162, 162, 255));
    palette.setBrush(QPalette::All, QPalette::Light, QBrush(light));
    palette.setBrush(QPalette::All, QPalette::Dark, QBrush(dark));
    const struct {
        QPalette::ColorRole role;
        QPalette::ColorRole from;
    } roles[] = {{QPalette::Base, QPalette::Window},
                 {QPalette::Text, QPalette::WindowText},
                 {QPalette::Highlight, QPalette::Mid},
                 {QPalette::HighlightedText, QPalette::WindowText}};
    // Each group is copied separately to keep its own shade: the disabled Base takes the disabled
    // Window colour.
    for (const auto& entry : roles)
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setBrush(group, entry.role, QBrush(standard.color(group, entry.from)));
    frame->setPalette(palette);
}

// Qt's private classes carry no exported type information for the vptr sanitizer.
#if defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
void setEditable(QComboBox* box, bool editable, bool)
{
    if (box->isEditable() == editable)
        return;
    auto* d = static_cast<QComboBoxPrivate*>(QObjectPrivate::get(box));
    if (editable) {
        auto* edit = new QLineEdit(box);
        box->setLineEdit(edit);
        // setLineEdit() has just made this connection; without it, finishing an edit no longer
        // runs the box's own handler.
        QObject::disconnect(edit, SIGNAL(editingFinished()), box, SLOT(_q_editingFinished()));
    } else {
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Deletion waits for the event loop, so the edit is hidden now, and the pointer is cleared
        // at once so that isEditable() already answers false below.
        d->lineEdit->hide();
        d->lineEdit->deleteLater();
        d->lineEdit = nullptr;
    }
    // Only a popup that exists already is adjusted; none is made here.
    if (QComboBoxPrivateContainer* container = d->container) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        const bool popup = box->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, box);
        // view() creates the popup container when there is none, so it must stay inside this
        // block.
        QAbstractItemView* view = box->view();
        view->setVerticalScrollBarPolicy(popup ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        (view->*&ItemViewAccess::scheduleDelayedItemsLayout)();
        // Margins and scrollers depend on the style's popup hint, which may change with the
        // editable state.
        container->updateTopBottomMargin();
        container->updateScrollers();
        // The box renews its item delegate (and the popup's settings) on a style change.
        QEvent styleChange(QEvent::StyleChange);
        QCoreApplication::sendEvent(box, &styleChange);
    }
    // A box that was given a size explicitly keeps it.
    if (!box->testAttribute(Qt::WA_Resized))
        box->adjustSize();
    box->update();
}

} // namespace Style
} // namespace Tavno
