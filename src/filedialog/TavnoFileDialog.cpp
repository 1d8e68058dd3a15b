#include "filedialog/TavnoFileDialog.h"
#include "formats/FileFormatError.h"

#include "app/base/AppVars.h"
#include "app/base/Locations.h"
#include "app/base/SavedState.h"
#include "app/base/ShellServices.h"
#include "app/base/WindowGeometry.h"
#include "app/style/SkinHelpers.h"
#include "app/style/SkinValues.h"
#include "core/base/StoredSetting.h"
#include "filedialog/CompleterModel.h"
#include "filedialog/FileExtInfo.h"
#include "filedialog/FileDialogComboBox.h"
#include "filedialog/FileDialogLineEdit.h"
#include "filedialog/FileDialogListView.h"
#include "filedialog/FileDialogThumbView.h"
#include "filedialog/FileDialogTreeView.h"
#include "filedialog/FileKind.h"
#include "filedialog/FileSideBar.h"
#include "filedialog/HeaderWidget.h"
#include "filedialog/MountWatcher.h"
#include "filedialog/TavnoCompleter.h"
#include "filedialog/TavnoFileSystemModel.h"
#include "widgets/WheelNotchFilter.h"

#include "ui_TavnoFileDialog.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

// The resource bundle's initialiser lives in the global namespace.
static void initFileDialogResources()
{
    Q_INIT_RESOURCE(filedialog);
}

namespace Tavno::Document::FileFormat {

namespace {

const char* const kSortOrders[] = {QT_TRANSLATE_NOOP("FileFormat", "Sort Ascending"),
                                   QT_TRANSLATE_NOOP("FileFormat", "Sort Descending")};
// Marks the two order entries of the sort menu; the others carry their column.
const char kSortOrderProperty[] = "tavnoSortOrder";

// A flag of the application's store, read where it is used; defaults without a shell.
bool applicationSetting(const char* key, bool fallback)
{
    if (!Tavno::ShellServices::instance())
        return fallback;
    QSettings store;
    return Tavno::StoredSetting::boolean(store, QString::fromLatin1(key), fallback);
}

std::unique_ptr<QSettings> sharedStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TavnoShared"),
                                       QString());
}

const char* const kStateGroup = "FileDialog";
const char* const kStateKey = "Options";

} // namespace

TavnoFileDialog::TavnoFileDialog(QWidget* parent, const QString&, const QString&)
    : QDialog(parent), iconProvider_(this), ui_(new Ui_TavnoFileDialogClass)
{
    initFileDialogResources();
    ui_->setupUi(this);
    ui_->buttonBox->setStandardButtons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    createWidgets();
    createMenuActions();
    saveExtendedLog_.store(applicationSetting("SaveExtendedLog", false));
    bool restored = false;
    {
        auto store = sharedStore();
        store->beginGroup(QString::fromLatin1(kStateGroup));
        const QByteArray state = store->value(QString::fromLatin1(kStateKey)).toByteArray();
        restored = restoreState(state);
        // A state that cannot be applied would be refused again by every dialog: it goes, and
        // the form's defaults stand.
        if (!restored && !state.isEmpty()) {
            store->remove(QString::fromLatin1(kStateKey));
            Tavno::SavedState::reportDropped(QStringLiteral("file dialog state"),
                                             QStringLiteral("%1/%2").arg(QString::fromLatin1(kStateGroup),
                                                                         QString::fromLatin1(kStateKey)));
        }
        store->endGroup();
    }
    savedPosition_ = restored ? pos() : (parentWidget() ? parentWidget()->pos() : pos());
}

TavnoFileDialog::~TavnoFileDialog()
{
    {
        auto store = sharedStore();
        store->beginGroup(QString::fromLatin1(kStateGroup));
        store->setValue(QString::fromLatin1(kStateKey), saveState());
        store->endGroup();
    }
    ui_->treeView->viewport()->removeEventFilter(this);
    // Nothing may wake the provider again while the window goes: its views still paint while
    // the workers are waited for.
    disconnect(ui_->thumbView, nullptr, &iconProvider_, nullptr);
    disconnect(this, nullptr, &iconProvider_, nullptr);
    // Ended here, while the model and the views stand: the stop serves events, the views'
    // delayed layouts among them, which would read a model already gone.
    iconProvider_.stop();
    delete model_;
    model_ = nullptr;
    delete ui_;
    ui_ = nullptr;
}

