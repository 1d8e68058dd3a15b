#pragma once

// A smooth photograph at high resolution: python3-skimage's coffee cup (600 x 400), enlarged
// bicubically to one megapixel and from there to the requested size, as an enlarged photograph
// or a camera of finer pixels gives it. Strokes as a user paints them, at the same relative
// places at every size: a drop ring around the saucer and keep lines on the coffee, the rim,
// the cup, the handle, the spoon and the saucer. Made without the program's own code.

#include "PhotoComposite.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace TestSupport {

struct UpscaledScene {
    int width = 0;
    int height = 0;
    double scale = 1.0;              // pixels of this scene per pixel of the 1-MP scene
    QImage image;                    // RGB32
    QImage strokes;                  // RGB32: red drop, blue keep, black nothing
    QImage trimap;                   // Grayscale8: 255 keep, 0 drop, 128 unknown
    std::vector<std::uint8_t> codes; // 0 none, 1 drop, 2 keep

    bool valid() const { return !image.isNull(); }
};

namespace UpscaledDetail {

// Bicubic enlargement (Keys' kernel, a = -0.5, sample centres aligned, edges held), per
// channel of an RGB32 image, rounded and limited to 0..255.
inline QImage enlarge(const QImage& source, int width, int height)
{
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    auto kernel = [](double t) {
        t = std::abs(t);
        if (t < 1.0)
            return (1.5 * t - 2.5) * t * t + 1.0;
        if (t < 2.0)
            return ((-0.5 * t + 2.5) * t - 4.0) * t + 2.0;
        return 0.0;
    };
    struct Taps {
        int index[4];
        double weight[4];
    };
    auto taps = [&](int from, int to) {
        std::vector<Taps> out(static_cast<std::size_t>(to));
        const double f = double(from) / double(to);
        for (int i = 0; i < to; ++i) {
            const double c = (i + 0.5) * f - 0.5;
            const int base = int(std::floor(c));
            for (int k = 0; k < 4; ++k) {
                out[std::size_t(i)].index[k] = std::clamp(base - 1 + k, 0, from - 1);
                out[std::size_t(i)].weight[k] = kernel(c - (base - 1 + k));
            }
        }
        return out;
    };
    const std::vector<Taps> tx = taps(src.width(), width);
    const std::vector<Taps> ty = taps(src.height(), height);
    // Rows first, into floats of three channels.
    std::vector<float> rows(std::size_t(src.height()) * std::size_t(width) * 3);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        float* out = rows.data() + std::size_t(y) * std::size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            const Taps& t = tx[std::size_t(x)];
            double r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                const QRgb p = in[t.index[k]];
                r += t.weight[k] * qRed(p);
                g += t.weight[k] * qGreen(p);
                b += t.weight[k] * qBlue(p);
            }
            out[3 * x] = float(r);
            out[3 * x + 1] = float(g);
            out[3 * x + 2] = float(b);
        }
    }
    QImage dst(width, height, QImage::Format_RGB32);
    auto byte = [](double v) { return int(std::clamp(std::lround(v), 0L, 255L)); };
    for (int y = 0; y < height; ++y) {
        const Taps& t = ty[std::size_t(y)];
        QRgb* out = reinterpret_cast<QRgb*>(dst.scanLine(y));
        const float* r0 = rows.data() + std::size_t(t.index[0]) * std::size_t(width) * 3;
        const float* r1 = rows.data() + std::size_t(t.index[1]) * std::size_t(width) * 3;
        const float* r2 = rows.data() + std::size_t(t.index[2]) * std::size_t(width) * 3;
        const float* r3 = rows.data() + std::size_t(t.index[3]) * std::size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            double v[3];
            for (int c = 0; c < 3; ++c) {
                const int i = 3 * x + c;
                v[c] = t.weight[0] * r0[i] + t.weight[1] * r1[i] + t.weight[2] * r2[i] + t.weight[3] * r3[i];
            }
            out[x] = qRgb(byte(v[0]), byte(v[1]), byte(v[2]));
        }
    }
    return dst;
}

} // namespace UpscaledDetail

// The size of the scene of about that many megapixels, in the photograph's 3 : 2.
inline QSize upscaledSceneSize(double megapixels)
{
    const double s = std::sqrt(megapixels * 1e6 / (600.0 * 400.0));
    return {int(std::lround(600.0 * s)), int(std::lround(400.0 * s))};
}

// The scene of about that many megapixels (at least 1); invalid when the photograph is missing.
inline UpscaledScene makeUpscaledScene(double megapixels)
{
    UpscaledScene scene;
    const QImage photo(samplePhotoFolder() + QStringLiteral("coffee.png"));
    if (photo.isNull())
        return scene;
    const QSize one = upscaledSceneSize(1.0);
    const QSize size = upscaledSceneSize(std::max(1.0, megapixels));
    const QImage base = UpscaledDetail::enlarge(photo, one.width(), one.height());
    scene.image = size == one ? base : UpscaledDetail::enlarge(base, size.width(), size.height());
    scene.width = size.width();
    scene.height = size.height();
    scene.scale = double(size.width()) / double(one.width());

    // Strokes in the photograph's coordinates, scaled to the scene.
    const double k = double(size.width()) / 600.0;
    scene.strokes = QImage(size, QImage::Format_RGB32);
    scene.strokes.fill(Qt::black);
    {
        QPainter p(&scene.strokes);
        const double width = std::max(1.0, std::round(3.0 * k));
        QPolygonF ring;
        for (int i = 0; i <= 720; ++i) {
            const double a = 2.0 * M_PI * i / 720.0;
            ring << QPointF((278.0 + 240.0 * std::cos(a)) * k, (210.0 + 200.0 * std::sin(a)) * k);
        }
        p.setPen(QPen(QColor(255, 0, 0), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(ring);
        const double keep[][4] = {{230, 150, 340, 150}, {250, 230, 300, 240}, {130, 260, 180, 320},
                                  {420, 250, 440, 300}, {220, 320, 330, 350}, {186, 80, 192, 140},
                                  {250, 30, 330, 28},   {392, 80, 398, 140},  {212, 262, 222, 292},
                                  {345, 275, 385, 300}, {408, 78, 404, 118},  {100, 230, 110, 280},
                                  {455, 220, 460, 260}};
        p.setPen(QPen(QColor(0, 0, 255), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const auto& l : keep)
            p.drawLine(QPointF(l[0] * k, l[1] * k), QPointF(l[2] * k, l[3] * k));
    }
    scene.trimap = QImage(size, QImage::Format_Grayscale8);
    scene.codes.assign(std::size_t(size.width()) * std::size_t(size.height()), 0);
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(scene.strokes.constScanLine(y));
        uchar* t = scene.trimap.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const QRgb c = s[x] & 0xFFFFFFu;
            const std::uint8_t code = c == 0xFF0000u ? 1 : c == 0x0000FFu ? 2 : 0;
            scene.codes[std::size_t(y) * std::size_t(size.width()) + std::size_t(x)] = code;
            t[x] = code == 2 ? 255 : code == 1 ? 0 : 128;
        }
    }
    return scene;
}

} // namespace TestSupport
