// libFuzzer entry over the native format's reader: the document load, the composite with its
// preview, the thumbnails, the sizes and the metadata on one input held in memory. Built only on
// request with clang (MATTECORE_FUZZ); the seeded corruption tests run in CI instead. Good seeds
// are the program's own saves with layers of every kind, selections and metadata:
//   build-fuzz/tests/formats/tavno_fuzzer -max_total_time=60 -rss_limit_mb=1024 corpus/
#include "colour/ProcessingCMM.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "document/Snapshots.h"
#include "formats/ImageInfoStruct.h"
#include "formats/native/FileFormatTavno.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <cstddef>
#include <cstdint>

namespace FF = Tavno::Document::FileFormat;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Text layers lay their text out with the application's fonts.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    Tavno::CMM::initPixelColourManagement();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FF::FileFormatTavno format;
    {
        Tavno::Document::snapshots_t states;
        format.LoadData(&buffer, states, nullptr);
    }
    Tavno::DataStorage::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    QImage preview;
    format.LoadPlane(&buffer, plane, profile, meta, (size & 1) ? &preview : nullptr, nullptr);
    FF::ImageInfoStruct info;
    format.GetImageInfo(&buffer, info);
    FF::MetaDataRef metaOnly(new Tavno::Document::MetaData);
    format.LoadMetaInfo(&buffer, metaOnly);
    format.GetThumbnailSizes(&buffer);
    QImage thumbnail;
    format.LoadThumbnail(&buffer, thumbnail, 64, nullptr);
    return 0;
}
