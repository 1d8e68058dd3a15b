/*
 * Builds the drop shadow panel on a caller's widget, with one group box whose grid holds all the
 * controls. The EffectForm helpers create and place the controls, and this class keeps the
 * pointers so that other code can reach them. setupUi must come first; it calls retranslateUi
 * itself, which may later be called alone to refresh the texts.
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
#include <QVBoxLayout>
#include <QWidget>

// The drop shadow panel's form: the blend mode, the shadow's colour and opacity, distance, angle, spread and
// size.
class Ui_DropShadowUIClass {
public:
    // Filled in by setupUi; the objects belong to Qt's parent tree or, for the spacer, to the
    // layout that holds it.
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox_DropShadow = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbBlendMode = nullptr;
    Tavno::GUI::ColorWidget* shadowColor = nullptr;
    Tavno::GUI::Param* slOpacity = nullptr;
    Tavno::GUI::Param* slDistance = nullptr;
    Tavno::GUI::Param* slAngle = nullptr;
    Tavno::GUI::Param* slSpread = nullptr;
    Tavno::GUI::Param* slSize = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWidget* w)
    {
        namespace F = Tavno::Document::EffectForm;
        F::namePanel(w, "DropShadowUIClass", "DropShadowUI", QSize(250, 154));
        // Preferred lets the width grow and shrink, while Maximum keeps a layout from making the
        // panel taller than its size hint.
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        verticalLayout = F::outerLayout(w);
        groupBox_DropShadow = F::groupBox(w, "groupBox_DropShadow", 220);
        gridLayout_2 = F::innerGrid(groupBox_DropShadow);
        label = F::label(groupBox_DropShadow, gridLayout_2, "label", 0, 0);
        cbBlendMode = F::blendMode(groupBox_DropShadow, gridLayout_2, 1);
        shadowColor = F::colourWidget(groupBox_DropShadow, gridLayout_2, "shadowColor", 0);
        // The five sliders take the numbers 3 to 7 in the order they are shown. No range or start
        // value is passed, only the name and the place.
        slOpacity = F::slider(groupBox_DropShadow, gridLayout_2, "slOpacity", 3, 3);
        slDistance = F::slider(groupBox_DropShadow, gridLayout_2, "slDistance", 4, 3);
        slAngle = F::slider(groupBox_DropShadow, gridLayout_2, "slAngle", 5, 3);
        slSpread = F::slider(groupBox_DropShadow, gridLayout_2, "slSpread", 6, 3);
        slSize = F::slider(groupBox_DropShadow, gridLayout_2, "slSize", 7, 3);
        // The closing number is 10 although the last slider has 7, so 8 and 9 are not used by any
        // control.
        verticalSpacer = F::closeGrid(gridLayout_2, 10);
        // The group box joins the outer layout only here, after its grid is complete.
        verticalLayout->addWidget(groupBox_DropShadow);

        retranslateUi(w);
        QMetaObject::connectSlotsByName(w);
    }

    void retranslateUi(QWidget*)
    {
        groupBox_DropShadow->setTitle(QCoreApplication::translate("DropShadowUIClass", "Drop Shadow"));
        label->setText(QCoreApplication::translate("DropShadowUIClass", "Blend Mode"));
        // The text is a lookup key for the translation. When no installed translation has it, Qt
        // returns the key itself and that is what the status bar shows.
        shadowColor->setStatusTip(QCoreApplication::translate("DropShadowUIClass", "HINT_ComponentCurrentColor"));
        slOpacity->setText(QCoreApplication::translate("DropShadowUIClass", "Opacity"));
        slDistance->setText(QCoreApplication::translate("DropShadowUIClass", "Distance"));
        slAngle->setText(QCoreApplication::translate("DropShadowUIClass", "Angle"));
        slSpread->setText(QCoreApplication::translate("DropShadowUIClass", "Spread"));
        slSize->setText(QCoreApplication::translate("DropShadowUIClass", "Size"));
    }
};
