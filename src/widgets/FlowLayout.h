#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Places its items in rows from left to right, wrapping to a new row when the next item would
// pass the right edge; the block of rows is then aligned inside the layout rectangle by
// blockAlignment. A negative spacing asks the parent's style; a result of exactly -1 takes the
// item widget's push-button spacing. Owns its items.
class FlowLayout : public QLayout {
    Q_OBJECT

public:
    explicit FlowLayout(QWidget* parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    explicit FlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~FlowLayout() override;

    // Where the block of rows sits inside the layout rectangle; set directly by the owner.
    Qt::Alignment blockAlignment = Qt::AlignLeft | Qt::AlignTop;

    int horizontalSpacing() const;
    int verticalSpacing() const;
    // -1 without a parent; the parent widget's style metric, or the parent layout's spacing.
    int smartSpacing(QStyle::PixelMetric pm) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // All items in one row.
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    void setGeometry(const QRect& rect) override;

    // Places the items in rect (unless testOnly) and returns the size of the rows, margins
    // included.
    QSize doLayout(const QRect& rect, bool testOnly) const;

private:
    int itemSpacing(QLayoutItem* item, int spacing, Qt::Orientation orientation) const;

    QList<QLayoutItem*> m_Items;
    int m_HSpacing;
    int m_VSpacing;
};
