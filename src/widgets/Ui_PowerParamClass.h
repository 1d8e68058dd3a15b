/*
 * Builds the widgets and layouts for one captioned number with a slider and keeps plain pointers
 * to them. setupUi must run once before the pointers are used. The widgets are children of the
 * form, so Qt deletes them with it and this class frees nothing.
 */
#pragma once

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSizePolicy>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

// The form of PowerParam: caption and spin box in a row, a plain slider below. Texts are set
// as they stand, without translation.
class Ui_PowerParamClass {
public:
    QVBoxLayout* vboxLayout = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QLabel* label = nullptr;
    QSpinBox* ParamBox = nullptr;
    QSlider* ParamSlider = nullptr;

    void setupUi(QFrame* form)
    {
        // A name the caller gave the form earlier is kept.
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("PowerParamClass"));
        form->resize(248, 38);
        vboxLayout = new QVBoxLayout(form);
        vboxLayout->setSpacing(0);
        vboxLayout->setContentsMargins(0, 0, 0, 0);
        vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
        // Made without a parent; addLayout below hands it to vboxLayout, which then owns it.
        hboxLayout = new QHBoxLayout();
        hboxLayout->setSpacing(4);
        hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
        label = new QLabel(form);
        label->setObjectName(QStringLiteral("label"));
        hboxLayout->addWidget(label);
        ParamBox = new QSpinBox(form);
        ParamBox->setObjectName(QStringLiteral("ParamBox"));
        QSizePolicy boxPolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        // setSizePolicy replaces the whole policy, so the height-for-width flag is carried over
        // from the old one.
        boxPolicy.setHeightForWidth(ParamBox->sizePolicy().hasHeightForWidth());
        ParamBox->setSizePolicy(boxPolicy);
        hboxLayout->addWidget(ParamBox);
        vboxLayout->addLayout(hboxLayout);
        ParamSlider = new QSlider(form);
        ParamSlider->setObjectName(QStringLiteral("ParamSlider"));
        QSizePolicy sliderPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        sliderPolicy.setHeightForWidth(ParamSlider->sizePolicy().hasHeightForWidth());
        ParamSlider->setSizePolicy(sliderPolicy);
        // The slider never takes keyboard focus, which leaves the keys to the spin box.
        ParamSlider->setFocusPolicy(Qt::NoFocus);
        ParamSlider->setOrientation(Qt::Horizontal);
        vboxLayout->addWidget(ParamSlider);
        label->setBuddy(ParamBox);
        // Comes last, because it writes through label.
        retranslateUi(form);
    }

    void retranslateUi(QFrame* form)
    {
        form->setWindowTitle(QStringLiteral("PowerParam"));
        label->setText(QStringLiteral("TextLabel"));
    }
};
