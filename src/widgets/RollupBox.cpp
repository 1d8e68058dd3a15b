/*
 * Shows one content widget under a clickable header and folds it by changing the box's fixed
 * height between min_height and max_height. Header clicks and the expand button both lead to
 * setExpanded, which sets the height at once or lets the animation helper set it step by step. An
 * event filter fits the content to its holder, refits the box when the content resizes and
 * restyles the header when the application style changes. A guard flag separates the box's own
 * children from widgets to be adopted as content.
 */
#include "widgets/RollupBox.h"

#include "app/style/Skin.h"
#include "app/style/SkinHelpers.h"

#include <QApplication>
#include <QChildEvent>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tavno::GUI {

// Called for each animation step; the parent must be a RollupBox, otherwise the step has no
// effect.
void cAnimationHelper::updateCurrentValue(const QVariant& value)
{
    if (auto* box = qobject_cast<RollupBox*>(parent()))
        box->setFixedHeight(value.toInt());
}

RollupBox::RollupBox(QWidget* parent) : QWidget(parent)
{
    // While this is set, childEvent ignores new children; without it the header and holder created
    // below would be adopted as content.
    m_Updating = true;
    m_Animation = new cAnimationHelper(this);
    m_Animation->setEasingCurve(QEasingCurve::InQuint);

    m_Header = new QWidget(this);
    m_Header->setObjectName(QStringLiteral("__RollupHeader__"));
    m_Header->setFixedHeight(18);
    m_Header->setAutoFillBackground(true);
    m_Header->installEventFilter(this);

    m_Title = new QLabel(m_Header);
    QFont font = m_Title->font();
    font.setWeight(75);
    m_Title->setFont(font);

    m_MenuButton = new QToolButton(m_Header);
    m_MenuButton->setPopupMode(QToolButton::InstantPopup);
    m_MenuButton->setFocusPolicy(Qt::NoFocus);
    m_MenuButton->hide();
    Style::setStyleIcon(m_MenuButton, "Docking/menu_c", "None");

    m_ExpandButton = new QToolButton(m_Header);
    m_ExpandButton->setCheckable(true);
    m_ExpandButton->setChecked(m_Expanded);
    m_ExpandButton->setFocusPolicy(Qt::NoFocus);
    Style::setStyleIcon(m_ExpandButton, "Docking/expander", "None");
    connect(m_ExpandButton, &QToolButton::toggled, this, &RollupBox::OnExpandToggled);

    auto* headerLayout = new QHBoxLayout(m_Header);
    headerLayout->setContentsMargins(10, 0, 10, 0);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(m_Title);
    headerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Preferred));
    headerLayout->addWidget(m_MenuButton);
    headerLayout->addWidget(m_ExpandButton);

    m_Holder = new QWidget(this);
    m_Holder->setContentsMargins(5, 3, 5, 3);
    m_Holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_Holder->setFocusPolicy(Qt::NoFocus);
    m_Holder->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_Header);
    layout->addWidget(m_Holder);

    // The application-wide filter lets the box see the palette change sent when the style is
    // switched.
    qApp->installEventFilter(this);
    m_StyleName = QApplication::style()->objectName();
    OnStyleChanged();
    setFixedHeight(min_height());
    m_Updating = false;
}

RollupBox::~RollupBox() { qApp->removeEventFilter(this); }

void RollupBox::setText(const QString& text) { m_Title->setText(text); }
QString RollupBox::text() const { return m_Title->text(); }

int RollupBox::min_height() const { return m_Header->minimumHeight(); }

// Counts the content's minimum height, not its size hint. A minimum of 100 gives 18 + 100 + 3 + 3
// = 124; with no minimum set only the header and margins remain, 24.
int RollupBox::max_height() const
{
    int h = m_Header->minimumHeight();
    if (m_Content) {
        const QMargins margins = m_Holder->contentsMargins();
        h += m_Content->minimumHeight() + margins.top() + margins.bottom();
    }
    return h;
}

void RollupBox::OnStyleChanged()
{
    using namespace Style::Skin;
    const QColor c0 = getColor(RollupHeaderColor0, QColor(224, 224, 224));
    const QColor c1 = getColor(RollupHeaderColor1, QColor(215, 215, 215));
    const QColor c2 = getColor(RollupHeaderColor2, QColor(200, 200, 200));
    // The object name in the selector keeps the gradient off the title and buttons inside the
    // header. Each stop fills its own %1 to %3 before the pieces are joined.
    const QString sheet = QStringLiteral("QWidget#__RollupHeader__ ") +
                          QStringLiteral("{ background: qlineargradient(x1:0, y1:0, x2:0, y2:1,") +
                          QStringLiteral("stop: 0.00 rgb(%1,%2,%3), ").arg(c0.red()).arg(c0.green()).arg(c0.blue()) +
                          QStringLiteral("stop: 0.50 rgb(%1,%2,%3), ").arg(c1.red()).arg(c1.green()).arg(c1.blue()) +
                          QStringLiteral("stop: 1.00 rgb(%1,%2,%3))}").arg(c2.red()).arg(c2.green()).arg(c2.blue());
    m_Header->setStyleSheet(sheet);
}

