#pragma once

#include "app/DocumentJobOwner.h"
#include "app/DocumentJobState.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "tools/BrushTool.h"
#include "tools/EyeDropperTool.h"
#include "tools/ShapeSelectionTool.h"
#include "tools/SmartTool.h"
#include "tools/StrokeTool.h"
#include "view/gpu/FastViewport.h"
#include "view/window/MoveTool.h"
#include "view/window/ZoomTool.h"
#include "widgets/ColorDelegate.h"

#include "ui_PluginUI.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <memory>
#include <vector>

class CalcThread;
class ChromaKeyUI;
class FileLoadThread;
class FileSaveThread;
class progressObject;
class QAbstractButton;
class QAction;
class QSessionManager;
class QButtonGroup;
class QLabel;
class QMenu;
class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;
class RecentFilesCheck;
class RefineEdgeUI;
class TActionSet;
class TavnoApplication;

namespace Tavno {
namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage
namespace Document {
class EvalProgressBar;
namespace FileFormat {
class FileFormatManager;
}
class MetaData;
} // namespace Document
namespace GUI {
class SplitPanel;
}
} // namespace Tavno

// The print page controller (modal mode, print and publish).
namespace Tavno {
class PrintFilterCommon;
}

// One slot of a tool list: the tool in the role `type`, its button and its parameters.
struct sToolPanelEntry {
    Tavno::DataView::AbstractTool* viewTool = nullptr;
    Tavno::MyAbstractTool* tool = nullptr; // null for the hand and the zoom
    QAbstractButton* button = nullptr;
    QAction* action = nullptr; // the selection-menu action of a selection entry
    std::map<QString, QVariant> params;
    std::map<QString, QVariant> defaultParams;
    int type = 0;
    bool active = false;
};

struct sToolList {
    static constexpr int kSlots = 20;
    sToolPanelEntry entries[kSlots];
    int count = 0;
};

// The application's one main window: the form, the work space with the open document, the
// engine's data provider, the tools, the threads and the registries. GUI thread only.
class PluginUI : public QMainWindow, public Ui_PluginUIClass {
    Q_OBJECT

public:
    // The two further pointers are ignored (the main function passes null).
    PluginUI(QWidget* parent, void* reserved1 = nullptr, void* reserved2 = nullptr);
    ~PluginUI() override;

    TActionSet* actionSet() const { return m_Actions; }
    // The menu of recently used files (projectsOnly: only the native documents among them),
    // owned by the window. The same object while the settings "recentFiles" (newest last) and
    // "recentCount" (default 10) are unchanged; refilled otherwise, newest first. Disabled
    // while no file is recorded. Never null.
    QMenu* recentFilesMenu(bool projectsOnly);
    // What checks the stored recent files off this thread; null before the first record.
    const RecentFilesCheck* recentFilesCheck() const { return m_RecentCheck; }
    // Starts opening a file (an empty name asks for one) on the load thread; loadFinishEvent
    // builds the working layers when it ends. asProject offers only the native format in the
    // dialog. True when a load was started; false when nothing was (cancelled, busy, unsaved
    // work kept).
    bool loadImage(const QString& fileName, bool asProject);
    // Asks for a target and starts saving the result image (or the project) on the save thread.
    void saveImage(bool isProject);
    // Saves the result image and waits for the save; true only after a successful save.
    bool saveImageAndWait();
    // The resolution stored in the metadata (dots per inch, x and y), else the screen's.
    std::pair<double, double> getImageDpi(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData) const;
    QString currentFile() const { return m_CurrentFile; }
    // Recent and dropped files, window title. The title names the open document with its
    // colour space, depth and size, or the program alone when none is open.
    void makeWindowTitle();
    // Exactly one local file whose extension the image registry opens.
    bool shouldAcceptDrop(const QMimeData* data) const;
    // Opens the first dropped file as an image (a project is recognised by its content).
    void processURLS(const QMimeData* data);
    // Refuses to open a file the user named, with the system's reason (an errno value), once the
    // event being handled has been answered.
    void refuseOpen(const QString& path, int error);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

public:

