/*
 * Builds the form with the most controls among the effect panels here, using the EffectForm
 * helpers for each control. Unlike the shadow and overlay forms, it pairs two opacity sliders with
 * a colour widget each, so the slider and the colour must be given matching places. setupUi stores
 * the pointers and ends with the texts and the slot connections, in that order; retranslateUi
 * relies on those pointers.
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

// The emboss, bevel and scarf panel's form: the blend mode, shadow and highlight opacities beside their
// colours, smoothing, size, angle, altitude, depth and border, and the position row.
class Ui_EmbossUIClass {
public:
    // Null until setupUi runs, and not owned by this class: deleting the panel widget deletes what
    // they point to.
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbBlendMode = nullptr;
    // Each opacity comes with the colour it applies to, and the two are laid out as a pair.
    Tavno::GUI::Param* slShadowOpacity = nullptr;
    Tavno::GUI::ColorWidget* shadowColor = nullptr;
    Tavno::GUI::Param* slHighlightOpacity = nullptr;
    Tavno::GUI::ColorWidget* highlightColor = nullptr;
    Tavno::GUI::Param* slSmooth = nullptr;
    Tavno::GUI::Param* slSize = nullptr;
    Tavno::GUI::Param* slAngle = nullptr;
    Tavno::GUI::Param* slAltitude = nullptr;
    Tavno::GUI::Param* slDepth = nullptr;
    Tavno::GUI::Param* slBorder = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* cbPosition = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWidget* w)
    {
        namespace F = Tavno::Document::EffectForm;
        F::namePanel(w, "EmbossUIClass", "EmbossUI", QSize(249, 254));
        verticalLayout = F::outerLayout(w);
        groupBox = F::groupBox(w, "groupBox", 220);
        gridLayout_2 = F::innerGrid(groupBox);
        label = F::label(groupBox, gridLayout_2, "label", 0, 0);
        // Passes 2 as its last number where the other effect forms pass 1, as does the position
        // box below with its 2 against the stroke form's 1.
        cbBlendMode = F::blendMode(groupBox, gridLayout_2, 2);
        // Ends in 2 instead of the 3 used by the sliders from slSmooth on, which leaves room for
        // the colour widget beside it.
        slShadowOpacity = F::slider(groupBox, gridLayout_2, "slShadowOpacity", 1, 2);
        // The 1 repeats the first number of slShadowOpacity; the highlight pair does the same with
        // 3. Moving a slider means changing its colour widget's number as well.
        shadowColor = F::colourWidget(groupBox, gridLayout_2, "shadowColor", 1);
        slHighlightOpacity = F::slider(groupBox, gridLayout_2, "slHighlightOpacity", 3, 2);
        highlightColor = F::colourWidget(groupBox, gridLayout_2, "highlightColor", 3);
        slSmooth = F::slider(groupBox, gridLayout_2, "slSmooth", 4, 3);
        slSize = F::slider(groupBox, gridLayout_2, "slSize", 5, 3);
        slAngle = F::slider(groupBox, gridLayout_2, "slAngle", 6, 3);
        slAltitude = F::slider(groupBox, gridLayout_2, "slAltitude", 7, 3);
        slDepth = F::slider(groupBox, gridLayout_2, "slDepth", 8, 3);
        slBorder = F::slider(groupBox, gridLayout_2, "slBorder", 9, 3);
        // Label and combo box both use 10, directly after the border slider's 9.
        label_2 = F::label(groupBox, gridLayout_2, "label_2", 10, 0);
        cbPosition = F::comboBox(groupBox, gridLayout_2, "cbPosition", 10, 1, 2);
        // Leaves the numbers 11 and 12 free between the position row and the end of the grid.
        verticalSpacer = F::closeGrid(gridLayout_2, 13);
        verticalLayout->addWidget(groupBox);

        retranslateUi(w);
        // Comes last because the lookup goes by object name and sees only children that already
        // exist.
        QMetaObject::connectSlotsByName(w);
    }

    void retranslateUi(QWidget*)
    {
        // The title is the same for every panel that uses this form. A panel that wants another
        // title has to set it after this call, and again whenever the texts are refreshed.
        groupBox->setTitle(QCoreApplication::translate("EmbossUIClass", "Emboss"));
        label->setText(QCoreApplication::translate("EmbossUIClass", "Blend Mode"));
        slShadowOpacity->setText(QCoreApplication::translate("EmbossUIClass", "Shadow Opacity"));
        shadowColor->setStatusTip(QCoreApplication::translate("EmbossUIClass", "HINT_ComponentCurrentColor"));
        slHighlightOpacity->setText(QCoreApplication::translate("EmbossUIClass", "Highlight Opacity"));
        highlightColor->setStatusTip(QCoreApplication::translate("EmbossUIClass", "HINT_ComponentCurrentColor"));
        slSmooth->setText(QCoreApplication::translate("EmbossUIClass", "Smooth"));
        slSize->setText(QCoreApplication::translate("EmbossUIClass", "Size"));
        slAngle->setText(QCoreApplication::translate("EmbossUIClass", "Angle"));
        slAltitude->setText(QCoreApplication::translate("EmbossUIClass", "Altitude"));
        slDepth->setText(QCoreApplication::translate("EmbossUIClass", "Depth"));
        slBorder->setText(QCoreApplication::translate("EmbossUIClass", "Border"));
        label_2->setText(QCoreApplication::translate("EmbossUIClass", "Position"));
    }
};
