/*
 * Fills a widget supplied by the caller with the controls of a job's progress row; the member
 * pointers stay null until setupUi has run.
 */
#pragma once

#include <QHBoxLayout>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QSizePolicy>
#include <QWidget>

// The form of EvalProgressBar: a bar with a commit and a cancel button in one row.
class Ui_EvalProgressBar {
public:
    // The form becomes the Qt parent of all four objects and deletes them with itself, so these
    // pointers must not be used after it is gone.
    QHBoxLayout* horizontalLayout = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* buttonCommit = nullptr;
    QPushButton* buttonCancel = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("EvalProgressBar"));
        form->resize(362, 27);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        policy.setHorizontalStretch(0);
        policy.setVerticalStretch(0);
        policy.setHeightForWidth(form->sizePolicy().hasHeightForWidth());
        form->setSizePolicy(policy);

        horizontalLayout = new QHBoxLayout(form);
        horizontalLayout->setSpacing(2);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setContentsMargins(2, 0, 2, 0);

        progressBar = new QProgressBar(form);
        progressBar->setObjectName(QStringLiteral("progressBar"));
        // With Qt's default minimum of 0 the bar counts in thousandths: a value of 250 fills a
        // quarter.
        progressBar->setMaximum(1000);
        progressBar->setTextVisible(false);

        buttonCommit = new QPushButton(form);
        buttonCommit->setObjectName(QStringLiteral("buttonCommit"));
        buttonCommit->setText(QStringLiteral("Commit"));

        buttonCancel = new QPushButton(form);
        buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
        buttonCancel->setText(QStringLiteral("Cancel"));

        horizontalLayout->addWidget(progressBar, 0);
        horizontalLayout->addWidget(buttonCommit, 0);
        horizontalLayout->addWidget(buttonCancel, 0);

        // Qt pairs form slots named like on_buttonCancel_clicked() with children by object name,
        // so this must follow the setObjectName calls.
        QMetaObject::connectSlotsByName(form);
    }
};
