/*
 * Holds raw pointers to the layouts and widgets of one dialog, all null until they are assigned,
 * and declares the two calls that take that dialog. Since only pointers are held, forward
 * declarations are enough here; code that calls a method on a widget must include the full header
 * of its class. The class has no destructor, so destroying it deletes no widget, and a copy points
 * at the same widgets as its source.
 */
#pragma once

// The widget tree of the file dialog: look-in row, sidebar and the three stacked views with
// their tool strip, file name and type rows, an empty row for the save options panel, the
// lost-data line with the buttons.

class QDialog;
class QDialogButtonBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
class QComboBox;

namespace Tavno::Document::FileFormat {
// These must be declared in the namespace of their definitions, or the members below would name
// different, incomplete types.
class FileDialogComboBox;
class FileDialogLineEdit;
class FileDialogListView;
class FileDialogThumbView;
class FileDialogTreeView;
class FileSideBar;
class HeaderWidget;
} // namespace Tavno::Document::FileFormat

class Ui_TavnoFileDialogClass {
public:
    QGridLayout* gridLayout = nullptr;
    QLabel* lookInLabel = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    Tavno::Document::FileFormat::FileDialogComboBox* lookInCombo = nullptr;
    QToolButton* backButton = nullptr;
    QToolButton* forwardButton = nullptr;
    QToolButton* toParentButton = nullptr;
    QToolButton* newFolderButton = nullptr;
    QSplitter* splitter = nullptr;
    Tavno::Document::FileFormat::FileSideBar* sidebar = nullptr;
    QFrame* frame = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    QFrame* frame2 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QToolButton* listModeButton = nullptr;
    QToolButton* detailModeButton = nullptr;
    QToolButton* thumbModeButton = nullptr;
    QToolButton* toolButtonSort = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    Tavno::Document::FileFormat::HeaderWidget* m_Header = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* page = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    Tavno::Document::FileFormat::FileDialogListView* listView = nullptr;
    QWidget* page_2 = nullptr;
    QVBoxLayout* vboxLayout2 = nullptr;
    Tavno::Document::FileFormat::FileDialogTreeView* treeView = nullptr;
    QWidget* page_3 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    Tavno::Document::FileFormat::FileDialogThumbView* thumbView = nullptr;
    QLabel* fileNameLabel = nullptr;
    Tavno::Document::FileFormat::FileDialogLineEdit* fileNameEdit = nullptr;
    QLabel* fileTypeLabel = nullptr;
    // A plain QComboBox, unlike lookInCombo, so code that needs a FileDialogComboBox cannot be
    // given this one.
    QComboBox* fileTypeCombo = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* labelIcon = nullptr;
    QLabel* labelAttention = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QToolButton* btShowSaveOptions = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};
