// What the skinned style does to widgets and palettes, and the timer of busy progress bars.
#include "app/style/SkinValues.h"
#include "app/style/StyleIconEngine.h"
#include "app/style/TavnoStyle.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSplitterHandle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTransform>
#include <QTreeView>

#include <algorithm>

namespace Tavno {
namespace Style {

namespace {

const char* const kSeparatorClasses[] = {"QWorkspaceTitleBar", "QDockSeparator", "QDockWidgetSeparator",
                                         "Q3DockWindowResizeHandle"};

bool isSeparator(const QWidget* widget)
{
    for (const char* name : kSeparatorClasses)
        if (widget->inherits(name))
            return true;
    return false;
}

// Widgets that follow the pointer; tool buttons are among them only when polished.
bool tracksHover(const QWidget* widget)
{
    return qobject_cast<const QPushButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QGroupBox*>(widget) ||
           qobject_cast<const QSplitterHandle*>(widget) || qobject_cast<const QTabBar*>(widget) ||
           qobject_cast<const QScrollBar*>(widget) || qobject_cast<const QSlider*>(widget) ||
           qobject_cast<const QSizeGrip*>(widget) || qobject_cast<const QCheckBox*>(widget) ||
           qobject_cast<const QRadioButton*>(widget);
}

bool takesSmallText(const QWidget* widget)
{
    return qobject_cast<const QPushButton*>(widget) || qobject_cast<const QRadioButton*>(widget) ||
           qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QListView*>(widget) || qobject_cast<const QTreeView*>(widget) ||
           qobject_cast<const QMenu*>(widget) || qobject_cast<const QLabel*>(widget);
}

void setSmallFont(QWidget* widget)
{
    QFont font = widget->font();
    font.setPixelSize(11);
    widget->setFont(font);
}

bool onToolBar(const QWidget* widget) { return qobject_cast<const QToolBar*>(widget->parentWidget()) != nullptr; }

void setBrushInAllGroups(QPalette& palette, QPalette::ColorRole role, const QBrush& brush)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, role, brush);
}

} // namespace

void TavnoStyle::polish(QWidget* widget)
{
    const QString shape = widget->property(tavnoShapeProperty).toString();

    // The plate look of top bars.
    if (shape == QLatin1String(tavnoShapeTopBar)) {
        QPixmap plate;
        getPixmap("skin/buttonbar-plate-htint.png", plate);
        widget->setContentsMargins(0, 0, 0, 0);
        if (auto* frame = qobject_cast<QFrame*>(widget))
            frame->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
        auto* toolBar = qobject_cast<QToolBar*>(widget);
        if (toolBar && toolBar->orientation() == Qt::Vertical) {
            plate = plate.transformed(QTransform().rotate(90), Qt::FastTransformation);
            widget->setFixedWidth(plate.width());
        } else {
            widget->setFixedHeight(plate.height());
        }
        QPalette palette = widget->palette();
        setBrushInAllGroups(palette, QPalette::Window, QBrush(plate));
        setBrushInAllGroups(palette, QPalette::WindowText, QBrush(Qt::white));
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }

    // Button icons from the skin.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QString iconName = button->property(tavnoIconProperty).toString();
        if (!iconName.isEmpty()) {
            const QIcon icon = iconByPrefix(iconName);
            if (!icon.isNull()) {
                button->setIcon(icon);
                if (!shape.isEmpty())
                    button->setIconSize(icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off));
            }
        }
        const bool none = shape == QLatin1String(tavnoShapeNone);
        const bool tool = shape == QLatin1String(tavnoShapeTool) || shape == QLatin1String(tavnoShapeToolBtn);
        if ((none || tool) && !button->icon().isNull()) {
            const QSize size = button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
            if (none)
                button->setMinimumSize(size);
            else
                button->setMinimumSize(qMax(size.width(), button->minimumWidth()),
                                       qMax(size.height(), button->minimumHeight()));
        }
    }

    if (tracksHover(widget) || qobject_cast<QToolButton*>(widget))
        widget->setAttribute(Qt::WA_Hover);

    // The small controls of the skin: the mini size and an 11-pixel font.
    if (takesSmallText(widget)) {
        widget->setAttribute(Qt::WA_MacMiniSize);
        setSmallFont(widget);
    } else if (qobject_cast<QTabWidget*>(widget)) {
        setSmallFont(widget);
    }

    if (isSeparator(widget))
        widget->setAttribute(Qt::WA_Hover);

    if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBar*>(widget) || onToolBar(widget))
        widget->setBackgroundRole(QPalette::Window);

    if (qobject_cast<QProgressBar*>(widget))
        widget->installEventFilter(this);
}

