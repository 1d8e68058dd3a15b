// libFuzzer entry over the DNG reader: every read-side entry point on one input held in
// memory. Built only on request with clang (MATTECORE_FUZZ); the seeded corruption test runs in
// CI instead.
//   build-fuzz/tests/formats/raw/dng_fuzzer -max_total_time=60 corpus/
#include "colour/ProcessingCMM.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/raw/FileFormatDng.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>

namespace FF = Tavno::Document::FileFormat;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    Tavno::CMM::initPixelColourManagement();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FF::FileFormatDng format;
    Tavno::DataStorage::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    QImage preview;
    format.LoadPlane(&buffer, plane, profile, meta, (size & 1) ? &preview : nullptr, nullptr);
    Tavno::DataStorage::PixelPlane raw;
    format.LoadRawData(&buffer, raw, profile, meta, nullptr);
    QImage thumbnail;
    format.LoadThumbnail(&buffer, thumbnail, 32, nullptr);
    FF::ImageInfoStruct info;
    format.GetImageInfo(&buffer, info);
    format.GetThumbnailSizes(&buffer);
    return 0;
}
