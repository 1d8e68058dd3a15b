// The engine's quality table: every kind of generated scene with a known mask and the composites
// with a known alpha of ../shared/cases, each beside its floor and the peers given the same
// strokes, with the agreement of the mask of the mirrored, upside-down and transposed copies:
//
//   mattecore_bench_engine_quality [--only=REGEX] [--sizes=1,12] [--no-peers] [--peers=DIR]
//                                  [--no-turns] [--tool=PATH] [--cases=DIR] [--threads=N]
//                                  [--step1=name=value,...] [--keep=DIR]
//
// Scenes are scored by IoU with their object (mask > 127), the composites by SAD / 1000 against
// their true alpha (alpha 0 to 1; lower is better), at 1 MP as given and at the sizes of --sizes
// scaled (image and alpha smoothly, strokes by nearest neighbour, so each stays where it was);
// the patterned, continuing and crossed scenes are drawn anew at those sizes too, their
// patterns widened with the picture.
// The floors: 0.98 IoU for every plain and patterned scene; the IoU of OpenCV's grabCut for the
// two hard patterns (a keep stroke along one stripe, a background of the object's own stripes
// turned); for a composite, the lower of the best figure the engine has reached on it and the
// best peer's (kCompositeFloors, below). Peers: OpenCV's grabCut (drop strokes background, keep
// strokes foreground, the rest probably background, five iterations) and GEGL's matting-levin
// (Debian's gegl, given the strokes as a trimap); both are test-only references, never linked
// into the program. Their masks are kept in --peers (keyed by a hash of the picture and strokes)
// and read back from it.
//
// Our runs are the program's masking run in this process, as the tests run it (--tool=PATH runs
// that mattecore_mask build instead, on PNG files, so that builds can be compared on one table).
// "turned" is the largest share of pixels (per cent) on which the mask of a mirrored, upside-down
// or transposed copy, turned back, differs from the mask; "strokes" counts the pixels under
// drop strokes above 127 and under keep strokes below 128, over all the runs of the row. A row
// that misses its floor as printed (SAD to the hundredth, IoU to the ten-thousandth), disobeys a
// stroke or turns by more than 0.05 % is marked "!".
// "worstTurn" is the worst score of those copies, each turned back.
// --step1 sets step 1's named options for our runs in this process (energyLambda,
// eliminateHoles, alphaBlur, alphaContrast): alphaBlur=0 gives step 1's hard mask alone.
// --keep writes every row's picture, strokes, true alpha and our mask into the folder.
#include "ChildProcess.h"
#include "RunTestSupport.h"
#include "SyntheticScene.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/Step1Options.h"
#include "engine/step2/MattecoreStep2.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace RunTest;

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB
    std::vector<std::uint8_t> strokes; // 0 none, 1 drop, 2 keep
};

struct Case {
    std::string name;
    std::string kind;
    Picture picture;
    std::vector<std::uint8_t> truth; // alpha 0 to 255
    bool sad = false;                // scored by SAD, else by IoU
    double floor = kNone;            // NaN: grabCut's IoU
    std::string floorFrom;
};

// ---- scores ----

double iouOf(const std::vector<std::uint8_t>& mask, const std::vector<std::uint8_t>& truth)
{
    long long both = 0, either = 0;
    for (std::size_t i = 0; i < truth.size(); ++i) {
        const bool found = mask[i] > 127, inside = truth[i] > 127;
        both += found && inside;
        either += found || inside;
    }
    return either ? double(both) / double(either) : 0.0;
}

double sadOf(const std::vector<std::uint8_t>& mask, const std::vector<std::uint8_t>& truth)
{
    long long sum = 0;
    for (std::size_t i = 0; i < truth.size(); ++i)
        sum += std::abs(int(mask[i]) - int(truth[i]));
    return double(sum) / 255.0 / 1000.0;
}

double scoreOf(const Case& c, const std::vector<std::uint8_t>& mask)
{
    if (mask.size() != c.truth.size())
        return kNone;
    return c.sad ? sadOf(mask, c.truth) : iouOf(mask, c.truth);
}

// Pixels under drop strokes above 127 and under keep strokes below 128.
long long strokesDisobeyed(const Picture& p, const std::vector<std::uint8_t>& mask)
{
    if (mask.size() != p.strokes.size())
        return 0;
    long long n = 0;
    for (std::size_t i = 0; i < mask.size(); ++i)
        n += (p.strokes[i] == 1 && mask[i] > 127) || (p.strokes[i] == 2 && mask[i] < 128);
    return n;
}

