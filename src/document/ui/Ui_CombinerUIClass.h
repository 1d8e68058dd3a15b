/*
 * Builds the blend panel directly with Qt calls, as two group boxes stacked in one vertical
 * layout, each with a grid of its own. setupUi creates the controls, names them and places them,
 * then retranslateUi supplies the texts and Qt connects slots by name. The form holds no blending
 * state: it gives neither the combo box entries nor the check boxes a checked state, so the code
 * that uses the form has to do that.
 */
#pragma once

#include "widgets/Param.h"
#include "widgets/RangeGradientSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// The blend panel's form: mode, opacity and channels, then the two Blend If ranges.
class Ui_CombinerUIClass {
public:
    // Plain pointers into the widget tree that setupUi builds. They stay null before that call and
    // must not be used once the panel widget is destroyed.
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox_General = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbBlendMode = nullptr;
    Tavno::GUI::Param* slOpacity = nullptr;
    QFrame* line = nullptr;
    QLabel* label_3 = nullptr;
    // The four boxes are created in a loop in setupUi, so their member names, object names and
    // grid columns share one numbering from 1 to 4.
    QCheckBox* checkBoxCh1 = nullptr;
    QCheckBox* checkBoxCh2 = nullptr;
    QCheckBox* checkBoxCh3 = nullptr;
    QCheckBox* checkBoxCh4 = nullptr;
    QGroupBox* groupBoxBlendIf = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* label_4 = nullptr;
    // Text readouts that stand above the matching range slider. Nothing in this class links them
    // to the slider, so they change only when other code sets their text.
    QLabel* vThisLayerMin = nullptr;
    QLabel* vThisLayerMax = nullptr;
    Tavno::GUI::RangeGradientSlider* slThisLayer = nullptr;
    QLabel* label_5 = nullptr;
    QLabel* vUnderLayerMin = nullptr;
    QLabel* vUnderLayerMax = nullptr;
    Tavno::GUI::RangeGradientSlider* slUnderLayer = nullptr;