void TavnoFileDialog::createWidgets()
{
    const bool disableThumbnails = applicationSetting("DisableThumbnails", false);
    model_ = new TavnoFileSystemModel(this);
    if (!disableThumbnails)
        model_->setIconProvider(&iconProvider_);
    model_->setNameFilterDisables(true);

    auto* watcher = new MountWatcher(this);
    connect(watcher, &MountWatcher::volumeMounted, this, &TavnoFileDialog::OnVolumeMounted);
    connect(watcher, &MountWatcher::volumeUnmounted, this, &TavnoFileDialog::OnVolumeUnmounted);

    connect(model_, &TavnoFileSystemModel::fileRenamed, this, &TavnoFileDialog::_q_fileRenamed);
    // Queued: the refusal comes while the view commits its editor, which a message box would
    // take the focus from in the middle.
    connect(model_, &TavnoFileSystemModel::renameFailed, this, &TavnoFileDialog::_q_renameFailed, Qt::QueuedConnection);
    connect(model_, &TavnoFileSystemModel::rootPathChanged, this, &TavnoFileDialog::_q_pathChanged);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &TavnoFileDialog::_q_rowsInserted);
    // The shown folder's rows come with the model's sort: the kinds they name may need room.
    // Queued: the header puts back the widths it had before the layout change once the model
    // has told it, which would undo a fit made earlier and leave the name column looking set
    // by the user.
    connect(
        model_, &QAbstractItemModel::layoutChanged, this,
        [this] {
            if (ui_ && model_)
                fitDetailColumns(false);
        },
        Qt::QueuedConnection);
    // What went may have been the widest; a renamed row may name another kind.
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &TavnoFileDialog::forgetMeasuredRows);
    connect(model_, &TavnoFileSystemModel::fileRenamed, this, &TavnoFileDialog::forgetMeasuredRows);
    // Checked after the model is done with its removal.
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &TavnoFileDialog::OnShownFolderChecked,
            Qt::QueuedConnection);
    model_->setReadOnly(false);

    QList<QUrl> places = volumeUrls();
    for (const QString& folder : {Tavno::Locations::userDesktopFolder(), Tavno::Locations::userPicturesFolder(),
                                  Tavno::Locations::userDocumentsFolder()})
        // XDG folders need not exist; a missing one would show as the top of the tree.
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            places << QUrl::fromLocalFile(folder);
    ui_->sidebar->init(model_, places);
    connect(ui_->sidebar, &FileSideBar::goToUrl, this, &TavnoFileDialog::_q_goToUrl);

    connect(ui_->buttonBox, &QDialogButtonBox::accepted, this, &TavnoFileDialog::accept);
    connect(ui_->buttonBox, &QDialogButtonBox::rejected, this, &TavnoFileDialog::reject);

    ui_->lookInCombo->init(this);
    connect(ui_->lookInCombo, &QComboBox::textActivated, this,
            &TavnoFileDialog::_q_goToDirectory);
    ui_->lookInCombo->setInsertPolicy(QComboBox::NoInsert);
    ui_->lookInCombo->setDuplicatesEnabled(false);

    ui_->fileNameEdit->init(this);
    ui_->fileNameLabel->setBuddy(ui_->fileNameEdit);
    auto* completerModel = new CompleterModel(this, model_);
    completer_ = new TavnoCompleter(completerModel, this);
    completer_->setCompletionRole(TavnoFileSystemModel::RelativePathRole);
    ui_->fileNameEdit->setCompleter(completer_);
    connect(ui_->fileNameEdit, &QLineEdit::textChanged, this, &TavnoFileDialog::_q_autoCompleteFileName);
    connect(ui_->fileNameEdit, &QLineEdit::textChanged, this, &TavnoFileDialog::_q_updateOkButton);
    connect(ui_->fileNameEdit, &QLineEdit::returnPressed, this, &TavnoFileDialog::accept);

    ui_->fileTypeCombo->setDuplicatesEnabled(false);
    ui_->fileTypeCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui_->fileTypeCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The type list would take the next type for each of a touchpad's small deltas.
    Tavno::GUI::WheelNotchFilter::install(ui_->fileTypeCombo);
    // The chosen entry is announced by its filter, not by the text it shows in the language
    // in force.
    connect(ui_->fileTypeCombo, QOverload<int>::of(&QComboBox::activated), this,
            &TavnoFileDialog::OnNameFilterActivated);

    // The views' Delete removes files only while the view itself has the focus: in the
    // sidebar the same key removes places.
    auto deleteShortcut = [this](QAbstractItemView* view) {
        auto* shortcut = new QShortcut(QKeySequence::Delete, view);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, &TavnoFileDialog::_q_deleteCurrent);
    };

    ui_->listView->init(this);
    ui_->listView->setModel(model_);
    connect(ui_->listView, &QAbstractItemView::activated, this, &TavnoFileDialog::_q_enterDirectory);
    connect(ui_->listView, &QWidget::customContextMenuRequested, this, &TavnoFileDialog::_q_showContextMenu);
    deleteShortcut(ui_->listView);

    ui_->treeView->init(this);
    ui_->treeView->setModel(model_);
    QHeaderView* treeHeader = ui_->treeView->header();
    fitDetailColumns(true);
    ui_->treeView->viewport()->installEventFilter(this);
    treeHeader->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* showActionGroup = new QActionGroup(this);
    showActionGroup->setExclusive(false);
    connect(showActionGroup, &QActionGroup::triggered, this, &TavnoFileDialog::_q_showHeader);
    for (int column = 1; column < model_->columnCount(); ++column) {
        auto* action = new QAction(showActionGroup);
        action->setCheckable(true);
        action->setChecked(true);
        action->setData(column);
        treeHeader->addAction(action);
    }
    QItemSelectionModel* ownTreeSelection = ui_->treeView->selectionModel();
    ui_->treeView->setSelectionModel(ui_->listView->selectionModel());
    delete ownTreeSelection;
    connect(ui_->treeView, &QAbstractItemView::activated, this, &TavnoFileDialog::_q_enterDirectory);
    connect(ui_->treeView, &QWidget::customContextMenuRequested, this, &TavnoFileDialog::_q_showContextMenu);
    deleteShortcut(ui_->treeView);
    connect(ui_->treeView, &FileDialogTreeView::SendIndex, model_, &TavnoFileSystemModel::OnGetIndex);
    connect(model_, &TavnoFileSystemModel::UpdateIndex, ui_->treeView,
            QOverload<const QModelIndex&>::of(&QAbstractItemView::update));

    auto* sortColumns = new QActionGroup(&sortMenu_);
    sortColumns->setExclusive(true);
    for (int column = 0; column < model_->columnCount(); ++column) {
        auto* action = sortColumns->addAction(model_->headerData(column, Qt::Horizontal).toString());
        action->setCheckable(true);
        action->setData(column);
        sortMenu_.addAction(action);
    }
    sortMenu_.addSeparator();
    auto* sortOrders = new QActionGroup(&sortMenu_);
    sortOrders->setExclusive(true);
    for (int order = 0; order < 2; ++order) {
        auto* action = sortOrders->addAction(FormatText(kSortOrders[order]));
        action->setCheckable(true);
        action->setData(order);
        action->setProperty(kSortOrderProperty, true);
        sortMenu_.addAction(action);
    }
    ui_->toolButtonSort->setMenu(&sortMenu_);
    connect(sortColumns, &QActionGroup::triggered, this, &TavnoFileDialog::_q_sort);
    connect(sortOrders, &QActionGroup::triggered, this, &TavnoFileDialog::_q_sortOrder);
    connect(treeHeader, &QHeaderView::sortIndicatorChanged, this, &TavnoFileDialog::_q_OnSortIndicatorChanged);

    ui_->thumbView->init(this);
    ui_->thumbView->setModel(model_);
    QItemSelectionModel* ownThumbSelection = ui_->thumbView->selectionModel();
    ui_->thumbView->setSelectionModel(ui_->listView->selectionModel());
    delete ownThumbSelection;
    connect(ui_->thumbView, &QAbstractItemView::activated, this, &TavnoFileDialog::_q_enterDirectory);
    connect(ui_->thumbView, &QWidget::customContextMenuRequested, this, &TavnoFileDialog::_q_showContextMenu);
    deleteShortcut(ui_->thumbView);
    connect(this, &TavnoFileDialog::pathChanged, &iconProvider_, &FileIconProvider::OnChangePath, Qt::QueuedConnection);
    connect(ui_->thumbView, &FileDialogThumbView::SendFileList, &iconProvider_, &FileIconProvider::OnGetPaths);
    connect(&iconProvider_, &FileIconProvider::UpdateThumbnail, model_, &TavnoFileSystemModel::OnUpdateThumbnail);
    connect(model_, &TavnoFileSystemModel::UpdateThumbIndex, ui_->thumbView,
            QOverload<const QModelIndex&>::of(&QAbstractItemView::update));

    QItemSelectionModel* selection = ui_->listView->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this, &TavnoFileDialog::_q_selectionChanged);
    connect(selection, &QItemSelectionModel::currentChanged, this, &TavnoFileDialog::_q_currentChanged);

    ui_->splitter->setStretchFactor(1, 7);
    createToolButtons();
}

