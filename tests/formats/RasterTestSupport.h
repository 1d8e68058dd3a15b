#pragma once

// Helpers of the BMP and Radiance tests: the test-only tools (ImageMagick, Python) as
// processes, files in a temporary folder, planes as flat arrays, and ImageMagick's decode of a
// file as the reference.

#include "FormatsTestSupport.h"

#include "core/progress/ProgressData.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

namespace RasterTest {

using namespace FormatsTest;

struct ToolRun {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// A tool of the test-only packages; code -1 when it could not start.
inline ToolRun run(const QString& program, const QStringList& args, const QByteArray& input = QByteArray())
{
    QProcess p;
    p.start(program, args);
    ToolRun r;
    if (!p.waitForStarted(10000))
        return r;
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

inline void putLE16(QByteArray& b, int at, std::uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

inline void putLE32(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

inline std::uint32_t le32(const QByteArray& b, int at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}

inline std::uint16_t le16(const QByteArray& b, int at)
{
    return std::uint16_t(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
}

// Something like a photograph: gradients, edges and a little deterministic noise; 8-bit
// interleaved with the given number of components.
inline std::vector<std::uint8_t> photo(int w, int h, int components, unsigned seed = 1)
{
    std::vector<std::uint8_t> out(std::size_t(w) * h * components);
    std::uint32_t s = seed * 2654435761u + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c) {
                s = s * 1664525u + 1013904223u;
                const double fx = double(x) / std::max(1, w - 1), fy = double(y) / std::max(1, h - 1);
                double v = 40 + 120 * (c % 2 ? fx : fy) + 60 * std::sin(0.05 * (x + 2 * y) + c);
                if ((x / 23 + y / 17) % 5 == 0)
                    v += 50;
                v += double(s >> 28) - 8;
                out[(std::size_t(y) * w + x) * components + c] = std::uint8_t(std::clamp(v, 0.0, 255.0));
            }
    return out;
}

// A binary PPM (3 components) or PGM (1) of the samples.
inline QByteArray toPnm(const std::vector<std::uint8_t>& samples, int w, int h, int components)
{
    QByteArray out = (components == 1 ? "P5\n" : "P6\n") + QByteArray::number(w) + " " + QByteArray::number(h) +
        "\n255\n";
    out.append(reinterpret_cast<const char*>(samples.data()), int(samples.size()));
    return out;
}

// ImageMagick's decode of a file as 8-bit RGBA, row after row from the top.
inline std::vector<std::uint8_t> magickRgba(const QString& path, int* w = nullptr, int* h = nullptr)
{
    const ToolRun size = run(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), path});
    EXPECT_EQ(size.code, 0) << size.err.toStdString();
    const QList<QByteArray> parts = size.out.trimmed().split(' ');
    if (parts.size() == 2) {
        if (w)
            *w = parts[0].toInt();
        if (h)
            *h = parts[1].toInt();
    }
    const ToolRun r = run(QStringLiteral("convert"), {path, QStringLiteral("-depth"), QStringLiteral("8"),
                                                      QStringLiteral("rgba:-")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return std::vector<std::uint8_t>(r.out.begin(), r.out.end());
}

// A plane of 8-bit Gray or RGB (with or without Alpha) as RGBA: gray is spread over the three
// colours, a missing Alpha reads 255.
inline std::vector<std::uint8_t> planeRgba(const DS::PixelPlane& plane)
{
    const DS::ChannelSet colour = plane.channelSet(DS::CF_Color);
    std::vector<std::uint8_t> out(std::size_t(plane.width()) * plane.height() * 4);
    if (colour.colorSpace() == DS::CS_Gray) {
        const DS::ChannelSet ga = DS::ChannelSet::standardChannels(DS::CS_Gray, true);
        const std::vector<std::uint8_t> g = samplesOf<std::uint8_t>(plane, ga, DS::CT_UInt8);
        for (std::size_t i = 0; i * 2 < g.size(); ++i) {
            out[4 * i] = out[4 * i + 1] = out[4 * i + 2] = g[2 * i];
            out[4 * i + 3] = g[2 * i + 1];
        }
        return out;
    }
    return samplesOf<std::uint8_t>(plane, DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8);
}

// The number of differing pixels, as compare -metric AE counts them.
inline int differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                           bool withAlpha = true)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || (withAlpha && a[i + 3] != b[i + 3]))
            ++n;
    return n;
}

// A device that takes no byte: every write fails.
class RefusingDevice : public QIODevice {
public:
    RefusingDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

// A progress object whose cancel flag the test sets.
inline void cancel(DS::ProgressData& progress)
{
    progress.setCancelled(true);
}

// Messages of the code under test, kept off the output and available to the test.
class MessageCapture {
public:
    MessageCapture()
    {
        std::lock_guard<std::mutex> lock(mutex());
        current() = this;
        previous_ = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(previous_);
        std::lock_guard<std::mutex> lock(mutex());
        current() = nullptr;
    }
    QStringList critical;

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static MessageCapture*& current()
    {
        static MessageCapture* c = nullptr;
        return c;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard<std::mutex> lock(mutex());
        if (current() && type == QtCriticalMsg)
            current()->critical.append(text);
    }
    QtMessageHandler previous_ = nullptr;
};

} // namespace RasterTest
