// The masking run beside GEGL's Levin matting on photographic composites of 1, 12 and 24
// megapixels:
//
//   mattecore_bench_mask [--sizes=1,12,24] [--threads=N[,M...]] [--no-gegl] [--keep=DIR]
//                        [--scene=composite|backdrop|upscaled|cases|crossed] [--repeat=R]
//
// With MATTECORE_BENCH_LOAD=half the runs go beside busy-loop processes on half of the cores.
// Beside each thread count's run the program times the machine's ceiling there: private compute
// (a chain of integer multiplications in registers, nothing shared) in 256 blocks through the
// task scheduler. Its speed-up is what any parallel work on this machine, under this load, can
// be held to; the last column gives the run's speed-up as a share of it. Beside it, two memory
// loops over 256 MiB (far beyond the caches), in 256 blocks through the scheduler: 4-byte reads
// at scattered places (work that follows links through large arrays, as the graph stages do),
// and the whole read in order (work that sweeps planes, bound by the memory's bandwidth). And
// fresh pages: 256 MiB mapped anew, on small pages as the run's planes and cells keep them, one
// write to each page in 256 blocks through the scheduler; nearly every page of a run is first
// touched so, and what the system spends on a page there is work no thread count divides.
//
// --scene=backdrop is the composite with the object on a studio backdrop (a smooth sweep of
// light) instead of the coffee cups: most of the picture is one flat area under drop strokes.
//
// --scene=upscaled takes a smooth photograph enlarged from one megapixel instead (python3-
// skimage's coffee cup, strokes at the same relative places at every size; no known alpha):
// each tool's hard mask is then compared with its own mask of the 1-MP scene, enlarged, outside
// a band of 3 pixels (at 1 MP, scaled) around that mask's outline, and the share of differing
// pixels is printed instead of the SAD.
//
// --scene=cases takes the composites of ../shared/cases/composites-1mp with their known alpha
// (the hard ones, whose object and background share every colour, among them): at 1 MP as they
// are, at any other size scaled to that many megapixels (the picture and the alpha smoothly, the
// strokes to the nearest pixel). The search's share of the many-thread run is printed with it.
//
// --scene=crossed takes a generated striped object on the same stripes turned by a right angle
// (the quality table's crossed scene: a blob of 24-pixel stripes at 1024 x 768, a zig-zag keep
// stroke, a drop loop and frame), drawn anew at each size with its stripes widened in step, so
// that every size is the same scene; its known mask is the alpha. Its flat stripes come out of
// the segmentation as a few hundred areas under both kinds of strokes, each spanning much of
// the picture: the split of mixed regions does most of that run's work.
//
// For each size the program makes the composite (a python3-skimage photograph over another
// through a known alpha with a soft, fringed edge), the sparse keep and drop scribbles and
// their trimap (unknown grey), then runs, one after the other in child processes so that each
// has its own peak memory: the masking tool on 1 thread and on N threads (default: every
// core), and `gegl -- gegl:matting-levin` (Debian's gegl, a test-only reference) with the
// trimap. It prints the wall time of each process, the engine's own stage times, the speed-up
// of N threads over 1, the peak resident memory and the sum of absolute alpha errors against
// the known alpha (SAD, in thousands, alpha 0 to 1). The machine may be shared: the figures are
// indicative, compare the rows of one run. With --repeat=R each thread count runs R times, the
// counts alternating, and its row is that of the run of median time, with the range below.
#include "ChildProcess.h"
#include "MaskComparison.h"
#include "PhotoComposite.h"
#include "SyntheticScene.h"
#include "UpscaledScene.h"
#include "CompetingLoad.h"
#include "core/tasks/TaskScheduler.h"

#include <sys/mman.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using BenchChild::Outcome;
using BenchChild::stageMs;

Outcome runChild(const QString& program, const QStringList& arguments, const QString& log)
{
    return BenchChild::run(program, arguments, log);
}

