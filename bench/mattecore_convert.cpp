// Reads an image or document through the format registry and saves it through the registry
// in the format of the output's extension, printing the load and save times and the peak
// memory. Each format is measured through it on the same file as its peer library.
//
//   mattecore_convert [--threads=N] [--psd] [--tiff=key=value,...] input output
//
// --psd builds the registry with its PSD group on (the product leaves it off), so that PSD and
// PSB files load through their format.
// --tiff sets the TIFF save options: compression (1, 5, 7, 8, 32773), quality, planar (1, 2),
// division (0 scanlines, 1 strips, 2 tiles), rows, tile (WxH), order (II, MM).
//
// The saved image is the current state's single raster layer (what the image formats load).
// A document of several layers (a layered PSD) is saved with its layers, and the merged image
// the file carries, read through the registry as a plane, is the composite of the save: the
// program has no compositor of its own. The save-option records read and write their choices
// in a settings store of this run only.
// Exit code 0 on success, 1 for a usage error, 2 when loading fails, 3 when saving fails.
#include "colour/ProcessingCMM.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "formats/registry/FileFormatManager.h"
#ifdef MATTECORE_CONVERT_RAW
#include "formats/raw/RegisterRawFormats.h"
#endif
#include "formats/FileSaveOptionsBase.h"
#include "formats/tiff/FileSaveOptionsTiff.h"

#include "ProcessMemory.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace FF = Tavno::Document::FileFormat;
namespace Doc = Tavno::Document;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The one raster layer of the current state, with the document's profile; empty otherwise.
Tavno::DataStorage::PixelPlane singleLayerPlane(const Doc::snapshots_t& states)
{
    if (states.snapshots.empty())
        return {};
    const int n = int(states.snapshots.size());
    const auto& document =
        states.snapshots[std::size_t(states.current < 0 ? n - 1 : std::min(states.current, n - 1))].document;
    if (!document || !document->GetRootGroup())
        return {};
    const auto& children = document->GetRootGroup()->Children();
    if (children.size() != 1)
        return {};
    const auto& layer = document->Get<Doc::RasterLayer>(children.front()->Id());
    if (!layer || !layer->Plane())
        return {};
    Tavno::DataStorage::PixelPlane plane(*layer->Plane());
    plane.setProfile(document->GetProfile());
    return plane;
}

} // namespace

int main(int argc, char** argv)
{
    // QImage previews need the GUI types; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TAVNO"));
    QCoreApplication::setApplicationName(QStringLiteral("Mattecore"));
    QTemporaryDir store;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());

    QStringList args = QCoreApplication::arguments().mid(1);
    QStringList tiffOptions;
    bool psd = FF::enabledPSD();
    for (int i = 0; i < args.size(); ++i)
        if (args[i].startsWith(QLatin1String("--threads="))) {
            Tavno::Tasks::setThreadCount(args[i].mid(10).toInt());
            args.removeAt(i--);
        } else if (args[i] == QLatin1String("--psd")) {
            psd = true;
            args.removeAt(i--);
        } else if (args[i].startsWith(QLatin1String("--tiff="))) {
            tiffOptions = args[i].mid(7).split(QLatin1Char(','), Qt::SkipEmptyParts);
            args.removeAt(i--);
        }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mattecore_convert [--threads=N] [--psd] [--tiff=...] input output\n");
        return 1;
    }
    // The writer tags whatever compression it is given: an unknown code would make a file
    // no reader opens.
    for (const QString& option : tiffOptions)
        if (option.section(QLatin1Char('='), 0, 0) == QLatin1String("compression")) {
            const QString code = option.section(QLatin1Char('='), 1);
            if (!QStringList{"1", "5", "7", "8", "32773"}.contains(code)) {
                std::fprintf(stderr, "unknown TIFF compression %s: use 1, 5, 7, 8 or 32773\n", qPrintable(code));
                return 1;
            }
        }
    Tavno::CMM::initPixelColourManagement();
#ifdef MATTECORE_CONVERT_RAW
    FF::RegisterRawFormats();
#endif
    FF::FileFormatManager registry(FF::enabledTavno(), psd, FF::enabledRAW(), FF::enabledImages(), FF::enabledHDR());
    registry.SetSilentMode(true);

    const Clock::time_point loadStart = Clock::now();
    Doc::snapshots_t states;
    if (!registry.LoadData(args[0], states, nullptr)) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(registry.LastError()));
        return 2;
    }
    const double loadMs = msSince(loadStart);
    const double loadPeak = BenchMemory::peakMiB();

    Tavno::DataStorage::PixelPlane plane = singleLayerPlane(states);
    double compositeMs = -1;
    if (plane.width() <= 0) {
        const Clock::time_point compositeStart = Clock::now();
        Doc::shared_ptr<Doc::MetaData> meta;
        if (!registry.LoadPlane(args[0], plane, meta, nullptr, nullptr) || plane.width() <= 0) {
            std::fprintf(stderr, "the document has no single raster layer and no merged image\n");
            return 3;
        }
        compositeMs = msSince(compositeStart);
    }
    const Clock::time_point saveStart = Clock::now();
    FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(args[1], states, plane);
    if (auto* tiff = dynamic_cast<FF::FileSaveOptionsTiff*>(options.get())) {
        for (const QString& option : tiffOptions) {
            const QString key = option.section(QLatin1Char('='), 0, 0);
            const QString value = option.section(QLatin1Char('='), 1);
            if (key == QLatin1String("compression"))
                tiff->compression = std::uint16_t(value.toUInt());
            else if (key == QLatin1String("quality"))
                tiff->quality = value.toUInt();
            else if (key == QLatin1String("planar"))
                tiff->planar = std::uint16_t(value.toUInt());
            else if (key == QLatin1String("division"))
                tiff->division = value.toInt();
            else if (key == QLatin1String("rows"))
                tiff->rowsPerStrip = value.toUInt();
            else if (key == QLatin1String("tile")) {
                tiff->tileWidth = value.section(QLatin1Char('x'), 0, 0).toUInt();
                tiff->tileHeight = value.section(QLatin1Char('x'), 1).toUInt();
            } else if (key == QLatin1String("order"))
                tiff->format = value == QLatin1String("MM") ? 0x4D4D : 0x4949;
        }
    }
    if (!options || !registry.Save(options, nullptr)) {
        std::fprintf(stderr, "save failed: %s\n",
                     qPrintable(options ? registry.LastError() : QStringLiteral("no format")));
        return 3;
    }
    options = nullptr;
    const double saveMs = msSince(saveStart);
    std::printf("%-8s %10.1f ms  peak %8.1f MiB\n", "load", loadMs, loadPeak);
    if (compositeMs >= 0)
        std::printf("%-8s %10.1f ms\n", "merged", compositeMs);
    std::printf("%-8s %10.1f ms  peak %8.1f MiB\n", "save", saveMs, BenchMemory::peakMiB());
    std::printf("threads  %d  size %d x %d\n", Tavno::Tasks::threadCount(), plane.width(), plane.height());
    return 0;
}
