#include "filedialog/SaveFileDialog.h"
#include "formats/FileFormatError.h"

#include "app/base/ShellServices.h"
#include "core/base/StoredSetting.h"
#include "core/pixel/PixelPlane.h"
#include "filedialog/FileDialogFactory.h"
#include "filedialog/TavnoFileDialog.h"
#include "formats/FileFormatBase.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/registry/FormatFilterText.h"
#include "formats/FileSaveOptionsBase.h"
#include "widgets/WindowHelpers.h"
#include "widgets/AskReplaceFile.h"

#include "ui_TavnoFileDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QToolButton>

#include <algorithm>

namespace Tavno::Document::FileFormat {

namespace {

unsigned largerSide(const Tavno::DataStorage::PixelPlane* plane)
{
    return plane ? unsigned(std::max(plane->width(), plane->height())) : 0u;
}

bool confirmOverwriteSetting()
{
    if (!Tavno::ShellServices::instance())
        return true;
    QSettings store;
    return Tavno::StoredSetting::boolean(store, QStringLiteral("FileFormat/enableRewriteDialog"), true);
}

QWidget* panelOf(const Tavno::SmartPtr<FileSaveOptionsBase>& options)
{
    return options ? qobject_cast<QWidget*>(options->Panel()) : nullptr;
}

bool offered(const FileFormatBase* format, unsigned size)
{
    return (format->BaseCaps() & eCapSave) && format->MaxImageDimension() >= size;
}

} // namespace

SaveFileDialog::SaveFileDialog(const SaveDialogRequest& request)
    : QObject(nullptr),
      parent_(request.parent),
      registry_(request.manager),
      codec_(request.format),
      snapshots_(request.states),
      plane_(request.plane),
      meta_(request.metaData)
{
    useSystemDialog_ = UseSystemFileDialog();
    if (!useSystemDialog_)
        dialog_ = GetFileDialog(parent_, this);
    const unsigned size = largerSide(plane_);
    // Without a format to start with, the first one that can save the image.
    if (!codec_ && registry_) {
        for (const FileFormatBase* format : registry_->Formats()) {
            if (offered(format, size)) {
                codec_ = format;
                break;
            }
        }
    }
    Init(request.folder, request.name, size);
}

SaveFileDialog::~SaveFileDialog()
{
    if (dialog_) {
        HideOptionPanel();
        if (dialog_->owner == this)
            dialog_->owner = nullptr;
    }
}

Tavno::SmartPtr<FileSaveOptionsBase> SaveFileDialog::options() const
{
    return options_;
}

void SaveFileDialog::Init(const QString& requestedFolder, const QString& fileName, unsigned size)
{
    // The folder of the last file may be gone since (a volume taken away).
    const QString directory = StartFolder(requestedFolder);
    const bool confirm = confirmOverwriteSetting();
    confirmOverwrite_ = confirm;
    QStringList filters;
    QStringList shown;
    if (registry_)
        for (const FileFormatBase* format : registry_->Formats())
            if (offered(format, size)) {
                filters << QString::fromLatin1(format->SupportedExtensions());
                shown << FormatFilterText(filters.last());
            }
    // The platform dialog takes the type from the typed name's suffix: it gets the names in the
    // language in force.
    filterText_ = shown.join(QStringLiteral(";;"));

    QString name;
    if (!fileName.isEmpty() && codec_) {
        name = QFileInfo(fileName).completeBaseName() + QLatin1Char('.') + QString::fromLatin1(codec_->Extension());
        initialPath_ = QFileInfo(QDir(directory), name).absoluteFilePath();
    }
    if (!dialog_)
        return;
    Tavno::GUI::fixWindowIcon(dialog_);
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->buttonOptions()->show();
    // This wrapper's panel starts hidden, whatever an earlier save left on the shared window.
    dialog_->buttonOptions()->setArrowType(Qt::DownArrow);
    dialog_->buttonOptions()->setText(FormatText("Show Options"));
    dialog_->setConfirmOverwrite(confirm);
    dialog_->setNameFilters(filters);
    dialog_->setDirectory(directory);
    // The window is shared: a name from an earlier run must not stay.
    if (name.isEmpty())
        dialog_->lineEdit()->clear();
    dialog_->selectFile(name);
    // The type list shows the format the options are made for, whatever the registry's order.
    if (codec_)
        dialog_->selectNameFilter(QString::fromLatin1(codec_->SupportedExtensions()));
    OnCodecChanged();
    connect(dialog_, &TavnoFileDialog::filterSelected, this, &SaveFileDialog::OnFilterSelected, Qt::QueuedConnection);
    connect(dialog_, &QDialog::finished, this, &SaveFileDialog::OnFinished);
    connect(dialog_->buttonOptions(), &QToolButton::clicked, this, &SaveFileDialog::OnButtonOptionsToggled,
            Qt::QueuedConnection);
    connect(dialog_->lineEdit(), &QLineEdit::textChanged, this, &SaveFileDialog::OnNameEdited);
}

void SaveFileDialog::OnCodecChanged()
{
    if (!dialog_)
        return;
    HideOptionPanel();
    if (!codec_ || !plane_ || !registry_)
        return;
    dialog_->setDefaultSuffix(QString::fromLatin1(codec_->Extension()));
    // Made with the panel; the data to save goes in only on acceptance.
    options_ = registry_->CreateSaveOptions(codec_, snapshots_, *plane_, meta_, true);
    if (!options_)
        return;
    options_->OptionsToLostFeatures();
    dialog_->OnAttention(int(unsigned(options_->lostFeatures)));
}

void SaveFileDialog::OnFilterSelected(const QString& filter)
{
    if (!registry_)
        return;
    const FileFormatBase* match = nullptr;
    for (const FileFormatBase* format : registry_->Formats()) {
        if (QString::fromLatin1(format->SupportedExtensions()) == filter) {
            match = format;
            break;
        }
    }
    if (!match || match == codec_)
        return;
    codec_ = match;
    OnCodecChanged();
}

const FileFormatBase* SaveFileDialog::formatForSuffix(const QString& suffix) const
{
    if (!registry_ || suffix.isEmpty())
        return nullptr;
    const unsigned size = largerSide(plane_);
    const FileFormatBase* match = nullptr;
    // As the registry's lookup: the last entry of the extension wins.
    for (const FileFormatManager::CodecInfo& entry : registry_->Extensions())
        if (offered(entry.format, size) && entry.extension.compare(suffix, Qt::CaseInsensitive) == 0)
            match = entry.format;
    return match;
}

QString SaveFileDialog::targetFor(const QString& name) const
{
    if (name.isEmpty() || formatForSuffix(QFileInfo(name).suffix()) || !codec_)
        return name;
    // Dots and blanks at the end are no part of the name: "photo.." is photo.png, "ref.png."
    // ref.png. A name of nothing else stays as it is.
    QString stem = name;
    const int start = stem.lastIndexOf(QLatin1Char('/')) + 1;
    while (stem.size() > start && (stem.endsWith(QLatin1Char('.')) || stem.back().isSpace()))
        stem.chop(1);
    if (stem.size() == start)
        stem = name;
    else if (formatForSuffix(QFileInfo(stem).suffix()))
        return stem;
    // "ref.png" in a registry without PNG keeps its ".png".
    const QString extension = QString::fromLatin1(codec_->Extension());
    return stem.endsWith(QLatin1Char('.')) ? stem + extension : stem + QLatin1Char('.') + extension;
}

void SaveFileDialog::selectCodec(const FileFormatBase* format)
{
    if (!format || format == codec_)
        return;
    codec_ = format;
    if (!dialog_)
        return;
    dialog_->selectNameFilter(QString::fromLatin1(format->SupportedExtensions()));
    OnCodecChanged();
}

void SaveFileDialog::OnNameEdited(const QString& text)
{
    if (!dialog_ || dialog_->owner != this || dialog_->acceptMode() != QFileDialog::AcceptSave)
        return;
    const QString first = dialog_->typedFiles().value(0, text);
    selectCodec(formatForSuffix(QFileInfo(first).suffix()));
}

void SaveFileDialog::OnButtonOptionsToggled(bool)
{
    if (optionsShown_)
        HideOptionPanel();
    else
        ShowOptionsPanel();
}

void SaveFileDialog::ShowOptionsPanel()
{
    if (optionsShown_ || !dialog_)
        return;
    optionsShown_ = true;
    dialog_->buttonOptions()->setText(FormatText("Hide Options"));
    dialog_->buttonOptions()->setArrowType(Qt::UpArrow);
    QWidget* panel = panelOf(options_);
    if (!panel)
        return;
    panel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    const int w = dialog_->width();
    const int h = dialog_->height();
    const int frameHeight = dialog_->frameSize().height();
    QGridLayout* grid = dialog_->form()->gridLayout;
    grid->addWidget(panel, 4, 0, 1, -1, Qt::AlignLeft);
    grid->setRowStretch(4, 1);
    panel->adjustSize();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const int p = panel->height();
    const int s = grid->verticalSpacing();
    QScreen* screen = panel->screen() ? panel->screen() : QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().height() : h + p + s;
    dialog_->resize(w, std::min(h + p + s, available - 4 - (frameHeight - h)));
    // It grows downwards: a dialog low on the screen would take Save and Cancel below its edge.
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QRect frame = dialog_->frameGeometry();
        const int up = std::min(frame.bottom() - area.bottom(), frame.top() - area.top());
        if (up > 0)
            dialog_->move(dialog_->pos() - QPoint(0, up));
    }
    connect(panel, SIGNAL(Attention(int)), dialog_, SLOT(OnAttention(int)));
    dialog_->update();
}

