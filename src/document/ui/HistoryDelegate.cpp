/*
 * Draws a tree row as its text plus an optional child count at the right, and reports when an
 * in-place edit has been stored. paint() reads the item's roles into m_Redo and m_ChildCount, then
 * the base class's paint calls back into drawDisplay(), which picks the colours and fits the text
 * from them. These members and the reused text layout are mutable state shared by const methods,
 * so drawDisplay() relies on paint() having run for the same row. The redo colours follow the
 * active flat index, so that has to be set before the repaint.
 */
#include "document/ui/HistoryDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLine>
#include <QTreeWidget>

#include <vector>

namespace Tavno::GUI {

namespace {

// The same numbers are defined in HistoryTree.cpp, which writes these roles; both sets must change
// together.
constexpr int kFlatIndexRole = 33;
constexpr int kChildCountRole = 35;
constexpr int kStepRole = 36;

// The tree item of a model index, found through public API: the row path from the top.
QTreeWidgetItem* itemOfIndex(QTreeWidget* tree, const QModelIndex& index)
{
    std::vector<int> rows;
    // Rows are gathered from the item upwards and then walked backwards: row 2 under top row 5
    // gives {2, 5} and is reached as child(5), child(2). An invalid index gathers nothing, which
    // leaves the root and yields null.
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        rows.push_back(i.row());
    QTreeWidgetItem* item = tree->invisibleRootItem();
    for (auto it = rows.rbegin(); it != rows.rend() && item; ++it)
        item = item->child(*it);
    return item == tree->invisibleRootItem() ? nullptr : item;
}

} // namespace

HistoryDelegate::HistoryDelegate(QObject* parent) : QItemDelegate(parent) {}

HistoryDelegate::~HistoryDelegate() = default;

// A size hint stored on the item wins; otherwise the size is the union of the check box, icon and
// text rectangles after layout.
QSize HistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant hint = index.data(Qt::SizeHintRole);
    if (hint.isValid())
        return hint.toSize();
    QRect decorationRect = rect(option, index, Qt::DecorationRole);
    QRect displayRect = rect(option, index, Qt::DisplayRole);
    QRect checkRect = rect(option, index, Qt::CheckStateRole);
    doLayout(option, &checkRect, &decorationRect, &displayRect, true);
    return (decorationRect | displayRect | checkRect).size();
}

void HistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Reset for each row, because the delegate serves the whole tree and a value left from the
    // previous row would grey this one. A row without a flat index, or one that is not a step,
    // such as a snapshot, keeps the normal colours wherever it stands.
    m_Redo = false;
    const QVariant flat = index.data(kFlatIndexRole);
    if (flat.isValid() && index.data(kStepRole).toInt() != 0)
        m_Redo = flat.toUInt() > m_ActiveFlatIndex;
    m_ChildCount = index.data(kChildCountRole);
    QItemDelegate::paint(painter, option, index);
}

QSizeF HistoryDelegate::layoutText(qreal width) const
{
    qreal height = 0;
    qreal widest = 0;
    m_TextLayout.beginLayout();
    for (;;) {
        QTextLine line = m_TextLayout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the height is read, since it decides what fits on the
        // line.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    m_TextLayout.endLayout();
    return QSizeF(widest, height);
}

void HistoryDelegate::drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                  const QString& text) const
{
    QPalette::ColorGroup group;
    if (!(option.state & QStyle::State_Enabled) || m_Redo)
        group = QPalette::Disabled;
    else
        group = (option.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    if (text.isEmpty())
        return;

    if (option.state & QStyle::State_Editing) {
        painter->save();
        painter->setPen(option.palette.color(group, QPalette::Text));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = rect.adjusted(margin, 0, -margin, 0);

    const bool wrap = option.features & QStyleOptionViewItem::WrapText;
    m_TextOption.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    m_TextOption.setTextDirection(option.direction);
    m_TextOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    QString shown = text;
    // QTextLayout breaks at the line separator character, not at a newline.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_TextLayout.setTextOption(m_TextOption);
    m_TextLayout.setFont(option.font);
    m_TextLayout.setText(shown);

    // The count keeps its place at the right; the text gives way to it, unless the count alone
    // would fill the row.
    QString count = m_ChildCount.toString();
    QRect area = textRect;
    if (!count.isEmpty()) {
        // With 100 pixels and a count 14 wide, the text gets 86. With only 10 pixels the count is
        // capped to 10, nothing is left for the text, and so the count is dropped and the text
        // takes all 10.
        const int countWidth = qMin(option.fontMetrics.horizontalAdvance(count), textRect.width());
        area.setRight(textRect.right() - countWidth);
        if (area.isEmpty()) {
            area = textRect;
            count.clear();
        }
    }

    QSizeF size = layoutText(area.width());
    // Too wide or too high: each line of the text is elided on its own, so explicit line breaks
    // survive, and the layout is measured again. A wrapped text that is too high thereby falls
    // back to one row per line.
    if (area.width() < size.width() || area.height() < size.height()) {
        const QStringList lines = shown.split(QChar::LineSeparator);
        QStringList elided;
        for (const QString& line : lines)
            elided << option.fontMetrics.elidedText(line, option.textElideMode, area.width());
        m_TextLayout.setText(elided.join(QChar::LineSeparator));
        size = layoutText(area.width());
    }

    const QSize layoutSize(area.width(), int(size.height()));
    const QRect layoutRect = QStyle::alignedRect(option.direction, option.displayAlignment, layoutSize, area);
    if (!hasClipping() && (area.width() < size.width() || area.height() < size.height())) {
        painter->save();
        painter->setClipRect(layoutRect);
        m_TextLayout.draw(painter, layoutRect.topLeft());
        painter->restore();
    } else {
        m_TextLayout.draw(painter, layoutRect.topLeft());
    }

    if (!count.isEmpty()) {
        // Measured in the option's font above, so drawn in it too (a view's painter has it
        // already; another painter need not).
        const QFont font = painter->font();
        painter->setFont(option.font);
        painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, count);
        painter->setFont(font);
    }
}

void HistoryDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    if (!editor)
        return;
    const QVariant value = index.data(Qt::DecorationRole);
    const QPixmap pixmap = decoration(option, value);
    QRect pixmapRect = QRect(QPoint(0, 0), option.decorationSize).intersected(pixmap.rect());
    QRect textRect = textRectangle(nullptr, option.rect, option.font, index.data(Qt::DisplayRole).toString());
    QRect checkRect;
    QStyleOptionViewItem opt = option;
    // With this off, the layout gives the text its own rectangle instead of the whole display
    // area, so the editor sits over the text and leaves the icon uncovered.
    opt.showDecorationSelected = false;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignTop;
    doLayout(opt, &checkRect, &pixmapRect, &textRect, false);
    editor->setGeometry(textRect);
}

void HistoryDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // Stored first, so that receivers of EndEditor already read the new text from the item.
    QItemDelegate::setModelData(editor, model, index);
    QTreeWidgetItem* item = nullptr;
    // QAbstractItemModel::parent(index) hides QObject::parent(), hence the qualified call. For a
    // tree widget's own model this parent is the tree; otherwise the signal carries null.
    auto* view = qobject_cast<QAbstractItemView*>(model ? model->QObject::parent() : nullptr);
    if (auto* tree = qobject_cast<QTreeWidget*>(view); tree && tree->model() == model)
        item = itemOfIndex(tree, index);
    emit const_cast<HistoryDelegate*>(this)->EndEditor(item);
}

} // namespace Tavno::GUI
