#include "print/PrinterSystem.h"

#include "app/base/FileSizeText.h"
#include "widgets/AskReplaceFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLayout>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace Tavno {

namespace {

PrinterSystem* installed = nullptr;

// Qt's file dialog gives sizes and dates in the system's forms: through this model they read
// as the interface language writes them, as the program's own file window does.
class InterfaceLanguageFacts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files && (index.column() == 1 || index.column() == 3)) {
            const QFileInfo info = files->fileInfo(mapToSource(index));
            if (index.column() == 3)
                return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
            if (!info.isDir())
                return Tavno::fileSizeText(info.size());
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The places column of Qt's file dialog is as wide as its longest name ("Computer" is longer
// in most languages than in English).
void fitPlaces(QFileDialog& dialog)
{
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!places || !splitter || splitter->count() < 2)
        return;
    int wanted = places->sizeHintForColumn(0) + 2 * places->frameWidth() + 4;
    if (places->verticalScrollBar() && places->verticalScrollBar()->isVisible())
        wanted += places->verticalScrollBar()->width();
    QList<int> sizes = splitter->sizes();
    if (sizes.value(0) >= wanted)
        return;
    const int total = sizes.value(0) + sizes.value(1);
    sizes[0] = std::min(wanted, total / 2);
    sizes[1] = total - sizes[0];
    splitter->setSizes(sizes);
}

// The widest text each of the size, kind and date columns of Qt's file dialog shows.
void fitDetailColumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    const QDateTime latest(QDate(2088, 12, 28), QTime(22, 58, 58));
    const QFileIconProvider icons;
    const QFontMetrics fm(view->font());
    const auto widest = [&fm](std::initializer_list<QString> texts) {
        return std::max(texts, [&fm](const QString& a, const QString& b) {
            return fm.horizontalAdvance(a) < fm.horizontalAdvance(b);
        });
    };
    // A kind is a type's description, or without one "<suffix> File" in the language in force.
    const QString samples[] = {
        QString(), Tavno::fileSizeText(qint64(988) << 30),
        widest({icons.type(QFileInfo(QStringLiteral("sample.tiff"))), icons.type(QFileInfo(QDir::rootPath())),
                icons.type(QFileInfo(QStringLiteral("sample.pdf"))),
                QCoreApplication::translate("QFileDialog", "%1 File").arg(QStringLiteral("tiff"))}),
        QLocale().toString(latest, QLocale::ShortFormat)};
    QHeaderView* header = view->header();
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 8;
    for (int section = 1; section < header->count() && section < 4; ++section) {
        const int wanted = std::max(fm.horizontalAdvance(samples[section]) + margins, header->sectionSizeHint(section));
        if (header->sectionSize(section) < wanted)
            header->resizeSection(section, wanted);
    }
    // The last column is not cut at the view's edge: the dialog grows as far as its screen
    // allows, then the names give way.
    int columns = 0;
    for (int section = 0; section < header->count(); ++section)
        if (!header->isSectionHidden(section))
            columns += header->sectionSize(section);
    const int overflow = columns - view->viewport()->width();
    if (overflow <= 0)
        return;
    const QScreen* screen = dialog.screen();
    const int room = screen ? screen->availableGeometry().width() - dialog.frameGeometry().width() : 0;
    const int grow = std::min(overflow, std::max(0, room));
    if (grow > 0) {
        dialog.resize(dialog.width() + grow, dialog.height());
        // The splitter hands the new width to the view.
        dialog.layout()->activate();
    }
    const int still = columns - view->viewport()->width();
    if (still > 0)
        header->resizeSection(0, std::max(header->sectionSizeHint(0), header->sectionSize(0) - still));
}

} // namespace

PrinterSystem::~PrinterSystem() = default;

QStringList PrinterSystem::availablePrinters() const
{
    QStringList names;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        names << info.printerName();
    return names;
}

QString PrinterSystem::defaultPrinter() const
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    return info.isNull() ? QString() : info.printerName();
}

QPrinter* PrinterSystem::createPrinter(const QString& name) const
{
    return new QPrinter(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
}

QString PrinterSystem::printerName(const QPrinter& printer) const
{
    return printer.printerName();
}

QList<int> PrinterSystem::supportedResolutions(const QPrinter& printer) const
{
    return printer.supportedResolutions();
}

bool PrinterSystem::supportsMultipleCopies(const QPrinter& printer) const
{
    return printer.supportsMultipleCopies();
}

QString PrinterSystem::pdfFileName(QWidget* parent, const QString& suggestion) const
{
    QFileDialog dialog(parent, QCoreApplication::translate("PrintFilter", "Print to File (PDF)"),
                       QFileInfo(suggestion).absolutePath(), QCoreApplication::translate("PrintFilter", "PDF files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets it in the dialog, which asks about replacing the
    // file so named: added afterwards, it would write over an existing PDF unasked.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // Qt's own dialog, whatever the platform offers: its texts are translated with the window's.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setProxyModel(new InterfaceLanguageFacts(&dialog));
    dialog.selectFile(suggestion);
    // Qt's own dialog sizes its details columns for short English dates: once it is up, they
    // take the widths of this language's texts, and the places their names' width.
    QTimer::singleShot(0, &dialog, [&dialog] {
        fitPlaces(dialog);
        fitDetailColumns(dialog);
    });
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString chosen = dialog.selectedFiles().value(0);
    const QString target = pdfTarget(chosen);
    // The dialog asked about the name as typed ("report."), not about the file written.
    if (target != chosen && QFileInfo::exists(target) &&
        !Tavno::GUI::askReplaceFile(parent, dialog.windowTitle(), target))
        return QString();
    return target;
}

QString PrinterSystem::pdfTarget(const QString& chosen)
{
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    QString name = chosen.mid(slash + 1).trimmed();
    while (!name.isEmpty() && (name.endsWith(QLatin1Char('.')) || name.back().isSpace()))
        name.chop(1);
    if (name.isEmpty())
        return QString();
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".pdf");
    return chosen.left(slash + 1) + name;
}

PrinterSystem& PrinterSystem::instance()
{
    static PrinterSystem qtSystem;
    return installed ? *installed : qtSystem;
}

void PrinterSystem::setInstance(PrinterSystem* system)
{
    installed = system;
}

} // namespace Tavno