// ---- pictures ----

Picture pictureOf(const SyntheticScene& s)
{
    return {s.width, s.height, s.pixels, s.strokes};
}

Picture turned(const Picture& p, SceneTransform t)
{
    Picture out;
    out.width = t == SceneTransform::Transpose ? p.height : p.width;
    out.height = t == SceneTransform::Transpose ? p.width : p.height;
    out.pixels = transformed(p.pixels, p.width, p.height, t);
    out.strokes = transformed(p.strokes, p.width, p.height, t);
    return out;
}

QImage imageOf(const Picture& p)
{
    QImage image(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y)
        std::copy_n(p.pixels.data() + std::size_t(y) * std::size_t(p.width), p.width,
                    reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    return image;
}

QImage strokeImageOf(const Picture& p)
{
    QImage image(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t c = p.strokes[std::size_t(y) * std::size_t(p.width) + std::size_t(x)];
            line[x] = c == 1 ? 0xFFFF0000u : c == 2 ? 0xFF0000FFu : 0xFF000000u;
        }
    }
    return image;
}

QImage trimapOf(const Picture& p)
{
    QImage image(p.width, p.height, QImage::Format_Grayscale8);
    for (int y = 0; y < p.height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t c = p.strokes[std::size_t(y) * std::size_t(p.width) + std::size_t(x)];
            line[x] = c == 1 ? 0 : c == 2 ? 255 : 128;
        }
    }
    return image;
}

// The alpha of an image (its alpha channel, or its grey value without one); empty when it is
// unreadable or not of the size.
std::vector<std::uint8_t> alphaOfImage(const QImage& read, int width, int height)
{
    if (read.isNull() || read.width() != width || read.height() != height)
        return {};
    const bool hasAlpha = read.hasAlphaChannel();
    const QImage image = read.convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint8_t> a(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            a[std::size_t(y) * std::size_t(width) + std::size_t(x)] = std::uint8_t(hasAlpha ? qAlpha(line[x]) : qGray(line[x]));
    }
    return a;
}

QImage greyImageOf(const std::vector<std::uint8_t>& values, int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        std::copy_n(values.data() + std::size_t(y) * std::size_t(width), width, image.scanLine(y));
    return image;
}

std::uint64_t hashOf(const Picture& p)
{
    std::uint64_t h = 1469598103934665603ull;
    auto add = [&h](const void* data, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    };
    add(&p.width, sizeof p.width);
    add(&p.height, sizeof p.height);
    add(p.pixels.data(), p.pixels.size() * sizeof(std::uint32_t));
    add(p.strokes.data(), p.strokes.size());
    return h;
}

// ---- our runs ----

// The Foreground's mask after a masking run, prepared as the main window does; empty when the
// run failed.
QStringList gStep1Names;
QVariantList gStep1Values;

std::vector<std::uint8_t> ourMaskHere(const Picture& p)
{
    Image image(p.width, p.height);
    image.pixels = p.pixels;
    Session session(planeOf(image));
    CalcThread thread(&session.du);
    Receiver receiver(thread);
    session.paintStrokes(p.strokes, RectT<int>(0, 0, p.width, p.height));
    MattecoreStep1::Preprocess(&session.du);
    MattecoreStep2::Preprocess(&session.du);
    MattecoreStep1::Options.setValues(gStep1Names, gStep1Values);
    if (!runAndWait(thread)) {
        for (const Receiver::Message& m : receiver.messages)
            std::fprintf(stderr, "    %s\n", qPrintable(m.text));
        return {};
    }
    return bytesOf(*session.foreground().Mask());
}

// The same through a mattecore_mask build, on PNG files.
std::vector<std::uint8_t> ourMaskByTool(const QString& tool, int threads, const Picture& p)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("image.png"));
    const QString strokes = dir.filePath(QStringLiteral("strokes.png"));
    const QString out = dir.filePath(QStringLiteral("out.png"));
    if (!imageOf(p).save(image) || !strokeImageOf(p).save(strokes))
        return {};
    QStringList arguments{image, strokes, out};
    if (threads > 0)
        arguments.prepend(QStringLiteral("--threads=%1").arg(threads));
    const BenchChild::Outcome o = BenchChild::run(tool, arguments, dir.filePath(QStringLiteral("log")));
    if (!o.ok) {
        std::fprintf(stderr, "%s", qPrintable(o.output));
        return {};
    }
    return alphaOfImage(QImage(out), p.width, p.height);
}

