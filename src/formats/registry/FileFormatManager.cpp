/*
 * Builds the registry's list of enabled formats and the table of their extensions, and answers
 * lookups on both. Init fills the two lists from the format catalogue, and both constructors end
 * in it. GetCodec picks the format for an extension and moves it to the front, and the loading
 * code then walks formats_ in that order. So a const lookup changes what later calls see: the
 * order of the listings and the format a load tries first. Failure texts wait in lastError, which
 * ShowError passes on as a signal.
 */
#include "formats/registry/FileFormatManager.h"

#include "formats/FileFormatBase.h"
#include "formats/FileFormatError.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/FormatUiHooks.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <memory>
#include <utility>

namespace Tavno::Document::FileFormat {

bool enabledTavno()
{
    return true;
}

bool enabledPSD()
{
    return false;
}

bool enabledRAW()
{
    return true;
}

bool enabledImages()
{
    return true;
}

bool enabledHDR()
{
    return false;
}

namespace {

// The text between the first "(" of a filter and the first ")" after it; null without "(".
QString patternsOf(const char* filter)
{
    const QString text = QString::fromLatin1(filter ? filter : "");
    const int open = text.indexOf(QLatin1Char('('));
    if (open < 0)
        return QString();
    const int close = text.indexOf(QLatin1Char(')'), open + 1);
    // A length of -1 makes mid() take the rest, so an unclosed "(" still yields its patterns: "X
    // (*.jpg *.jpeg)" and "X (*.jpg *.jpeg" both give "*.jpg *.jpeg".
    return text.mid(open + 1, close < 0 ? -1 : close - open - 1);
}

} // namespace

FileFormatManager::FileFormatManager(QObject* parent) : QObject(parent)
{
    Init(enabledTavno(), enabledPSD(), enabledRAW(), enabledImages(), enabledHDR());
}

FileFormatManager::FileFormatManager(bool native, bool psd, bool raw, bool common, bool hdr, QObject* parent)
    : QObject(parent)
{
    Init(native, psd, raw, common, hdr);
}

FileFormatManager::~FileFormatManager()
{
    // Several extension entries can point to one format, so the objects are deleted through
    // formats_, where each stands once.
    for (FileFormatBase* f : formats_)
        delete f;
    formats_.clear();
    extensions_.clear();
}

void FileFormatManager::Init(bool native, bool psd, bool raw, bool common, bool hdr)
{
    formats_.reserve(kFileTypeCount);
    // Indexed by the descriptor's group, so the order here must match the group numbers 0 to 4 of
    // the catalogue.
    const bool enabled[] = {native, psd, raw, common, hdr};
    for (int i = 0; i < FormatDescriptorCount(); ++i) {
        const FormatDescriptor& d = FormatDescriptorAt(i);
        if (!enabled[d.group])
            continue;
        FileFormatBase* f = CreateFormat(d.type);
        f->demosaicMode = eDemosaicDefault;
        f->loadCapabilities = LoadCapabilityFlags();
        f->lastError.clear();
        formats_.push_back(f);
    }
    for (FileFormatBase* f : formats_) {
        const QString patterns = patternsOf(f->SupportedExtensions());
        // For "*.jpg *.jpeg" the first hit is at 0 and the blank at 5, giving "jpg"; the next hit
        // is at 6 with no blank after it, so the rest, "jpeg", is taken.
        for (int at = patterns.indexOf(QLatin1String("*.")); at >= 0;
             at = patterns.indexOf(QLatin1String("*."), at + 2)) {
            const int from = at + 2;
            const int blank = patterns.indexOf(QLatin1Char(' '), from);
            extensions_.push_back({patterns.mid(from, blank < 0 ? -1 : blank - from), f});
        }
    }
    // The application shows the warnings when it offers its message box.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfSlot("show_dialog(QString,QString)") >= 0)
        connect(this, SIGNAL(ShowWarning(QString, QString)), app, SLOT(show_dialog(QString, QString)));
}

void FileFormatManager::SetLoadingCapabilities(LoadCapabilityFlags capabilities)
{
    for (FileFormatBase* f : formats_)
        f->loadCapabilities = capabilities;
}

void FileFormatManager::SetDemosaicMode(eDemosaicMode mode)
{
    // Returning early relies on the formats already holding demosaicMode_; Init ensures that by
    // giving them eDemosaicDefault, the member's initial value.
    if (mode == demosaicMode_)
        return;
    demosaicMode_ = mode;
    for (FileFormatBase* f : formats_)
        f->demosaicMode = mode;
}

FileFormatBase* FileFormatManager::GetCodec(const QString& ext, eAction action, unsigned int size, bool strict) const
{
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < extensions_.size(); ++i) {
        const FileFormatBase* f = extensions_[i].format;
        // The size limit counts for saving only, and an image exactly as large as
        // MaxImageDimension still passes.
        if (action == eSave && (!(f->BaseCaps() & eCapSave) || f->MaxImageDimension() < size))
            continue;
        candidates.push_back(i);
    }
    if (candidates.empty())
        return nullptr;
    FileFormatBase* match = nullptr;
    for (std::size_t i : candidates)
        if (extensions_[i].extension.compare(ext, Qt::CaseInsensitive) == 0)
            match = extensions_[i].format; // the last match wins
    // A load by name uses the non-strict form, so a file with an unknown extension still gets its
    // chance with the formats in their present order.
    if (!match)
        return strict ? nullptr : extensions_[candidates.front()].format;
    // The matched format moves to the front of both lists, so the next load tries it first.
    for (std::size_t i = 0; i < extensions_.size(); ++i)
        if (extensions_[i].format == match) {
            // A swap, not a rotation: with C matched, A B C D becomes C B A D. In extensions_ it
            // is the format's first entry that moves, which need not be the extension asked for.
            if (i != 0)
                std::swap(extensions_[i], extensions_[0]);
            break;
        }
    for (std::size_t i = 0; i < formats_.size(); ++i)
        if (formats_[i] == match) {
            if (i != 0)
                std::swap(formats_[i], formats_[0]);
            break;
        }
    return match;
}