void RollupBox::setContent(QWidget* content, bool deleteOld)
{
    m_Updating = true;
    if (m_Content) {
        m_Content->removeEventFilter(this);
        m_Content->hide();
        // Without deleteOld the old widget is left hidden and parentless, and the caller has to
        // take care of it.
        m_Content->setParent(nullptr);
        if (deleteOld)
            m_Content->deleteLater();
    }
    m_Content = content;
    if (content) {
        content->setParent(m_Holder);
        content->show();
        content->installEventFilter(this);
    }
    if (m_Expanded) {
        const int full = max_height();
        // If the box already has the full height, setting it again causes no resize, and the
        // holder's Resize event would not place the new content. It is placed directly instead, as
        // when old and new content both need 124.
        if (minimumHeight() == full && maximumHeight() == full) {
            if (m_Content)
                m_Content->setGeometry(m_Holder->contentsRect());
        } else {
            setFixedHeight(full);
        }
    }
    m_Updating = false;
}

void RollupBox::childEvent(QChildEvent* event)
{
    // ChildAdded can arrive while the child is still being constructed, so just its QWidget part
    // may be used here. A size it gets later reaches the box through the content's Resize event.
    if (!m_Updating && event->type() == QEvent::ChildAdded && event->child() && event->child()->isWidgetType()) {
        setContent(static_cast<QWidget*>(event->child()), true);
        event->accept();
        return;
    }
    QObject::childEvent(event);
}

void RollupBox::setExpanded(bool expand, bool animate)
{
    // Compared before m_Expanded is overwritten; a call that changes nothing is not animated but
    // still sets the height and emits expandChanged.
    const bool changes = expand != m_Expanded;
    m_Expanded = expand;
    bool useAnimation = animate && changes;
    // The button follows the state silently, so OnExpandToggled is not entered from here.
    const bool blocked = m_ExpandButton->blockSignals(true);
    m_ExpandButton->setChecked(expand);
    m_ExpandButton->blockSignals(blocked);

    QWidget* navigator = findChild<QWidget*>(QStringLiteral("mainNavigator"));
    if (navigator) {
        // The navigator's OpenGL view does not follow a height animation.
        useAnimation = false;
        if (!expand)
            navigator->hide();
    }
    // A running animation would go on overwriting the height set below.
    m_Animation->stop();
    const int start = expand ? min_height() : max_height();
    const int end = expand ? max_height() : min_height();
    if (useAnimation) {
        m_Animation->setStartValue(start);
        m_Animation->setEndValue(end);
        m_Animation->start();
    } else {
        setFixedHeight(end);
    }
    if (navigator && expand)
        navigator->show();
    // Reports whether an animation was really used; in that case the signal comes as it starts,
    // not when it ends.
    emit expandChanged(expand, useAnimation);
}

void RollupBox::OnExpandToggled(bool value)
{
    // m_Expanded still holds the old state when the user toggles the button, so a click passes.
    // expandClicked marks a user's action and comes before expandChanged.
    if (value == m_Expanded)
        return;
    emit expandClicked(value);
    setExpanded(value, m_Animated);
}

bool RollupBox::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == m_Holder && m_Content) {
            m_Content->setGeometry(m_Holder->contentsRect());
            return true;
        }
        // Content that changes size while expanded makes the box refit. This settles, as setting
        // the same fixed height again causes no further resize.
        if (watched == m_Content && m_Expanded && watched)
            setFixedHeight(max_height());
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_Header && m_Header->isEnabled() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            emit expandClicked(!m_Expanded);
            setExpanded(!m_Expanded, m_Animated);
            // The application filter sees the release before the header's own filter. Returning
            // true ends delivery there, so one click does not toggle the box twice.
            return true;
        }
        break;
    case QEvent::StyleChange:
        // The style engine sets the new palette before the new style: by the palette change
        // the old style is still in force, so the header's own style change counts as well.
        if (watched != m_Header)
            break;
        [[fallthrough]];
    case QEvent::ApplicationPaletteChange:
        if (QApplication::style()->objectName() != m_StyleName) {
            // The name is stored first because setting the header's style sheet sends it another
            // StyleChange; with the names already equal, that one ends here instead of recursing.
            m_StyleName = QApplication::style()->objectName();
            OnStyleChanged();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Tavno::GUI