// ---- peers ----

std::vector<std::uint8_t> grabCutMask(const Picture& p)
{
    cv::Mat image(p.height, p.width, CV_8UC3);
    cv::Mat mask(p.height, p.width, CV_8UC1);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(p.width) + std::size_t(x);
            const std::uint32_t c = p.pixels[i];
            image.at<cv::Vec3b>(y, x) = cv::Vec3b(std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16));
            mask.at<std::uint8_t>(y, x) = p.strokes[i] == 1 ? cv::GC_BGD : p.strokes[i] == 2 ? cv::GC_FGD : cv::GC_PR_BGD;
        }
    cv::Mat background, foreground;
    // Its clustering draws from the thread's generator: one seed for every picture, so that a
    // mask does not depend on the ones made before it.
    cv::theRNG() = cv::RNG(0x5eed);
    cv::grabCut(image, mask, cv::Rect(), background, foreground, 5, cv::GC_INIT_WITH_MASK);
    std::vector<std::uint8_t> out(std::size_t(p.width) * std::size_t(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int v = mask.at<std::uint8_t>(y, x);
            out[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = v == cv::GC_FGD || v == cv::GC_PR_FGD ? 255 : 0;
        }
    return out;
}

std::vector<std::uint8_t> levinMask(const QString& gegl, const Picture& p)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("image.png"));
    const QString trimap = dir.filePath(QStringLiteral("trimap.png"));
    const QString out = dir.filePath(QStringLiteral("out.png"));
    if (!imageOf(p).save(image) || !trimapOf(p).save(trimap))
        return {};
    const BenchChild::Outcome o = BenchChild::run(
        gegl,
        {image, QStringLiteral("-o"), out, QStringLiteral("--"), QStringLiteral("gegl:matting-levin"),
         QStringLiteral("aux=["), QStringLiteral("gegl:load"), QStringLiteral("path=%1").arg(trimap), QStringLiteral("]")},
        dir.filePath(QStringLiteral("log")));
    if (!o.ok)
        return {};
    return alphaOfImage(QImage(out), p.width, p.height);
}

// A peer's mask from the folder, or made and put there.
std::vector<std::uint8_t> peerMask(const QString& folder, const char* peer, const Picture& p,
                                   const std::function<std::vector<std::uint8_t>()>& make)
{
    const QString file = folder.isEmpty() ? QString()
                                          : QStringLiteral("%1/%2-%3.png")
                                                .arg(folder, QLatin1String(peer))
                                                .arg(hashOf(p), 16, 16, QLatin1Char('0'));
    if (!file.isEmpty() && QFile::exists(file)) {
        std::vector<std::uint8_t> m = alphaOfImage(QImage(file), p.width, p.height);
        if (!m.empty())
            return m;
    }
    std::vector<std::uint8_t> m = make();
    if (!m.empty() && !file.isEmpty())
        greyImageOf(m, p.width, p.height).save(file);
    return m;
}

// ---- the cases ----

using O = SceneObject;
using B = SceneBackground;
using K = KeepStroke;
using S = SceneSurface;

Case sceneCase(const std::string& kind, const SyntheticScene& s, const std::string& name, double floor = 0.98)
{
    Case c;
    c.kind = kind;
    c.name = name;
    c.picture = pictureOf(s);
    c.truth.resize(s.inside.size());
    for (std::size_t i = 0; i < s.inside.size(); ++i)
        c.truth[i] = s.inside[i] ? 255 : 0;
    c.floor = floor;
    c.floorFrom = std::isnan(floor) ? "grabCut" : "IoU";
    return c;
}

std::string sceneName(SceneObject o, SceneBackground b, KeepStroke k, int w, int h)
{
    return std::string(nameOf(o)) + "/" + nameOf(b) + "/" + nameOf(k) + " " + std::to_string(w) + "x" +
           std::to_string(h);
}

std::string patternName(const ScenePattern& p, SceneBackground b, KeepStroke k, int w, int h)
{
    std::string n = std::string(nameOf(p.surface));
    if (p.surface != S::Texture && p.surface != S::Flat && p.surface != S::Shaded)
        n += " " + std::to_string(int(p.period)) + "px " + std::to_string(int(p.angle)) + "deg";
    return n + "/" + nameOf(b) + "/" + nameOf(k) + " " + std::to_string(w) + "x" + std::to_string(h);
}

