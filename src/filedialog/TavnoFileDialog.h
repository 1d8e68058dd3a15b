#pragma once

#include "filedialog/FileIconProvider.h"
#include "filedialog/ThumbnailHost.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QMenu>
#include <QModelIndex>
#include <QPoint>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <atomic>

class QAbstractItemView;
class QAction;
class QKeyEvent;
class QLineEdit;
class QToolButton;
class Ui_TavnoFileDialogClass;

namespace Tavno::Document::FileFormat {

class HeaderWidget;
class SaveFileDialog;
class TavnoCompleter;
class TavnoFileSystemModel;

// The system's own open and save dialog: three views over one file system model (list,
// details with an image-properties column, thumbnails with a size slider), a sidebar of places
// headed by the mounted volumes, a lost-data line for saving, a sort menu, and a saved state
// (geometry, places, history, header, view mode, thumbnail size) in the "TavnoShared" store.
// One window serves the whole run (GetFileDialog). GUI thread only, except SaveExtendedLog,
// which the thumbnail provider's worker calls.
class TavnoFileDialog : public QDialog, public ThumbnailHost {
    Q_OBJECT

public:
    enum ViewMode { Detail = 0, List = 1, Thumbnail = 2 };
    // The bits of QFileDialog::Option; DontResolveSymlinks, DontConfirmOverwrite, ReadOnly and
    // HideNameFilterDetails act, the others are kept.
    using Option = QFileDialog::Option;
    using Options = QFileDialog::Options;
    // File mode 4: folders only. Qt 5 keeps the value but deprecates its name.
    static constexpr QFileDialog::FileMode DirectoryOnly = QFileDialog::FileMode(4);

    TavnoFileDialog(QWidget* parent, const QString& caption, const QString& directory);
    ~TavnoFileDialog() override;

    SaveFileDialog* owner = nullptr;

    // ---- modes and options ----
    QFileDialog::AcceptMode acceptMode() const { return acceptMode_; }
    void setAcceptMode(QFileDialog::AcceptMode mode);
    QFileDialog::FileMode fileMode() const { return fileMode_; }
    void setFileMode(QFileDialog::FileMode mode);
    Options options() const { return options_; }
    void setOptions(Options options);
    void setOption(Option option, bool on = true);
    bool testOption(Option option) const { return options_.testFlag(option); }
    bool confirmOverwrite() const { return !testOption(QFileDialog::DontConfirmOverwrite); }
    void setConfirmOverwrite(bool on);
    bool isNameFilterDetailsVisible() const { return !testOption(QFileDialog::HideNameFilterDetails); }
    void setNameFilterDetailsVisible(bool on);
    QDir::Filters filterForMode(QDir::Filters filters) const;

    QLineEdit* lineEdit() const;
    HeaderWidget* header() const;
    QToolButton* buttonOptions() const;
    TavnoFileSystemModel* model() const { return model_; }
    FileIconProvider* iconProvider() { return &iconProvider_; }
    Ui_TavnoFileDialogClass* form() const { return ui_; }

    // ---- navigation and state ----
    QDir directory() const;
    void setDirectory(const QString& directory);
    static void setLastVisitedDirectory(const QString& directory);
    static QString lastVisitedDirectory();
    QStringList history() const;
    void setHistory(const QStringList& paths);
    QList<QUrl> sidebarUrls() const;
    void setSidebarUrls(const QList<QUrl>& urls);
    QByteArray saveState() const;
    bool restoreState(const QByteArray& state);
    // "$NAME" (more than one character) becomes the variable's value; nothing else changes.
    static QString getEnvironmentVariable(const QString& string);
    // The mounted volumes as file URLs.
    static QList<QUrl> volumeUrls();
    // Keys of the views: true when the dialog used the key.
    bool itemViewKeyboardEvent(QKeyEvent* event);

    // ---- names, filters, selection ----
    QStringList nameFilters() const { return nameFilters_; }
    void setNameFilters(const QStringList& filters);
    void selectNameFilter(const QString& filter);
    QString selectedNameFilter() const;
    void setFilter(QDir::Filters filters);
    QDir::Filters filter() const;
    void setDefaultSuffix(const QString& suffix) { defaultSuffix_ = suffix; }
    QString defaultSuffix() const { return defaultSuffix_; }
    QStringList typedFiles() const;
    QStringList addDefaultSuffixToFiles(const QStringList& names) const;
    QStringList selectedFiles() const;
    void selectFile(const QString& name);
    static int maxNameLength(const QString& path);

    // ---- views ----
    void setViewMode(ViewMode mode);
    ViewMode viewMode() const;
    QAbstractItemView* currentView() const;
    int ThumbnailSize() const override;
    int MinThumbnailSize() const;
    int MaxThumbnailSize() const;