    void setupUi(QWidget* w)
    {
        if (w->objectName().isEmpty())
            w->setObjectName(QStringLiteral("CombinerUIClass"));
        w->resize(277, 190);
        w->setMinimumSize(230, 190);
        // Lets the width adapt, while the size hint caps the height in a surrounding layout.
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        verticalLayout = new QVBoxLayout(w);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(4);
        verticalLayout->setContentsMargins(4, 4, 4, 4);

        groupBox_General = new QGroupBox(w);
        groupBox_General->setObjectName(QStringLiteral("groupBox_General"));
        // Passing the group box installs the grid as its layout. A widget accepts just one, which
        // is why setupUi must run only once for a given w.
        gridLayout_2 = new QGridLayout(groupBox_General);
        gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
        gridLayout_2->setSpacing(4);
        gridLayout_2->setContentsMargins(4, 4, 4, 4);
        label = new QLabel(groupBox_General);
        label->setObjectName(QStringLiteral("label"));
        gridLayout_2->addWidget(label, 0, 0);
        cbBlendMode = new QComboBox(groupBox_General);
        cbBlendMode->setObjectName(QStringLiteral("cbBlendMode"));
        cbBlendMode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Icons of the entries get no room, so only their text shows.
        cbBlendMode->setIconSize(QSize(0, 0));
        // One row high and six columns wide, so it covers columns 1 to 6 beside the label in
        // column 0. This gives the grid seven columns, and the slider and the line below span all
        // seven.
        gridLayout_2->addWidget(cbBlendMode, 0, 1, 1, 6);
        slOpacity = new Tavno::GUI::Param(groupBox_General);
        slOpacity->setObjectName(QStringLiteral("slOpacity"));
        gridLayout_2->addWidget(slOpacity, 1, 0, 1, 7);
        line = new QFrame(groupBox_General);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        gridLayout_2->addWidget(line, 2, 0, 1, 7);
        label_3 = new QLabel(groupBox_General);
        label_3->setObjectName(QStringLiteral("label_3"));
        // The channels go in row 4 and row 3 is left empty, which adds no height to a grid layout.
        gridLayout_2->addWidget(label_3, 4, 0);
        // Holds the addresses of the members, not their values, so that the loop can store each
        // new box in its member. The order in this list decides which member gets which number.
        QCheckBox** boxes[] = {&checkBoxCh1, &checkBoxCh2, &checkBoxCh3, &checkBoxCh4};
        for (int k = 0; k < 4; ++k) {
            *boxes[k] = new QCheckBox(groupBox_General);
            (*boxes[k])->setObjectName(QStringLiteral("checkBoxCh%1").arg(k + 1));
            // For k = 2 this places checkBoxCh3, named with k + 1 = 3, in row 4, column 3. Column
            // 0 is taken by the label.
            gridLayout_2->addWidget(*boxes[k], 4, k + 1);
        }
        verticalLayout->addWidget(groupBox_General);

        groupBoxBlendIf = new QGroupBox(w);
        groupBoxBlendIf->setObjectName(QStringLiteral("groupBoxBlendIf"));
        gridLayout = new QGridLayout(groupBoxBlendIf);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(4);
        gridLayout->setContentsMargins(4, 4, 4, 4);
        // The grid repeats a pattern for each layer: a text row with caption, minimum and maximum
        // in columns 0 to 2, then a slider across all three. This layer uses rows 0 and 1, the
        // underlying layer rows 2 and 3.
        label_4 = new QLabel(groupBoxBlendIf);
        label_4->setObjectName(QStringLiteral("label_4"));
        gridLayout->addWidget(label_4, 0, 0);
        vThisLayerMin = new QLabel(groupBoxBlendIf);
        vThisLayerMin->setObjectName(QStringLiteral("vThisLayerMin"));
        gridLayout->addWidget(vThisLayerMin, 0, 1);
        vThisLayerMax = new QLabel(groupBoxBlendIf);
        vThisLayerMax->setObjectName(QStringLiteral("vThisLayerMax"));
        gridLayout->addWidget(vThisLayerMax, 0, 2);
        slThisLayer = new Tavno::GUI::RangeGradientSlider(groupBoxBlendIf);
        slThisLayer->setObjectName(QStringLiteral("slThisLayer"));
        // Sets a lower limit of 13 pixels for the height only; a width of 0 leaves the slider free
        // to shrink with the panel.
        slThisLayer->setMinimumSize(0, 13);
        gridLayout->addWidget(slThisLayer, 1, 0, 1, 3);
        label_5 = new QLabel(groupBoxBlendIf);
        label_5->setObjectName(QStringLiteral("label_5"));
        gridLayout->addWidget(label_5, 2, 0);
        vUnderLayerMin = new QLabel(groupBoxBlendIf);
        vUnderLayerMin->setObjectName(QStringLiteral("vUnderLayerMin"));
        gridLayout->addWidget(vUnderLayerMin, 2, 1);
        vUnderLayerMax = new QLabel(groupBoxBlendIf);
        vUnderLayerMax->setObjectName(QStringLiteral("vUnderLayerMax"));
        gridLayout->addWidget(vUnderLayerMax, 2, 2);
        slUnderLayer = new Tavno::GUI::RangeGradientSlider(groupBoxBlendIf);
        slUnderLayer->setObjectName(QStringLiteral("slUnderLayer"));
        slUnderLayer->setMinimumSize(0, 13);
        gridLayout->addWidget(slUnderLayer, 3, 0, 1, 3);
        verticalLayout->addWidget(groupBoxBlendIf);

        retranslateUi(w);
        QMetaObject::connectSlotsByName(w);
    }

    // Safe to repeat for the captions, but each call also resets the four range readouts.
    void retranslateUi(QWidget*)
    {
        groupBox_General->setTitle(QCoreApplication::translate("CombinerUIClass", "General"));
        label->setText(QCoreApplication::translate("CombinerUIClass", "Blend Mode"));
        slOpacity->setText(QCoreApplication::translate("CombinerUIClass", "Opacity"));
        label_3->setText(QCoreApplication::translate("CombinerUIClass", "Channels"));
        checkBoxCh1->setText(QCoreApplication::translate("CombinerUIClass", "C"));
        checkBoxCh2->setText(QCoreApplication::translate("CombinerUIClass", "M"));
        checkBoxCh3->setText(QCoreApplication::translate("CombinerUIClass", "I"));
        checkBoxCh4->setText(QCoreApplication::translate("CombinerUIClass", "K"));
        groupBoxBlendIf->setTitle(QCoreApplication::translate("CombinerUIClass", "Blend If"));
        label_4->setText(QCoreApplication::translate("CombinerUIClass", "This Layer"));
        // All four readouts get this same starting text, whatever the sliders hold. Code that
        // shows real values must write them after this call, and again after each later call.
        vThisLayerMin->setText(QCoreApplication::translate("CombinerUIClass", "255 / 255"));
        vThisLayerMax->setText(QCoreApplication::translate("CombinerUIClass", "255 / 255"));
        label_5->setText(QCoreApplication::translate("CombinerUIClass", "Underlying Layer"));
        vUnderLayerMin->setText(QCoreApplication::translate("CombinerUIClass", "255 / 255"));
        vUnderLayerMax->setText(QCoreApplication::translate("CombinerUIClass", "255 / 255"));
    }
};
