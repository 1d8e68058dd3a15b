// The masking run beside GEGL's Levin matting on photographic composites of 1, 12 and 24
// megapixels:
//
//   mattecore_bench_mask [--sizes=1,12,24] [--threads=N] [--no-gegl] [--keep=DIR]
//
// For each size the program makes the composite (a python3-skimage photograph over another
// through a known alpha with a soft, fringed edge), the sparse keep and drop scribbles and
// their trimap (unknown grey), then runs, one after the other in child processes so that each
// has its own peak memory: the masking tool on 1 thread and on N threads (default: every
// core), and `gegl -- gegl:matting-levin` (Debian's gegl, a test-only reference) with the
// trimap. It prints the wall time of each process, the engine's own stage times, the speed-up
// of N threads over 1, the peak resident memory and the sum of absolute alpha errors against
// the known alpha (SAD, in thousands, alpha 0 to 1). The machine may be shared: the figures are
// indicative, compare the rows of one run.
#include "ChildProcess.h"
#include "PhotoComposite.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using BenchChild::Outcome;
using BenchChild::stageMs;

Outcome runChild(const QString& program, const QStringList& arguments, const QString& log)
{
    return BenchChild::run(program, arguments, log);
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

void printRow(const char* who, int threads, const Outcome& o, double runMs, double s, double speedUp)
{
    std::printf("  %-24s %7d %10.0f %10.0f %9.0f %8.1f", who, threads, o.wallMs, runMs, o.peakMiB, s);
    if (speedUp > 0)
        std::printf(" %8.1fx", speedUp);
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
    const QCommandLineOption threadsOption(QStringLiteral("threads"), QStringLiteral("Threads of the many-thread run."),
                                           QStringLiteral("n"));
    const QCommandLineOption noGegl(QStringLiteral("no-gegl"), QStringLiteral("Leave GEGL out."));
    const QCommandLineOption keep(QStringLiteral("keep"), QStringLiteral("Keep the images and results in this folder."),
                                  QStringLiteral("dir"));
    parser.addOptions({sizesOption, threadsOption, noGegl, keep});
    parser.process(app);

    const int many = parser.isSet(threadsOption) ? parser.value(threadsOption).toInt()
                                                 : int(std::max(1u, std::thread::hardware_concurrency()));
    const QString tool = findProgram(QStringLiteral("mattecore_mask"));
    const QString gegl = parser.isSet(noGegl) ? QString() : QStandardPaths::findExecutable(QStringLiteral("gegl"));
    if (tool.isEmpty()) {
        std::fprintf(stderr, "mattecore_mask not found beside this program\n");
        return 1;
    }
    QTemporaryDir temporary;
    const QString folder = parser.isSet(keep) ? parser.value(keep) : temporary.path();
    QDir().mkpath(folder);

    std::printf("columns: process wall ms, masking run ms (engine), peak MiB, SAD/1000, speed-up of the run\n");
    for (const QString& item : parser.value(sizesOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int mp = item.toInt();
        const QSize size = sizeFor(mp);
        const TestSupport::PhotoComposite c = TestSupport::makePhotoComposite(size.width(), size.height());
        if (!c.valid()) {
            std::fprintf(stderr, "the sample photographs of python3-skimage are missing\n");
            return 1;
        }
        const QString base = folder + QStringLiteral("/composite%1").arg(mp);
        const QString image = base + QStringLiteral("-image.png");
        const QString strokes = base + QStringLiteral("-strokes.png");
        const QString trimap = base + QStringLiteral("-trimap.png");
        if (!c.image.save(image) || !c.strokes.save(strokes) || !c.trimap.save(trimap)) {
            std::fprintf(stderr, "cannot write into %s\n", qPrintable(folder));
            return 1;
        }
        std::printf("\n%dx%d (%.1f MP), strokes %.1f %% of the pixels\n", c.width, c.height,
                    c.width * double(c.height) / 1e6, 100.0 * c.strokeShare);
        std::printf("  %-24s %7s %10s %10s %9s %8s %9s\n", "", "threads", "wall", "run", "peak", "SAD", "speed-up");

        std::map<int, double> run;
        for (const int threads : {1, many}) {
            const QString out = base + QStringLiteral("-ours%1.png").arg(threads);
            const Outcome o = runChild(tool,
                                       {QStringLiteral("--threads=%1").arg(threads), image, strokes, out},
                                       base + QStringLiteral("-ours%1.log").arg(threads));
            run[threads] = stageMs(o.output, QStringLiteral("masking run"));
            printRow("mattecore", threads, o, run[threads], o.ok ? sad(out, c) : -1.0,
                     threads != 1 && run[1] > 0 && run[threads] > 0 ? run[1] / run[threads] : 0.0);
            if (threads == many) {
                for (const char* stage : {"Lab plane (load)", "step1.energy", "step1.segmentation", "step1.solve",
                                          "step 1", "step2.solve", "step 2"})
                    std::printf("      %-22s %10.1f ms\n", stage, stageMs(o.output, QString::fromLatin1(stage)));
            }
            if (!o.ok)
                std::fprintf(stderr, "%s", qPrintable(o.output));
            if (many == 1)
                break;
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
            printRow("gegl:matting-levin", many, o, -1.0, o.ok ? sad(out, c) : -1.0, 0.0);
        }
    }
    return 0;
}
