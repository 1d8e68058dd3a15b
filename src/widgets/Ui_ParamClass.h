/*
 * Creates and arranges the child widgets of a form the caller supplies. setupUi has to run once
 * per form before the pointers are used; it ends with retranslateUi, which needs the label to
 * exist. The widgets and layouts belong to the form through Qt's parent links, so this object may
 * go away before them, and its pointers dangle once the form is deleted.
 */
#pragma once

#include "widgets/GeneralSlider.h"
#include "widgets/TrueSpinBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QSizePolicy>
#include <QVBoxLayout>
#include <QWidget>

// The form of the compact Param control: caption and spin box in a row, the gradient slider
// below. Texts are set as they stand, without translation.
class Ui_ParamClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label = nullptr;
    Tavno::GUI::TrueSpinBox* spinBox = nullptr;
    Tavno::GUI::GeneralSlider* slider = nullptr;

    void setupUi(QWidget* form)
    {
        // A name the caller has already given is kept.
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("ParamClass"));
        form->resize(260, 43);
        QSizePolicy formPolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        // A freshly built QSizePolicy has height-for-width off, so the form's own setting is
        // carried over.
        formPolicy.setHeightForWidth(form->sizePolicy().hasHeightForWidth());
        form->setSizePolicy(formPolicy);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
        // Created without a parent; addLayout below hands it to verticalLayout.
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setSpacing(0);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
        int top = 0, bottom = 0;
        // Reads the style's top and bottom margins so that just the sides are replaced, by 2.
        horizontalLayout->getContentsMargins(nullptr, &top, nullptr, &bottom);
        horizontalLayout->setContentsMargins(2, top, 2, bottom);
        label = new QLabel(form);
        label->setObjectName(QStringLiteral("label"));
        horizontalLayout->addWidget(label);
        spinBox = new Tavno::GUI::TrueSpinBox(form);
        spinBox->setObjectName(QStringLiteral("spinBox"));
        // Maximum keeps the box from growing past its size hint; spare width goes to the label.
        QSizePolicy boxPolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        boxPolicy.setHeightForWidth(spinBox->sizePolicy().hasHeightForWidth());
        spinBox->setSizePolicy(boxPolicy);
        spinBox->setMinimumSize(QSize(0, 0));
        // 16777215 is Qt's largest widget size, meaning no limit.
        spinBox->setMaximumSize(QSize(16777215, 16777215));
        horizontalLayout->addWidget(spinBox);
        verticalLayout->addLayout(horizontalLayout);
        slider = new Tavno::GUI::GeneralSlider(form);
        slider->setObjectName(QStringLiteral("slider"));
        QSizePolicy sliderPolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
        sliderPolicy.setHeightForWidth(slider->sizePolicy().hasHeightForWidth());
        slider->setSizePolicy(sliderPolicy);
        slider->setFocusPolicy(Qt::WheelFocus);
        slider->setOrientation(Qt::Horizontal);
        verticalLayout->addWidget(slider);
        retranslateUi(form);
    }

    // Overwrites the caption, so a text set by the owner has to be set after this call.
    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QString());
        label->setText(QStringLiteral("TextLabel"));
    }
};