    // ---- file operations ----
    bool removeDirectory(const QString& path);

    void SaveExtendedLog(const QString& text) override;
    void accept() override;

signals:
    void fileSelected(const QString& file);
    void filterSelected(const QString& filter);
    void directoryEntered(const QString& directory);
    void currentChanged(const QString& path);
    void filesSelected(const QStringList& files);
    void pathChanged(const QString& newPath);

public slots:
    // The lost-data line for these eLostFeatures bits (0: none). A name the folder cannot take
    // holds the line with its reason until the name fits.
    void OnAttention(int lostFeatures);

private slots:
    void _q_goHome();
    void _q_pathChanged(const QString& newPath);
    void _q_navigateBackward();
    void _q_navigateForward();
    void _q_navigateToParent();
    void _q_createDirectory();
    void _q_showListView();
    void _q_showDetailsView();
    void _q_showThumbView();
    void _q_showContextMenu(const QPoint& position);
    void _q_renameCurrent();
    void _q_deleteCurrent();
    void _q_showHidden();
    void _q_showHeader(QAction* action);
    void _q_updateOkButton();
    void _q_currentChanged(const QModelIndex& index);
    void _q_enterDirectory(const QModelIndex& index);
    void _q_goToDirectory(const QString& path);
    void _q_useNameFilter(int index);
    void _q_selectionChanged();
    void _q_goToUrl(const QUrl& url);
    void _q_autoCompleteFileName(const QString& text);
    void _q_rowsInserted(const QModelIndex& parent);
    void _q_fileRenamed(const QString& path, const QString& oldName, const QString& newName);
    void _q_renameFailed(const QString& path, const QString& oldName, const QString& newName, int error);
    void _q_sort(QAction* action);
    void _q_sortOrder(QAction* action);
    void _q_OnSortIndicatorChanged(int section, Qt::SortOrder order);
    void OnVolumeMounted(const QString& path);
    void OnVolumeUnmounted();
    // A shown folder that has gone gives way to the nearest folder above it that exists.
    void OnShownFolderChecked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts name into the file-name field as the dialog's proposal.
    void proposeName(const QString& name);
    void createWidgets();
    void createToolButtons();
    void createMenuActions();
    void retranslateTexts();
    // The type list's text of a filter, and all of them again after a language switch.
    QString shownNameFilter(const QString& filter) const;
    void retranslateNameFilters();
    // Widens the type list's popup until it shows its longest entry.
    void fitTypeListWidth();
    void OnNameFilterActivated(int index);
    // Widens the details view's columns to their widest text; with reset, sets every width.
    void fitDetailColumns(bool reset);
    // Rows went or changed their names or texts: the next fit measures every row again.
    void forgetMeasuredRows();
    void emitFilesSelected(const QStringList& files);
    QModelIndex rootIndex() const;
    QString rootPath() const;
    void showView(int page);
    // Asks before a removal; names what is left after it.
    bool confirmRemoval(const QStringList& paths);
    // `error`: the system's reason for the first that stayed, 0 where none is known.
    void reportLeftovers(const QStringList& paths, int error);
    // The line beside the buttons says why Save is off while the name is too long.
    void setNameTooLong(bool tooLong);
    void showAttentionLine();

    FileIconProvider iconProvider_;
    TavnoFileSystemModel* model_ = nullptr;
    TavnoCompleter* completer_ = nullptr;
    QFileDialog::AcceptMode acceptMode_ = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode_ = QFileDialog::AnyFile;
    QStringList nameFilters_;
    QString defaultSuffix_;
    QStringList currentHistory_;
    int currentHistoryLocation_ = -1;
    QAction* showHiddenAction_ = nullptr;
    QAction* renameAction_ = nullptr;
    QAction* deleteAction_ = nullptr;
    QAction* newFolderAction_ = nullptr;
    Options options_;
    // The losses last named by OnAttention; -1 before the first call (the form's own text).
    int lostFeatures_ = -1;
    bool nameTooLong_ = false;
    QPoint savedPosition_;
    // The names column's width as the dialog set it, not the user: it may give way.
    int defaultNameWidth_ = -1;
    // The widest name and kind among the shown folder's rows, each row measured once: a large
    // folder is laid out again at every batch of its listing and at every sort.
    QString measuredFolder_;
    QFont measuredFont_;
    QSet<QString> measuredNames_; // paths
    QSet<QString> measuredKinds_;
    int widestMeasuredName_ = 0;
    int widestMeasuredKind_ = 0;
    QMenu sortMenu_;
    // Read by the provider's worker.
    std::atomic<bool> saveExtendedLog_{false};
    Ui_TavnoFileDialogClass* ui_ = nullptr;
};

} // namespace Tavno::Document::FileFormat
