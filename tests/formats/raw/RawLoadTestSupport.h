#pragma once

// Shared by the camera-format reader tests: a read-only device over bytes, the metadata step
// of one format's file structure, and the outside oracles (exiftool, Python's zlib).

#include "../JpegTestSupport.h"
#include "../RasterTestSupport.h"
#include "DevelopmentTestSupport.h"
#include "RawTestSupport.h"

#include "colour/Profile.h"
#include "core/tasks/TaskScheduler.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/MetaDataNodes.h"
#include "formats/raw/FileFormatRaw.h"
#include "formats/raw/RegisterRawFormats.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace RawLoadTest {

namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

// With MATTECORE_FUZZ_SEEDS naming a folder, every file a test reads is also written there, named
// by its hash: the camera readers' fuzzers start from them (scripts/fuzz_smoke.sh), as a plain
// TIFF gets no further than a format's marks. Files past the fuzzers' length are left out.
inline void keepAsFuzzSeed(const QByteArray& bytes)
{
    const QString folder = qEnvironmentVariable("MATTECORE_FUZZ_SEEDS");
    if (folder.isEmpty() || bytes.isEmpty() || bytes.size() > 262144)
        return;
    const QByteArray name = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
    QFile seed(folder + QLatin1Char('/') + QString::fromLatin1(name));
    if (seed.open(QIODevice::WriteOnly))
        seed.write(bytes);
}

struct Device {
    explicit Device(const QByteArray& bytes) : data(bytes), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        keepAsFuzzSeed(bytes);
    }
    QByteArray data;
    QBuffer buffer;
};

// A file whose bytes in [from, to) cannot be read for want of memory: a read that touches them
// throws std::bad_alloc, as an allocation deep in a reader would.
class ExhaustedRange : public QBuffer {
public:
    ExhaustedRange(const QByteArray& bytes, qint64 from, qint64 to) : data_(bytes), from_(from), to_(to)
    {
        setBuffer(&data_);
        // Unbuffered: each read asks for the bytes it needs, no more.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        if (pos() < to_ && pos() + max > from_)
            throw std::bad_alloc();
        return QBuffer::readData(out, max);
    }

private:
    QByteArray data_;
    qint64 from_, to_;
};

// One format's file structure after its metadata step.
template <class File>
struct MetaRead {
    std::unique_ptr<Device> dev;
    std::unique_ptr<File> reader;
    FF::PContainerNode root;
    bool ok = false;
};

template <class File>
MetaRead<File> ReadMeta(const QByteArray& bytes)
{
    MetaRead<File> r;
    r.dev = std::make_unique<Device>(bytes);
    r.reader = std::make_unique<File>(&r.dev->buffer);
    r.ok = r.reader->ReadMetaData(r.root);
    return r;
}

// The developed RGB words of Format's full load on the given number of threads.
template <class Format>
std::vector<unsigned short> developedWith(const QByteArray& file, int threads)
{
    Tavno::Tasks::ScopedThreadCount guard(threads);
    Device d(file);
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    EXPECT_TRUE(Format().LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
    return RawTest::read<unsigned short>(plane, DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt16);
}

// The mosaic's sample per pixel (the channel of its colour), row-major; empty when a pixel
// carries a value outside its own channel.
inline std::vector<unsigned> mosaicOf(const DS::PixelPlane& plane, const QByteArray& pattern)
{
    const std::vector<unsigned short> rgb = RawTest::readWords(plane, RawTest::rgbIds());
    std::vector<unsigned> out(std::size_t(plane.width()) * plane.height());
    for (int y = 0; y < plane.height(); ++y)
        for (int x = 0; x < plane.width(); ++x) {
            const int c = std::min(2, int(pattern[(y & 7) * 2 + (x & 1)]));
            const std::size_t i = std::size_t(y) * plane.width() + x;
            for (int k = 0; k < 3; ++k)
                if (k != c && rgb[i * 3 + k] != 0)
                    return {};
            out[i] = rgb[i * 3 + c];
        }
    return out;
}

// The samples of the active window of a raw frame.
inline std::vector<unsigned> window(const RawTest::Samples& s, unsigned w, unsigned left, unsigned top, unsigned vw,
                                    unsigned vh)
{
    std::vector<unsigned> out;
    for (unsigned y = 0; y < vh; ++y)
        for (unsigned x = 0; x < vw; ++x)
            out.push_back(s[std::size_t(top + y) * w + left + x]);
    return out;
}

// Cancelling Format's full load while it reads (after 3 steps) and at its last step after the
// demosaic: false, "Canceled by user" and one critical line "<logName>::LoadPlane() : exception
// caught Canceled by user". The file must take more than 10 steps.
template <class Format>
void expectCancelReportsOnce(const QByteArray& file, const char* logName)
{
    struct Counting : DS::ProgressData {
        void incStep() override { DS::ProgressData::incStep(), ++n; }
        void addStep(int k) override { DS::ProgressData::addStep(k), n += k; }
        int n = 0;
    } counting;
    {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(Format().LoadPlane(&d.buffer, plane, profile, meta, nullptr, &counting));
    }
    ASSERT_GT(counting.n, 10);
    for (int steps : {3, counting.n}) {
        Format format;
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        RawTest::CancelAfter cancel(steps);
        RasterTest::MessageCapture capture;
        EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, &cancel)) << steps;
        EXPECT_EQ(format.lastError, QStringLiteral("Canceled by user")) << steps;
        ASSERT_EQ(capture.critical.size(), 1) << steps;
        EXPECT_EQ(capture.critical.first().trimmed(),
                  QString::fromLatin1(logName) + QStringLiteral("::LoadPlane() : exception caught Canceled by user"));
    }
}

