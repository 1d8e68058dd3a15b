#pragma once

// A photographic composite with a known alpha, for the masking tests and benchmarks: one
// sample photograph of python3-skimage (the astronaut) over another (the coffee cup), both
// enlarged twice and mirror-tiled to the requested size, through a lobed object shape whose
// edge is soft and fringed like hair; with the sparse keep and drop scribbles a user paints
// (about an eighth of the pixels) and the trimap of the same scribbles.

#include <QColor>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace TestSupport {

struct PhotoComposite {
    int width = 0;
    int height = 0;
    QImage image;                // RGB32, the composite
    QImage strokes;              // RGB32: red drop, blue keep, black nothing
    QImage trimap;               // Grayscale8: 255 keep, 0 drop, 128 unknown
    std::vector<float> alpha;    // the alpha the image was composed with, 0 to 1
    std::vector<std::uint8_t> codes; // stroke codes: 0 none, 1 drop, 2 keep
    double strokeShare = 0.0;    // stroked pixels / all pixels

    bool valid() const { return !image.isNull(); }
};

// The folder of the sample photographs that python3-skimage installs.
inline QString samplePhotoFolder()
{
    return QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/");
}

namespace CompositeDetail {

// The photograph enlarged twice (smoothly) and mirror-tiled over width x height.
inline QImage tiledPhoto(const QString& name, int width, int height)
{
    QImage photo(samplePhotoFolder() + name);
    if (photo.isNull())
        return {};
    photo = photo.convertToFormat(QImage::Format_RGB32);
    photo = photo.scaled(photo.width() * 2, photo.height() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(width, height, QImage::Format_RGB32);
    const int pw = photo.width();
    const int ph = photo.height();
    for (int y = 0; y < height; ++y) {
        const int ty = (y / ph) % 2 == 0 ? y % ph : ph - 1 - y % ph;
        const QRgb* in = reinterpret_cast<const QRgb*>(photo.constScanLine(ty));
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int tx = (x / pw) % 2 == 0 ? x % pw : pw - 1 - x % pw;
            line[x] = in[tx];
        }
    }
    return out;
}

inline double smoothstep(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// A studio backdrop of width x height: a smooth sweep from light at the top to darker at the
// bottom, a little darker towards the sides.
inline QImage backdrop(int width, int height)
{
    QImage out(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const double down = (y + 0.5) / height;
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double across = (x + 0.5) / width - 0.5;
            const double light = 1.0 - 0.35 * down - 0.25 * across * across;
            line[x] = qRgb(int(std::lround(196 * light)), int(std::lround(204 * light)), int(std::lround(212 * light)));
        }
    }
    return out;
}

} // namespace CompositeDetail

// The composite of width x height (at least 64 x 64); invalid when a photograph is missing.
// With `onBackdrop`, the object stands on a studio backdrop instead of the coffee cups.
inline PhotoComposite makePhotoComposite(int width, int height, bool onBackdrop = false)
{
    using namespace CompositeDetail;
    PhotoComposite c;
    const QImage fg = tiledPhoto(QStringLiteral("astronaut.png"), width, height);
    const QImage bg = onBackdrop ? backdrop(width, height) : tiledPhoto(QStringLiteral("coffee.png"), width, height);
    if (fg.isNull() || bg.isNull())
        return c;
    c.width = width;
    c.height = height;
    c.image = QImage(width, height, QImage::Format_RGB32);
    c.strokes = QImage(width, height, QImage::Format_RGB32);
    c.trimap = QImage(width, height, QImage::Format_Grayscale8);
    c.alpha.assign(std::size_t(width) * std::size_t(height), 0.0f);
    c.codes.assign(c.alpha.size(), 0);

    const double side = std::min(width, height);
    const double cx = width * 0.5;
    const double cy = height * 0.52;
    const double R = side * 0.36;
    // The soft edge: a base ramp of about 0.8 % of the side, fringed by strands.
    const double edge = std::max(2.0, side * 0.008);
    const double fringe = std::max(3.0, side * 0.02);
    // Scribbles: strokes about 1.8 % of the side wide.
    const double thick = std::max(2.0, side * 0.009);
    const double pi = 3.14159265358979323846;

    long long stroked = 0;
    for (int y = 0; y < height; ++y) {
        const QRgb* f = reinterpret_cast<const QRgb*>(fg.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(bg.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(c.image.scanLine(y));
        QRgb* s = reinterpret_cast<QRgb*>(c.strokes.scanLine(y));
        uchar* t = c.trimap.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double r = std::hypot(dx, dy);
            const double th = std::atan2(dy, dx);
            const double boundary = R * (1.0 + 0.13 * std::sin(3.0 * th) + 0.06 * std::sin(7.0 * th + 1.0));
            // Inside the boundary the object is solid; outside, strands thin out over the fringe.
            const double core = smoothstep((boundary - r) / edge + 0.5);
            const double strands = 0.5 + 0.5 * std::sin(97.0 * th + 5.0 * std::sin(13.0 * th));
            const double hair = strands * (1.0 - smoothstep((r - boundary) / fringe));
            const double a = std::max(core, r > boundary ? hair * 0.9 : 0.0);
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            c.alpha[i] = float(a);
            auto mix = [a](int fv, int bv) { return int(std::lround(a * fv + (1.0 - a) * bv)); };
            out[x] = qRgb(mix(qRed(f[x]), qRed(b[x])), mix(qGreen(f[x]), qGreen(b[x])), mix(qBlue(f[x]), qBlue(b[x])));

            // Keep scribbles: two loops well inside the object and a cross; drop scribbles: a
            // wavy frame near the image border and a loop well outside the fringe.
            std::uint8_t code = 0;
            const double inner1 = std::abs(r - boundary * 0.78);
            const double inner2 = std::abs(r - boundary * 0.4);
            const double cross = std::min(std::abs(dx - 0.15 * side * std::sin(dy / side * 9.0)),
                                          std::abs(dy - 0.1 * side * std::sin(dx / side * 7.0)));
            if (a >= 1.0 && (inner1 < thick || inner2 < thick || (cross < thick && r < boundary * 0.85)))
                code = 2;
            const double frame = std::min({double(x), double(y), double(width - 1 - x), double(height - 1 - y)});
            const double wave = side * 0.03 * (1.0 + std::sin((x + y) * 2.0 * pi / side * 3.0));
            const double outer = std::abs(r - (boundary + fringe + side * 0.05));
            if (a <= 0.0 && (std::abs(frame - wave - side * 0.02) < thick || outer < thick))
                code = 1;
            c.codes[i] = code;
            s[x] = code == 2 ? qRgb(0, 0, 255) : code == 1 ? qRgb(255, 0, 0) : qRgb(0, 0, 0);
            t[x] = code == 2 ? 255 : code == 1 ? 0 : 128;
            stroked += code != 0;
        }
    }
    c.strokeShare = double(stroked) / (double(width) * double(height));
    return c;
}

} // namespace TestSupport