void TavnoFileDialog::createToolButtons()
{
    QStyle* s = style();
    struct Tool {
        QToolButton* button;
        QStyle::StandardPixmap icon;
        void (TavnoFileDialog::*slot)();
    };
    const Tool tools[] = {
        {ui_->backButton, QStyle::SP_ArrowBack, &TavnoFileDialog::_q_navigateBackward},
        {ui_->forwardButton, QStyle::SP_ArrowForward, &TavnoFileDialog::_q_navigateForward},
        {ui_->toParentButton, QStyle::SP_FileDialogToParent, &TavnoFileDialog::_q_navigateToParent},
        {ui_->newFolderButton, QStyle::SP_FileDialogNewFolder, &TavnoFileDialog::_q_createDirectory},
        {ui_->listModeButton, QStyle::SP_FileDialogListView, &TavnoFileDialog::_q_showListView},
        {ui_->detailModeButton, QStyle::SP_FileDialogDetailedView, &TavnoFileDialog::_q_showDetailsView},
        {ui_->thumbModeButton, QStyle::SP_FileDialogContentsView, &TavnoFileDialog::_q_showThumbView},
    };
    const int side = ui_->fileNameEdit->sizeHint().height();
    for (const Tool& tool : tools) {
        tool.button->setIcon(s->standardIcon(tool.icon, nullptr, this));
        tool.button->setAutoRaise(true);
        connect(tool.button, &QToolButton::clicked, this, tool.slot);
        if (Tavno::AppVars::usingTavnoStyle)
            Tavno::Style::setTavnoShape(tool.button, Tavno::Style::tavnoShapeNone);
        else
            tool.button->setFixedSize(side, side);
    }
    ui_->backButton->setEnabled(false);
    ui_->forwardButton->setEnabled(false);
    ui_->toParentButton->setEnabled(false);
    ui_->newFolderButton->setEnabled(true);
    ui_->thumbModeButton->setDown(true);
}

