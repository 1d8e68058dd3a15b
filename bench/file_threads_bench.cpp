// The window's load and save threads on 24-megapixel files, each beside a peer doing the same
// work in the same run:
//   load thread (registry read, then the provider's Lab copy) on PNG, JPEG, 16-bit TIFF and the
//   native format, time to labReady split by stage (read, lab.rgb, lab.filter, lab.convert)
//     vs QImageReader (PNG, JPEG) or libtiff's scanline loop (16-bit TIFF; Qt has no TIFF reader
//     here) into a plane, then the same makeSrcLab
//   save thread (registry through "<target>.tmp") to PNG, the native format, JPEG, TIFF plain
//   and LZW, and PSD
//     vs QImageWriter writing the same pixels as PNG
// Ours runs at the scheduler's thread count (MATTECORE_THREADS, default all cores); the peers'
// decoders on one thread, their makeSrcLab on the scheduler's. The machine may be shared: read the
// figures side by side, as indications.
#include "FileBenchApplication.h"
#include "app/FileLoadThread.h"
#include "app/FileSaveThread.h"
#include "app/progressObject.h"

#include "colour/ProcessingCMM.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "document/workspace/DefaultProfile.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "engine/common/EngineStages.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/tiff/FileSaveOptionsTiff.h"

#include "BenchImages.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;
namespace FF = Tavno::Document::FileFormat;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using Clock = std::chrono::steady_clock;

namespace {

// 6000 by 4000 is 24,000,000 pixels: 72 MB as packed 8-bit RGB and 144 MB as 16-bit RGB.
constexpr int kWidth = 6000, kHeight = 4000;
// The benchmark argument indexes this table for the label and the table in PathOf for the file, so
// both must keep the same order.
const char* const kNames[] = {"png", "jpeg", "tiff16", "tavno"};

QTemporaryDir& Folder()
{
    // Created on the first call and removed with its contents when statics are destroyed at exit,
    // so the files are written afresh in each process.
    static QTemporaryDir dir;
    return dir;
}

QString PathOf(int kind)
{
    static const char* const files[] = {"photo.png", "photo.jpg", "photo16.tif", "photo.tavno"};
    return Folder().filePath(QString::fromLatin1(files[kind]));
}

// The source picture for the files and the saves, generated once. Rows are packed without padding,
// 18,000 bytes each, and the reference stays valid until exit.
const std::vector<std::uint8_t>& Pixels()
{
    static const std::vector<std::uint8_t> p = BenchImages::photoRgb8(kWidth, kHeight);
    return p;
}

QImage PixelsAsImage()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    // Copied row by row because QImage pads each scan line to a multiple of 4 bytes. At this width
    // 18,000 bytes need no padding, but the loop also holds for widths where the two strides
    // differ.
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(image.scanLine(y), Pixels().data() + std::size_t(y) * kWidth * 3, std::size_t(kWidth) * 3);
    return image;
}

DS::PixelPlane PixelsAsPlane()
{
    const DS::ChannelSet rgb = DS::ChannelSet::standardChannels(DS::CS_RGB, false);
    DS::PixelPlane plane(rgb, DS::CT_UInt8, SizeT<int>(kWidth, kHeight), Doc::DefaultDocumentProfile(DS::CS_RGB));
    // The fourth argument is the source stride in bytes, here the packed 18,000 of Pixels().
    DS::setData(plane, plane.rect(), Pixels().data(), unsigned(kWidth * 3), DS::PixelFormat(rgb, DS::CT_UInt8));
    return plane;
}

