#pragma once

#include "widgets/ParamDbl.h"
#include "widgets/TavnoParam.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

// The refine-edge panel's form.
class Ui_RefineEdgeUIClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QFrame* frameUseData = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* labelData = nullptr;
    QRadioButton* btnUseSelect = nullptr;
    QRadioButton* btnUseMask = nullptr;
    Tavno::GUI::ParamDbl* vFeather = nullptr;
    TavnoParam* vContrast = nullptr;
    TavnoParam* vShift = nullptr;
    TavnoParam* vDesaturate = nullptr;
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
            form->setObjectName(QStringLiteral("RefineEdgeUIClass"));
        form->resize(250, 157);
        form->setMinimumWidth(250);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(4);
        verticalLayout->setContentsMargins(0, 4, 0, 4);
        verticalLayout_2 = new QVBoxLayout();
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(4);
        verticalLayout_2->setContentsMargins(6, 0, 6, 0);

        frameUseData = new QFrame(form);
        frameUseData->setObjectName(QStringLiteral("frameUseData"));
        horizontalLayout_2 = new QHBoxLayout(frameUseData);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(4);
        horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
        labelData = new QLabel(frameUseData);
        labelData->setObjectName(QStringLiteral("labelData"));
        horizontalLayout_2->addWidget(labelData);
        btnUseSelect = new QRadioButton(frameUseData);
        btnUseSelect->setObjectName(QStringLiteral("btnUseSelect"));
        horizontalLayout_2->addWidget(btnUseSelect);
        btnUseMask = new QRadioButton(frameUseData);
        btnUseMask->setObjectName(QStringLiteral("btnUseMask"));
        horizontalLayout_2->addWidget(btnUseMask);
        verticalLayout_2->addWidget(frameUseData);

        vFeather = new Tavno::GUI::ParamDbl(form);
        vFeather->setObjectName(QStringLiteral("vFeather"));
        verticalLayout_2->addWidget(vFeather);
        vContrast = new TavnoParam(form);
        vContrast->setObjectName(QStringLiteral("vContrast"));
        verticalLayout_2->addWidget(vContrast);
        vShift = new TavnoParam(form);
        vShift->setObjectName(QStringLiteral("vShift"));
        verticalLayout_2->addWidget(vShift);
        vDesaturate = new TavnoParam(form);
        vDesaturate->setObjectName(QStringLiteral("vDesaturate"));
        verticalLayout_2->addWidget(vDesaturate);

        frameViewMode = new QFrame(form);
        frameViewMode->setObjectName(QStringLiteral("frameViewMode"));
        horizontalLayout_3 = new QHBoxLayout(frameViewMode);
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        horizontalLayout_3->setSpacing(2);
        horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
        lViewMode = new QLabel(frameViewMode);
        lViewMode->setObjectName(QStringLiteral("lViewMode"));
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
        labelData->setText(QCoreApplication::translate("RefineEdgeUIClass", "Data"));
        btnUseSelect->setText(QCoreApplication::translate("RefineEdgeUIClass", "Selection"));
        btnUseMask->setText(QCoreApplication::translate("RefineEdgeUIClass", "Mask"));
        vDesaturate->setText(QCoreApplication::translate("RefineEdgeUIClass", "Desaturation"));
        frameUseData->setStatusTip(QCoreApplication::translate("RefineEdgeUIClass", "HINT_SelectionOrMask"));
        vFeather->setStatusTip(QCoreApplication::translate("RefineEdgeUIClass", "HINT_Feather"));
        vContrast->setStatusTip(QCoreApplication::translate("RefineEdgeUIClass", "HINT_Contrast"));
        vShift->setStatusTip(QCoreApplication::translate("RefineEdgeUIClass", "HINT_Shift"));
        vDesaturate->setStatusTip(QCoreApplication::translate("RefineEdgeUIClass", "HINT_Desaturate"));
        frameViewMode->setStatusTip(QCoreApplication::translate("RefineEdgeUIClass", "HINT_ViewMode"));
    }
};
