/*
 * Builds the widget tree of the preferences dialog and gives it its texts. setupUi creates the
 * widgets row by row, stores them in the public members and leaves them to Qt's parent and layout
 * ownership, so they die with the dialog. It then calls retranslateUi, which needs those members
 * set, and last connects slots by object name. No stored setting is read here; the checked buttons
 * are starting values.
 */
#include "app/Ui_OptionsUIClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Hands back the same pointer with its own type, so a member can be created, named and assigned in
// one expression.
template <typename T>
T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Makes a new item on every call, because the layout that receives it owns and deletes it.
QSpacerItem* stretch() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }

} // namespace

// Run once per dialog and before any member is used, as they are null until then. A second call
// would make a second set of widgets and overwrite the pointers to the first.
void Ui_OptionsUIClass::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OptionsUIClass"));
    dialog->resize(397, 290);
    dialog->setMinimumSize(380, 290);

    verticalLayout = named(new QVBoxLayout(dialog), "verticalLayout");
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(9, 9, 9, 9);

    // A row layout starts without a parent and joins the dialog at addLayout; its widgets have the
    // dialog as parent from the start.
    langLayout = named(new QHBoxLayout(), "langLayout");
    langLabel = named(new QLabel(dialog), "langLabel");
    langLayout->addWidget(langLabel);
    langCombo = named(new QComboBox(dialog), "langCombo");
    langCombo->setMinimumWidth(110);
    langLayout->addWidget(langCombo);
    verticalLayout->addLayout(langLayout);

    themeLayout = named(new QHBoxLayout(), "themeLayout");
    themeLabel = named(new QLabel(dialog), "themeLabel");
    themeLayout->addWidget(themeLabel);
    themeCombo = named(new QComboBox(dialog), "themeCombo");
    themeCombo->setMinimumWidth(110);
    themeLayout->addWidget(themeCombo);
    verticalLayout->addLayout(themeLayout);

    // Radio buttons with the same parent exclude one another. The scale pair has widget_2 as
    // parent and the hint choices have gbHints, so a choice in one group leaves the other alone.
    widget_2 = named(new QWidget(dialog), "widget_2");
    zoomLayout = named(new QHBoxLayout(widget_2), "zoomLayout");
    zoomLayout->setContentsMargins(0, 0, 0, 0);
    labelZoom = named(new QLabel(widget_2), "labelZoom");
    zoomLayout->addWidget(labelZoom);
    btnZoomFit = named(new QRadioButton(widget_2), "btnZoomFit");
    btnZoomFit->setChecked(true);
    zoomLayout->addWidget(btnZoomFit);
    btnZoom100 = named(new QRadioButton(widget_2), "btnZoom100");
    zoomLayout->addWidget(btnZoom100);
    zoomLayout->addItem(stretch());
    verticalLayout->addWidget(widget_2);

    gbHints = named(new QGroupBox(dialog), "gbHints");
    hintsLayout = named(new QVBoxLayout(gbHints), "hintsLayout");
    btnHintsOnLeft = named(new QRadioButton(gbHints), "btnHintsOnLeft");
    hintsLayout->addWidget(btnHintsOnLeft);
    btnHintsOnRight = named(new QRadioButton(gbHints), "btnHintsOnRight");
    // Agrees with the default HintsMode of 0, under the settings panel.
    btnHintsOnRight->setChecked(true);
    hintsLayout->addWidget(btnHintsOnRight);
    btnHintsNone = named(new QRadioButton(gbHints), "btnHintsNone");
    hintsLayout->addWidget(btnHintsNone);
    verticalLayout->addWidget(gbHints);

    widgetRecent = named(new QWidget(dialog), "widgetRecent");
    recentLayout = named(new QHBoxLayout(widgetRecent), "recentLayout");
    recentLayout->setContentsMargins(0, 0, 0, 0);
    labelRecent = named(new QLabel(widgetRecent), "labelRecent");
    recentLayout->addWidget(labelRecent);
    sboxRecent = named(new QSpinBox(widgetRecent), "sboxRecent");
    // The range also clamps: a new spin box holds 0, which becomes 5 here, and setting 40 later
    // would give 30. The upper end equals StoredAppSettings::kMaxRecentCount.
    sboxRecent->setRange(5, 30);
    recentLayout->addWidget(sboxRecent);
    recentLayout->addItem(stretch());
    verticalLayout->addWidget(widgetRecent);

    chkSystemDlg = named(new QCheckBox(dialog), "chkSystemDlg");
    verticalLayout->addWidget(chkSystemDlg);

    gridLayout = named(new QGridLayout(), "gridLayout");
    chkLockTopPanel = named(new QCheckBox(dialog), "chkLockTopPanel");
    gridLayout->addWidget(chkLockTopPanel, 0, 0);
    btnHotkey = named(new QPushButton(dialog), "btnHotkey");
    gridLayout->addWidget(btnHotkey, 0, 1);
    verticalLayout->addLayout(gridLayout);

    // Takes the spare height of an enlarged dialog, so the line and the buttons stay at the
    // bottom.
    verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);
    line = named(new QFrame(dialog), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout->addWidget(line);

    buttonLayout = named(new QHBoxLayout(), "buttonLayout");
    btnOk = named(new QPushButton(dialog), "btnOk");
    btnOk->setDefault(true);
    buttonLayout->addWidget(btnOk);
    btnCancel = named(new QPushButton(dialog), "btnCancel");
    buttonLayout->addWidget(btnCancel);
    buttonLayout->addItem(stretch());
    btnReset = named(new QPushButton(dialog), "btnReset");
    buttonLayout->addWidget(btnReset);
    verticalLayout->addLayout(buttonLayout);

    retranslateUi(dialog);
    // Looks for slots with names such as on_btnOk_clicked, so it must follow the naming and
    // parenting of all widgets. Renaming an object above would silently drop such a connection.
    QMetaObject::connectSlotsByName(dialog);
}

