/*
 * Builds the history panel in three bands from top to bottom, with the tree between an information
 * row and a row of buttons. setupUi creates them with Qt calls, using makeButton for the tool
 * buttons, then fixes the keyboard order, fills in the texts and connects slots by name. The form
 * adds no history entries and connects no signals explicitly, so the code that uses it supplies
 * the content and the reactions.
 */
#pragma once

#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

// The history panel's form: thumbnail and information, the tree of states, the button row.
class Ui_HistoryComponent {
public:
    // All null before setupUi. Afterwards the panel widget's tree owns the objects, so this class
    // needs no destructor.
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* imgThumbnail = nullptr;
    QLabel* lInfo = nullptr;
    QTreeWidget* treeHistory = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QToolButton* bnFlipState = nullptr;
    QToolButton* bnEndGroup = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QToolButton* bnNewDocument = nullptr;
    QToolButton* bnCreateSnapshot = nullptr;
    QToolButton* bnDelete = nullptr;
    QToolButton* bnCollapse = nullptr;

    void setupUi(QWidget* HistoryComponent)
    {
        if (HistoryComponent->objectName().isEmpty())
            HistoryComponent->setObjectName(QStringLiteral("HistoryComponent"));
        HistoryComponent->resize(250, 175);
        // Expanding in height makes the panel claim spare vertical space, unlike the effect panels
        // that cap theirs.
        QSizePolicy panelPolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        HistoryComponent->setSizePolicy(panelPolicy);

        verticalLayout = new QVBoxLayout(HistoryComponent);
        verticalLayout->setSpacing(2);
        verticalLayout->setContentsMargins(3, 3, 3, 3);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        // Has no parent until addLayout attaches it to verticalLayout, so the labels are given the
        // panel as their parent explicitly.
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setSpacing(4);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));

        imgThumbnail = new QLabel(HistoryComponent);
        imgThumbnail->setObjectName(QStringLiteral("imgThumbnail"));
        // Fixed holds the label to its size hint, which follows the pixmap. An image larger than
        // the 64 by 64 minimum therefore makes the label, and with it the top row, grow.
        imgThumbnail->setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
        imgThumbnail->setMinimumSize(QSize(64, 64));
        imgThumbnail->setAutoFillBackground(true);
        imgThumbnail->setFrameShape(QFrame::Box);
        imgThumbnail->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        horizontalLayout_2->addWidget(imgThumbnail);

        lInfo = new QLabel(HistoryComponent);
        lInfo->setObjectName(QStringLiteral("lInfo"));
        lInfo->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
        QFont bold;
        bold.setBold(true);
        // Sets the weight a second time and wins over setBold, so change the two lines together.
        bold.setWeight(75);
        lInfo->setFont(bold);
        // Stops Qt from guessing the format: text that contains markup characters is shown as
        // typed instead of being rendered as rich text.
        lInfo->setTextFormat(Qt::PlainText);
        lInfo->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
        horizontalLayout_2->addWidget(lInfo);
        verticalLayout->addLayout(horizontalLayout_2);

        treeHistory = new QTreeWidget(HistoryComponent);
        treeHistory->setObjectName(QStringLiteral("treeHistory"));
        // With no horizontal scroll bar and no word wrap, a row wider than the panel is cut short
        // instead of becoming scrollable.
        treeHistory->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        treeHistory->setAutoScrollMargin(16);
        // Set through the property name, which is not checked when compiling. A misspelt name
        // would silently create a new dynamic property and leave the indicator on.
        treeHistory->setProperty("showDropIndicator", QVariant(false));
        treeHistory->setIconSize(QSize(16, 16));
        // Pixels per level: an item two levels below the top starts 44 pixels further right than a
        // top-level one.
        treeHistory->setIndentation(22);
        // The view measures each row, so rows may differ in height. Switching this on would be
        // faster but would require equal heights.
        treeHistory->setUniformRowHeights(false);
        treeHistory->setAllColumnsShowFocus(true);
        treeHistory->setWordWrap(false);
        treeHistory->setHeaderHidden(true);
        verticalLayout->addWidget(treeHistory);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setSpacing(4);
        // A value of -1 leaves that margin at the layout's default; only the bottom margin is set,
        // to 0.
        horizontalLayout->setContentsMargins(-1, -1, -1, 0);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        bnFlipState = makeButton(HistoryComponent, "bnFlipState");
        horizontalLayout->addWidget(bnFlipState);
        bnEndGroup = makeButton(HistoryComponent, "bnEndGroup");
        horizontalLayout->addWidget(bnEndGroup);
        // Expands sideways and so splits the row: the two buttons added before it stay left, the
        // four added after it move right.
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        bnNewDocument = makeButton(HistoryComponent, "bnNewDocument");
        horizontalLayout->addWidget(bnNewDocument);
        bnCreateSnapshot = makeButton(HistoryComponent, "bnCreateSnapshot");
        // A right click emits customContextMenuRequested instead of opening a menu, so a menu
        // appears only if a slot handles that signal.
        bnCreateSnapshot->setContextMenuPolicy(Qt::CustomContextMenu);
        horizontalLayout->addWidget(bnCreateSnapshot);
        bnDelete = makeButton(HistoryComponent, "bnDelete");
        horizontalLayout->addWidget(bnDelete);
        bnCollapse = makeButton(HistoryComponent, "bnCollapse");
        horizontalLayout->addWidget(bnCollapse);
        verticalLayout->addLayout(horizontalLayout);

        // Each call puts the second widget right after the first, so the chain must be built in
        // sequence. It follows the buttons from left to right and ends at the tree, which would
        // otherwise come before them because it was created earlier.
        QWidget::setTabOrder(bnFlipState, bnEndGroup);
        QWidget::setTabOrder(bnEndGroup, bnNewDocument);
        QWidget::setTabOrder(bnNewDocument, bnCreateSnapshot);
        QWidget::setTabOrder(bnCreateSnapshot, bnDelete);
        QWidget::setTabOrder(bnDelete, bnCollapse);
        QWidget::setTabOrder(bnCollapse, treeHistory);

        retranslateUi(HistoryComponent);
        QMetaObject::connectSlotsByName(HistoryComponent);
    }

    // Uses its parameter, since the panel itself has a status tip too; pass the same widget that
    // was given to setupUi.
    void retranslateUi(QWidget* HistoryComponent)
    {
        HistoryComponent->setStatusTip(QCoreApplication::translate("HistoryComponent", "HINT_HistoryComponent"));
        imgThumbnail->setStatusTip(QCoreApplication::translate("HistoryComponent", "HINT_HistoryComponent_Thumbnail"));
        lInfo->setStatusTip(QCoreApplication::translate("HistoryComponent", "HINT_HistoryComponent_InfoLabel"));
        treeHistory->setStatusTip(QCoreApplication::translate("HistoryComponent", "HINT_HistoryComponent_Tree"));
        bnFlipState->setStatusTip(QCoreApplication::translate("HistoryComponent", "HINT_HistoryComponent_btnFlipState"));
        bnEndGroup->setStatusTip(QCoreApplication::translate("HistoryComponent", "HINT_HistoryComponent_btnEndGroup"));
        bnNewDocument->setStatusTip(QCoreApplication::translate("HistoryComponent", "HINT_HistoryComponent_btnNewDoc"));
        bnNewDocument->setToolTip(QCoreApplication::translate("HistoryComponent", "Create New Document"));
        bnCreateSnapshot->setStatusTip(QCoreApplication::translate("HistoryComponent", "HINT_HistoryComponent_btnCheckpoint"));
        bnCreateSnapshot->setToolTip(QCoreApplication::translate("HistoryComponent", "Create Checkpoint"));
        bnDelete->setStatusTip(QCoreApplication::translate("HistoryComponent", "HINT_HistoryComponent_btnDelete"));
        bnDelete->setToolTip(QCoreApplication::translate("HistoryComponent", "Delete states"));
        bnCollapse->setStatusTip(QCoreApplication::translate("HistoryComponent", "HINT_HistoryComponent_btnCollapse"));
        bnCollapse->setToolTip(QCoreApplication::translate("HistoryComponent", "Collapse Group"));
    }

private:
    // Creates and names a button but does not place it, so the caller must add it to a layout. It
    // sets no icon and no text. The name should equal the member's name, as slots are matched by
    // it.
    static QToolButton* makeButton(QWidget* parent, const char* name)
    {
        auto* button = new QToolButton(parent);
        // The name arrives as a pointer at run time, so QStringLiteral, which needs a literal,
        // cannot be used here.
        button->setObjectName(QString::fromLatin1(name));
        return button;
    }
};