QStringList FileFormatManager::SupportedExtensions(eAction action) const
{
    QStringList list;
    for (const FileFormatBase* f : formats_) {
        if (action != eLoad && !(f->BaseCaps() & eCapSave))
            continue;
        const QString patterns = patternsOf(f->SupportedExtensions());
        if (!patterns.isNull())
            list.append(patterns);
    }
    return list;
}

// Leaves the order of the lists alone and knows no size limit, so GetCodec can still refuse a save
// for an extension accepted here.
bool FileFormatManager::IsSupportedExtension(const QString& ext, eAction action) const
{
    if (ext.isEmpty())
        return false;
    for (const CodecInfo& info : extensions_)
        if (info.extension.compare(ext, Qt::CaseInsensitive) == 0)
            return action == eLoad || bool(info.format->BaseCaps() & eCapSave);
    return false;
}

QMap<eFileType, QString> FileFormatManager::GetFileTypesMap() const
{
    QMap<eFileType, QString> map;
    for (const FileFormatBase* f : formats_) {
        const QString text = QString::fromLatin1(f->SupportedExtensions());
        const int open = text.indexOf(QLatin1Char('('));
        if (open < 0)
            continue;
        const int close = text.indexOf(QLatin1Char(')'), open);
        // The 3 skips "(*.", so the patterns must start right after the bracket. "X (*.jpg
        // *.jpeg)" leaves "jpg *.jpeg", which the replacement turns into "jpg,jpeg".
        QString list = text.mid(open + 3, close < 0 ? -1 : close - open - 3);
        list.replace(QLatin1String(" *."), QLatin1String(","));
        map.insert(f->FileFormatType(), list);
    }
    return map;
}

QStringList FileFormatManager::GetOpenFileNames(QWidget* parent, const QString& folder, bool single) const
{
    std::unique_ptr<ILoadFileDialog> dialog(CreateLoadFileDialog(parent, this, folder, single));
    if (!dialog || !dialog->exec())
        return QStringList();
    return dialog->fileNames();
}

void FileFormatManager::ShowError() const
{
    // When the message is held back, lastError stays set for the caller to read.
    if (silent_ || QThread::currentThread() != thread())
        return;
    emit ShowWarning(FormatText("Error"), lastError);
}

void FileFormatManager::ShowLoadError() const
{
    ShowError();
}

void FileFormatManager::ShowSaveError() const
{
    ShowError();
}

} // namespace Tavno::Document::FileFormat