// Replaces texts only, so it can run again after a language change without touching the user's
// choices. Context and English string form the lookup key; without a translation the English
// string is shown.
void Ui_OptionsUIClass::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("OptionsUIClass", "Options"));
    langLabel->setText(QCoreApplication::translate("OptionsUIClass", "Language"));
    themeLabel->setText(QCoreApplication::translate("OptionsUIClass", "Interface Theme"));
    labelZoom->setText(QCoreApplication::translate("OptionsUIClass", "Initial Scale"));
    btnZoomFit->setText(QCoreApplication::translate("OptionsUIClass", "Fit to view"));
    btnZoom100->setText(QCoreApplication::translate("OptionsUIClass", "100%"));
    gbHints->setTitle(QCoreApplication::translate("OptionsUIClass", "Hints Panel"));
    btnHintsOnLeft->setText(QCoreApplication::translate("OptionsUIClass", "Under Image Window"));
    btnHintsOnRight->setText(QCoreApplication::translate("OptionsUIClass", "Under Settings Panel"));
    btnHintsNone->setText(QCoreApplication::translate("OptionsUIClass", "Hide"));
    labelRecent->setText(QCoreApplication::translate("OptionsUIClass", "Recent Files"));
    chkSystemDlg->setText(QCoreApplication::translate("OptionsUIClass", "Use OS File Dialog"));
    chkLockTopPanel->setText(QCoreApplication::translate("OptionsUIClass", "Lock the Control Panel"));
    btnHotkey->setText(QCoreApplication::translate("OptionsUIClass", "Hot Keys"));
    btnOk->setText(QCoreApplication::translate("OptionsUIClass", "OK"));
    btnCancel->setText(QCoreApplication::translate("OptionsUIClass", "Cancel"));
    btnReset->setText(QCoreApplication::translate("OptionsUIClass", "Default"));
}
