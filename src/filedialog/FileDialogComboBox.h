#pragma once

#include <QComboBox>
#include <QStringList>

namespace Tavno::Document::FileFormat {

class FileUrlModel;
class TavnoFileDialog;

// The look-in combo box: the shown folder; its popup lists the folder, its parents, the
// computer and, under "Recent Places", the history.
class FileDialogComboBox : public QComboBox {
public:
    explicit FileDialogComboBox(QWidget* parent = nullptr);
    ~FileDialogComboBox() override;

    void init(TavnoFileDialog* dialog);
    void setHistory(const QStringList& paths);
    QStringList history() const { return history_; }
    FileUrlModel* urlModel() const { return urlModel_; }

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FileUrlModel* urlModel_ = nullptr;
    TavnoFileDialog* dialog_ = nullptr;
    QStringList history_;
};

} // namespace Tavno::Document::FileFormat