// The generated scenes; the patterned, continuing and crossed ones also drawn anew at each of
// `sizes` above one megapixel, their patterns widened with the picture, so that they are the
// same scenes a camera of more pixels takes.
void addScenes(std::vector<Case>& cases, const std::vector<int>& sizes)
{
    constexpr int W1 = 1155, H1 = 866;
    struct Plain {
        O object;
        B background;
        K keep;
        int width, height;
        bool truncate;
    };
    // Shaded objects: flat and plain backgrounds (the first row is a user's picture, bytes
    // truncated), thin and small objects.
    const Plain plain[] = {
        {O::Disc, B::Flat, K::Ring, 1600, 1200, true},      {O::Disc, B::Stripes, K::Ring, 1600, 1200, true},
        {O::Disc, B::Checker, K::Patch, W1, H1, false},    {O::Square, B::Waves, K::Cross, W1, H1, false},
        {O::Ellipse, B::Gradient, K::Ring, W1, H1, false}, {O::Crescent, B::Noise, K::Scribble, W1, H1, false},
        {O::Square, B::Noise, K::Ring, W1, H1, false},     {O::Crescent, B::Checker, K::Scribble, W1, H1, false},
    };
    for (const Plain& p : plain)
        cases.push_back(sceneCase(p.background == B::Flat ? "flat" : "plain",
                                  makeScene(p.object, p.background, p.keep, p.width, p.height, p.truncate),
                                  sceneName(p.object, p.background, p.keep, p.width, p.height)));
    const Plain thinSmall[] = {
        {O::Thin, B::Mottled, K::Ring, W1, H1, false},
        {O::Thin, B::Stripes, K::Ring, W1, H1, false},
        {O::Small, B::Noise, K::Patch, W1, H1, false},
        {O::Small, B::Grain, K::Cross, W1, H1, false},
    };
    for (const Plain& p : thinSmall)
        cases.push_back(sceneCase(p.object == O::Thin ? "thin" : "small",
                                  makeScene(p.object, p.background, p.keep, p.width, p.height, p.truncate),
                                  sceneName(p.object, p.background, p.keep, p.width, p.height)));

    struct Patterned {
        const char* kind;
        S surface;
        double period, angle;
        B background;
        K keep;
        int width = 1024, height = 768;
        bool continues = false, moreDrops = false;
        double noise = 0.0;
        int jpeg = 0;
    };
    const Patterned patterned[] = {
        {"patterned", S::Stripes, 12, 0, B::Flat, K::ZigZag},
        {"patterned", S::Stripes, 12, 0, B::Mottled, K::ZigZag},
        {"patterned", S::Stripes, 12, 0, B::Grain, K::ZigZag},
        {"patterned", S::Stripes, 12, 0, B::FaintMottled, K::ZigZag},
        {"patterned", S::Stripes, 24, 90, B::Mottled, K::ZigZag},
        {"patterned", S::Stripes, 48, 30, B::Grain, K::ZigZag},
        {"patterned", S::Stripes, 6, 0, B::Mottled, K::ZigZag, 512, 384},
        {"patterned", S::Stripes, 24, 0, B::Mottled, K::Bar},
        {"patterned", S::SquareWave, 24, 0, B::Mottled, K::ZigZag},
        {"patterned", S::SquareWave, 16, 45, B::Grain, K::Scribble},
        {"patterned", S::Checks, 80, 0, B::Mottled, K::ZigZag},
        {"patterned", S::Checks, 48, 20, B::Mottled, K::Scribble},
        {"patterned", S::Texture, 0, 0, B::Flat, K::ZigZag},
        {"patterned", S::Texture, 0, 0, B::Mottled, K::ZigZag},
        {"patterned", S::Texture, 0, 0, B::Grain, K::ZigZag},
        {"continuing", S::Flat, 0, 0, B::Mottled, K::ZigZag, 1024, 768, true},
        {"continuing", S::Flat, 0, 0, B::Mottled, K::ZigZag, 1024, 768, true, true},
        {"continuing", S::Shaded, 0, 0, B::Noise, K::Scribble, 1024, 768, true},
        {"continuing", S::Stripes, 12, 0, B::Mottled, K::ZigZag, 1024, 768, true},
        {"continuing", S::Stripes, 12, 0, B::Mottled, K::ZigZag, 1024, 768, true, true},
        {"continuing", S::SquareWave, 24, 90, B::Grain, K::ZigZag, 1024, 768, true},
        {"one-stripe", S::Stripes, 24, 0, B::Mottled, K::Stripe},
        {"one-stripe", S::SquareWave, 24, 0, B::Flat, K::Stripe},
        {"one-stripe", S::Stripes, 48, 30, B::Grain, K::Stripe},
        {"crossed", S::Stripes, 24, 0, B::Crossed, K::ZigZag},
        {"crossed", S::Stripes, 24, 45, B::Crossed, K::ZigZag},
        {"crossed", S::SquareWave, 16, 0, B::Crossed, K::Scribble},
        {"noisy", S::Shaded, 0, 0, B::Mottled, K::ZigZag, 1024, 768, false, false, 30},
        {"noisy", S::Stripes, 12, 0, B::Grain, K::ZigZag, 1024, 768, false, false, 20},
        {"noisy", S::Checks, 48, 20, B::Noise, K::Scribble, 1024, 768, false, false, 25},
        {"jpeg", S::Stripes, 12, 0, B::Mottled, K::ZigZag, 1024, 768, false, false, 0, 75},
        {"jpeg", S::Shaded, 0, 0, B::Waves, K::Patch, 1024, 768, false, false, 0, 60},
        {"jpeg", S::Texture, 0, 0, B::Grain, K::ZigZag, 1024, 768, false, false, 0, 50},
    };
    std::vector<std::pair<const Patterned*, int>> drawn;
    for (const Patterned& p : patterned)
        drawn.emplace_back(&p, 1);
    for (const int mp : sizes)
        if (mp > 1)
            for (const Patterned& p : patterned)
                if (std::string(p.kind) == "patterned" || std::string(p.kind) == "continuing" ||
                    std::string(p.kind) == "crossed")
                    drawn.emplace_back(&p, mp);
    for (const auto& [at, mp] : drawn) {
        const Patterned& p = *at;
        // At one megapixel as listed; at more, scaled to that many.
        const double f = mp > 1 ? std::sqrt(mp * 1e6 / (double(p.width) * double(p.height))) : 1.0;
        const int width = int(std::lround(p.width * f)), height = int(std::lround(p.height * f));
        ScenePattern pattern;
        pattern.surface = p.surface;
        pattern.period = p.period * f;
        pattern.angle = p.angle;
        pattern.texture = &brickWall();
        pattern.continues = p.continues;
        pattern.moreDrops = p.moreDrops;
        pattern.noise = p.noise;
        SyntheticScene s = makeScene(O::Blob, p.background, p.keep, width, height, false, pattern);
        std::string name = patternName(pattern, p.background, p.keep, width, height);
        if (p.moreDrops)
            name += " more drops";
        if (p.noise > 0)
            name += " noise " + std::to_string(int(p.noise));
        if (p.jpeg > 0) {
            s = jpegCompressed(s, p.jpeg);
            name += " jpeg " + std::to_string(p.jpeg);
        }
        const bool hard = std::string(p.kind) == "one-stripe" || std::string(p.kind) == "crossed";
        cases.push_back(sceneCase(p.kind, s, name, hard ? kNone : 0.98));
    }
}