// The ceiling loop on the given number of threads, in milliseconds.
double ceilingMs(int threads)
{
    const Tavno::Tasks::ScopedThreadCount count(threads);
    std::vector<std::uint64_t> results(256);
    const auto start = std::chrono::steady_clock::now();
    Tavno::Tasks::parallelForEach(std::int64_t(results.size()), [&](std::int64_t k) {
        std::uint64_t x = std::uint64_t(k) + 1;
        for (int i = 0; i < (1 << 20); ++i)
            x = x * 6364136223846793005ull + 1442695040888963407ull;
        results[std::size_t(k)] = x;
    });
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    volatile std::uint64_t keep = results[0];
    (void)keep;
    return ms;
}

// The memory loops on the given number of threads, in milliseconds: 4-byte reads at scattered
// places of 256 MiB, and the whole 256 MiB read in order, four times.
std::pair<double, double> memoryMs(int threads)
{
    constexpr std::size_t kWords = std::size_t(64) << 20;
    static const std::vector<std::uint32_t> words = [] {
        std::vector<std::uint32_t> w(kWords);
        Tavno::Tasks::parallelFor(0, std::int64_t(kWords), 1 << 20, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t i = b; i < e; ++i)
                w[std::size_t(i)] = std::uint32_t(i * 2654435761u);
        });
        return w;
    }();
    const Tavno::Tasks::ScopedThreadCount count(threads);
    std::vector<std::uint64_t> results(256);
    const auto start = std::chrono::steady_clock::now();
    Tavno::Tasks::parallelForEach(std::int64_t(results.size()), [&](std::int64_t k) {
        // Places from a generator of their own, so the reads do not wait on each other.
        std::uint64_t x = std::uint64_t(k) * 0x9E3779B97F4A7C15ull + 1, sum = 0;
        for (int i = 0; i < (1 << 17); ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            sum += words[std::size_t(x % kWords)];
        }
        results[std::size_t(k)] = sum;
    });
    const auto middle = std::chrono::steady_clock::now();
    for (int pass = 0; pass < 4; ++pass)
        Tavno::Tasks::parallelForEach(std::int64_t(results.size()), [&](std::int64_t k) {
            const std::uint32_t* w = words.data() + std::size_t(k) * (kWords / results.size());
            std::uint64_t sum = 0;
            for (std::size_t i = 0; i < kWords / results.size(); ++i)
                sum += w[i];
            results[std::size_t(k)] += sum;
        });
    const auto end = std::chrono::steady_clock::now();
    volatile std::uint64_t keep = results[0];
    (void)keep;
    return {std::chrono::duration<double, std::milli>(middle - start).count(),
            std::chrono::duration<double, std::milli>(end - middle).count()};
}

// The fresh-pages loop on the given number of threads, in milliseconds: each page of 256 MiB
// mapped anew written once; -1 when the mapping fails.
double freshPagesMs(int threads)
{
    constexpr std::size_t kBytes = std::size_t(256) << 20;
    constexpr std::size_t kPage = 4096;
    void* const block = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return -1.0;
    ::madvise(block, kBytes, MADV_NOHUGEPAGE);
    auto* const bytes = static_cast<volatile unsigned char*>(block);
    const Tavno::Tasks::ScopedThreadCount count(threads);
    constexpr std::int64_t kBlocks = 256;
    const auto start = std::chrono::steady_clock::now();
    Tavno::Tasks::parallelForEach(kBlocks, [&](std::int64_t k) {
        const std::size_t first = std::size_t(k) * (kBytes / kBlocks);
        for (std::size_t at = first; at < first + kBytes / kBlocks; at += kPage)
            bytes[at] = 1;
    });
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ::munmap(block, kBytes);
    return ms;
}

