#include "publish/Ui_publishui.h"

#include "widgets/TavnoComboBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Policies of stretch 0 that keep the widget's own height-for-width flag.
void setPolicy(QWidget* widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    QSizePolicy policy(horizontal, vertical);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    // A freshly built policy has the height-for-width flag off, so the flag is copied before the
    // widget's current policy is replaced.
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}

// The object name is what connectSlotsByName matches at the end of setupUi. Renaming a button here
// silently disconnects a slot such as on_btnLogin_clicked, with no compile error. The caption
// stays empty until retranslateUi.
QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
} // namespace

// The dialog must not have a layout yet, because Qt does not install a second one. Widgets belong
// to the dialog, and layouts and spacers to the layout they are added to, so the members are plain
// references: do not delete them, and do not use them after the dialog is gone.
void Ui_publishui::setupUi(QDialog* publishui)
{
    // A name the caller has already set is kept.
    if (publishui->objectName().isEmpty())
        publishui->setObjectName(QStringLiteral("publishui"));
    // Only the starting size: the grip lets the user change it.
    publishui->resize(505, 296);
    publishui->setSizeGripEnabled(true);
    publishui->setModal(true);

    // Constructing it with the dialog installs it as the dialog's own layout. The other layouts
    // are made without a parent and receive one from addLayout.
    verticalLayout_2 = new QVBoxLayout(publishui);
    verticalLayout_2->setSpacing(2);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(4, 2, 4, 2);

    // An empty container with no layout of its own. Expanding both ways, it claims spare height
    // while it is visible.
    webkitWidget = new QWidget(publishui);
    webkitWidget->setObjectName(QStringLiteral("webkitWidget"));
    setPolicy(webkitWidget, QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout_2->addWidget(webkitWidget);

    usernameLayout = new QHBoxLayout();
    usernameLayout->setSpacing(4);
    usernameLayout->setObjectName(QStringLiteral("usernameLayout"));
    {
        // Only the left margin is replaced. The layout has no parent yet, and Qt reports 0 for
        // margins not set on such a layout, so the row ends up with 2, 0, 0, 0.
        const QMargins m = usernameLayout->contentsMargins();
        usernameLayout->setContentsMargins(2, m.top(), m.right(), m.bottom());
    }
    usernameLabel = label(publishui, "usernameLabel");
    usernameLayout->addWidget(usernameLabel);
    // Zero wide but expanding, it takes the spare width and pushes btnSignOut to the right edge.
    horizontalSpacer_3 = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    usernameLayout->addItem(horizontalSpacer_3);
    btnSignOut = button(publishui, "btnSignOut");
    usernameLayout->addWidget(btnSignOut);
    verticalLayout_2->addLayout(usernameLayout);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setSpacing(4);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    {
        const QMargins m = horizontalLayout_2->contentsMargins();
        horizontalLayout_2->setContentsMargins(0, 2, m.right(), 2);
    }
    contentLayout = new QVBoxLayout();
    contentLayout->setSpacing(4);
    contentLayout->setObjectName(QStringLiteral("contentLayout"));
    contentLayout->setContentsMargins(0, 0, 0, 0);

    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setSpacing(6);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    {
        const QMargins m = horizontalLayout_3->contentsMargins();
        horizontalLayout_3->setContentsMargins(2, 0, m.right(), m.bottom());
    }
    comboLabel = label(publishui, "comboLabel");
    comboLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout_3->addWidget(comboLabel);
    albumCheckBox = new QCheckBox(publishui);
    albumCheckBox->setObjectName(QStringLiteral("albumCheckBox"));
    // Maximum keeps the check box at its hinted width, so comboLabel takes the rest of the row.
    setPolicy(albumCheckBox, QSizePolicy::Maximum, QSizePolicy::Fixed);
    horizontalLayout_3->addWidget(albumCheckBox);
    contentLayout->addLayout(horizontalLayout_3);

    comboBox = new TavnoComboBox(publishui);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    comboBox->setEditable(false);
    contentLayout->addWidget(comboBox);

    textLabel = label(publishui, "textLabel");
    textLabel->setAlignment(Qt::AlignCenter);
    // With wrapping on, the label's height depends on its width, so a long message makes the
    // column taller instead of the dialog wider.
    textLabel->setWordWrap(true);
    contentLayout->addWidget(textLabel);

    textEdit = new QTextEdit(publishui);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    contentLayout->addWidget(textEdit);

    progressBar = new QProgressBar(publishui);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setTextVisible(false);
    contentLayout->addWidget(progressBar);
    horizontalLayout_2->addLayout(contentLayout);

    pixmapLabel = label(publishui, "pixmapLabel");
    // Keeps the picture frame at 200 by 200 or more even while the label is empty, as
    // retranslateUi leaves it.
    pixmapLabel->setMinimumSize(QSize(200, 200));
    pixmapLabel->setFrameShape(QFrame::Box);
    pixmapLabel->setAlignment(Qt::AlignCenter);
    horizontalLayout_2->addWidget(pixmapLabel);
    verticalLayout->addLayout(horizontalLayout_2);

    line = new QFrame(publishui);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout->addWidget(line);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(2);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 2, 0, 0);
    // This spacer and horizontalSpacer_2 at the other end expand equally, which centres the
    // buttons between them. Layouts pass over hidden widgets, so the group stays centred whichever
    // buttons are shown.
    horizontalSpacer = new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    btnLogin = button(publishui, "btnLogin");
    horizontalLayout->addWidget(btnLogin);
    btnUpload = button(publishui, "btnUpload");
    horizontalLayout->addWidget(btnUpload);
    btnEdit = button(publishui, "btnEdit");
    horizontalLayout->addWidget(btnEdit);
    btnBack = button(publishui, "btnBack");
    horizontalLayout->addWidget(btnBack);
    btnCancel = button(publishui, "btnCancel");
    horizontalLayout->addWidget(btnCancel);
    btnFinish = button(publishui, "btnFinish");
    horizontalLayout->addWidget(btnFinish);
    horizontalSpacer_2 = new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer_2);
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout_2->addLayout(verticalLayout);

    copyrightLayout = new QHBoxLayout();
    copyrightLayout->setSpacing(6);
    copyrightLayout->setObjectName(QStringLiteral("copyrightLayout"));
    copyrightLayout->setSizeConstraint(QLayout::SetNoConstraint);
    {
        const QMargins m = copyrightLayout->contentsMargins();
        copyrightLayout->setContentsMargins(m.left(), 2, m.right(), m.bottom());
    }
    logoLabel = label(publishui, "logoLabel");
    setPolicy(logoLabel, QSizePolicy::Maximum, QSizePolicy::Preferred);
    copyrightLayout->addWidget(logoLabel);
    copyrightLabel = label(publishui, "copyrightLabel");
    // A default QFont starts from the application's font, so only size and slant differ.
    QFont font;
    font.setPointSize(7);
    font.setItalic(true);
    copyrightLabel->setFont(font);
    copyrightLabel->setLineWidth(0);
    copyrightLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    copyrightLabel->setWordWrap(true);
    copyrightLabel->setMargin(1);
    copyrightLayout->addWidget(copyrightLabel);
    verticalLayout_2->addLayout(copyrightLayout);

    // retranslateUi dereferences the widgets, so all of them must exist by now.
    retranslateUi(publishui);
    // Searches the dialog's children by object name, so it has to follow the naming above.
    // Children added later are not connected by this call.
    QMetaObject::connectSlotsByName(publishui);
}