// An image of ../shared/cases as a picture: pure red drop, pure blue keep.
bool readCase(const QString& folder, Picture& p, std::vector<std::uint8_t>& truth)
{
    const QImage image = QImage(folder + QStringLiteral("/image.png")).convertToFormat(QImage::Format_RGB32);
    const QImage strokes = QImage(folder + QStringLiteral("/strokes.png")).convertToFormat(QImage::Format_RGB32);
    const QImage alpha(folder + QStringLiteral("/alpha.png"));
    if (image.isNull() || strokes.size() != image.size() || alpha.size() != image.size())
        return false;
    p.width = image.width();
    p.height = image.height();
    p.pixels.resize(std::size_t(p.width) * std::size_t(p.height));
    p.strokes.resize(p.pixels.size());
    for (int y = 0; y < p.height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* st = reinterpret_cast<const QRgb*>(strokes.constScanLine(y));
        for (int x = 0; x < p.width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(p.width) + std::size_t(x);
            p.pixels[i] = in[x] | 0xFF000000u;
            const QRgb s = st[x] & 0xFFFFFFu;
            p.strokes[i] = s == 0xFF0000u ? 1 : s == 0x0000FFu ? 2 : 0;
        }
    }
    truth = alphaOfImage(alpha.convertToFormat(QImage::Format_Grayscale8), p.width, p.height);
    return !truth.empty();
}

