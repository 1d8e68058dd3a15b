/*
 * Leaves editability to the style helper and emits popupHided only after the base class's
 * hidePopup.
 */
#include "widgets/TavnoComboBox.h"

#include "app/style/SkinHelpers.h"

TavnoComboBox::TavnoComboBox(QWidget* parent) : QComboBox(parent) {}

void TavnoComboBox::setEditable(bool editable) { Tavno::Style::setEditable(this, editable, true); }

void TavnoComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit popupHided();
}