    // Index 0..3 of the first checked view-mode button, -1 when none is.
    int currentViewMode() const;
    // Applies a view mode (0 transparent, 1 colour, 2 grey mask, 3 three-tone mask).
    void switchViewMode(int mode);
    // Disables (wait cursor, busy menu) or enables the working parts of the window. While a job
    // owns the document the window stays disabled: only the job's own end enables it.
    void setEnableGui(bool enable, bool unused);
    // Asks the document's job state whether the command may act now; a refusal is said in the
    // window's status (once per request) and the caller does nothing. A tool's open edit (a
    // stroke or selection not yet ended) refuses every command as a job does.
    bool admitCommand(DocumentJobState::Command command);
    // Whether a tool's stroke or selection holds an edit of the document open, or a painting
    // tool has a stroke pressed (or clicked) that its thread has not begun yet, or a shape tool
    // a finished shape whose thread has not opened its step yet.
    bool toolEditOpen() const;
    // The key of a command that a job holds greyed (a menu command, or a disabled button that
    // the key clicks) reaches nothing: the window says why, as the commands themselves do.
    // True when the key was one of those.
    bool explainGreyedKey(const QKeyEvent& key);
    // The entry of a page of the modal mode (refine edge, chroma key, print): as admitCommand,
    // and refused with its reason while another page is open.
    bool admitPageEntry();
    // Takes a refusal's sentence off the status line once it is no longer true: when the job
    // that owned the document has ended, or the modal page has closed.
    void dropRefusalNotice();
    // Gives the image window the tool, or none while the job state refuses tools.
    void bindViewTool(Tavno::DataView::AbstractTool* tool);
    // A sentence in the window's status line: for a few seconds, or (lasting) until the window
    // closes, under any later passing one.
    void showNotice(const QString& text, bool lasting);
    // The start's notices (the settings reset so far among them) as the lasting notice.
    void sayStartupNotices();
    // Tiles lost from the swap file (cut short from outside) said as a lasting notice, once
    // until the window closes. GUI thread.
    void sayTileDataLost();
    // The swap file's loss handler: any thread; queues sayTileDataLost for every main window.
    static void noteTileDataLost();
    // The engine parameter controls into the engine options and back.
    void optionFromScreen() const;
    void optionIntoScreen(bool setDefaults);
    // The active entry's image-window tool in the current list, or null.
    Tavno::DataView::AbstractTool* getCheckedTool() const;
    // Enables undo and redo from the history state.
    void checkUndoRedo();
    // The keep (true) or drop (false) colour list as names "(value)", "(stats)" and their values.
    void getColorTree(QStringList& names, QList<QVariant>& values, bool keep) const;
    // Whether the text form names no more colours than a list may hold; more is damage.
    static bool colourListFits(const QStringList& names, const QList<QVariant>& values);
    // Replaces the list by the text form; one that does not fit is refused, the list kept.
    bool setColorTree(const QStringList& names, const QList<QVariant>& values, bool keep);
    // The list in, and out of, its settings group.
    void saveColorTree(TavnoApplication* application, bool keep);
    void loadColorTree(TavnoApplication* application, bool keep);
    // Adds a picked colour (at most five entries); deletes the selected or current entries.
    void ListAdd(bool keep, const QColor& colour);
    void ListDel(bool keep);
    // A packed colour from sRGB to the display's profile (false) or back (true).
    unsigned int getProfileColor(unsigned int rgb, bool toSrgb) const;
    // The same for `count` colours in place, through one transform.
    void getProfileColors(unsigned int* rgb, int count, bool toSrgb) const;
    // Rows of a colour list, their display colours converted together; the checked ones are
    // appended to `active`.
    void addColourEntries(QTreeWidget* tree, QList<QColor>& active, const std::vector<QColor>& colours,
                          const std::vector<bool>& checked) const;
    // The window's working state into (and out of) the "Mattecore" section of a file's metadata.
    void saveHostEnv(Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData) const;
    void loadHostEnv(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metaData);
    // Makes entry `entry` of tool list `list` active or inactive by its flag (-1: none), binds
    // its tool and shows its panel.
    void ToggleTool(int list, int entry);
    // Makes the entry of that tool type in the current list active.
    void ToggleToolForce(Tavno::DataUtils::eToolType type);
public slots: // the hot keys reach the commands below by their slot names
    // Next pencil, next selection tool, the other eyedropper.
    void RotatePens1();
    void RotateSelectTool();
    void RotateDrops();
    // The active tool's pen size by a step, landing on a multiple of the step.
    void updateBrushSize(int step);
    void hotBrushInc();
    void hotBrushDec();
    // The selection commands.
    void InverseSelect();
    void AllSelect();
    void DeSelect();
    void delInnerSelect();
    void delOuterSelect();
public:
    // Ends a colour picking.
    void pickerReset();
    // Shows a hint (rich text with the hints' title colour) in both hint places.
    void showHint(QString html);
    // The image window's no-tool cursor, on exactly while an image is open, no modal panel holds
    // the window and the user has left no tool of the current mode active.
    void updateNoToolSign();
    // Stops or waits for running work and asks whether to save; true when the window may close.
    bool closeQuest();
    // The desktop session's end, before the session manager ends the program: asked as a close
    // of the window is, and cancelled by what keeps the window open.
    void commitSession(QSessionManager& manager);
    // Waits until a job's thread has ended and its queued end has been handled here, serving
    // this thread's events other than the user's (a worker may be waiting for this thread).
    void waitForThreadEnd(QThread* thread);

