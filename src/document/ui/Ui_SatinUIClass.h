/*
 * Builds the satin panel on the caller's widget: a vertical layout around one group whose grid
 * holds the colour, blend mode and slider controls plus a check box. The EffectForm helpers make
 * most of the parts, while the check box is created, named and placed directly in setupUi. As the
 * final steps setupUi calls retranslateUi and connects slots by name, so new controls belong
 * before those two calls.
 */
#pragma once

#include "document/ui/EffectFormParts.h"
#include "widgets/ColorWidget.h"
#include "widgets/Param.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

// The satin panel's form: the blend mode, the satin's colour and opacity, distance, angle and size, and the
// invert box.
class Ui_SatinUIClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    // Shares its object name with groups of other effect panels, so a search by this name over a
    // parent holding several panels can find the wrong one.
    QGroupBox* groupBox_DropShadow = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbBlendMode = nullptr;
    Tavno::GUI::ColorWidget* satinColor = nullptr;
    Tavno::GUI::Param* slOpacity = nullptr;
    Tavno::GUI::Param* slDistance = nullptr;
    Tavno::GUI::Param* slAngle = nullptr;
    Tavno::GUI::Param* slSize = nullptr;
    QCheckBox* checkBoxInvert = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWidget* w)
    {
        namespace F = Tavno::Document::EffectForm;
        F::namePanel(w, "SatinUIClass", "SatinUI", QSize(250, 154));
        verticalLayout = F::outerLayout(w);
        groupBox_DropShadow = F::groupBox(w, "groupBox_DropShadow", 220);
        gridLayout_2 = F::innerGrid(groupBox_DropShadow);
        label = F::label(groupBox_DropShadow, gridLayout_2, "label", 0, 0);
        cbBlendMode = F::blendMode(groupBox_DropShadow, gridLayout_2, 1);
        satinColor = F::colourWidget(groupBox_DropShadow, gridLayout_2, "satinColor", 0);
        slOpacity = F::slider(groupBox_DropShadow, gridLayout_2, "slOpacity", 3, 3);
        slDistance = F::slider(groupBox_DropShadow, gridLayout_2, "slDistance", 4, 3);
        slAngle = F::slider(groupBox_DropShadow, gridLayout_2, "slAngle", 5, 3);
        slSize = F::slider(groupBox_DropShadow, gridLayout_2, "slSize", 6, 3);
        // Made by hand, so the object name has to be set here as well; without it the connection
        // by name would pass over the box.
        checkBoxInvert = new QCheckBox(groupBox_DropShadow);
        checkBoxInvert->setObjectName(QStringLiteral("checkBoxInvert"));
        // Row 7 comes right after the last slider number, 6. Another slider would take 7, so the
        // box would then have to move down.
        gridLayout_2->addWidget(checkBoxInvert, 7, 0);
        verticalSpacer = F::closeGrid(gridLayout_2, 9);
        verticalLayout->addWidget(groupBox_DropShadow);

        retranslateUi(w);
        QMetaObject::connectSlotsByName(w);
    }

    // Covers the check box as well as the labels, so a language change needs just this call.
    // Checked states and slider values are not touched.
    void retranslateUi(QWidget*)
    {
        groupBox_DropShadow->setTitle(QCoreApplication::translate("SatinUIClass", "Satin"));
        label->setText(QCoreApplication::translate("SatinUIClass", "Blend Mode"));
        satinColor->setStatusTip(QCoreApplication::translate("SatinUIClass", "HINT_ComponentCurrentColor"));
        slOpacity->setText(QCoreApplication::translate("SatinUIClass", "Opacity"));
        slDistance->setText(QCoreApplication::translate("SatinUIClass", "Distance"));
        slAngle->setText(QCoreApplication::translate("SatinUIClass", "Angle"));
        slSize->setText(QCoreApplication::translate("SatinUIClass", "Size"));
        checkBoxInvert->setText(QCoreApplication::translate("SatinUIClass", "Invert"));
    }
};
