/*
 * Builds the colour overlay panel from the shared EffectForm helpers, which create the single
 * controls while this class fixes their names and places. setupUi runs first and fills the
 * pointers, then passes on to retranslateUi, which sets texts only. Because it creates nothing,
 * retranslateUi can be called again after a language change.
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

// // The colour overlay panel's form: the blend mode, the overlay's colour and opacity.
class Ui_ColorOverlayUIClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox_ColorOpacity = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbBlendMode = nullptr;
    Tavno::GUI::ColorWidget* overlayColor = nullptr;
    Tavno::GUI::Param* slOpacity = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWidget* w)
    {
        namespace F = Tavno::Document::EffectForm;
        F::namePanel(w, "ColorOverlayUIClass", "ColorOverlayUI", QSize(250, 100));
        w->setMinimumSize(220, 100);
        // With a vertical policy of Maximum the size hint is the upper limit, so a surrounding
        // layout does not stretch the panel in height.
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        verticalLayout = F::outerLayout(w);
        groupBox_ColorOpacity = F::groupBox(w, "groupBox_ColorOpacity", 220);
        gridLayout_2 = F::innerGrid(groupBox_ColorOpacity);
        label = F::label(groupBox_ColorOpacity, gridLayout_2, "label", 0, 0);
        cbBlendMode = F::blendMode(groupBox_ColorOpacity, gridLayout_2, 1);
        overlayColor = F::colourWidget(groupBox_ColorOpacity, gridLayout_2, "overlayColor", 0);
        slOpacity = F::slider(groupBox_ColorOpacity, gridLayout_2, "slOpacity", 3, 3);
        // Closes the grid with number 4, one past the opacity slider's 3; a control added below
        // the slider needs this number raised.
        verticalSpacer = F::closeGrid(gridLayout_2, 4);
        verticalLayout->addWidget(groupBox_ColorOpacity);

        retranslateUi(w);
        // Matches slots of w named on_<object name>_<signal> to the children, so it must follow
        // the naming of all controls.
        QMetaObject::connectSlotsByName(w);
    }

    void retranslateUi(QWidget*)
    {
        groupBox_ColorOpacity->setTitle(QCoreApplication::translate("ColorOverlayUIClass", "Color Overlay"));
        label->setText(QCoreApplication::translate("ColorOverlayUIClass", "Blend Mode"));
        overlayColor->setStatusTip(QCoreApplication::translate("ColorOverlayUIClass", "HINT_ComponentCurrentColor"));
        slOpacity->setText(QCoreApplication::translate("ColorOverlayUIClass", "Opacity"));
    }
};