    // ---- state shared by the window's parts (and read by the tests) ----
    sToolList toolLists[2];
    Tavno::StrokeTool strokeTool{nullptr};
    Tavno::BrushTool brushTool{nullptr};
    Tavno::EyeDropperTool eyeDropperTool{nullptr};
    Tavno::SmartTool smartTool{nullptr};
    Tavno::DataView::MoveTool moveTool;
    Tavno::DataView::ZoomTool zoomTool;
    bool isExpress = false;
    Tavno::Document::WorkSpace workSpace;
    Tavno::DataUtils dataUtils{&workSpace};
    // Declared after the work space and the data provider: their destructors stop their jobs
    // and restore the selection's visibility through both.
    Tavno::RectangleSelectionTool rectangleSelectionTool{nullptr};
    Tavno::EllipseSelectionTool ellipseSelectionTool{nullptr};
    Tavno::FreelinesSelectionTool freelinesSelectionTool{nullptr};
    Tavno::PolylinesSelectionTool polylinesSelectionTool{nullptr};
    Tavno::DataStorage::PixelPlane* backgroundPlane = nullptr;
    QString currentFileName;
    Tavno::PrintFilterCommon* printFilter = nullptr;
    QWidget* printPanel = nullptr;
    QAbstractButton* modalButton = nullptr;
    RefineEdgeUI* refineEdgePanel = nullptr;
    ChromaKeyUI* chromaKeyPanel = nullptr;
    // The load and save threads, owned by the window, made but not started.
    FileLoadThread* loadThread = nullptr;
    FileSaveThread* saveThread = nullptr;
    Tavno::Document::FileFormat::FileFormatManager* imageFormats = nullptr;
    Tavno::Document::FileFormat::FileFormatManager* projectFormats = nullptr;
    // Progress and cancel flag of loads and saves.
    progressObject* fileProgress = nullptr;
    Tavno::Document::EvalProgressBar* fileProgressBar = nullptr;
    Tavno::GUI::SplitPanel* splitPanel = nullptr;
    QColor backgroundColor;
    Tavno::GUI::ColorDelegate colorDelegate;
    QToolButton* viewModeButton = nullptr;
    QMenu* viewModeMenu = nullptr;
    QToolButton* viewModeButtons[4] = {nullptr, nullptr, nullptr, nullptr};
    CalcThread* calcThread = nullptr;
    Tavno::Document::EvalProgressBar* calcProgressBar = nullptr;
    QAbstractButton* pickerButton = nullptr;
    Tavno::DataView::AbstractTool* toolBeforePicker = nullptr;
    QMenu* publishMenu = nullptr;
    QButtonGroup* modeGroup = nullptr;
    QMenu* selectMenu = nullptr;
    // The last save ran to its end and wrote its target.
    bool lastSaveSucceeded = false;
    // Which job owns the open document.
    DocumentJobState jobState;
    // The owners of the jobs that end in their finishing slots; declared after the state, so
    // that they go before it.
    DocumentJobOwner loadJob;
    DocumentJobOwner saveJob;
    DocumentJobOwner runJob;