// The English strings are the lookup keys in the "publishui" context, so editing one loses its
// translation until the catalogues follow. A repeated call overwrites what was set since: the
// labels return to "TextLabel", and setting a text on pixmapLabel or logoLabel drops its pixmap.
// The caller must then put its own content back.
void Ui_publishui::retranslateUi(QDialog* publishui)
{
    publishui->setWindowTitle(QCoreApplication::translate("publishui", "Publishing"));
    usernameLabel->setText(QCoreApplication::translate("publishui", "TextLabel"));
    btnSignOut->setText(QCoreApplication::translate("publishui", "Sign Out"));
    comboLabel->setText(QCoreApplication::translate("publishui", "TextLabel"));
    albumCheckBox->setText(QCoreApplication::translate("publishui", "New Album"));
    textLabel->setText(QCoreApplication::translate("publishui", "TextLabel"));
    pixmapLabel->setText(QString());
    btnLogin->setText(QCoreApplication::translate("publishui", "Login"));
    btnUpload->setText(QCoreApplication::translate("publishui", "Upload"));
    // The caption differs from the object name here, as with btnFinish and "Close": search the
    // code by object name, not by visible text.
    btnEdit->setText(QCoreApplication::translate("publishui", "Show"));
    btnBack->setText(QCoreApplication::translate("publishui", "Back"));
    btnCancel->setText(QCoreApplication::translate("publishui", "Cancel"));
    btnFinish->setText(QCoreApplication::translate("publishui", "Close"));
    logoLabel->setText(QString());
    copyrightLabel->setText(QString());
}
