// libFuzzer entry over the JPEG reader: the image with its preview, the thumbnail, the sizes
// and the metadata on one input held in memory. Built only on request with clang
// (MATTECORE_FUZZ); the seeded corruption tests run in CI instead. Good seeds are cjpeg's
// baseline, progressive, arithmetic and restart-interval files and exiftool-tagged ones:
//   build-fuzz/tests/formats/jpeg_fuzzer -max_total_time=60 -rss_limit_mb=1024 corpus/
#include "colour/ProcessingCMM.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/FileFormatJpeg.h"
#include "formats/ImageInfoStruct.h"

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
    FF::FileFormatJpeg format;
    Tavno::DataStorage::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    QImage preview;
    format.LoadPlane(&buffer, plane, profile, meta, (size & 1) ? &preview : nullptr, nullptr);
    QImage thumbnail;
    format.LoadThumbnail(&buffer, thumbnail, 64, nullptr);
    FF::ImageInfoStruct info;
    format.GetImageInfo(&buffer, info);
    FF::MetaDataRef metaOnly(new Tavno::Document::MetaData);
    format.LoadMetaInfo(&buffer, metaOnly);
    format.GetThumbnailSizes(&buffer);
    return 0;
}