QLineEdit* TavnoFileDialog::lineEdit() const
{
    return ui_->fileNameEdit;
}

HeaderWidget* TavnoFileDialog::header() const
{
    return ui_->m_Header;
}

QToolButton* TavnoFileDialog::buttonOptions() const
{
    return ui_->btShowSaveOptions;
}

// ---- modes and options -------------------------------------------------------------------

QDir::Filters TavnoFileDialog::filterForMode(QDir::Filters filters) const
{
    filters |= QDir::Dirs | QDir::Drives | QDir::AllDirs;
    if (fileMode_ == DirectoryOnly)
        filters &= ~QDir::Files;
    else
        filters |= QDir::Files;
    return filters;
}

void TavnoFileDialog::setOptions(Options options)
{
    const Options changed = options ^ options_;
    if (!changed)
        return;
    options_ = options;
    if (changed & QFileDialog::DontResolveSymlinks)
        model_->setResolveSymlinks(!(options & QFileDialog::DontResolveSymlinks));
    if (changed & QFileDialog::ReadOnly) {
        const bool readOnly = options & QFileDialog::ReadOnly;
        model_->setReadOnly(readOnly);
        renameAction_->setEnabled(!readOnly);
        deleteAction_->setEnabled(!readOnly);
    }
    if (changed & QFileDialog::HideNameFilterDetails)
        setNameFilters(nameFilters_);
}

void TavnoFileDialog::setOption(Option option, bool on)
{
    if (testOption(option) != on)
        setOptions(on ? (options_ | option) : (options_ & ~Options(option)));
}

void TavnoFileDialog::setConfirmOverwrite(bool on)
{
    setOption(QFileDialog::DontConfirmOverwrite, !on);
}

void TavnoFileDialog::setNameFilterDetailsVisible(bool on)
{
    setOption(QFileDialog::HideNameFilterDetails, !on);
}

