/*
 * Builds the colour stroke panel with the same EffectForm helpers as the other effect forms.
 * setupUi creates the group, its grid and the controls from top to bottom, and then retranslateUi
 * writes the texts through the pointers setupUi stored. The object names given here also serve for
 * connecting slots by name, so renaming one affects any slot that relies on it.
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

// // The colour stroke panel's form: the blend mode, the stroke's colour and opacity, size, smoothing,
// border and position.
class Ui_ColorStrokeUIClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox_ColorStroke = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbBlendMode = nullptr;
    // The stroke's own colour, despite the name. The same word is used as the object name, so a
    // slot connected by name has to start with on_satinColor_.
    Tavno::GUI::ColorWidget* satinColor = nullptr;
    Tavno::GUI::Param* slOpacity = nullptr;
    Tavno::GUI::Param* slSize = nullptr;
    Tavno::GUI::Param* slSmooth = nullptr;
    Tavno::GUI::Param* slBorder = nullptr;
    QLabel* label_2 = nullptr;
    // Neither method here adds entries to this box by name; retranslateUi only labels it, through
    // label_2.
    QComboBox* cbPosition = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWidget* w)
    {
        namespace F = Tavno::Document::EffectForm;
        F::namePanel(w, "ColorStrokeUIClass", "ColorStrokeUI", QSize(252, 165));
        verticalLayout = F::outerLayout(w);
        groupBox_ColorStroke = F::groupBox(w, "groupBox_ColorStroke", 0);
        gridLayout_2 = F::innerGrid(groupBox_ColorStroke);
        label = F::label(groupBox_ColorStroke, gridLayout_2, "label", 0, 0);
        cbBlendMode = F::blendMode(groupBox_ColorStroke, gridLayout_2, 1);
        satinColor = F::colourWidget(groupBox_ColorStroke, gridLayout_2, "satinColor", 0);
        slOpacity = F::slider(groupBox_ColorStroke, gridLayout_2, "slOpacity", 3, 3);
        // From here on each slider's first number goes up by one, 4 for the size to 6 for the
        // border, so inserting one means renumbering what follows.
        slSize = F::slider(groupBox_ColorStroke, gridLayout_2, "slSize", 4, 3);
        slSmooth = F::slider(groupBox_ColorStroke, gridLayout_2, "slSmooth", 5, 3);
        slBorder = F::slider(groupBox_ColorStroke, gridLayout_2, "slBorder", 6, 3);
        // The label and its combo box share the number 7, which keeps them on one line.
        label_2 = F::label(groupBox_ColorStroke, gridLayout_2, "label_2", 7, 0);
        cbPosition = F::comboBox(groupBox_ColorStroke, gridLayout_2, "cbPosition", 7, 1, 1);
        verticalSpacer = F::closeGrid(gridLayout_2, 8);
        verticalLayout->addWidget(groupBox_ColorStroke);

        // Has to wait until every control exists, since it dereferences their pointers without a
        // check.
        retranslateUi(w);
        QMetaObject::connectSlotsByName(w);
    }

    void retranslateUi(QWidget*)
    {
        groupBox_ColorStroke->setTitle(QCoreApplication::translate("ColorStrokeUIClass", "Color Stroke"));
        label->setText(QCoreApplication::translate("ColorStrokeUIClass", "Blend Mode"));
        satinColor->setStatusTip(QCoreApplication::translate("ColorStrokeUIClass", "HINT_ComponentCurrentColor"));
        slOpacity->setText(QCoreApplication::translate("ColorStrokeUIClass", "Opacity"));
        slSize->setText(QCoreApplication::translate("ColorStrokeUIClass", "Size"));
        slSmooth->setText(QCoreApplication::translate("ColorStrokeUIClass", "Smooth"));
        slBorder->setText(QCoreApplication::translate("ColorStrokeUIClass", "Border"));
        label_2->setText(QCoreApplication::translate("ColorStrokeUIClass", "Position"));
    }
};