// The picture and alpha scaled to about `megapixels`: image and alpha smoothly, strokes by
// nearest neighbour.
void scaled(const Picture& p, const std::vector<std::uint8_t>& truth, double megapixels, Picture& out,
            std::vector<std::uint8_t>& outTruth)
{
    const double f = std::sqrt(megapixels * 1e6 / (double(p.width) * double(p.height)));
    const int w = int(std::lround(p.width * f)), h = int(std::lround(p.height * f));
    const QImage image = imageOf(p).scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage alpha =
        greyImageOf(truth, p.width, p.height).scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out.width = w;
    out.height = h;
    out.pixels.resize(std::size_t(w) * std::size_t(h));
    out.strokes.resize(out.pixels.size());
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        const int sy = std::min(p.height - 1, int((y + 0.5) / f));
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            out.pixels[i] = in[x] | 0xFF000000u;
            const int sx = std::min(p.width - 1, int((x + 0.5) / f));
            out.strokes[i] = p.strokes[std::size_t(sy) * std::size_t(p.width) + std::size_t(sx)];
        }
    }
    outTruth = alphaOfImage(alpha.convertToFormat(QImage::Format_Grayscale8), w, h);
}

// Floors of the composites: the best figure the engine has given and the best peer's (SAD / 1000).
// At 1 MP, the given pictures, as first measured. At 12 and 24 MP, this program's own scaling of
// them, measured on it: the better of the engine's builds before and after step 1's energy came
// to weigh a region by its pixels and a pair by its border (84780e0f and 9b49c5b1, each run with
// --tool; on the 1 MP pictures the better of the two gives every figure above to the last
// digit), and the peers as this program runs them. Figures taken on pictures scaled another way
// do not carry over: those two builds give 797.01 and 619.84 on the 12 MP chelsea mirror here,
// where a floor of 292.94 had been taken.
struct CompositeFloor {
    const char* name;
    int megapixels;
    double best;
    double levin;
    double grabCut;
};

const CompositeFloor kCompositeFloors[] = {
    {"astronaut-on-coffee-1mp", 1, 19.38, 30.60, 25.86},
    {"chelsea-on-rocket-1mp", 1, 17.64, 32.32, 22.14},
    {"coffee-on-hubble-1mp", 1, 16.54, 22.06, 19.07},
    {"astronaut-on-astronaut-mirrored-1mp-hard", 1, 85.91, 88.14, 119.04},
    {"chelsea-on-chelsea-mirrored-1mp-hard", 1, 52.59, 117.50, 41.32},
    {"coffee-on-coffee-mirrored-1mp-hard", 1, 28.25, 31.83, 84.53},
    {"astronaut-on-coffee-1mp", 12, 293.05, 560.78, 1762.01},
    {"chelsea-on-rocket-1mp", 12, 242.24, 272.90, 506.92},
    {"coffee-on-hubble-1mp", 12, 229.96, 214.30, 271.64},
    {"astronaut-on-astronaut-mirrored-1mp-hard", 12, 970.40, 851.42, 3449.39},
    {"chelsea-on-chelsea-mirrored-1mp-hard", 12, 619.84, 761.93, 865.10},
    {"coffee-on-coffee-mirrored-1mp-hard", 12, 493.00, 231.15, 2854.69},
    {"astronaut-on-coffee-1mp", 24, 570.83, 1123.90, 1768.46},
    {"chelsea-on-rocket-1mp", 24, 466.63, 567.40, 1015.49},
    {"coffee-on-hubble-1mp", 24, 468.10, 446.85, 552.30},
    {"astronaut-on-astronaut-mirrored-1mp-hard", 24, 2117.17, 1645.23, 7729.46},
    {"chelsea-on-chelsea-mirrored-1mp-hard", 24, 1311.12, 1554.30, 2536.43},
    {"coffee-on-coffee-mirrored-1mp-hard", 24, 914.00, 468.06, 5428.79},
};

