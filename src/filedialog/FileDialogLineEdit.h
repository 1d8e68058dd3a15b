#pragma once

#include <QLineEdit>

namespace Tavno::Document::FileFormat {

class TavnoFileDialog;

// The file name edit: accepts every key but Escape, which reaches the dialog (unless hide on
// escape is set, where Escape, Return and Enter hide the edit and focus the current view).
class FileDialogLineEdit : public QLineEdit {
public:
    explicit FileDialogLineEdit(QWidget* parent = nullptr);
    ~FileDialogLineEdit() override;

    void init(TavnoFileDialog* dialog) { dialog_ = dialog; }
    void setHideOnEsc(bool on) { hideOnEsc_ = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TavnoFileDialog* dialog_ = nullptr;
    bool hideOnEsc_ = false;
};

} // namespace Tavno::Document::FileFormat