void TavnoStyle::unpolish(QWidget* widget)
{
    if (tracksHover(widget) || isSeparator(widget))
        widget->setAttribute(Qt::WA_Hover, false);
    if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBox*>(widget) || qobject_cast<QToolBar*>(widget) ||
        onToolBar(widget))
        widget->setBackgroundRole(QPalette::Button);
    if (qobject_cast<QProgressBar*>(widget))
        widget->removeEventFilter(this);
}

void TavnoStyle::polish(QApplication* application) { QWindowsStyle::polish(application); }

void TavnoStyle::unpolish(QApplication* application) { QWindowsStyle::unpolish(application); }

void TavnoStyle::polish(QPalette& palette)
{
    QWindowsStyle::polish(palette);
    setBrushInAllGroups(palette, QPalette::AlternateBase, QBrush(palette.base().color().darker(110)));
    setBrushInAllGroups(palette, QPalette::Shadow, QBrush(Qt::black));
}

QPalette TavnoStyle::standardPalette() const
{
    struct Entry {
        QPalette::ColorRole role;
        QColor normal;
        QColor disabled;
    };
    const Entry entries[] = {
        {QPalette::WindowText, QColor(0, 0, 0), QColor(128, 128, 128)},
        {QPalette::Window, QColor(224, 224, 224), QColor(224, 224, 224)},
        {QPalette::ButtonText, QColor(0, 0, 0), QColor(128, 128, 128)},
        {QPalette::Button, QColor(221, 223, 228), QColor(221, 223, 228)},
        {QPalette::Text, QColor(0, 0, 0), QColor(199, 199, 199)},
        {QPalette::Base, QColor(255, 255, 255), QColor(239, 239, 239)},
        {QPalette::HighlightedText, QColor(255, 255, 255), QColor(255, 255, 255)},
        {QPalette::Highlight, QColor(103, 141, 178), QColor(86, 117, 148)},
        {QPalette::BrightText, QColor(255, 255, 255), QColor(255, 255, 255)},
        {QPalette::Light, QColor(255, 255, 255), QColor(255, 255, 255)},
        {QPalette::Midlight, QColor(238, 238, 238), QColor(238, 238, 238)},
        {QPalette::Mid, QColor(199, 199, 199), QColor(199, 199, 199)},
        {QPalette::Dark, QColor(85, 85, 85), QColor(85, 85, 85)},
        {QPalette::Shadow, QColor(0, 0, 0), QColor(0, 0, 0)},
        {QPalette::Link, QColor(0, 0, 238), QColor(0, 0, 238)},
        {QPalette::LinkVisited, QColor(82, 24, 139), QColor(82, 24, 139)},
    };
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Disabled, QPalette::Active, QPalette::Inactive}) {
        for (const Entry& entry : entries)
            palette.setBrush(group, entry.role, QBrush(group == QPalette::Disabled ? entry.disabled : entry.normal));
        palette.setBrush(group, QPalette::AlternateBase, QBrush(palette.color(group, QPalette::Base).darker(110)));
    }
    return palette;
}

bool TavnoStyle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (auto* bar = qobject_cast<QProgressBar*>(watched)) {
            m_BusyBars.append(bar);
            if (m_BusyBars.size() == 1) {
                m_BusyClock.start();
                m_BusyTimer = startTimer(40);
            }
        }
        break;
    case QEvent::Hide:
    case QEvent::Destroy:
        if (!m_BusyBars.isEmpty()) {
            m_BusyBars.erase(std::remove_if(m_BusyBars.begin(), m_BusyBars.end(),
                                            [watched](const QPointer<QProgressBar>& bar) {
                                                return bar.isNull() || static_cast<QObject*>(bar.data()) == watched;
                                            }),
                             m_BusyBars.end());
            if (m_BusyBars.isEmpty() && m_BusyTimer != 0) {
                killTimer(m_BusyTimer);
                m_BusyTimer = 0;
            }
        }
        break;
    default:
        break;
    }
    return false;
}

void TavnoStyle::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_BusyTimer && m_BusyTimer != 0) {
        m_BusyStep = int(m_BusyClock.elapsed() / 40);
        // A bar destroyed after it stopped being watched is dropped here.
        m_BusyBars.removeAll(QPointer<QProgressBar>());
        for (const QPointer<QProgressBar>& bar : qAsConst(m_BusyBars))
            if (bar->minimum() == 0 && bar->maximum() == 0)
                bar->update();
        if (m_BusyBars.isEmpty()) {
            killTimer(m_BusyTimer);
            m_BusyTimer = 0;
        }
    }
    event->ignore();
}

} // namespace Style
} // namespace Tavno