void SaveFileDialog::HideOptionPanel()
{
    if (!optionsShown_ || !dialog_)
        return;
    optionsShown_ = false;
    dialog_->buttonOptions()->setText(FormatText("Show Options"));
    dialog_->buttonOptions()->setArrowType(Qt::DownArrow);
    QWidget* panel = panelOf(options_);
    if (!panel)
        return;
    const int w = dialog_->width();
    const int h = dialog_->height();
    const int p = panel->height();
    QGridLayout* grid = dialog_->form()->gridLayout;
    const int s = grid->verticalSpacing();
    disconnect(panel, nullptr, dialog_, nullptr);
    grid->removeWidget(panel);
    // It stays with the options.
    panel->setParent(nullptr);
    dialog_->resize(w, h - p - s);
    dialog_->update();
}

void SaveFileDialog::OnFinished(int)
{
    if (!dialog_)
        return;
    dialog_->iconProvider()->SetEnableJobContext(false);
    HideOptionPanel();
}

bool SaveFileDialog::fail(const char* reason)
{
    if (registry_)
        registry_->lastError = FormatText(reason);
    options_ = Tavno::SmartPtr<FileSaveOptionsBase>();
    return false;
}

bool SaveFileDialog::exec()
{
    QString name;
    if (dialog_) {
        dialog_->iconProvider()->SetEnableJobContext(true);
        const bool accepted = dialog_->exec() == QDialog::Accepted;
        // Escape in a view hides the window without finishing it.
        dialog_->iconProvider()->SetEnableJobContext(false);
        HideOptionPanel();
        if (!accepted)
            return fail(QT_TRANSLATE_NOOP("FileFormat", "Canceled by user"));
        // The window has asked about replacing the very file this names (its accept corrects
        // the name the same way).
        name = targetFor(dialog_->selectedFiles().value(0));
    } else {
        QString chosenFilter;
        const QString chosen =
            QFileDialog::getSaveFileName(parent_, FormatText("Save as"), initialPath_, filterText_, &chosenFilter);
        if (registry_)
            for (const FileFormatBase* format : registry_->Formats())
                if (FormatFilterText(QString::fromLatin1(format->SupportedExtensions())) == chosenFilter)
                    codec_ = format;
        name = targetFor(chosen);
        // The platform's dialog asked about the name it was given, not about the corrected one.
        if (name != chosen && confirmOverwrite_ && QFileInfo::exists(name) &&
            !Tavno::GUI::askReplaceFile(parent_, FormatText("Save as"), name))
            name.clear();
    }
    if (name.isEmpty())
        return fail(QT_TRANSLATE_NOOP("FileFormat", "Canceled by user"));
    name = QFileInfo(name).absoluteFilePath();
    if (!registry_ || !plane_)
        return fail(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    const FileFormatBase* format =
        registry_->GetCodec(QFileInfo(name).suffix(), FileFormatManager::eSave, largerSide(plane_), false);
    if (!format)
        return fail(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    codec_ = format;
    // The file holds what its extension names: options made for another type in the list give
    // way to the named format's own (the type list follows typing, so this is rare).
    if (!options_ || options_->format != codec_)
        options_ = registry_->CreateSaveOptions(codec_, snapshots_, *plane_, meta_, true);
    if (!options_)
        return false;
    if (!dialog_) {
        if (QWidget* panel = panelOf(options_)) {
            panel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
            QDialog box;
            box.setModal(true);
            auto* grid = new QGridLayout(&box);
            grid->addWidget(panel, 0, 0);
            auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, &box);
            grid->addWidget(buttons, 1, 0);
            panel->adjustSize();
            connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
            connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
            const bool accepted = box.exec() == QDialog::Accepted;
            // It stays with the options, not with the box.
            grid->removeWidget(panel);
            panel->setParent(nullptr);
            if (!accepted) {
                options_ = Tavno::SmartPtr<FileSaveOptionsBase>();
                return false;
            }
        }
    }
    registry_->FinalizeSaveOptions(codec_, options_, snapshots_, *plane_, meta_);
    options_->fileName = name;
    options_->device = nullptr;
    return true;
}

} // namespace Tavno::Document::FileFormat