// The 16-bit file, written by libtiff: each 8-bit sample spread over the 16-bit range.
bool WriteTiff16(const QString& path)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(kWidth));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(kHeight));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // Uncompressed strips of 32 rows make 125 strips for 4000 rows. PeerRead gathers its rows in
    // batches of the same height.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 32);
    std::vector<std::uint16_t> row(std::size_t(kWidth) * 3);
    bool ok = true;
    for (int y = 0; y < kHeight && ok; ++y) {
        const std::uint8_t* src = Pixels().data() + std::size_t(y) * kWidth * 3;
        // Multiplying by 257 repeats the byte in both halves of the sample, so the ends of the
        // range meet exactly: 0 stays 0, 128 becomes 32896 and 255 becomes 65535.
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = std::uint16_t(src[i] * 257);
        // The first failed row ends the loop through ok, and the file is still closed before the
        // failure is returned.
        ok = TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

// Builds a document with a single raster layer holding the picture, wraps it in one snapshot and
// saves it through the registry. The load benchmark reads the result as its fourth format, and the
// native save benchmark takes its document from it.
bool WriteNative(const QString& path)
{
    const DS::PixelPlane plane = PixelsAsPlane();
    Doc::shared_ptr<Doc::DocumentData> state(new Doc::DocumentData);
    state->SetChannelSet(plane.channelSet(DS::CF_Color));
    state->SetChannelType(DS::CT_UInt8);
    state->SetSize(plane.size());
    state->SetProfile(Doc::DefaultDocumentProfile(DS::CS_RGB));
    state->SetMetaData(Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData));
    Doc::shared_ptr<Doc::Layer> layer(new Doc::RasterLayer);
    auto* raster = static_cast<Doc::RasterLayer*>(layer.get());
    raster->SetPlane(DS::PixelPlane::ptr_t(new DS::PixelPlane(plane)));
    raster->SetBlendChannels(plane.channelSet(DS::CF_Color));
    raster->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
    raster->SetName(QStringLiteral("photo"));
    // The layer is complete before it is added, and the id returned here is what makes it the
    // active layer on the next line.
    const unsigned id = state->internalAddLayer(layer, 0, 0, Doc::IM_Above);
    state->rwActiveLayers().SetSingleActiveLayer(id);
    Doc::snapshots_t states;
    states.snapshots.emplace_back(state, QStringLiteral("photo"));
    FF::FileFormatManager registry(true, false, false, false, false);
    registry.SetSilentMode(true);
    const FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(path, states, plane);
    // Null options count as a failure and are never passed to Save.
    return options && registry.Save(options, nullptr);
}

// The application, colour management and the four files, made once.
bool Setup()
{
    // A static initialiser runs once, so every benchmark shares its result. A failure is
    // remembered too: the writes stop at the first one that fails, and each later call returns
    // false without trying again.
    static const bool ready = [] {
        BenchSupport::fileApplication("file_threads_bench");
        const QImage image = PixelsAsImage();
        QImageWriter png(PathOf(0), "png");
        QImageWriter jpeg(PathOf(1), "jpeg");
        jpeg.setQuality(90);
        return png.write(image) && jpeg.write(image) && WriteTiff16(PathOf(2)) && WriteNative(PathOf(3));
    }();
    return ready;
}

// Records when each stage of the Lab copy begins, on whichever thread runs it.
class StageClock : public Tavno::IEngineStageObserver {
public:
    void stageBegins(const char* stage) override
    {
        // The load benchmark's stages may begin on another thread than the one that calls take(),
        // so both methods lock the list.
        std::lock_guard<std::mutex> lock(mutex_);
        marks_.emplace_back(stage, Clock::now());
    }
    std::vector<std::pair<std::string, Clock::time_point>> take()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Moving the vector out leaves the member empty, so the next run starts without marks from
        // this one.
        return std::move(marks_);
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<std::string, Clock::time_point>> marks_;
};

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Adds the stage durations of one run (read = start to the first Lab stage) to the sums.
void AddStages(std::map<std::string, double>& sums, Clock::time_point start, Clock::time_point end,
               const std::vector<std::pair<std::string, Clock::time_point>>& marks)
{
    // A mark closes the stage before it and opens its own. With a start at 0 ms, marks lab.rgb at
    // 300, lab.filter at 340 and lab.convert at 360, and an end at 500, the sums grow by read 300,
    // lab.rgb 40, lab.filter 20 and lab.convert 140.
    Clock::time_point previous = start;
    std::string name = "read";
    for (const auto& [stage, at] : marks) {
        sums[name] += Ms(at - previous);
        name = stage;
        previous = at;
    }
    // The last stage has no following mark, so the end of the run closes it. Without any marks the
    // whole run counts as read.
    sums[name] += Ms(end - previous);
}

void ReportStages(benchmark::State& state, const std::map<std::string, double>& sums)
{
    // The sums cover all iterations, so dividing gives the mean per run. The stretch after a
    // lab.end mark is only the tail up to the end of the run and is left out.
    for (const auto& [stage, total] : sums)
        if (stage != "lab.end")
            state.counters[stage + "_ms"] = benchmark::Counter(total / double(state.iterations()));
    state.counters["threads"] = Tavno::Tasks::threadCount();
}