// The page faults of a run's stages and their time in the kernel (milliseconds of all threads,
// faults and the rest), summed over the stage lines of its log.
std::pair<double, double> stageFaults(const QString& output)
{
    double faults = 0.0, kernel = 0.0;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const int f = int(parts.indexOf(QStringLiteral("faults")));
        const int k = int(parts.indexOf(QStringLiteral("kernel")));
        if (f < 1 || k < f + 3 || parts[k - 1] != QLatin1String("ms"))
            continue;
        faults += parts[f - 1].toDouble();
        kernel += parts[k - 2].toDouble();
    }
    return {faults, kernel};
}

// Sum of absolute differences to the known alpha, in thousands; alpha from the image's alpha
// channel, or from its grey value when it has none. -1 when the image is unreadable.
double sad(const QString& path, const TestSupport::PhotoComposite& c)
{
    QImage image(path);
    if (image.isNull() || image.width() != c.width || image.height() != c.height)
        return -1.0;
    const bool hasAlpha = image.hasAlphaChannel();
    image = image.convertToFormat(QImage::Format_ARGB32);
    double sum = 0.0;
    for (int y = 0; y < c.height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < c.width; ++x) {
            const double a = (hasAlpha ? qAlpha(line[x]) : qGray(line[x])) / 255.0;
            sum += std::abs(a - double(c.alpha[std::size_t(y) * std::size_t(c.width) + std::size_t(x)]));
        }
    }
    return sum / 1000.0;
}

// The hard mask of a result image (its alpha, or its grey value when it has none); empty when
// the image is unreadable.
TestSupport::HardMask hardMaskOfImage(const QString& path)
{
    QImage image(path);
    if (image.isNull())
        return {};
    const bool hasAlpha = image.hasAlphaChannel();
    image = image.convertToFormat(QImage::Format_ARGB32);
    TestSupport::HardMask m(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            m.kept[m.at(x, y)] = (hasAlpha ? qAlpha(line[x]) : qGray(line[x])) >= 128 ? 1 : 0;
    }
    return m;
}

// Per cent of the pixels outside the 1-MP outline band where the mask differs from the 1-MP
// mask enlarged; -1 when either is missing.
double errorAgainstOne(const TestSupport::HardMask& large, const TestSupport::HardMask& one)
{
    if (large.kept.empty() || one.kept.empty())
        return -1.0;
    const TestSupport::HardMask enlarged = TestSupport::enlargedMask(one, large.width, large.height);
    const TestSupport::HardMask band =
        TestSupport::enlargedMask(TestSupport::outlineBand(one, 3), large.width, large.height);
    return 100.0 * (1.0 - TestSupport::agreementOutside(large, enlarged, band));
}

QString findProgram(const QString& name)
{
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    if (QFile::exists(beside))
        return beside;
    return QStandardPaths::findExecutable(name);
}

QSize sizeFor(int megapixels)
{
    switch (megapixels) {
    case 1:
        return {1152, 864};
    case 12:
        return {4000, 3000};
    case 24:
        return {6000, 4000};
    default: {
        const int w = int(std::lround(std::sqrt(megapixels * 1e6 * 4.0 / 3.0)));
        return {w, w * 3 / 4};
    }
    }
}

const char* const kCases[] = {
    "astronaut-on-coffee-1mp",
    "chelsea-on-rocket-1mp",
    "coffee-on-hubble-1mp",
    "astronaut-on-astronaut-mirrored-1mp-hard",
    "chelsea-on-chelsea-mirrored-1mp-hard",
    "coffee-on-coffee-mirrored-1mp-hard",
};