void addComposites(std::vector<Case>& cases, const QString& folder, const std::vector<int>& sizes)
{
    // The cases with a known alpha of their own.
    for (const char* name : {"colour-continues", "striped-object"}) {
        Case c;
        if (!readCase(folder + QLatin1Char('/') + QLatin1String(name), c.picture, c.truth)) {
            std::fprintf(stderr, "%s/%s is missing\n", qPrintable(folder), name);
            continue;
        }
        c.kind = "case";
        c.name = name;
        c.floor = 0.98;
        c.floorFrom = "IoU";
        cases.push_back(c);
    }
    const QDir dir(folder + QStringLiteral("/composites-1mp"));
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (names.isEmpty())
        std::fprintf(stderr, "%s holds no composites\n", qPrintable(dir.path()));
    for (const int mp : sizes)
        for (const QString& name : names) {
            Case one;
            if (!readCase(dir.filePath(name), one.picture, one.truth))
                continue;
            Case c;
            c.kind = "composite";
            c.name = name.toStdString() + " @" + std::to_string(mp) + "MP";
            c.sad = true;
            if (mp == 1) {
                c.picture = one.picture;
                c.truth = one.truth;
            } else {
                scaled(one.picture, one.truth, mp, c.picture, c.truth);
            }
            c.floorFrom = "peers";
            for (const CompositeFloor& f : kCompositeFloors)
                if (name == QLatin1String(f.name) && f.megapixels == mp) {
                    c.floor = std::min({f.best, f.levin, std::isnan(f.grabCut) ? f.levin : f.grabCut});
                    c.floorFrom = c.floor == f.best ? "best" : c.floor == f.levin ? "levin" : "grabCut";
                }
            cases.push_back(c);
        }
}