// Times the loader from start() until the thread has finished, then splits that span with the
// marks StageClock collected. The registry, workspace and thread object are made before the loop
// and stay out of the figures.
void BM_LoadThread(benchmark::State& state)
{
    if (!Setup()) {
        state.SkipWithError("the files could not be written");
        return;
    }
    const int kind = int(state.range(0));
    state.SetLabel(kNames[kind]);
    FF::FileFormatManager images;
    images.SetSilentMode(true);
    Doc::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    // Declared before progress and loader, which receive its address: locals are destroyed in
    // reverse order, so both are gone before it.
    QObject window;
    progressObject progress(&window);
    FileLoadThread loader(&window);
    StageClock clock;
    Tavno::SetEngineStageObserver(&clock);
    std::map<std::string, double> sums;
    for (auto _ : state) {
        loader.fileName = PathOf(kind);
        loader.manager = &images;
        loader.dataUtils = &du;
        loader.progress = &progress;
        // Cleared before each start, since a true left by the previous run would hide a failure in
        // this one.
        loader.labReady = false;
        progress.reset();
        const Clock::time_point start = Clock::now();
        loader.start();
        // Blocks until the thread has ended, so the results can be read below without further
        // locking.
        loader.wait();
        const Clock::time_point end = Clock::now();
        if (!loader.labReady) {
            state.SkipWithError(("not ready: " + loader.errorText.toStdString()).c_str());
            break;
        }
        AddStages(sums, start, end, clock.take());
        // Lets go of the loaded document before the next load. This comes after the end time was
        // taken, so it is not in the stage figures, though the benchmark's own wall time includes
        // it.
        loader.snapshots = Doc::snapshots_t();
    }
    // The observer is a local object, so it must be unregistered before it goes out of scope. The
    // loop leaves by break on failure, never by return, so this line is always reached.
    Tavno::SetEngineStageObserver(nullptr);
    ReportStages(state, sums);
}
// Real time is needed because the work runs on other threads, while the library's default CPU time
// covers the benchmark thread alone, which mostly waits.
BENCHMARK(BM_LoadThread)->DenseRange(0, 3)->ArgNames({"format"})->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer decoders: QImageReader for PNG and JPEG, libtiff for the 16-bit TIFF.
DS::PixelPlane PeerRead(int kind)
{
    const DS::ChannelSet rgb = DS::ChannelSet::standardChannels(DS::CS_RGB, false);
    if (kind == 2) {
        DS::PixelPlane plane(rgb, DS::CT_UInt16, SizeT<int>(kWidth, kHeight), Doc::DefaultDocumentProfile(DS::CS_RGB));
        TIFF* tif = TIFFOpen(QFile::encodeName(PathOf(2)).constData(), "r");
        std::vector<std::uint16_t> rows(std::size_t(kWidth) * 3 * 32);
        // Reads up to 32 rows into one buffer and hands them to the plane together. The rows are
        // requested in ascending order, and min() would shorten a last batch if the height were no
        // multiple of 32.
        for (int y0 = 0; y0 < kHeight; y0 += 32) {
            const int n = std::min(32, kHeight - y0);
            for (int k = 0; k < n; ++k)
                TIFFReadScanline(tif, rows.data() + std::size_t(k) * kWidth * 3, std::uint32_t(y0 + k), 0);
            // The stride is 36,000 bytes: three samples of two bytes for each of 6000 pixels.
            DS::setData(plane, RectT<int>(0, y0, kWidth, y0 + n), rows.data(), unsigned(kWidth * 6),
                        DS::PixelFormat(rgb, DS::CT_UInt16));
        }
        TIFFClose(tif);
        return plane;
    }
    QImageReader reader(PathOf(kind));
    // Decoders may return another layout, such as 32-bit pixels, so the image is brought to packed
    // RGB first. That conversion counts as part of the peer's read stage.
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB888);
    DS::PixelPlane plane(rgb, DS::CT_UInt8, SizeT<int>(image.width(), image.height()),
                         Doc::DefaultDocumentProfile(DS::CS_RGB));
    // The stride comes from the image itself, as its rows may carry padding.
    DS::setData(plane, plane.rect(), image.constBits(), unsigned(image.bytesPerLine()),
                DS::PixelFormat(rgb, DS::CT_UInt8));
    return plane;
}

