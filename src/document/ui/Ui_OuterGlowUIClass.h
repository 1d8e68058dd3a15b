/*
 * Builds the outer glow panel on the caller's widget: one titled group inside a vertical layout,
 * with the controls in the group's own grid. setupUi fills the pointers from the outside in,
 * because the grid needs the group and the controls need both. The texts come last, from
 * retranslateUi, which can be repeated on its own once the pointers are set.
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

// The outer glow panel's form: the blend mode, the glow's colour and opacity, range, spread and size.
class Ui_OuterGlowUIClass {
public:
    // These pointers do not own anything: Qt's parent and child tree deletes the widgets, so they
    // dangle once the panel is gone.
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox_DropShadow = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbBlendMode = nullptr;
    Tavno::GUI::ColorWidget* glowColor = nullptr;
    Tavno::GUI::Param* slOpacity = nullptr;
    Tavno::GUI::Param* slRange = nullptr;
    Tavno::GUI::Param* slSpread = nullptr;
    Tavno::GUI::Param* slSize = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWidget* w)
    {
        namespace F = Tavno::Document::EffectForm;
        F::namePanel(w, "OuterGlowUIClass", "OuterGlowUI", QSize(243, 140));
        verticalLayout = F::outerLayout(w);
        groupBox_DropShadow = F::groupBox(w, "groupBox_DropShadow", 220);
        gridLayout_2 = F::innerGrid(groupBox_DropShadow);
        label = F::label(groupBox_DropShadow, gridLayout_2, "label", 0, 0);
        cbBlendMode = F::blendMode(groupBox_DropShadow, gridLayout_2, 1);
        glowColor = F::colourWidget(groupBox_DropShadow, gridLayout_2, "glowColor", 0);
        // The sliders carry the numbers 3 to 6 in sequence, so one inserted between them means
        // renumbering those that follow.
        slOpacity = F::slider(groupBox_DropShadow, gridLayout_2, "slOpacity", 3, 3);
        slRange = F::slider(groupBox_DropShadow, gridLayout_2, "slRange", 4, 3);
        slSpread = F::slider(groupBox_DropShadow, gridLayout_2, "slSpread", 5, 3);
        slSize = F::slider(groupBox_DropShadow, gridLayout_2, "slSize", 6, 3);
        verticalSpacer = F::closeGrid(gridLayout_2, 9);
        verticalLayout->addWidget(groupBox_DropShadow);

        retranslateUi(w);
        // Connects by object name, so renaming "slOpacity", for example, silently drops a slot
        // called on_slOpacity_ plus a signal name, with no compile error.
        QMetaObject::connectSlotsByName(w);
    }

    void retranslateUi(QWidget*)
    {
        groupBox_DropShadow->setTitle(QCoreApplication::translate("OuterGlowUIClass", "Outer Glow"));
        label->setText(QCoreApplication::translate("OuterGlowUIClass", "Blend Mode"));
        // The source string is a key rather than a sentence, so without a matching translation the
        // status tip shows the key itself.
        glowColor->setStatusTip(QCoreApplication::translate("OuterGlowUIClass", "HINT_ComponentCurrentColor"));
        slOpacity->setText(QCoreApplication::translate("OuterGlowUIClass", "Opacity"));
        slRange->setText(QCoreApplication::translate("OuterGlowUIClass", "Range"));
        slSpread->setText(QCoreApplication::translate("OuterGlowUIClass", "Spread"));
        slSize->setText(QCoreApplication::translate("OuterGlowUIClass", "Size"));
    }
};