void TavnoFileDialog::setFileMode(QFileDialog::FileMode mode)
{
    fileMode_ = mode;
    const QAbstractItemView::SelectionMode selection =
        mode == QFileDialog::ExistingFiles ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    ui_->listView->setSelectionMode(selection);
    ui_->treeView->setSelectionMode(selection);
    ui_->thumbView->setSelectionMode(selection);
    model_->setFilter(filterForMode(model_->filter()));
    ui_->fileTypeCombo->setEnabled(mode != DirectoryOnly);
    _q_updateOkButton();
}

void TavnoFileDialog::setAcceptMode(QFileDialog::AcceptMode mode)
{
    acceptMode_ = mode;
    const QDialogButtonBox::StandardButton button =
        mode == QFileDialog::AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save;
    ui_->buttonBox->setStandardButtons(button | QDialogButtonBox::Cancel);
    ui_->buttonBox->button(button)->setEnabled(false);
    _q_updateOkButton();
    if (mode == QFileDialog::AcceptSave)
        ui_->lookInCombo->setEditable(false);
}

// ---- showing -----------------------------------------------------------------------------

void TavnoFileDialog::retranslateTexts()
{
    ui_->lookInLabel->setText(FormatText("LookIn"));
    const bool directories = fileMode_ == QFileDialog::Directory || fileMode_ == DirectoryOnly;
    ui_->fileNameLabel->setText(FormatText(directories ? QT_TRANSLATE_NOOP("FileFormat", "Directory") : QT_TRANSLATE_NOOP("FileFormat", "FileName")) + QLatin1Char(':'));
    ui_->fileTypeLabel->setText(FormatText("FileType") + QLatin1Char(':'));
    if (acceptMode_ == QFileDialog::AcceptOpen) {
        if (QPushButton* open = ui_->buttonBox->button(QDialogButtonBox::Open))
            open->setText(FormatText("AcceptOpen"));
        if (fileMode_ == QFileDialog::ExistingFiles)
            setWindowTitle(FormatText("Select one or more files to open"));
        else if (fileMode_ == QFileDialog::ExistingFile)
            setWindowTitle(FormatText("Select file to open"));
    } else {
        if (QPushButton* save = ui_->buttonBox->button(QDialogButtonBox::Save))
            save->setText(FormatText("AcceptSave"));
        setWindowTitle(FormatText("Save as"));
    }
    if (QPushButton* cancel = ui_->buttonBox->button(QDialogButtonBox::Cancel))
        cancel->setText(FormatText("Reject"));
    renameAction_->setText(FormatText("&Rename"));
    deleteAction_->setText(FormatText("&Delete"));
    showHiddenAction_->setText(FormatText("Show &hidden files"));
    newFolderAction_->setText(FormatText("&New Folder"));
    ui_->toolButtonSort->setText(FormatText("Sort") + QLatin1Char(' '));
    // The dialog outlives a change of language: the menus made once follow it here.
    for (QAction* action : sortMenu_.actions()) {
        if (action->isSeparator())
            continue;
        const int value = action->data().toInt();
        action->setText(action->property(kSortOrderProperty).toBool()
                            ? FormatText(kSortOrders[value == 0 ? 0 : 1])
                            : model_->headerData(value, Qt::Horizontal).toString());
    }
    for (QAction* action : ui_->treeView->header()->actions())
        action->setText(model_->headerData(action->data().toInt(), Qt::Horizontal).toString());
    // The save options button says what a click does, in the language in force, whatever
    // language it was last set in.
    ui_->btShowSaveOptions->setText(
        FormatText(ui_->btShowSaveOptions->arrowType() == Qt::UpArrow ? "Hide Options" : "Show Options"));
    retranslateNameFilters();
    if (nameTooLong_)
        showAttentionLine();
}

