/*
 * Builds the dialog from top to bottom, and the order in which items join a layout is their order
 * on screen. Two small helpers create and name the parts, and each part is kept in a member for
 * the dialog to use. Texts are set once the widgets exist, and slots are connected last, because
 * that step looks children up by the names given here.
 */
#include "app/Ui_hotkeysClass.h"

#include "widgets/RollupBox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Returns the pointer with its own type, so creating, naming and storing fit in one expression. T
// has to derive from QObject, which is why the spacer items are created without it.
template <typename T>
T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Sets the parent but adds the line to no layout; the caller does that.
QFrame* horizontalLine(QWidget* parent, const char* name)
{
    auto* line = named(new QFrame(parent), name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

void Ui_hotkeysClass::setupUi(QDialog* dialog)
{
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("hotkeysClass"));
    dialog->resize(500, 400);
    dialog->setMinimumSize(500, 200);
    dialog->setSizeGripEnabled(true);

    verticalLayout_2 = named(new QVBoxLayout(dialog), "verticalLayout_2");
    verticalLayout_2->setSpacing(1);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    // Created without a parent; addLayout below hands it to the outer layout.
    verticalLayout = named(new QVBoxLayout(), "verticalLayout");
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(9, 9, 9, 4);

    scrollArea = named(new QScrollArea(dialog), "scrollArea");
    scrollArea->setFrameShape(QFrame::NoFrame);
    // A permanent scroll bar keeps the usable width the same while boxes open and close.
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = named(new QWidget(), "scrollAreaWidgetContents");
    verticalLayout_4 = named(new QVBoxLayout(scrollAreaWidgetContents), "verticalLayout_4");
    verticalLayout_4->setSpacing(0);
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);
    // Ties the content widget's minimum and maximum size to its layout, so it follows the boxes as
    // their height changes.
    verticalLayout_4->setSizeConstraint(QLayout::SetMinAndMaxSize);

    // Each call appends to the layout, so the order of the calls below is the order of the boxes.
    auto box = [this](const char* name) {
        auto* b = named(new Tavno::GUI::RollupBox(scrollAreaWidgetContents), name);
        b->setMinimumHeight(18);
        verticalLayout_4->addWidget(b);
        return b;
    };
    boxCommonTopPanel = box("boxCommonTopPanel");
    line_5 = horizontalLine(scrollAreaWidgetContents, "line_5");
    verticalLayout_4->addWidget(line_5);
    boxCommonOther = box("boxCommonOther");
    line_4 = horizontalLine(scrollAreaWidgetContents, "line_4");
    verticalLayout_4->addWidget(line_4);
    boxAutoMode = box("boxAutoMode");
    line_3 = horizontalLine(scrollAreaWidgetContents, "line_3");
    verticalLayout_4->addWidget(line_3);
    boxManualMode = box("boxManualMode");
    line_2 = horizontalLine(scrollAreaWidgetContents, "line_2");
    verticalLayout_4->addWidget(line_2);
    boxCommonToolPanel = box("boxCommonToolPanel");
    line = horizontalLine(scrollAreaWidgetContents, "line");
    verticalLayout_4->addWidget(line);
    // Takes up spare height so that the boxes stay at the top; with a height of 0 it adds nothing
    // when they fill the area.
    verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_4->addItem(verticalSpacer);
    // Takes ownership of the content widget, which was created without a parent. Its layout has to
    // be installed before this call, or the content would not show.
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout->addWidget(scrollArea);
    verticalLayout_2->addLayout(verticalLayout);

    frameHints = named(new QFrame(dialog), "frameHints");
    // Without this a plain child widget does not paint its Window colour, and the grey set below
    // would not appear.
    frameHints->setAutoFillBackground(true);
    {
        QPalette palette = frameHints->palette();
        palette.setColor(QPalette::All, QPalette::Window, QColor(150, 150, 150));
        // The label inherits this from its parent frame, which makes its text white.
        palette.setColor(QPalette::All, QPalette::WindowText, QColor(Qt::white));
        frameHints->setPalette(palette);
    }
    auto* hintsLayout = new QVBoxLayout(frameHints);
    labelHints = named(new QLabel(frameHints), "labelHints");
    {
        QFont font = labelHints->font();
        font.setPointSize(9);
        font.setStyleStrategy(QFont::PreferAntialias);
        labelHints->setFont(font);
    }
    labelHints->setWordWrap(true);
    hintsLayout->addWidget(labelHints);
    verticalLayout_2->addWidget(frameHints);

    hboxLayout = named(new QHBoxLayout(), "hboxLayout");
    hboxLayout->setContentsMargins(9, 4, 9, 9);
    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    horizontalLayout->setSpacing(6);
    btnOk = named(new QPushButton(dialog), "btnOk");
    btnOk->setDefault(true);
    horizontalLayout->addWidget(btnOk);
    btnCancel = named(new QPushButton(dialog), "btnCancel");
    horizontalLayout->addWidget(btnCancel);
    hboxLayout->addLayout(horizontalLayout);
    // Pushes btnReset to the right edge, away from OK and Cancel.
    spacerItem = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    hboxLayout->addItem(spacerItem);
    btnReset = named(new QPushButton(dialog), "btnReset");
    hboxLayout->addWidget(btnReset);
    verticalLayout_2->addLayout(hboxLayout);

    retranslateUi(dialog);
    // Connects slots of the dialog named on_<object name>_<signal>, for example
    // on_btnReset_clicked. Renaming an object here breaks such a connection without a compile
    // error.
    QMetaObject::connectSlotsByName(dialog);
}

// Changes texts alone and creates nothing, so it can run again after a language change. The string
// "hotkeysClass" is the translation context and has to match the translation files.
void Ui_hotkeysClass::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("hotkeysClass", "Hot Keys"));
    labelHints->setText(QCoreApplication::translate("hotkeysClass", "Use double pressing by the mouse to change a hotkey"));
    btnOk->setText(QCoreApplication::translate("hotkeysClass", "OK"));
    btnCancel->setText(QCoreApplication::translate("hotkeysClass", "Cancel"));
    btnReset->setText(QCoreApplication::translate("hotkeysClass", "Default"));
}
