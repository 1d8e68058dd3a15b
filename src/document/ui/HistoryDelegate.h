#pragma once

#include <QItemDelegate>
#include <QTextLayout>
#include <QTextOption>
#include <QVariant>

#include <cstdint>

class QTreeWidgetItem;

namespace Tavno::GUI {

// Paints the items of the history panel's tree: steps after the current state (the redo
// part) in the disabled colours, the child count of a group or run at the right of its row,
// and no highlight fill of its own behind the text. Reports the end of an in-place rename.
// Item roles: 33 flat index, 34 highest flat index of the subtree, 35 child count, 36 step.
class HistoryDelegate : public QItemDelegate {
    Q_OBJECT

public:
    explicit HistoryDelegate(QObject* parent = nullptr);
    ~HistoryDelegate() override;

    // The highest flat index of the current item's subtree; steps numbered above it are redo.
    void SetActiveFlatIndex(std::uint32_t index) { m_ActiveFlatIndex = index; }
    std::uint32_t ActiveFlatIndex() const { return m_ActiveFlatIndex; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    // After the edited text is stored; null when the model is not a tree widget's.
    void EndEditor(QTreeWidgetItem* item);

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override;

private:
    // Lays the text out line under line at the width; the widest line and the total height.
    QSizeF layoutText(qreal width) const;

    std::uint32_t m_ActiveFlatIndex = 0;
    // Set by paint for the one item being painted, read by its drawDisplay.
    mutable bool m_Redo = false;
    mutable QVariant m_ChildCount;
    mutable QTextOption m_TextOption;
    mutable QTextLayout m_TextLayout;
};

} // namespace Tavno::GUI