    // ---- the modal mode, the filter panels, print and publish ----
    // Enters (on) or leaves the modal mode that the filter panels and the print page hold the
    // window in; keepView remembers the view's pivot and zoom; the button is marked white.
    void turnModalMode(bool on, bool keepView, QAbstractButton* button);
    // A modal panel is open: the job state keeps the one record of it.
    bool modalMode() const { return jobState.modal(); }
    // The composite image into `image` when a document with one active layer (id not 0) is
    // open; false otherwise, `image` untouched.
    bool PublishPrepareDP(Tavno::DataStorage::DataPyramid& image);
    // What entering the modal mode saved, given back when it ends.
    int savedToolIndex = -1;
    int savedSplitMode = 0;
    int savedSplitTabbedIndex = 0;
    Tavno::Detail::PointT<double> savedPivot{0.0, 0.0};
    double savedZoom = 0.0;
    bool savedHistoryExpanded = false;
    bool savedToolParamsExpanded = false;
    // The control that had the focus: a page's own control goes with the page.
    QPointer<QWidget> savedFocus;
    // The form's narrowest size, fitted to the screen; a language's longer texts widen it.
    QSize formMinimumSize;

signals:
    // A file was opened and is shown.
    void fileOpened(const QString& fileName);

public slots:
    // Retranslates what the form's own translation does not reach; an empty code does nothing.
    void setLang(const QString& code);
    // Opens the product's web page in the system's browser.
    void launchLink();
    // Runs the preferences dialog and applies at once what must change at once.
    void showOption();
    // Shows the learning page in the right column, or the page it covered; without an argument
    // it closes the page.
    void showLearning(bool isShow);
    void showLearning();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    // Escape that no control took cancels the open page, as a dialog's Escape does.
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private slots:
    // Look.
    void OnStyleChanged();
    // View modes, background and zoom.
    void ViewBtnClicked(int mode);
    void viewMenuExec();
    void showBackColor();
    void SetBackgrColor();
    void zoomScaleToOne();
    void zoomFitToView();
    void zoomIn();
    void zoomOut();
    void zoomInit();
    // Busy state.
    void OnWorkSpaceBusyChanged();

