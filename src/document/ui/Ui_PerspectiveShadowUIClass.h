/*
 * Builds the perspective shadow panel on the caller's widget and exposes its controls as public
 * pointers. setupUi makes the outer layout, the group and its grid, hangs the colour, blend mode
 * and slider controls in them, and finishes with the texts and the connections by name. Nothing
 * here reads or stores effect values; that is left to the code that holds the form. retranslateUi
 * touches texts alone, so repeating it leaves the controls and their connections in place.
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

// The perspective shadow panel's form: the blend mode, the shadow's colour and opacity, damping, angle,
// altitude, spread and smoothing.
class Ui_PerspectiveShadowUIClass {
public:
    // Null until setupUi has run, so code using the form must call that first.
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox_PerspectiveShadow = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbBlendMode = nullptr;
    Tavno::GUI::ColorWidget* shadowColor = nullptr;
    Tavno::GUI::Param* slOpacity = nullptr;
    Tavno::GUI::Param* slDamp = nullptr;
    Tavno::GUI::Param* slAngle = nullptr;
    Tavno::GUI::Param* slAltitude = nullptr;
    Tavno::GUI::Param* slSpread = nullptr;
    Tavno::GUI::Param* slSmooth = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    // The widget passed in becomes the parent of the group, which in turn is handed to the helpers
    // for the inner controls. It must be valid and should not have a layout yet.
    void setupUi(QWidget* w)
    {
        namespace F = Tavno::Document::EffectForm;
        F::namePanel(w, "PerspectiveShadowUIClass", "PerspectiveShadowUI", QSize(247, 196));
        verticalLayout = F::outerLayout(w);
        groupBox_PerspectiveShadow = F::groupBox(w, "groupBox_PerspectiveShadow", 220);
        gridLayout_2 = F::innerGrid(groupBox_PerspectiveShadow);
        label = F::label(groupBox_PerspectiveShadow, gridLayout_2, "label", 0, 0);
        cbBlendMode = F::blendMode(groupBox_PerspectiveShadow, gridLayout_2, 1);
        shadowColor = F::colourWidget(groupBox_PerspectiveShadow, gridLayout_2, "shadowColor", 0);
        // Six sliders take the numbers 3 to 8; the closing call below uses 11, so a slider added
        // at the end should also be checked against that number.
        slOpacity = F::slider(groupBox_PerspectiveShadow, gridLayout_2, "slOpacity", 3, 3);
        slDamp = F::slider(groupBox_PerspectiveShadow, gridLayout_2, "slDamp", 4, 3);
        slAngle = F::slider(groupBox_PerspectiveShadow, gridLayout_2, "slAngle", 5, 3);
        slAltitude = F::slider(groupBox_PerspectiveShadow, gridLayout_2, "slAltitude", 6, 3);
        slSpread = F::slider(groupBox_PerspectiveShadow, gridLayout_2, "slSpread", 7, 3);
        slSmooth = F::slider(groupBox_PerspectiveShadow, gridLayout_2, "slSmooth", 8, 3);
        verticalSpacer = F::closeGrid(gridLayout_2, 11);
        verticalLayout->addWidget(groupBox_PerspectiveShadow);

        // Texts are set before the slots are connected, so slots connected by name do not see
        // signals raised by these first assignments.
        retranslateUi(w);
        QMetaObject::connectSlotsByName(w);
    }

    // The widget parameter is unnamed because the texts are set through the stored pointers. A new
    // control with a visible text needs its line here too, or it misses later language changes.
    void retranslateUi(QWidget*)
    {
        groupBox_PerspectiveShadow->setTitle(QCoreApplication::translate("PerspectiveShadowUIClass", "Perspective Shadow"));
        label->setText(QCoreApplication::translate("PerspectiveShadowUIClass", "Blend Mode"));
        shadowColor->setStatusTip(QCoreApplication::translate("PerspectiveShadowUIClass", "HINT_ComponentCurrentColor"));
        slOpacity->setText(QCoreApplication::translate("PerspectiveShadowUIClass", "Opacity"));
        slDamp->setText(QCoreApplication::translate("PerspectiveShadowUIClass", "Damp"));
        slAngle->setText(QCoreApplication::translate("PerspectiveShadowUIClass", "Angle"));
        slAltitude->setText(QCoreApplication::translate("PerspectiveShadowUIClass", "Altitude"));
        slSpread->setText(QCoreApplication::translate("PerspectiveShadowUIClass", "Spread"));
        slSmooth->setText(QCoreApplication::translate("PerspectiveShadowUIClass", "Smooth"));
    }
};
