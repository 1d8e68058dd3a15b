/*
 * Runs a movable tab bar whose tabs can carry a close button and an animated icon. One record per
 * tab sits in m_Data, and the insert, remove and move hooks keep the records in tab order, so an
 * index means the same tab in both. Movies report their frames to one slot, which copies the
 * picture to the tabs that use them. A change of current tab triggers a new layout, because
 * tabSizeHint measures that tab in heavier type.
 */
#include "widgets/TabBar.h"

#include "app/style/SkinHelpers.h"
#include "widgets/Movie.h"

#include <QFontMetrics>
#include <QIcon>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionTab>
#include <QToolButton>

#include <algorithm>

namespace Tavno::GUI {

namespace {

bool isTriangular(QTabBar::Shape shape)
{
    return shape == QTabBar::TriangularNorth || shape == QTabBar::TriangularSouth ||
           shape == QTabBar::TriangularWest || shape == QTabBar::TriangularEast;
}

bool isVertical(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest ||
           shape == QTabBar::TriangularEast;
}

} // namespace

// Rounded shapes become triangular ones on the same side, since tabSizeHint uses bold only for
// those; a bar that starts as RoundedNorth ends up TriangularNorth.
TabBar::TabBar(QWidget* parent) : QTabBar(parent)
{
    setMovable(true);
    const int m = style()->pixelMetric(QStyle::PM_TabBarIconSize, nullptr, this);
    setIconSize(QSize(m, m));
    switch (shape()) {
    case RoundedNorth:
        setShape(TriangularNorth);
        break;
    case RoundedSouth:
        setShape(TriangularSouth);
        break;
    case RoundedWest:
        setShape(TriangularWest);
        break;
    case RoundedEast:
        setShape(TriangularEast);
        break;
    default:
        break;
    }
    connect(this, &QTabBar::tabMoved, this, &TabBar::onTabMoved);
    // Queued, so the new layout runs from the event loop and not in the middle of the change.
    connect(this, &QTabBar::currentChanged, this, &TabBar::onCurrentChanged, Qt::QueuedConnection);
}

TabBar::~TabBar()
{
    qDeleteAll(m_Data);
    m_Data.clear();
}

bool TabBar::event(QEvent* e) { return QTabBar::event(e); }

void TabBar::paintEvent(QPaintEvent* e) { QTabBar::paintEvent(e); }

// Null when the index has no record. m_Data keeps ownership and the record dies with its tab, so
// callers must not store the pointer.
TabBar::sExtTabData* TabBar::ExtTabData(int index) const
{
    return index >= 0 && index < m_Data.size() ? m_Data.at(index) : nullptr;
}

bool TabBar::tabUsesCloseButton(int index) const
{
    const sExtTabData* d = ExtTabData(index);
    return d && d->usesCloseButton;
}

void TabBar::setTabUsesCloseButton(int index, bool on)
{
    sExtTabData* d = ExtTabData(index);
    if (!d || d->usesCloseButton == on)
        return;
    d->usesCloseButton = on;
    if (!on) {
        if (QWidget* button = tabButton(index, RightSide)) {
            setTabButton(index, RightSide, nullptr);
            // Deletion waits for the event loop, so this may be called from a handler of the
            // button's own click.
            button->deleteLater();
        }
        return;
    }
    auto* button = new QToolButton(this);
    Style::setStyleIcon(button, "Docking/close", "None");
    connect(button, &QToolButton::clicked, this, &TabBar::_q_closeTab);
    setTabButton(index, RightSide, button);
}

void TabBar::_q_closeTab()
{
    QObject* sender = this->sender();
    // The tab is looked up by its button because moving or removing tabs shifts the indexes.
    for (int i = 0; i < count(); ++i) {
        if (sender && tabButton(i, RightSide) == sender) {
            emit tabCloseRequested(i);
            return;
        }
    }
}

Movie* TabBar::tabAnimation(int index) const
{
    const sExtTabData* d = ExtTabData(index);
    return d ? d->animation.data() : nullptr;
}

QSize TabBar::MaxAnimationSize() const
{
    const int m = style()->pixelMetric(QStyle::PM_TabBarIconSize, nullptr, this);
    return QSize(m, m);
}

bool TabBar::movieUsedByOtherTab(const Movie* movie, int index) const
{
    for (int i = 0; i < m_Data.size(); ++i)
        if (i != index && m_Data.at(i)->animation == movie)
            return true;
    return false;
}

void TabBar::setTabAnimation(int index, Movie* movie)
{
    sExtTabData* d = ExtTabData(index);
    if (!d || d->animation == movie)
        return;
    if (Movie* old = d->animation.data()) {
        // One connection serves all tabs of this bar that show the movie, so it is cut only when
        // the last of them lets go. sharedStop runs either way, to match this tab's own
        // sharedStart.
        if (!movieUsedByOtherTab(old, index))
            disconnect(old, nullptr, this, nullptr);
        old->sharedStop();
    }
    d->animation = movie;
    if (movie) {
        // A further tab with the same movie must not connect again, or each frame would be handled
        // twice.
        if (movieUsedByOtherTab(movie, index)) {
            movie->sharedStart();
        } else {
            movie->setScaledSize(MaxAnimationSize());
            connect(movie, &QMovie::updated, this, &TabBar::onNextAnimationFrame);
            movie->sharedStart();
        }
    } else {
        setTabIcon(index, QIcon());
    }
}

void TabBar::onNextAnimationFrame()
{
    auto* movie = qobject_cast<Movie*>(sender());
    if (!movie)
        return;
    const QIcon icon(movie->currentPixmap());
    if (icon.isNull())
        return;
    for (int i = 0; i < m_Data.size() && i < count(); ++i)
        if (m_Data.at(i)->animation == movie)
            setTabIcon(i, icon);
}

void TabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    if (index >= 0 && index < m_Data.size())
        m_Data.insert(index, new sExtTabData);
    else
        m_Data.append(new sExtTabData);
}