void TavnoFileDialog::fitDetailColumns(bool reset)
{
    // The widest text each column shows, in the language in force: sizes and dates take its
    // number and date forms, and the header its own title.
    const QFileInfo tiff(QStringLiteral("sample.tiff"));
    const QDateTime latest(QDate(2088, 12, 28), QTime(22, 58, 58));
    const QString samples[] = {QStringLiteral("wwwwwwwwwwwwwwwwwwwwwwwwww"), TavnoFileSystemModel::sizeText(qint64(988) << 30),
                               std::max(FileKindText(tiff), FileKindText(QFileInfo(QDir::rootPath())),
                                        [](const QString& a, const QString& b) { return a.size() < b.size(); }),
                               TavnoFileSystemModel::timeText(latest), QStringLiteral("100000 x 100000 x 10000")};
    QHeaderView* header = ui_->treeView->header();
    const QFontMetrics fm(ui_->treeView->font());
    // A kind names the extension, which may be longer than the sample's ("TAVNO file"): the
    // widest of the shown folder counts too; so do its names.
    const QModelIndex root = ui_->treeView->rootIndex();
    const QString folder = model_->filePath(root);
    if (folder != measuredFolder_ || ui_->treeView->font() != measuredFont_) {
        forgetMeasuredRows();
        measuredFolder_ = folder;
        measuredFont_ = ui_->treeView->font();
    }
    if (root.isValid())
        for (int row = 0, rows = model_->rowCount(root); row < rows; ++row) {
            const QModelIndex name = model_->index(row, 0, root);
            // By path: two entries may show the same name (a hidden extension) and two kinds.
            const QString path = model_->filePath(name);
            if (measuredNames_.contains(path))
                continue;
            measuredNames_.insert(path);
            widestMeasuredName_ = std::max(widestMeasuredName_, fm.horizontalAdvance(name.data().toString()));
            const QString kind = name.sibling(row, 2).data().toString();
            if (!measuredKinds_.contains(kind)) {
                measuredKinds_.insert(kind);
                widestMeasuredKind_ = std::max(widestMeasuredKind_, fm.horizontalAdvance(kind));
            }
        }
    const int widestKind = std::max(fm.horizontalAdvance(samples[2]), widestMeasuredKind_);
    const int widestName = widestMeasuredName_;
    // The item's margins on both sides, as the style lays out a view's cell.
    const int margins = 2 * (ui_->treeView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ui_->treeView) + 1) + 8;
    const int columns = std::min(header->count(), int(sizeof(samples) / sizeof(samples[0])));
    for (int section = 1; section < columns; ++section) {
        const int text = section == 2 ? widestKind : fm.horizontalAdvance(samples[section]);
        const int wanted = std::max(text + margins, header->sectionSizeHint(section));
        // A stored width is the user's, unless it cuts the column's text.
        if (reset || header->sectionSize(section) < wanted)
            header->resizeSection(section, wanted);
    }
    // The names: the sample's width at first, never less than the shown names need up to that
    // width (a longer name is elided).
    const int nameSample = fm.horizontalAdvance(samples[0]) + margins;
    const int nameNeeds = std::max(header->sectionSizeHint(0),
                                   std::min(nameSample, widestName + ui_->treeView->iconSize().width() +
                                                            ui_->treeView->indentation() + margins));
    if (reset) {
        header->resizeSection(0, std::max(nameNeeds, nameSample));
        defaultNameWidth_ = header->sectionSize(0);
    } else if (header->sectionSize(0) < nameNeeds) {
        header->resizeSection(0, nameNeeds);
    }
    // Left at the width the dialog gave it, it follows the view: up to the sample's width, and
    // down to what the shown names need in a view too narrow for every column, so that the
    // last one is not cut at the view's edge. A width the user chose stays.
    const int view = ui_->treeView->viewport()->width();
    if (!ui_->treeView->isVisible() || view <= 0 || header->sectionSize(0) != defaultNameWidth_)
        return;
    int others = 0;
    for (int section = 1; section < header->count(); ++section)
        if (!header->isSectionHidden(section))
            others += header->sectionSize(section);
    const int target = std::max(nameNeeds, std::min(nameSample, view - others));
    if (target != header->sectionSize(0)) {
        header->resizeSection(0, target);
        defaultNameWidth_ = target;
    }
}

void TavnoFileDialog::forgetMeasuredRows()
{
    measuredNames_.clear();
    measuredKinds_.clear();
    widestMeasuredName_ = 0;
    widestMeasuredKind_ = 0;
}

bool TavnoFileDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The details view's width is known once it is laid out, and changes with the window.
    // Not while the window goes: its form and model go before its widgets.
    if (ui_ && model_ && watched == ui_->treeView->viewport() && event->type() == QEvent::Resize)
        fitDetailColumns(false);
    return QDialog::eventFilter(watched, event);
}

