/*
 * Builds the widgets for editing a lower and an upper value and keeps plain pointers to them.
 * setupUi creates everything as children of the form, so Qt deletes the widgets with it, and it
 * ends by filling in the placeholder texts. No signals are connected here: the spin boxes and the
 * slider stay independent until the owner links them.
 */
#pragma once

#include "widgets/TavnoDualSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

// The form of TavnoDualParam: lower spin box, three labels and upper spin box in a row, the
// two-thumb slider below. Texts are set as they stand, without translation.
class Ui_TavnoDualParamClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* _2 = nullptr;
    QSpinBox* MinValue = nullptr;
    QLabel* MinValueText = nullptr;
    QLabel* NameText = nullptr;
    QLabel* MaxValueText = nullptr;
    QSpinBox* MaxValue = nullptr;
    TavnoDualSlider* MinMaxSlider = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("TavnoDualParamClass"));
        form->resize(275, 33);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setSpacing(1);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // Has no parent until addLayout below puts it into verticalLayout.
        _2 = new QHBoxLayout();
        _2->setSpacing(0);
        _2->setObjectName(QStringLiteral("_2"));
        MinValue = new QSpinBox(form);
        MinValue->setObjectName(QStringLiteral("MinValue"));
        _2->addWidget(MinValue);
        // The row's own spacing is 0, so these spacers make all the gaps: a fixed 4 pixels between
        // a spin box and its label.
        _2->addItem(new QSpacerItem(4, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
        MinValueText = new QLabel(form);
        MinValueText->setObjectName(QStringLiteral("MinValueText"));
        _2->addWidget(MinValueText);
        // This expanding spacer and the one after NameText share the spare width, which keeps the
        // name between the two outer labels as the form widens.
        _2->addItem(new QSpacerItem(2, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
        NameText = new QLabel(form);
        NameText->setObjectName(QStringLiteral("NameText"));
        _2->addWidget(NameText);
        _2->addItem(new QSpacerItem(2, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
        MaxValueText = new QLabel(form);
        MaxValueText->setObjectName(QStringLiteral("MaxValueText"));
        _2->addWidget(MaxValueText);
        _2->addItem(new QSpacerItem(4, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
        MaxValue = new QSpinBox(form);
        MaxValue->setObjectName(QStringLiteral("MaxValue"));
        _2->addWidget(MaxValue);
        verticalLayout->addLayout(_2);
        MinMaxSlider = new TavnoDualSlider(form);
        MinMaxSlider->setObjectName(QStringLiteral("MinMaxSlider"));
        QSizePolicy sliderPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Keeps the slider's own height-for-width flag, which the new policy would otherwise
        // clear.
        sliderPolicy.setHeightForWidth(MinMaxSlider->sizePolicy().hasHeightForWidth());
        MinMaxSlider->setSizePolicy(sliderPolicy);
        // Only the height is bounded: at least 8 pixels, with no minimum width.
        MinMaxSlider->setMinimumSize(QSize(0, 8));
        verticalLayout->addWidget(MinMaxSlider);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QStringLiteral("TavnoDualParam"));
        MinValueText->setText(QStringLiteral("Text1"));
        NameText->setText(QStringLiteral("Name"));
        MaxValueText->setText(QStringLiteral("Text2"));
    }
};
