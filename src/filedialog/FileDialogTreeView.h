#pragma once

#include <QTreeView>

namespace Tavno::Document::FileFormat {

class TavnoFileDialog;

// The file dialog's details view. Every drawn row is announced (SendIndex), so that the
// gatherer reads the image facts of the rows on screen first.
class FileDialogTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit FileDialogTreeView(QWidget* parent = nullptr);
    ~FileDialogTreeView() override;

    void init(TavnoFileDialog* dialog);
    QSize sizeHint() const override;

signals:
    void SendIndex(QModelIndex index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TavnoFileDialog* dialog_ = nullptr;
};

} // namespace Tavno::Document::FileFormat