// A composite of the cases at that many megapixels (1: as it is), its trimap from its strokes
// (pure blue keep, pure red drop); invalid when its files are missing.
TestSupport::PhotoComposite caseComposite(const QString& name, int megapixels)
{
    TestSupport::PhotoComposite c;
    const QString folder = QStringLiteral(MATTECORE_CASES_DIR "/composites-1mp/") + name + QLatin1Char('/');
    QImage image(folder + QStringLiteral("image.png"));
    QImage strokes(folder + QStringLiteral("strokes.png"));
    QImage alpha(folder + QStringLiteral("alpha.png"));
    if (image.isNull() || strokes.size() != image.size() || alpha.size() != image.size())
        return c;
    alpha = alpha.convertToFormat(QImage::Format_Grayscale8);
    if (megapixels != 1) {
        const double factor = std::sqrt(megapixels * 1e6 / (double(image.width()) * image.height()));
        const QSize size(int(std::lround(image.width() * factor)), int(std::lround(image.height() * factor)));
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        alpha = alpha.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        strokes = strokes.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    c.width = image.width();
    c.height = image.height();
    c.image = image.convertToFormat(QImage::Format_RGB32);
    c.strokes = strokes.convertToFormat(QImage::Format_RGB32);
    alpha = alpha.convertToFormat(QImage::Format_Grayscale8);
    c.trimap = QImage(c.width, c.height, QImage::Format_Grayscale8);
    c.alpha.resize(std::size_t(c.width) * std::size_t(c.height));
    c.codes.resize(c.alpha.size());
    long long stroked = 0;
    for (int y = 0; y < c.height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(c.strokes.constScanLine(y));
        const uchar* a = alpha.constScanLine(y);
        uchar* t = c.trimap.scanLine(y);
        for (int x = 0; x < c.width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(c.width) + std::size_t(x);
            const QRgb v = line[x] & 0xFFFFFFu;
            const std::uint8_t code = v == 0xFF0000u ? 1 : v == 0x0000FFu ? 2 : 0;
            c.codes[i] = code;
            t[x] = code == 2 ? 255 : code == 1 ? 0 : 128;
            c.alpha[i] = a[x] / 255.0f;
            stroked += code != 0;
        }
    }
    c.strokeShare = double(stroked) / double(c.alpha.size());
    return c;
}

// The crossed scene of the quality table at that size, its stripes widened with the picture.
TestSupport::PhotoComposite crossedScene(const QSize& size)
{
    RunTest::ScenePattern pattern;
    pattern.surface = RunTest::SceneSurface::Stripes;
    pattern.period = 24.0 * size.width() / 1024.0;
    const RunTest::SyntheticScene s =
        RunTest::makeScene(RunTest::SceneObject::Blob, RunTest::SceneBackground::Crossed, RunTest::KeepStroke::ZigZag,
                           size.width(), size.height(), false, pattern);
    TestSupport::PhotoComposite c;
    c.width = s.width;
    c.height = s.height;
    c.image = QImage(c.width, c.height, QImage::Format_RGB32);
    c.strokes = QImage(c.width, c.height, QImage::Format_RGB32);
    c.trimap = QImage(c.width, c.height, QImage::Format_Grayscale8);
    c.alpha.resize(s.inside.size());
    c.codes = s.strokes;
    long long stroked = 0;
    for (int y = 0; y < c.height; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(c.image.scanLine(y));
        QRgb* marks = reinterpret_cast<QRgb*>(c.strokes.scanLine(y));
        uchar* t = c.trimap.scanLine(y);
        for (int x = 0; x < c.width; ++x) {
            const std::size_t i = s.at(x, y);
            const std::uint8_t code = s.strokes[i];
            out[x] = s.pixels[i] | 0xFF000000u;
            marks[x] = code == 2 ? qRgb(0, 0, 255) : code == 1 ? qRgb(255, 0, 0) : qRgb(0, 0, 0);
            t[x] = code == 2 ? 255 : code == 1 ? 0 : 128;
            c.alpha[i] = s.inside[i] ? 1.0f : 0.0f;
            stroked += code != 0;
        }
    }
    c.strokeShare = double(stroked) / double(c.alpha.size());
    return c;
}

void printRow(const char* who, int threads, const Outcome& o, double runMs, double s, double speedUp,
              double ofCeiling)
{
    std::printf("  %-24s %7d %10.0f %10.0f %9.0f %8.1f", who, threads, o.wallMs, runMs, o.peakMiB, s);
    if (speedUp > 0)
        std::printf(" %8.1fx", speedUp);
    if (ofCeiling > 0)
        std::printf(" %9.2f", ofCeiling);
    std::printf("%s\n", o.ok ? "" : "   (failed)");
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The masking run on 1 and N threads beside GEGL's matting-levin."));
    parser.addHelpOption();
    const QCommandLineOption sizesOption(QStringLiteral("sizes"), QStringLiteral("Megapixel sizes, comma-separated."),
                                         QStringLiteral("list"), QStringLiteral("1,12,24"));
    const QCommandLineOption threadsOption(
        QStringLiteral("threads"), QStringLiteral("Threads of the many-thread runs, comma-separated (1 always runs)."),
        QStringLiteral("list"));
    const QCommandLineOption noGegl(QStringLiteral("no-gegl"), QStringLiteral("Leave GEGL out."));
    const QCommandLineOption keep(QStringLiteral("keep"), QStringLiteral("Keep the images and results in this folder."),
                                  QStringLiteral("dir"));
    const QCommandLineOption sceneOption(QStringLiteral("scene"),
                                         QStringLiteral("composite, backdrop, upscaled, cases or crossed."),
                                         QStringLiteral("name"), QStringLiteral("composite"));
    const QCommandLineOption repeatOption(
        QStringLiteral("repeat"),
        QStringLiteral("Runs of each thread count, alternating; the rows show the run of median time."),
        QStringLiteral("n"), QStringLiteral("1"));
    parser.addOptions({sizesOption, threadsOption, noGegl, keep, sceneOption, repeatOption});
    parser.process(app);

    const int repeat = std::clamp(parser.value(repeatOption).toInt(), 1, 100);
    // One machine's runs scatter by a tenth and more; alternating the counts lets a change in the
    // machine's load reach them alike.
    std::vector<int> counts{1};
    if (parser.isSet(threadsOption)) {
        for (const QString& n : parser.value(threadsOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const int t = std::clamp(n.toInt(), 1, 1024); std::find(counts.begin(), counts.end(), t) == counts.end())
                counts.push_back(t);
    } else if (const int all = int(std::max(1u, std::thread::hardware_concurrency())); all != 1) {
        counts.push_back(all);
    }
    const int many = counts.back();
    const QString tool = findProgram(QStringLiteral("mattecore_mask"));
    const QString gegl = parser.isSet(noGegl) ? QString() : QStandardPaths::findExecutable(QStringLiteral("gegl"));
    if (tool.isEmpty()) {
        std::fprintf(stderr, "mattecore_mask not found beside this program\n");
        return 1;
    }
    QTemporaryDir temporary;
    const QString folder = parser.isSet(keep) ? parser.value(keep) : temporary.path();
    QDir().mkpath(folder);

    const bool upscaled = parser.value(sceneOption) == QStringLiteral("upscaled");
    const bool crossed = parser.value(sceneOption) == QStringLiteral("crossed");
    const bool onBackdrop = parser.value(sceneOption) == QStringLiteral("backdrop");
    std::printf("columns: process wall ms, masking run ms (engine), peak MiB, %s, speed-up of the run\n",
                upscaled ? "% of the pixels off the 1-MP mask (outside its outline band)" : "SAD/1000");
    std::map<QString, TestSupport::HardMask> oneMegapixel; // per tool, for the upscaled scene
    const bool cases = parser.value(sceneOption) == QStringLiteral("cases");
    // The scenes: every size of the one picture, or every case at every size.
    std::vector<std::pair<QString, int>> scenes;
    for (const QString& item : parser.value(sizesOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!cases)
            scenes.emplace_back(QString(), item.toInt());
        else
            for (const char* name : kCases)
                scenes.emplace_back(QString::fromLatin1(name), item.toInt());
    }
    for (const auto& scene : scenes) {
        // Named copies: a lambda below takes them, which a structured binding cannot give it.
        const QString caseName = scene.first;
        const int mp = scene.second;
        TestSupport::PhotoComposite c;
        QString name = QStringLiteral("composite");
        if (cases) {
            c = caseComposite(caseName, mp);
            name = caseName + QLatin1Char('@');
            if (!c.valid()) {
                std::fprintf(stderr, "the case %s is missing\n", qPrintable(caseName));
                return 1;
            }
        } else if (upscaled) {
            // The same outputs as the composite, without a known alpha.
            const TestSupport::UpscaledScene u = TestSupport::makeUpscaledScene(mp);
            c.width = u.width;
            c.height = u.height;
            c.image = u.image;
            c.strokes = u.strokes;
            c.trimap = u.trimap;
            long long stroked = 0;
            for (std::uint8_t code : u.codes)
                stroked += code != 0;
            c.strokeShare = u.codes.empty() ? 0.0 : double(stroked) / double(u.codes.size());
            name = QStringLiteral("upscaled");
        } else if (crossed) {
            c = crossedScene(sizeFor(mp));
            name = QStringLiteral("crossed");
        } else {
            const QSize size = sizeFor(mp);
            c = TestSupport::makePhotoComposite(size.width(), size.height(), onBackdrop);
            if (onBackdrop)
                name = QStringLiteral("backdrop");
        }
        if (!c.valid()) {
            std::fprintf(stderr, "the sample photographs of python3-skimage are missing\n");
            return 1;
        }
        const QString base = folder + QStringLiteral("/%1%2").arg(name).arg(mp);
        const QString image = base + QStringLiteral("-image.png");
        const QString strokes = base + QStringLiteral("-strokes.png");
        const QString trimap = base + QStringLiteral("-trimap.png");
        if (!c.image.save(image) || !c.strokes.save(strokes) || !c.trimap.save(trimap)) {
            std::fprintf(stderr, "cannot write into %s\n", qPrintable(folder));
            return 1;
        }
        std::printf("\n%s%s%dx%d (%.1f MP), strokes %.1f %% of the pixels\n", qPrintable(caseName),
                    caseName.isEmpty() ? "" : " ", c.width, c.height, c.width * double(c.height) / 1e6,
                    100.0 * c.strokeShare);
        std::printf("  %-24s %7s %10s %10s %9s %8s %9s %9s\n", "", "threads", "wall", "run", "peak",
                    upscaled ? "off 1MP" : "SAD", "speed-up", "/ceiling");
        // SAD against the known alpha, or the share off the tool's own 1-MP mask.
        auto score = [&](const QString& who, const QString& out) {
            if (!upscaled)
                return sad(out, c);
            const TestSupport::HardMask m = hardMaskOfImage(out);
            if (mp == 1) {
                oneMegapixel[who] = m;
                return 0.0;
            }
            return errorAgainstOne(m, oneMegapixel[who]);
        };

        std::map<int, std::vector<std::pair<double, Outcome>>> runs;
        std::map<int, std::vector<double>> ceilings, scattered, streamed, fresh;
        for (int round = 0; round < repeat; ++round)
            for (const int threads : counts) {
                const QString out = base + QStringLiteral("-ours%1.png").arg(threads);
                const Outcome o = runChild(tool,
                                           {QStringLiteral("--threads=%1").arg(threads), image, strokes, out},
                                           base + QStringLiteral("-ours%1.log").arg(threads));
                if (!o.ok)
                    std::fprintf(stderr, "%s", qPrintable(o.output));
                runs[threads].emplace_back(stageMs(o.output, QStringLiteral("masking run")), o);
                ceilings[threads].push_back(ceilingMs(threads));
                const std::pair<double, double> m = memoryMs(threads);
                scattered[threads].push_back(m.first);
                streamed[threads].push_back(m.second);
                fresh[threads].push_back(freshPagesMs(threads));
            }
        std::map<int, double> run;
        std::map<int, double> ceiling, scatter, stream, pages;
        const auto median = [](std::vector<double>& v) {
            std::sort(v.begin(), v.end());
            return v[(v.size() - 1) / 2];
        };
        for (const int threads : counts) {
            ceiling[threads] = median(ceilings[threads]);
            scatter[threads] = median(scattered[threads]);
            stream[threads] = median(streamed[threads]);
            pages[threads] = median(fresh[threads]);
        }
        for (const int threads : counts) {
            std::vector<std::pair<double, Outcome>>& all = runs[threads];
            // In round order, for comparing the counts round by round.
            QString order;
            for (const auto& r : all)
                order += QStringLiteral(" %1").arg(r.first, 0, 'f', 1);
            std::stable_sort(all.begin(), all.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            const auto& [ms, o] = all[(all.size() - 1) / 2];
            run[threads] = ms;
            // The mask is the last run's; every run gives the same bytes.
            const QString out = base + QStringLiteral("-ours%1.png").arg(threads);
            const double speedUp = threads != 1 && run[1] > 0 && ms > 0 ? run[1] / ms : 0.0;
            const double ceilingUp = ceiling[threads] > 0 ? ceiling[1] / ceiling[threads] : 0.0;
            printRow("mattecore", threads, o, ms, o.ok ? score(QStringLiteral("ours"), out) : -1.0, speedUp,
                     speedUp > 0 && ceilingUp > 0 ? speedUp / ceilingUp : 0.0);
            std::printf("      %-22s %10.1f ms, speed-up %.2f\n", "ceiling loop", ceiling[threads], ceilingUp);
            std::printf("      %-22s %10.1f ms, speed-up %.2f\n", "scattered reads", scatter[threads],
                        scatter[threads] > 0 ? scatter[1] / scatter[threads] : 0.0);
            std::printf("      %-22s %10.1f ms, speed-up %.2f\n", "streamed reads", stream[threads],
                        stream[threads] > 0 ? stream[1] / stream[threads] : 0.0);
            std::printf("      %-22s %10.1f ms, speed-up %.2f\n", "fresh pages", pages[threads],
                        pages[threads] > 0 && pages[1] > 0 ? pages[1] / pages[threads] : 0.0);
            const std::pair<double, double> faults = stageFaults(o.output);
            if (faults.first > 0)
                std::printf("      %-22s %10.0f, the stages' time in the kernel %.1f ms\n", "run's page faults",
                            faults.first, faults.second);
            if (repeat > 1) {
                std::printf("      %-22s %10.1f to %.1f ms over %d runs\n", "masking run", all.front().first,
                            all.back().first, repeat);
                std::printf("      %-22s%s ms\n", "runs by round", qPrintable(order));
            }
            if (threads == many) {
                for (const char* stage : {"Lab plane (load)", "step1.energy", "step1.segmentation", "step1.solve",
                                          "step1.search", "step1.copyback", "step 1", "step2.solve",
                                          "step 2"})
                    std::printf("      %-22s %10.1f ms\n", stage, stageMs(o.output, QString::fromLatin1(stage)));
                if (ms > 0)
                    std::printf("      %-22s %10.1f %% of the masking run\n", "step1.search share",
                                100.0 * stageMs(o.output, QStringLiteral("step1.search")) / ms);
            }
        }
        if (!gegl.isEmpty()) {
            const QString out = base + QStringLiteral("-gegl.png");
            // GEGL takes its thread count from GEGL_THREADS: the same as ours.
            ::setenv("GEGL_THREADS", std::to_string(many).c_str(), 1);
            const Outcome o = runChild(gegl,
                                       {image, QStringLiteral("-o"), out, QStringLiteral("--"),
                                        QStringLiteral("gegl:matting-levin"), QStringLiteral("aux=["),
                                        QStringLiteral("gegl:load"), QStringLiteral("path=%1").arg(trimap),
                                        QStringLiteral("]")},
                                       base + QStringLiteral("-gegl.log"));
            printRow("gegl:matting-levin", many, o, -1.0, o.ok ? score(QStringLiteral("gegl"), out) : -1.0, 0.0, 0.0);
        }
    }
    return 0;
}