// Runs on the calling thread what the load thread does on its own: decode, then makeSrcLab. The
// same observer and AddStages split the time, so the stage counters can be compared name by name.
void BM_PeerReadThenLab(benchmark::State& state)
{
    if (!Setup()) {
        state.SkipWithError("the files could not be written");
        return;
    }
    const int kind = int(state.range(0));
    state.SetLabel(kind == 2 ? "tiff16 libtiff" : (std::string(kNames[kind]) + " QImageReader"));
    Doc::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    StageClock clock;
    Tavno::SetEngineStageObserver(&clock);
    std::map<std::string, double> sums;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const DS::PixelPlane plane = PeerRead(kind);
        if (!du.makeSrcLab(plane, nullptr)) {
            state.SkipWithError("makeSrcLab failed");
            break;
        }
        AddStages(sums, start, Clock::now(), clock.take());
    }
    Tavno::SetEngineStageObserver(nullptr);
    ReportStages(state, sums);
}
// The range stops at 2 because the native format has no peer reader.
BENCHMARK(BM_PeerReadThenLab)->DenseRange(0, 2)->ArgNames({"format"})->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The saves: PNG, the native format, JPEG, TIFF plain and LZW, PSD.
void BM_SaveThread(benchmark::State& state)
{
    if (!Setup()) {
        state.SkipWithError("the files could not be written");
        return;
    }
    static const char* const kSaves[] = {"png", "tavno", "jpeg", "tiff", "tiff lzw", "psd"};
    static const char* const kTargets[] = {"saved.png", "saved.tavno", "saved.jpg", "saved.tif", "saved_lzw.tif", "saved.psd"};
    const int kind = int(state.range(0));
    const bool native = kind == 1;
    state.SetLabel(kSaves[kind]);
    const DS::PixelPlane plane = PixelsAsPlane();
    // The default registry has no PSD writer: the PSD save gets a registry with one.
    const std::unique_ptr<FF::FileFormatManager> owned =
        kind == 5 ? std::make_unique<FF::FileFormatManager>(false, true, false, false, false)
                  : std::make_unique<FF::FileFormatManager>();
    FF::FileFormatManager& registry = *owned;
    registry.SetSilentMode(true);
    Doc::snapshots_t states;
    // A native save takes document snapshots instead of a bare plane, so the file from Setup is
    // loaded once here, outside the timed loop.
    if (native) {
        Doc::snapshots_t loaded;
        registry.LoadData(PathOf(3), loaded, nullptr);
        states = loaded;
    }
    const Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    const QString target = Folder().filePath(QString::fromLatin1(kTargets[kind]));
    QObject window;
    progressObject progress(&window);
    FileSaveThread saver(&window);
    for (auto _ : state) {
        saver.manager = &registry;
        // The options are made anew for each run, since the end of the loop releases them, and
        // their creation is part of the benchmark's time.
        saver.options = native ? registry.GetNativeSaveOptions(target, states, plane)
                               : registry.GetNativeSaveOptions(target, plane, meta);
        // The plain and LZW saves differ only in this field and the file name; 5 is TIFF's code
        // for LZW. The cast relies on the .tif target having produced TIFF options.
        if (kind == 4 && saver.options)
            static_cast<FF::FileSaveOptionsTiff*>(saver.options.get())->compression = 5;
        saver.progress = &progress;
        // Cleared so that success in the previous run cannot pass for success in this one.
        saver.saved = false;
        progress.reset();
        saver.start();
        saver.wait();
        if (!saver.saved) {
            state.SkipWithError(("not saved: " + registry.LastError().toStdString()).c_str());
            break;
        }
        saver.options = nullptr;
    }
    state.counters["threads"] = Tavno::Tasks::threadCount();
    // Each run writes the same target, so this is the size left by the last save.
    state.counters["bytes"] = double(QFile(target).size());
}
BENCHMARK(BM_SaveThread)->DenseRange(0, 5)->ArgNames({"kind"})->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writes the same pixels with QImageWriter's default settings. The image is prepared before the
// loop, while the writer is created and destroyed inside it, so opening and closing the file are
// timed as well.
void BM_PeerQImageWriterPng(benchmark::State& state)
{
    if (!Setup()) {
        state.SkipWithError("the files could not be written");
        return;
    }
    const QImage image = PixelsAsImage();
    const QString target = Folder().filePath(QStringLiteral("qt.png"));
    for (auto _ : state) {
        QImageWriter writer(target, "png");
        if (!writer.write(image)) {
            state.SkipWithError("QImageWriter failed");
            break;
        }
    }
}
BENCHMARK(BM_PeerQImageWriterPng)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The BENCHMARK lines register their functions during static initialisation, and main then runs
// the selected ones. Setup is called from within them, so merely listing the benchmarks creates no
// files.
BENCHMARK_MAIN();
