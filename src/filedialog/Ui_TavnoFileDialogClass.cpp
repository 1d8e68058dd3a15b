/*
 * Builds the file dialog's widgets in one pass and hands them out as members. A grid of four
 * columns holds the folder box with its buttons in row 0, the splitter with sidebar and views in
 * row 1, name and type in rows 2 and 3, and the notice with the dialog buttons in row 5. The
 * members are null or unset until setupUi() has run, and its last steps (tab order, tooltips,
 * slots by name) need the complete tree. Parents own the widgets, so nothing is deleted here.
 */
#include "filedialog/Ui_TavnoFileDialogClass.h"

#include "filedialog/FileDialogComboBox.h"
#include "filedialog/FileDialogLineEdit.h"
#include "filedialog/FileDialogListView.h"
#include "filedialog/FileDialogThumbView.h"
#include "filedialog/FileDialogTreeView.h"
#include "filedialog/FileSideBar.h"
#include "filedialog/HeaderWidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace FF = Tavno::Document::FileFormat;

namespace {

// Returns the same pointer with its own type, so an object is made, named and stored in one
// expression. The name has a use: connectSlotsByName() at the end of setupUi() goes by it.
template <typename T>
T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

QSizePolicy policy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical, int horizontalStretch = 0)
{
    QSizePolicy p(horizontal, vertical);
    p.setHorizontalStretch(horizontalStretch);
    return p;
}

// Without a text the button shows nothing until it gets an icon; its tooltip comes from
// retranslateUi().
QToolButton* toolButton(QWidget* parent, const char* name)
{
    auto* button = named(new QToolButton(parent), name);
    button->setText(QString());
    return button;
}

} // namespace

