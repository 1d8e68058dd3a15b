#pragma once

#include <QListView>

namespace Tavno::Document::FileFormat {

class TavnoFileDialog;

// The file dialog's list view; keys go to the dialog first.
class FileDialogListView : public QListView {
public:
    explicit FileDialogListView(QWidget* parent = nullptr);
    ~FileDialogListView() override;

    void init(TavnoFileDialog* dialog);
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TavnoFileDialog* dialog_ = nullptr;
};

} // namespace Tavno::Document::FileFormat