    // Commands of the workflow; filled by the workflow, hot-key and printing work.
    void my_btnFileLoad_clicked();
    void my_btnFileSave_clicked();
    void my_btnPrint_clicked();
    void my_btnTavnoLoad_clicked();
    void my_btnTavnoSave_clicked();
    void run();
    void my_btnLoadColors_clicked();
    void my_btnSaveColors_clicked();
    void my_btnAuto_clicked();
    void my_btnManual_clicked();
    void my_btnRefine_clicked();
    void my_btnChroma_clicked();
    void loadFinishEvent();
    void saveFinishEvent();
    void undo();
    void redo();
    void ToggleTool(QAction* action);
    void ToggleTool();
    void ShowStroke1(bool show);
    void runFinishEvent();
    void errorMsg(CalcThread* thread, QString text, QString title, bool waitReply, bool isAsk);
    void exitCancel();
    void OnStopActionTriggered();
    void my_ListChanged(QTreeWidgetItem* item, int column);
    void my_ListColor(QTreeWidgetItem* item, int column);
    void Step3DelColor();
    void Step3ClearColors();
    void my_btnKeepDel_clicked();
    void my_btnDropDel_clicked();
    void OnWorkSpaceChanges(int changes);
    void my_StrokeTool_drawed();
    void pickerClicked();
    void pickerClicked(QAbstractButton* button);
    void pointPicked(QColor colour);
    void EyeColorSelected(QColor colour);
    void my_toolSetDefaults();
    void my_learningTextUrl(const QUrl& url);
    void OnOpenRecentTriggered();
    // The filter panels and the print page closing; a publishing service chosen.
    void my_ChromaDlg_closed(bool ok);
    void my_RefineDlg_closed(bool ok);
    void my_PrintDlg_closed();
    void OnPublishClicked(const QString& service);
    // Presses that do nothing say why, in the hint places.
    void OnPressWithoutTool();
    void OnMagicBrushWithoutColours();

private:
    void buildTopBar();
    void buildViewModes();
    // One zoom step in or out; none beyond the ladder's ends, where it would go the other way.
    void zoomStep(bool in);
    void buildToolSet();
    void restoreToolParameters();
    void connectToolButtons();
    // Destruction: the window's state, tool parameters and lists into the settings store.
    void storeWindowState();
    // The event filter while a colour is being picked; true swallows the event.
    bool pickingFilter(QObject* watched, QEvent* e);
    // Whether an input event for the history panel is refused (and said why): the panel's
    // moves are commands like undo.
    bool refusedInHistory(QObject* watched);
    void hideBackColorPopup();
    void switchHints();
    // Widens the narrowest window to the top bar's one-row width in the language in force.
    void fitMinimumWidthToTopBar();
    // Makes the top bar as tall as its mode and filter buttons' text needs, where that is more
    // than the style's plate.
    void fitTopBarHeight();
    void SetExpressMode(bool express);
    void setupTree(QTreeWidget* tree);
    void addRecentFile(const QString& fileName);
    void removeRecentFile(const QString& fileName);
    // The entries a check of the recent files found gone leave the stored list.
    void dropGoneRecentFiles(const QStringList& gone);
    // Hot keys: group names, the definition table, stored keys, installation on the window.
    void buildHotkeys();
    // The document side of a view mode (background plane, mask drawing, working channels),
    // leaving the view-mode buttons alone.
    void drawViewMode(int mode);

    TActionSet* m_Actions = nullptr;
    QLabel* m_LastingNotice = nullptr;
    // The view mode last applied (switchViewMode).
    int m_ViewMode = 0;
    // The image window's tool while a save runs without one.
    Tavno::DataView::AbstractTool* m_ToolBeforeSave = nullptr;
    // The tool checked when the save began: a key may choose another while it runs.
    Tavno::DataView::AbstractTool* m_CheckedBeforeSave = nullptr;
    // A close is asking or waiting (closeQuest): a second request meanwhile is that close.
    bool m_CloseUnderWay = false;
    bool m_SplitsMade = false;
    // The image window's tab before a load showed the original (eSplitIndex).
    int m_TabBeforeLoad = 0;
    // The open document's working plane (tiles shared) while a load runs: the load thread
    // replaces the provider's once its copy is complete, and a load that then opens nothing
    // gives it back.
    Tavno::DataStorage::PixelPlane m_LabBeforeLoad;
    // Open requests are dropped while set: the close settles the running work and asks about
    // the unsaved work, the save asks for its target, an open asks about the unsaved work and
    // for its file, a colour entry's dialog asks for its colour and the preset's for its file,
    // all serving events meanwhile; a load begun from a file-open event then would be left
    // running by the closing window, run beside the save that follows the dialog, take the
    // document from the open that asked, or replace the colour lists being edited or saved.
    bool m_OpensHeld = false;
    QString m_CurrentFile;
    struct RecentMenu {
        QMenu* menu = nullptr;
        QStringList builtFrom;
        int builtCount = -1;
    };
    RecentMenu m_Recent[2];
    // Checks the stored recent files off this thread; made on the first record.
    RecentFilesCheck* m_RecentCheck = nullptr;
};
