#pragma once

// In-cell capture of one key combination for the hot-key editor's tables: the editor widget
// and the delegate that opens it on key cells (cells whose edit value is a QKeySequence).

#include <QItemDelegate>
#include <QKeySequence>
#include <QPoint>
#include <QWidget>

class KeySequenceEditor : public QWidget {
    Q_OBJECT

public:
    explicit KeySequenceEditor(QWidget* parent = nullptr);
    ~KeySequenceEditor() override;

    QSize sizeHint() const override;

    Qt::Alignment alignment_ = Qt::AlignCenter;
    QKeySequence keySequence_;
    QKeySequence loaded_;  // the cell's sequence when the editor was loaded
    bool changed_ = false; // a key press was captured since the editor was loaded
    int group_ = 0;        // the edited cell's group
    QPoint cell_{-1, -1};  // the edited cell: x column, y row

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class KeySequenceDelegate : public QItemDelegate {
    Q_OBJECT

public:
    using QItemDelegate::QItemDelegate;
    ~KeySequenceDelegate() override;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // True when the index's edit value is a key sequence.
    static bool isKeyCell(const QModelIndex& index);
};
