#pragma once

#include <QComboBox>

// A combo box that switches its editability through the style engine (its own end-of-editing
// handling switched off) and reports every close of its pop-up.
class TavnoComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TavnoComboBox(QWidget* parent = nullptr);

    void setEditable(bool editable);
    void hidePopup() override;

signals:
    // Every close, also when no item was chosen.
    void popupHided();
};