void TavnoFileDialog::showEvent(QShowEvent* event)
{
    ui_->retranslateUi(this);
    // The window is shared: the screen it was last on may have gone or shrunk since it hid.
    const QRect frame(savedPosition_, frameGeometry().size());
    const QScreen* screen = Tavno::screenForFrame(frame);
    const QRect fitted = screen ? Tavno::fitFrame(frame, screen->availableGeometry()) : QRect();
    if (fitted.isNull()) {
        move(savedPosition_);
    } else {
        if (fitted.size() != frame.size())
            resize(size() - (frame.size() - fitted.size()));
        move(fitted.topLeft());
    }
    retranslateTexts();
    fitDetailColumns(false);
    OnShownFolderChecked();
    // What the user types is the name: the field has the focus with its proposal selected
    // whole, and the list holds no row of its own. The window is shared, so a list that had the
    // focus in the last run would otherwise take the keys into its type-ahead, and Enter would
    // open its row (the open document, when its file is the proposal).
    ui_->listView->selectionModel()->clearSelection();
    ui_->fileNameEdit->setFocus(Qt::OtherFocusReason);
    ui_->fileNameEdit->selectAll();
    QDialog::showEvent(event);
}

void TavnoFileDialog::changeEvent(QEvent* event)
{
    // A language switch while the window is up: its texts follow at once. Not while the window
    // goes: the icon provider's end delivers pending events after the form has gone.
    if (ui_ && event->type() == QEvent::LanguageChange && isVisible()) {
        // The kinds are said in the new language.
        forgetMeasuredRows();
        ui_->retranslateUi(this);
        retranslateTexts();
        fitDetailColumns(false);
    }
    QDialog::changeEvent(event);
}

void TavnoFileDialog::hideEvent(QHideEvent* event)
{
    savedPosition_ = pos();
    // The completer's list is a window of its own: it would stay over the main window.
    if (completer_ && completer_->popup())
        completer_->popup()->hide();
    QDialog::hideEvent(event);
}

void TavnoFileDialog::OnAttention(int lostFeatures)
{
    lostFeatures_ = lostFeatures;
    showAttentionLine();
}

void TavnoFileDialog::setNameTooLong(bool tooLong)
{
    if (tooLong == nameTooLong_)
        return;
    nameTooLong_ = tooLong;
    showAttentionLine();
}

void TavnoFileDialog::showAttentionLine()
{
    const int lostFeatures = lostFeatures_;
    if (nameTooLong_) {
        ui_->labelAttention->setText(FormatText("This name is too long for a file in this folder."));
        ui_->labelIcon->show();
        ui_->labelAttention->show();
        return;
    }
    if (lostFeatures < 0) {
        // Not told yet: the form's own text, as before the name was too long.
        ui_->labelAttention->setText(QStringLiteral("Attention!"));
        ui_->labelIcon->show();
        ui_->labelAttention->show();
        return;
    }
    if (lostFeatures == 0) {
        ui_->labelIcon->hide();
        ui_->labelAttention->hide();
        return;
    }
    // The order of the items is fixed: the maker information always comes last.
    struct Item {
        int bit;
        struct {
            const char* source;
            const char* comment;
        } text;
    };
    const Item items[] = {{2, QT_TRANSLATE_NOOP3("FileFormat", "Transparency", "Attention")},
                          {4, QT_TRANSLATE_NOOP3("FileFormat", "Profile", "Attention")},
                          {8, QT_TRANSLATE_NOOP3("FileFormat", "EXIF/IPTC", "Attention")},
                          {64, QT_TRANSLATE_NOOP3("FileFormat", "Layers", "Attention")},
                          {128, QT_TRANSLATE_NOOP3("FileFormat", "Color Space", "Attention")},
                          {256, QT_TRANSLATE_NOOP3("FileFormat", "Bit Depth", "Attention")},
                          {16, QT_TRANSLATE_NOOP3("FileFormat", "Tavno Info", "Attention")}};
    QStringList lost;
    for (const Item& item : items)
        if (lostFeatures & item.bit)
            lost << FormatText(item.text.source, item.text.comment);
    ui_->labelAttention->setText(FormatText("Attention! Lost data:", "Attention") + QLatin1Char(' ') +
                                 lost.join(QStringLiteral(", ")));
    ui_->labelIcon->show();
    ui_->labelAttention->show();
}

void TavnoFileDialog::SaveExtendedLog(const QString& line)
{
    if (!saveExtendedLog_.load())
        return;
    QFile log(Tavno::Locations::homeFolder() + QStringLiteral("/FILEDIALOG.log"));
    if (!log.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Text))
        return;
    log.write(line.toUtf8() + '\n');
}

} // namespace Tavno::Document::FileFormat