void Ui_TavnoFileDialogClass::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("TavnoFileDialogClass"));
    dialog->resize(778, 466);
    dialog->setSizeGripEnabled(true);

    gridLayout = named(new QGridLayout(dialog), "gridLayout");
    gridLayout->setVerticalSpacing(6);
    // The stretches add up to 10005, so the splitter's row gets nearly all of the spare height and
    // the other rows stay close to their natural size.
    gridLayout->setRowStretch(0, 1);
    gridLayout->setRowStretch(1, 10000);
    for (int row = 2; row <= 5; ++row)
        gridLayout->setRowStretch(row, 1);

    lookInLabel = named(new QLabel(dialog), "lookInLabel");
    lookInLabel->setText(QStringLiteral("Look in:"));
    gridLayout->addWidget(lookInLabel, 0, 0);

    // This layout has no parent until addLayout() puts it into the grid, so the buttons name the
    // dialog as their parent themselves.
    hboxLayout = named(new QHBoxLayout(), "hboxLayout");
    lookInCombo = named(new FF::FileDialogComboBox(dialog), "lookInCombo");
    // Ignored leaves the combo's size hint out of account, so a long entry cannot widen the
    // dialog. The combo takes the spare width of the row and keeps at least 50 pixels.
    lookInCombo->setSizePolicy(policy(QSizePolicy::Ignored, QSizePolicy::Fixed, 1));
    lookInCombo->setMinimumSize(50, 0);
    hboxLayout->addWidget(lookInCombo);
    backButton = toolButton(dialog, "backButton");
    hboxLayout->addWidget(backButton);
    forwardButton = toolButton(dialog, "forwardButton");
    hboxLayout->addWidget(forwardButton);
    toParentButton = toolButton(dialog, "toParentButton");
    hboxLayout->addWidget(toParentButton);
    newFolderButton = toolButton(dialog, "newFolderButton");
    hboxLayout->addWidget(newFolderButton);
    // Starts at column 2 and is one row high and two columns wide. Beside the name and type fields
    // in rows 2 and 3, column 3 stays free.
    gridLayout->addLayout(hboxLayout, 0, 2, 1, 2);

    splitter = named(new QSplitter(dialog), "splitter");
    splitter->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    splitter->setOrientation(Qt::Horizontal);
    sidebar = named(new FF::FileSideBar(splitter), "sidebar");
    // The sidebar takes index 0 of the splitter; the frame follows as index 1 once it is filled.
    splitter->addWidget(sidebar);
    frame = named(new QFrame(splitter), "frame");
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Raised);
    vboxLayout = named(new QVBoxLayout(frame), "vboxLayout");
    vboxLayout->setSpacing(1);
    vboxLayout->setContentsMargins(0, 0, 0, 0);

    frame2 = named(new QFrame(frame), "frame2");
    frame2->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Minimum));
    frame2->setMinimumHeight(24);
    frame2->setFrameShape(QFrame::StyledPanel);
    frame2->setFrameShadow(QFrame::Plain);
    horizontalLayout_3 = named(new QHBoxLayout(frame2), "horizontalLayout_3");
    horizontalLayout_3->setContentsMargins(4, 0, 2, 0);
    listModeButton = toolButton(frame2, "listModeButton");
    horizontalLayout_3->addWidget(listModeButton);
    detailModeButton = toolButton(frame2, "detailModeButton");
    horizontalLayout_3->addWidget(detailModeButton);
    thumbModeButton = toolButton(frame2, "thumbModeButton");
    horizontalLayout_3->addWidget(thumbModeButton);
    toolButtonSort = named(new QToolButton(frame2), "toolButtonSort");
    toolButtonSort->setText(QStringLiteral("sort"));
    toolButtonSort->setPopupMode(QToolButton::InstantPopup);
    toolButtonSort->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolButtonSort->setAutoRaise(true);
    toolButtonSort->setArrowType(Qt::NoArrow);
    horizontalLayout_3->addWidget(toolButtonSort);
    // Takes the spare width and so pushes m_Header to the far end of the strip.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_3->addItem(horizontalSpacer);
    m_Header = named(new FF::HeaderWidget(frame2), "m_Header");
    horizontalLayout_3->addWidget(m_Header);
    vboxLayout->addWidget(frame2);

    stackedWidget = named(new QStackedWidget(frame), "stackedWidget");
    // The pages are made without a parent and pass to the stack with addWidget(). The order of
    // those calls gives their indexes: 0 list, 1 tree, 2 thumbnails. Code that switches views by
    // index depends on it.
    page = named(new QWidget(), "page");
    vboxLayout1 = named(new QVBoxLayout(page), "vboxLayout1");
    vboxLayout1->setSpacing(0);
    vboxLayout1->setContentsMargins(0, 0, 0, 0);
    listView = named(new FF::FileDialogListView(page), "listView");
    vboxLayout1->addWidget(listView);
    stackedWidget->addWidget(page);
    page_2 = named(new QWidget(), "page_2");
    vboxLayout2 = named(new QVBoxLayout(page_2), "vboxLayout2");
    vboxLayout2->setSpacing(0);
    vboxLayout2->setContentsMargins(0, 0, 0, 0);
    treeView = named(new FF::FileDialogTreeView(page_2), "treeView");
    treeView->header()->setProperty("showSortIndicator", true);
    treeView->header()->setStretchLastSection(false);
    vboxLayout2->addWidget(treeView);
    stackedWidget->addWidget(page_2);
    page_3 = named(new QWidget(), "page_3");
    verticalLayout = named(new QVBoxLayout(page_3), "verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    thumbView = named(new FF::FileDialogThumbView(page_3), "thumbView");
    thumbView->setFrameShape(QFrame::StyledPanel);
    thumbView->setFrameShadow(QFrame::Raised);
    verticalLayout->addWidget(thumbView);
    stackedWidget->addWidget(page_3);
    vboxLayout->addWidget(stackedWidget);
    splitter->addWidget(frame);
    gridLayout->addWidget(splitter, 1, 0, 1, 4);

    fileNameLabel = named(new QLabel(dialog), "fileNameLabel");
    fileNameLabel->setSizePolicy(policy(QSizePolicy::Minimum, QSizePolicy::Preferred));
    fileNameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gridLayout->addWidget(fileNameLabel, 2, 0);
    fileNameEdit = named(new FF::FileDialogLineEdit(dialog), "fileNameEdit");
    fileNameEdit->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Fixed, 1));
    gridLayout->addWidget(fileNameEdit, 2, 2);

    fileTypeLabel = named(new QLabel(dialog), "fileTypeLabel");
    fileTypeLabel->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Fixed));
    fileTypeLabel->setText(QStringLiteral("Files of type:"));
    fileTypeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gridLayout->addWidget(fileTypeLabel, 3, 0);
    fileTypeCombo = named(new QComboBox(dialog), "fileTypeCombo");
    fileTypeCombo->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Fixed));
    gridLayout->addWidget(fileTypeCombo, 3, 2);

    // Row 4 stays empty: the save dialog puts its options panel there.
    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    // -1 leaves a side at its default; only the left margin is fixed.
    horizontalLayout->setContentsMargins(0, -1, -1, -1);
    labelIcon = named(new QLabel(dialog), "labelIcon");
    // The width is held at 14 pixels and the height between 12 and 14. The pixmap is not scaled to
    // fit, so a larger one would be cut.
    labelIcon->setMinimumSize(14, 12);
    labelIcon->setMaximumSize(14, 14);
    labelIcon->setPixmap(QPixmap(QStringLiteral(":/png/Warning.png")));
    horizontalLayout->addWidget(labelIcon);
    labelAttention = named(new QLabel(dialog), "labelAttention");
    QFont bold = labelAttention->font();
    bold.setBold(true);
    bold.setWeight(75);
    labelAttention->setFont(bold);
    labelAttention->setText(QStringLiteral("Attention!"));
    horizontalLayout->addWidget(labelAttention);
    buttonBox = named(new QDialogButtonBox(dialog), "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    horizontalLayout->addWidget(buttonBox);
    gridLayout->addLayout(horizontalLayout, 5, 2, 1, 2);

    btShowSaveOptions = named(new QToolButton(dialog), "btShowSaveOptions");
    btShowSaveOptions->setMinimumWidth(100);
    btShowSaveOptions->setText(QStringLiteral("Show options"));
    btShowSaveOptions->setPopupMode(QToolButton::DelayedPopup);
    btShowSaveOptions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btShowSaveOptions->setAutoRaise(true);
    btShowSaveOptions->setArrowType(Qt::DownArrow);
    gridLayout->addWidget(btShowSaveOptions, 5, 0);

    // Each call places the second widget after the first, so the pairs form one chain and must run
    // in this order. Both widgets of a pair have to be in the same window, which holds for the
    // views only after their pages have joined the stack.
    QWidget::setTabOrder(lookInCombo, backButton);
    QWidget::setTabOrder(backButton, forwardButton);
    QWidget::setTabOrder(forwardButton, toParentButton);
    QWidget::setTabOrder(toParentButton, newFolderButton);
    QWidget::setTabOrder(newFolderButton, sidebar);
    QWidget::setTabOrder(sidebar, listView);
    QWidget::setTabOrder(listView, fileNameEdit);
    QWidget::setTabOrder(fileNameEdit, fileTypeCombo);
    QWidget::setTabOrder(fileTypeCombo, treeView);

    retranslateUi(dialog);
    // Opens on the thumbnail page, the third one added.
    stackedWidget->setCurrentIndex(2);
    // Connects a slot of the dialog such as on_backButton_clicked to the child of that name. It
    // has to come after the names are set, and renaming an object cuts it off from its slot
    // without a compile error.
    QMetaObject::connectSlotsByName(dialog);
}

// Writes only tooltips and can run again after a change of language; the other texts are set once
// in setupUi(). Translations are looked up by the context string, so changing it leaves the
// English text in place.
void Ui_TavnoFileDialogClass::retranslateUi(QDialog*)
{
    backButton->setToolTip(QCoreApplication::translate("TavnoFileDialogClass", "Back"));
    forwardButton->setToolTip(QCoreApplication::translate("TavnoFileDialogClass", "Forward"));
    toParentButton->setToolTip(QCoreApplication::translate("TavnoFileDialogClass", "Parent Directory"));
    newFolderButton->setToolTip(QCoreApplication::translate("TavnoFileDialogClass", "Create New Folder"));
    listModeButton->setToolTip(QCoreApplication::translate("TavnoFileDialogClass", "List View"));
    detailModeButton->setToolTip(QCoreApplication::translate("TavnoFileDialogClass", "Detail View"));
    thumbModeButton->setToolTip(QCoreApplication::translate("TavnoFileDialogClass", "Thumbnails View"));
}