inline QVariant metaValue(const FF::MetaDataRef& meta, const char* section, const char* name);

// A w x h file of orientation 6 through every read of Format: the metadata and developed sizes
// turned, the undeveloped ones not; "/TMP/FileHints" names the format; the metadata-only load
// writes no development matrices or curve, the raw-data load does; "ResolutionUnit" of the
// given type; alpha opaque; a metadata-only load without metadata keeps the last error.
template <class Format>
void expectOrientationSixAcrossLoads(const QByteArray& file, unsigned w, unsigned h, const char* hint,
                                     int resolutionUnitType, unsigned bitsPerSample)
{
    Format format;
    {
        Device d(file);
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadMetaInfo(&d.buffer, meta));
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), h);
        EXPECT_EQ(metaValue(meta, "/STD", "Height").toUInt(), w);
        EXPECT_EQ(metaValue(meta, "/TMP/FileHints", "FileFormat").toString(), QString::fromLatin1(hint));
        for (const char* absent : {"ToneCurve", "ColorMatrix1", "ColorMatrix2", "CameraToPCS"})
            EXPECT_FALSE(metaValue(meta, "/TMP/FILTER_Raw", absent).isValid()) << absent;
        EXPECT_EQ(metaValue(meta, "/STD", "ResolutionUnit").userType(), resolutionUnitType);
    }
    {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr));
        EXPECT_EQ(plane.width(), int(w));
        EXPECT_EQ(plane.colorChannelType(), DS::CT_Float);
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), w);
        EXPECT_EQ(metaValue(meta, "/STD", "Height").toUInt(), h);
        for (const char* present : {"ToneCurve", "ColorMatrix1", "CameraToPCS", "Temperature1", "TintAuto"})
            EXPECT_TRUE(metaValue(meta, "/TMP/FILTER_Raw", present).isValid()) << present;
    }
    {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
        EXPECT_EQ(plane.width(), int(h));
        EXPECT_EQ(plane.height(), int(w));
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), h);
        EXPECT_EQ(metaValue(meta, "/STD", "Height").toUInt(), w);
        for (unsigned short a : RawTest::read<unsigned short>(plane, DS::ChannelSet(1, DS::Alpha), DS::CT_UInt16))
            ASSERT_EQ(a, 65535);
    }
    {
        Device d(file);
        FF::MetaDataRef none;
        format.lastError = QStringLiteral("earlier");
        EXPECT_FALSE(format.LoadMetaInfo(&d.buffer, none));
        EXPECT_EQ(format.lastError, QStringLiteral("earlier"));
    }
    FF::ImageInfoStruct info;
    Device d(file);
    ASSERT_TRUE(format.GetImageInfo(&d.buffer, info));
    EXPECT_EQ(info.width, h);
    EXPECT_EQ(info.height, w);
    EXPECT_EQ(info.bitsPerSample, bitsPerSample);
    EXPECT_EQ(info.samplesPerPixel, 1u);
    EXPECT_EQ(info.colorSpace, 2u);
}

// "rawData" is kept only with the capability of value 1 and a metadata object: then it is the
// float plane before the tone curve, of the developed size.
template <class Format>
void expectRawDataKeptOnlyWithCapability(const QByteArray& file)
{
    struct Case {
        bool capability;
        bool metadata;
        bool kept;
    };
    for (const Case& c : std::vector<Case>{{true, true, true}, {false, true, false}, {true, false, false}}) {
        Format format;
        if (c.capability)
            format.loadCapabilities = FF::LoadCapabilityFlags(FF::KeepRawData);
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta;
        if (c.metadata)
            meta = FF::MetaDataRef(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
        if (!c.metadata)
            continue;
        const QVariant raw = metaValue(meta, "/TMP/FILTER_Raw", "rawData");
        EXPECT_EQ(raw.canConvert<DS::PixelPlane>(), c.kept) << c.capability;
        if (c.kept) {
            const DS::PixelPlane kept = raw.value<DS::PixelPlane>();
            EXPECT_EQ(kept.colorChannelType(), DS::CT_Float);
            EXPECT_EQ(kept.width(), plane.width());
        }
    }
}

inline QVariant metaValue(const FF::MetaDataRef& meta, const char* section, const char* name)
{
    const auto& sec = meta->GetSection(section);
    return sec ? sec->GetValue(name) : QVariant();
}

inline unsigned pythonCrc32(const QByteArray& text)
{
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys,zlib;print(zlib.crc32(sys.argv[1].strip().encode('latin-1')))"),
             QString::fromLatin1(text)});
    p.waitForFinished(20000);
    return unsigned(p.readAllStandardOutput().trimmed().toULongLong());
}