double roundedTo(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

QString cellOf(double v, int decimals, int width)
{
    return std::isnan(v) ? QStringLiteral("-").rightJustified(width) : QString::number(v, 'f', decimals).rightJustified(width);
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    application();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The engine's quality table beside its floors and peers."));
    parser.addHelpOption();
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Rows whose kind or name matches."),
                                  QStringLiteral("regex"));
    const QCommandLineOption sizes(QStringLiteral("sizes"),
                                   QStringLiteral("Composite and scaled scene sizes in megapixels."),
                                   QStringLiteral("list"), QStringLiteral("1,12"));
    const QCommandLineOption noPeers(QStringLiteral("no-peers"), QStringLiteral("Leave the peers out."));
    const QCommandLineOption peers(QStringLiteral("peers"), QStringLiteral("Folder that keeps the peers' masks."),
                                   QStringLiteral("dir"));
    const QCommandLineOption noTurns(QStringLiteral("no-turns"), QStringLiteral("Leave the turned copies out."));
    const QCommandLineOption tool(QStringLiteral("tool"), QStringLiteral("A mattecore_mask build to run instead."),
                                  QStringLiteral("path"));
    const QCommandLineOption casesFolder(QStringLiteral("cases"), QStringLiteral("The folder of the shared cases."),
                                         QStringLiteral("dir"), QStringLiteral(MATTECORE_SHARED_CASES));
    const QCommandLineOption threads(QStringLiteral("threads"), QStringLiteral("Threads of our runs."),
                                     QStringLiteral("n"));
    const QCommandLineOption step1(QStringLiteral("step1"), QStringLiteral("Step 1 options, name=value,..."),
                                   QStringLiteral("list"));
    const QCommandLineOption keep(QStringLiteral("keep"), QStringLiteral("Folder for the rows' images."),
                                  QStringLiteral("dir"));
    parser.addOptions({only, sizes, noPeers, peers, noTurns, tool, casesFolder, threads, step1, keep});
    // The application object was made with arguments of its own.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    parser.process(arguments);

    for (const QString& item : parser.value(step1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList pair = item.split(QLatin1Char('='));
        if (pair.size() == 2) {
            gStep1Names << pair[0];
            gStep1Values << pair[1];
        }
    }
    const int threadCount = parser.isSet(threads) ? std::clamp(parser.value(threads).toInt(), 1, 1024) : 0;
    if (threadCount > 0)
        Tavno::Tasks::setThreadCount(threadCount);
    std::vector<int> megapixels;
    for (const QString& s : parser.value(sizes).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int mp = s.toInt(); mp > 0)
            megapixels.push_back(mp);
    const QString peerFolder = parser.value(peers);
    if (!peerFolder.isEmpty())
        QDir().mkpath(peerFolder);
    const QString gegl = parser.isSet(noPeers) ? QString() : QStandardPaths::findExecutable(QStringLiteral("gegl"));
    const QRegularExpression filter(parser.value(only));

    std::vector<Case> cases;
    addScenes(cases, megapixels);
    addComposites(cases, parser.value(casesFolder), megapixels);

    std::printf("%-11s %-52s %7s %7s %-7s %7s %7s %7s %7s %7s %9s\n", "kind", "case", "ours", "floor", "from",
                "grabCut", "levin", "turned%", "strokes", "s", "worstTurn");
    int missed = 0, rows = 0;
    for (Case& c : cases) {
        if (parser.isSet(only) && !filter.match(QString::fromStdString(c.kind + " " + c.name)).hasMatch())
            continue;
        ++rows;
        const auto start = std::chrono::steady_clock::now();
        auto ours = [&](const Picture& p) {
            return parser.isSet(tool) ? ourMaskByTool(parser.value(tool), threadCount, p) : ourMaskHere(p);
        };
        const std::vector<std::uint8_t> mask = ours(c.picture);
        if (parser.isSet(keep)) {
            QDir().mkpath(parser.value(keep));
            QString base = QString::fromStdString(c.kind + "-" + c.name);
            base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.@-]+")), QStringLiteral("_"));
            base = parser.value(keep) + QLatin1Char('/') + base;
            imageOf(c.picture).save(base + QStringLiteral("-image.png"));
            strokeImageOf(c.picture).save(base + QStringLiteral("-strokes.png"));
            greyImageOf(c.truth, c.picture.width, c.picture.height).save(base + QStringLiteral("-alpha.png"));
            if (!mask.empty())
                greyImageOf(mask, c.picture.width, c.picture.height).save(base + QStringLiteral("-ours.png"));
        }
        const double score = scoreOf(c, mask);
        long long disobeyed = strokesDisobeyed(c.picture, mask);
        double worstTurn = kNone;
        // The worst score among the turned copies, each turned back: a figure that only one
        // orientation reaches is no floor.
        double worstTurnScore = kNone;
        if (!parser.isSet(noTurns) && !mask.empty()) {
            worstTurn = 0.0;
            for (const SceneTransform t : {SceneTransform::MirrorX, SceneTransform::MirrorY, SceneTransform::Transpose}) {
                const Picture p = turned(c.picture, t);
                const std::vector<std::uint8_t> m = ours(p);
                if (m.size() != mask.size()) {
                    worstTurn = 100.0;
                    continue;
                }
                disobeyed += strokesDisobeyed(p, m);
                const std::vector<std::uint8_t> back = transformed(m, p.width, p.height, t);
                std::size_t differ = 0;
                for (std::size_t i = 0; i < mask.size(); ++i)
                    differ += (mask[i] > 127) != (back[i] > 127);
                worstTurn = std::max(worstTurn, 100.0 * double(differ) / double(mask.size()));
                const double turnScore = scoreOf(c, back);
                if (std::isnan(worstTurnScore) || (c.sad ? turnScore > worstTurnScore : turnScore < worstTurnScore))
                    worstTurnScore = turnScore;
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double grab = kNone, levin = kNone;
        if (!parser.isSet(noPeers)) {
            grab = scoreOf(c, peerMask(peerFolder, "grabcut", c.picture, [&] { return grabCutMask(c.picture); }));
            if (!gegl.isEmpty())
                levin = scoreOf(c, peerMask(peerFolder, "levin", c.picture, [&] { return levinMask(gegl, c.picture); }));
        }
        // Scenes without a floor of their own are held to grabCut; composites without a figure of
        // ours to the better peer.
        double floor = c.floor;
        if (std::isnan(floor) && !c.sad)
            floor = grab;
        else if (std::isnan(floor))
            floor = std::isnan(grab) ? levin : std::isnan(levin) ? grab : std::min(grab, levin);
        // Compared as printed: the best figures are known to the hundredth, so a score equal
        // to its floor there is not below it.
        const int decimals = c.sad ? 2 : 4;
        const double shown = roundedTo(score, decimals), shownFloor = roundedTo(floor, decimals);
        const bool below =
            std::isnan(score) || (!std::isnan(floor) && (c.sad ? shown > shownFloor : shown < shownFloor));
        const bool bad = below || disobeyed > 0 || (!std::isnan(worstTurn) && worstTurn > 0.05);
        missed += bad;
        std::printf("%-11s %-52s %s %s %-7s %s %s %s %7lld %7.1f %s%s\n", c.kind.c_str(), c.name.c_str(),
                    qPrintable(cellOf(score, decimals, 7)), qPrintable(cellOf(floor, decimals, 7)), c.floorFrom.c_str(),
                    qPrintable(cellOf(grab, decimals, 7)), qPrintable(cellOf(levin, decimals, 7)),
                    qPrintable(cellOf(worstTurn, 3, 7)), disobeyed, seconds, qPrintable(cellOf(worstTurnScore, decimals, 9)),
                    bad ? "  !" : "");
        std::fflush(stdout);
    }
    std::printf("%d of %d rows miss a floor, disobey a stroke or depend on the orientation\n", missed, rows);
    return 0;
}
