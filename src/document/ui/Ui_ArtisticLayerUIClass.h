/*
 * Builds the widgets and layouts of the artistic layer panel on a widget the caller supplies.
 * setupUi creates and nests everything, then has retranslateUi fill in the visible texts, and last
 * lets Qt connect slots by object name. Every pointer is null until setupUi has run, so nothing
 * else here may be used before it.
 */
#pragma once

#include "widgets/TavnoParam.h"
#include "widgets/colorButton.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

// The artistic layer panel's form: a checkable background group with the opacity, two colour
// buttons and the transition between them.
class Ui_ArtisticLayerUIClass {
public:
    // These pointers do not own anything: the widgets and layouts belong to the Qt parent tree
    // under the panel widget and are deleted with it.
    QVBoxLayout* verticalLayout_2 = nullptr;
    QGroupBox* grpBackground = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    TavnoParam* colorOpacity = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    colorButton* btnColor1 = nullptr;
    TavnoParam* colorTrans = nullptr;
    colorButton* btnColor2 = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWidget* w)
    {
        // A name the caller has already given the widget is kept.
        if (w->objectName().isEmpty())
            w->setObjectName(QStringLiteral("ArtisticLayerUIClass"));
        w->resize(230, 100);
        w->setMinimumSize(230, 100);
        verticalLayout_2 = new QVBoxLayout(w);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(0);
        verticalLayout_2->setContentsMargins(4, 4, 4, 4);
        grpBackground = new QGroupBox(w);
        grpBackground->setObjectName(QStringLiteral("grpBackground"));
        grpBackground->setCheckable(true);
        // Making a group box checkable also checks it, so this line must come second. While the
        // box is unchecked Qt disables all its children, here the opacity, both colour buttons and
        // the transition.
        grpBackground->setChecked(false);
        verticalLayout_3 = new QVBoxLayout(grpBackground);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
        verticalLayout_3->setSpacing(6);
        verticalLayout_3->setContentsMargins(4, 0, 4, 4);
        colorOpacity = new TavnoParam(grpBackground);
        colorOpacity->setObjectName(QStringLiteral("colorOpacity"));
        verticalLayout_3->addWidget(colorOpacity);
        // Created without a parent; addLayout below hands it to verticalLayout_3. The widgets put
        // into it already have grpBackground as their parent.
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(6);
        btnColor1 = new colorButton(grpBackground);
        btnColor1->setObjectName(QStringLiteral("btnColor1"));
        btnColor1->setMinimumSize(0, 32);
        horizontalLayout_2->addWidget(btnColor1);
        colorTrans = new TavnoParam(grpBackground);
        colorTrans->setObjectName(QStringLiteral("colorTrans"));
        horizontalLayout_2->addWidget(colorTrans);
        btnColor2 = new colorButton(grpBackground);
        btnColor2->setObjectName(QStringLiteral("btnColor2"));
        btnColor2->setMinimumSize(0, 32);
        horizontalLayout_2->addWidget(btnColor2);
        verticalLayout_3->addLayout(horizontalLayout_2);
        verticalLayout_2->addWidget(grpBackground);
        // Takes up any spare height, which keeps the group at the top of a tall panel.
        verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout_2->addItem(verticalSpacer);
        retranslateUi(w);
        QMetaObject::connectSlotsByName(w);
    }

    void retranslateUi(QWidget*)
    {
        grpBackground->setTitle(QCoreApplication::translate("ArtisticLayerUIClass", "Background"));
        colorOpacity->setText(QCoreApplication::translate("ArtisticLayerUIClass", "Opacity"));
        colorTrans->setText(QCoreApplication::translate("ArtisticLayerUIClass", "Transition"));
    }
};