// exiftool's first record for the bytes saved under fileName (its extension is the format's).
inline QJsonObject exiftoolJsonAs(const QByteArray& bytes, const QStringList& args, const char* fileName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(fileName));
    JpegTest::writeFile(path, bytes);
    QProcess p;
    p.start(QStringLiteral("exiftool"), QStringList{QStringLiteral("-j"), QStringLiteral("-n")} + args + QStringList{path});
    p.waitForFinished(60000);
    const QJsonArray a = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    return a.isEmpty() ? QJsonObject() : a.at(0).toObject();
}

inline std::vector<double> numbers(const QJsonValue& v)
{
    std::vector<double> out;
    if (v.isDouble())
        out.push_back(v.toDouble());
    for (const QString& part : v.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.push_back(part.toDouble());
    return out;
}

// Progress seen at every step; the isolation depth is the base's.
struct ProgressSpy : DS::ProgressData {
    void incStep() override
    {
        DS::ProgressData::incStep();
        seen.push_back(done());
    }
    void addStep(int k) override
    {
        DS::ProgressData::addStep(k);
        seen.push_back(done());
    }
    std::vector<double> seen;
};

// The critical messages written while it lives.
class CriticalLog {
public:
    CriticalLog() : old_(qInstallMessageHandler(&CriticalLog::keep)) { current() = &lines; }
    ~CriticalLog()
    {
        qInstallMessageHandler(old_);
        current() = nullptr;
    }
    CriticalLog(const CriticalLog&) = delete;
    CriticalLog& operator=(const CriticalLog&) = delete;
    // The line, with or without its closing line break.
    bool has(const QString& line) const { return lines.contains(line) || lines.contains(line + QLatin1Char('\n')); }
    QStringList lines;

private:
    static QStringList*& current()
    {
        static QStringList* list = nullptr;
        return list;
    }
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtCriticalMsg && current())
            current()->append(text);
    }
    QtMessageHandler old_;
};

// The registry builds a Format for id after the RAW formats register, with the given
// extension, filter text, type number and base capabilities, priority 0, and no save: no save
// options and a failing Save. The creator is cleared again afterwards.
template <class Format>
void expectRegisteredIdentity(FF::eFileType id, const char* extension, const char* filter, int type, int caps)
{
    FF::RegisterRawFormats();
    std::unique_ptr<FF::FileFormatBase> f(FF::CreateFormat(id));
    ASSERT_TRUE(dynamic_cast<Format*>(f.get()));
    EXPECT_STREQ(f->Extension(), extension);
    EXPECT_STREQ(f->SupportedExtensions(), filter);
    EXPECT_EQ(int(f->FileFormatType()), type);
    EXPECT_EQ(int(f->BaseCaps()), caps);
    EXPECT_EQ(f->Priority(), 0);
    EXPECT_FALSE(f->CreateSaveOptions(DS::CS_RGB, DS::CT_UInt16, {8, 8}, {}, {}));
    EXPECT_FALSE(f->CreateNativeSaveOptions(DS::CS_RGB, DS::CT_UInt16, {8, 8}, {}, {}));
    EXPECT_FALSE(f->Save({}, nullptr));
    FF::SetFormatCreator(id, nullptr);
}

// Cancelling format's full load of file while it reads (after 3 steps) and at its very last
// step (after the frame was read): both fail with "Canceled by user", logged as the critical
// line "<logName>::LoadPlane() : exception caught Canceled by user", and the progress isolation
// is closed. The uncancelled load reports progress more than minReports times.
template <class Format>
void expectCancelLoggedAndIsolationClosed(Format& format, const QByteArray& file, int minReports, const char* logName)
{
    ProgressSpy counting;
    {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, &counting));
    }
    const int total = int(counting.seen.size());
    ASSERT_GT(total, minReports);
    const QString line = QString::fromLatin1(logName) + QStringLiteral("::LoadPlane() : exception caught Canceled by user\n");
    for (int steps : {3, total}) {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        RawTest::CancelAfter cancel(steps);
        CriticalLog critical;
        EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, &cancel)) << steps;
        EXPECT_EQ(format.lastError, QStringLiteral("Canceled by user")) << steps;
        EXPECT_TRUE(critical.has(line)) << critical.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(cancel.isolationDepth(), 0);
    }
}

} // namespace RawLoadTest
