#pragma once

#include "widgets/TavnoDualParam.h"
#include "widgets/TavnoParam.h"
#include "widgets/TavnoParamDouble.h"
#include "widgets/colorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

// The chroma-key panel's form.
class Ui_ChromaKeyUIClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QFrame* frameChromaKey = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* lChromaKey = nullptr;
    colorButton* vChromaKey_1 = nullptr;
    colorButton* vChromaKey_2 = nullptr;
    colorButton* vChromaKey_3 = nullptr;
    TavnoDualParam* vDropValue = nullptr;
    TavnoParam* vDecontame = nullptr;
    TavnoParam* vDesaturate = nullptr;
    TavnoParamDouble* vBlurRadius = nullptr;
    TavnoParam* vSmartBlur = nullptr;
    QCheckBox* vUseLumen = nullptr;
    QFrame* frameViewMode = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* lViewMode = nullptr;
    QComboBox* cbViewMode = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QDialogButtonBox* btnBox = nullptr;
    QPushButton* btnDefault = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("ChromaKeyUIClass"));
        form->resize(250, 221);
        form->setMinimumWidth(250);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(4);
        verticalLayout->setContentsMargins(0, 4, 0, 4);
        verticalLayout_2 = new QVBoxLayout();
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(4);
        verticalLayout_2->setContentsMargins(6, 0, 6, 0);

        frameChromaKey = new QFrame(form);
        frameChromaKey->setObjectName(QStringLiteral("frameChromaKey"));
        horizontalLayout_2 = new QHBoxLayout(frameChromaKey);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(4);
        horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
        lChromaKey = new QLabel(frameChromaKey);
        lChromaKey->setObjectName(QStringLiteral("lChromaKey"));
        horizontalLayout_2->addWidget(lChromaKey);
        colorButton** buttons[3] = {&vChromaKey_1, &vChromaKey_2, &vChromaKey_3};
        for (int i = 0; i < 3; ++i) {
            *buttons[i] = new colorButton(frameChromaKey);
            (*buttons[i])->setObjectName(QStringLiteral("vChromaKey_%1").arg(i + 1));
            (*buttons[i])->setMinimumSize(QSize(42, 24));
            horizontalLayout_2->addWidget(*buttons[i]);
        }
        verticalLayout_2->addWidget(frameChromaKey);

        vDropValue = new TavnoDualParam(form);
        vDropValue->setObjectName(QStringLiteral("vDropValue"));
        vDropValue->setMinimumHeight(32);
        verticalLayout_2->addWidget(vDropValue);
        vDecontame = new TavnoParam(form);
        vDecontame->setObjectName(QStringLiteral("vDecontame"));
        verticalLayout_2->addWidget(vDecontame);
        vDesaturate = new TavnoParam(form);
        vDesaturate->setObjectName(QStringLiteral("vDesaturate"));
        verticalLayout_2->addWidget(vDesaturate);
        vBlurRadius = new TavnoParamDouble(form);
        vBlurRadius->setObjectName(QStringLiteral("vBlurRadius"));
        verticalLayout_2->addWidget(vBlurRadius);
        vSmartBlur = new TavnoParam(form);
        vSmartBlur->setObjectName(QStringLiteral("vSmartBlur"));
        verticalLayout_2->addWidget(vSmartBlur);
        vUseLumen = new QCheckBox(form);
        vUseLumen->setObjectName(QStringLiteral("vUseLumen"));
        verticalLayout_2->addWidget(vUseLumen);

        frameViewMode = new QFrame(form);
        frameViewMode->setObjectName(QStringLiteral("frameViewMode"));
        horizontalLayout_3 = new QHBoxLayout(frameViewMode);
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        horizontalLayout_3->setSpacing(2);
        horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
        lViewMode = new QLabel(frameViewMode);
        lViewMode->setObjectName(QStringLiteral("lViewMode"));
        // Set once and not translated.
        lViewMode->setText(QStringLiteral("View Mode:"));
        horizontalLayout_3->addWidget(lViewMode);
        cbViewMode = new QComboBox(frameViewMode);
        cbViewMode->setObjectName(QStringLiteral("cbViewMode"));
        cbViewMode->setIconSize(QSize(0, 0));
        horizontalLayout_3->addWidget(cbViewMode);
        verticalLayout_2->addWidget(frameViewMode);
        verticalLayout->addLayout(verticalLayout_2);

        line = new QFrame(form);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout->addWidget(line);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        horizontalLayout->setContentsMargins(6, 0, 6, 2);
        btnBox = new QDialogButtonBox(form);
        btnBox->setObjectName(QStringLiteral("btnBox"));
        btnBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        horizontalLayout->addWidget(btnBox);
        horizontalLayout->addItem(new QSpacerItem(10, 23, QSizePolicy::Fixed, QSizePolicy::Minimum));
        btnDefault = new QPushButton(form);
        btnDefault->setObjectName(QStringLiteral("btnDefault"));
        horizontalLayout->addWidget(btnDefault);
        verticalLayout->addLayout(horizontalLayout);

        retranslateUi(form);
        QMetaObject::connectSlotsByName(form);
    }

    void retranslateUi(QWidget*)
    {
        lChromaKey->setText(QCoreApplication::translate("ChromaKeyUIClass", "Chroma Keys"));
        // The refine-edge panel's words for the same control.
        lViewMode->setText(QCoreApplication::translate("Refine", "View Mode:"));
        vDecontame->setText(QCoreApplication::translate("ChromaKeyUIClass", "Decontamination"));
        vDesaturate->setText(QCoreApplication::translate("ChromaKeyUIClass", "Desaturation"));
        vBlurRadius->setText(QCoreApplication::translate("ChromaKeyUIClass", "Blur Radius"));
        vSmartBlur->setText(QCoreApplication::translate("ChromaKeyUIClass", "Smart Blur"));
        vUseLumen->setText(QCoreApplication::translate("ChromaKeyUIClass", "Use Lumimance"));
        btnDefault->setText(QCoreApplication::translate("ChromaKeyUIClass", "Default"));
        frameChromaKey->setStatusTip(QCoreApplication::translate("ChromaKeyUIClass", "HINT_ChromaKeyColor"));
        vDropValue->setStatusTip(QCoreApplication::translate("ChromaKeyUIClass", "HINT_RemoveLeave"));
        vDecontame->setStatusTip(QCoreApplication::translate("ChromaKeyUIClass", "HINT_Decontame"));
        vDesaturate->setStatusTip(QCoreApplication::translate("ChromaKeyUIClass", "HINT_Desaturate"));
        vBlurRadius->setStatusTip(QCoreApplication::translate("ChromaKeyUIClass", "HINT_BlurRadius"));
        vSmartBlur->setStatusTip(QCoreApplication::translate("ChromaKeyUIClass", "HINT_SmartBlur"));
        vUseLumen->setStatusTip(QCoreApplication::translate("ChromaKeyUIClass", "HINT_UseLuminance"));
        frameViewMode->setStatusTip(QCoreApplication::translate("ChromaKeyUIClass", "HINT_ViewMode"));
    }
};