void TabBar::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    if (index >= 0 && index < m_Data.size())
        delete m_Data.takeAt(index);
}

void TabBar::onTabMoved(int from, int to)
{
    if (from == to || from < 0 || from >= m_Data.size() || to < 0 || to >= m_Data.size())
        return;
    // The record is taken out first and goes into the shortened list: moving 0 to 2 in A B C
    // leaves B C, then gives B C A.
    m_Data.insert(to, m_Data.takeAt(from));
}

void TabBar::onCurrentChanged(int)
{
    // The current tab is measured in bold: lay the tabs out again.
    QResizeEvent event(size(), size());
    // Old and new size are equal: only the base class's layout work is wanted.
    QTabBar::resizeEvent(&event);
}

// Adds up the parts along the tab and takes the largest across it. Text 60, horizontal space 24,
// icon 16 and a right button 16 wide give 116, plus padding 4 for the button and 2 for the icon:
// 122. On vertical bars the two directions swap and button heights count along the tab.
QSize TabBar::tabSizeHint(int index) const
{
    if (index < 0 || index >= count())
        return QSize(-1, -1);
    QStyleOptionTab option;
    initStyleOption(&option, index);
    option.text = tabText(index);
    const bool hasIcon = !option.icon.isNull();
    const int iconWidth = hasIcon ? option.iconSize.width() : 0;
    const int hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);

    QFont font = this->font();
    if (isTriangular(shape()) && index == currentIndex())
        font.setWeight(75);
    const QFontMetrics metrics(font);

    const QSize L = option.leftButtonSize, R = option.rightButtonSize;
    const int widestButton = std::max(L.width(), R.width());
    const int highestButton = std::max(L.height(), R.height());
    int widgetWidth = 0, widgetHeight = 0, padding = 0;
    if (!L.isEmpty()) {
        widgetWidth += L.width();
        widgetHeight += L.height();
        padding += 4;
    }
    // With this property set the right button takes no length of its own, though its height still
    // counts in highestButton.
    if (!R.isEmpty() && !property("styleOverlayTabButtonRight").toBool()) {
        widgetWidth += R.width();
        widgetHeight += R.height();
        padding += 4;
    }
    if (hasIcon)
        padding += 2;
    int heightTerm = metrics.height() + vframe;
    if (hasIcon)
        heightTerm = std::max(heightTerm, option.iconSize.height());
    const int textWidth = metrics.size(Qt::TextShowMnemonic, option.text).width();

    QSize contents;
    if (isVertical(shape()))
        contents = QSize(std::max(widestButton, heightTerm), textWidth + hframe + iconWidth + widgetHeight + padding);
    else
        contents = QSize(textWidth + hframe + iconWidth + widgetWidth + padding, std::max(highestButton, heightTerm));
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this);
}

} // namespace Tavno::GUI
