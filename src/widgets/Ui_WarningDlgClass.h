/*
 * Builds the contents of a message dialog in a one-column grid: message row, line, gap, button
 * box, gap. setupUi creates the widgets as children of the dialog, which deletes them, and then
 * sets the translated texts. The button box is left without buttons and signals, so the dialog's
 * code has to add both.
 */
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSizePolicy>
#include <QSpacerItem>

// The form of WarningDlg: the message between two fixed spacers, a line, and the button box
// between two small spacers.
class Ui_WarningDlgClass {
public:
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* msgLabel = nullptr;
    QFrame* line = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("WarningDlgClass"));
        dialog->resize(200, 100);
        // Both directions may grow beyond the size hint, but the hint is the minimum.
        QSizePolicy dialogPolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        dialogPolicy.setHeightForWidth(dialog->sizePolicy().hasHeightForWidth());
        dialog->setSizePolicy(dialogPolicy);
        gridLayout = new QGridLayout(dialog);
        gridLayout->setSpacing(0);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        // Parentless until addLayout below places it in grid row 0.
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setSpacing(0);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        // The layouts have no margins, so this spacer and its twin after the label keep the
        // message 20 pixels from the side edges.
        horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        msgLabel = new QLabel(dialog);
        msgLabel->setObjectName(QStringLiteral("msgLabel"));
        QSizePolicy labelPolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        labelPolicy.setHeightForWidth(msgLabel->sizePolicy().hasHeightForWidth());
        msgLabel->setSizePolicy(labelPolicy);
        msgLabel->setAlignment(Qt::AlignCenter);
        // Long messages wrap instead of widening the dialog to the length of the text.
        msgLabel->setWordWrap(true);
        horizontalLayout->addWidget(msgLabel);
        horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        gridLayout->addLayout(horizontalLayout, 0, 0, 1, 1);
        line = new QFrame(dialog);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        gridLayout->addWidget(line, 1, 0, 1, 1);
        // Rows 2 and 4 are fixed 6 pixel gaps that hold the buttons off the line and the bottom
        // edge.
        gridLayout->addItem(new QSpacerItem(6, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0, 1, 1);
        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        QSizePolicy boxPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        boxPolicy.setHeightForWidth(buttonBox->sizePolicy().hasHeightForWidth());
        buttonBox->setSizePolicy(boxPolicy);
        // Keeps the row at least 24 pixels high even while the box has no buttons.
        buttonBox->setMinimumSize(QSize(0, 24));
        gridLayout->addWidget(buttonBox, 3, 0, 1, 1);
        gridLayout->addItem(new QSpacerItem(6, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0, 1, 1);
        retranslateUi(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        // The context string is part of the lookup key and must match the translation files;
        // without a match the source text is shown.
        dialog->setWindowTitle(QCoreApplication::translate("WarningDlgClass", "WarningDlg"));
        // Only a placeholder; calling retranslateUi again later would overwrite a message already
        // set.
        msgLabel->setText(QCoreApplication::translate("WarningDlgClass", "Question, Warning or Message"));
    }
};
