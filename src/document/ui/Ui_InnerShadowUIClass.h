/*
 * Builds the inner shadow panel on a widget supplied by the caller, using the shared EffectForm
 * helpers, and keeps pointers to the parts for the code that drives the panel. setupUi creates and
 * places the widgets, then has retranslateUi fill in the texts and Qt connect slots by name.
 * retranslateUi may run again after a language change, but not before setupUi, because it follows
 * the pointers set there.
 */
#pragma once

#include "document/ui/EffectFormParts.h"
#include "widgets/ColorWidget.h"
#include "widgets/Param.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QSpacerItem>
#include <QWidget>

// The inner shadow panel's form: the blend mode, the shadow's colour and opacity, distance, angle, choke and
// size, the group in an outer grid.
class Ui_InnerShadowUIClass {
public:
    QGridLayout* gridLayout = nullptr;
    // Named for a drop shadow although its title reads "Inner Shadow"; lookups by object name must
    // use this name.
    QGroupBox* groupBox_DropShadow = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbBlendMode = nullptr;
    Tavno::GUI::ColorWidget* shadowColor = nullptr;
    Tavno::GUI::Param* slOpacity = nullptr;
    Tavno::GUI::Param* slDistance = nullptr;
    Tavno::GUI::Param* slAngle = nullptr;
    Tavno::GUI::Param* slChoke = nullptr;
    Tavno::GUI::Param* slSize = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    // Meant for one call per widget: Qt does not install a second layout on a widget that already
    // has one, and a repeat call would overwrite these pointers.
    void setupUi(QWidget* w)
    {
        namespace F = Tavno::Document::EffectForm;
        F::namePanel(w, "InnerShadowUIClass", "InnerShadowUI", QSize(248, 152));
        gridLayout = new QGridLayout(w);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(4);
        gridLayout->setContentsMargins(4, 4, 4, 4);
        groupBox_DropShadow = F::groupBox(w, "groupBox_DropShadow", 220);
        gridLayout_2 = F::innerGrid(groupBox_DropShadow);
        label = F::label(groupBox_DropShadow, gridLayout_2, "label", 0, 0);
        cbBlendMode = F::blendMode(groupBox_DropShadow, gridLayout_2, 1);
        shadowColor = F::colourWidget(groupBox_DropShadow, gridLayout_2, "shadowColor", 0);
        slOpacity = F::slider(groupBox_DropShadow, gridLayout_2, "slOpacity", 3, 3);
        slDistance = F::slider(groupBox_DropShadow, gridLayout_2, "slDistance", 4, 3);
        slAngle = F::slider(groupBox_DropShadow, gridLayout_2, "slAngle", 5, 3);
        slChoke = F::slider(groupBox_DropShadow, gridLayout_2, "slChoke", 6, 3);
        slSize = F::slider(groupBox_DropShadow, gridLayout_2, "slSize", 7, 3);
        verticalSpacer = F::closeGrid(gridLayout_2, 10);
        gridLayout->addWidget(groupBox_DropShadow, 0, 0);

        retranslateUi(w);
        // Has to follow the creation and naming of the children, since Qt looks up the existing
        // ones and matches their object names to slots of w in the form on_name_signal.
        QMetaObject::connectSlotsByName(w);
    }

    // The first argument of translate is the lookup context; if it differs from the one in the
    // translation files, Qt shows the source string.
    void retranslateUi(QWidget*)
    {
        groupBox_DropShadow->setTitle(QCoreApplication::translate("InnerShadowUIClass", "Inner Shadow"));
        label->setText(QCoreApplication::translate("InnerShadowUIClass", "Blend Mode"));
        shadowColor->setStatusTip(QCoreApplication::translate("InnerShadowUIClass", "HINT_ComponentCurrentColor"));
        slOpacity->setText(QCoreApplication::translate("InnerShadowUIClass", "Opacity"));
        slDistance->setText(QCoreApplication::translate("InnerShadowUIClass", "Distance"));
        slAngle->setText(QCoreApplication::translate("InnerShadowUIClass", "Angle"));
        slChoke->setText(QCoreApplication::translate("InnerShadowUIClass", "Choke"));
        slSize->setText(QCoreApplication::translate("InnerShadowUIClass", "Size"));
    }
};
