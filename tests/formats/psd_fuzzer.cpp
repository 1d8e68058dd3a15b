// libFuzzer entry over the PSD and PSB readers: the layered load, the merged image, the
// thumbnail and the header on one input held in memory. Built only on request with clang
// (MATTECORE_FUZZ); the seeded corruption tests run in CI instead. Good seeds are layered
// files of ImageMagick and of our own saves (8-, 16- and 32-bit, PSD and PSB):
//   build-fuzz/tests/formats/psd_fuzzer -max_total_time=60 -rss_limit_mb=1024 corpus/
#include "colour/ProcessingCMM.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "document/Snapshots.h"
#include "formats/psd/FileFormatPSD.h"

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
    FF::FileFormatPSD format;
    {
        Tavno::Document::snapshots_t states;
        format.LoadData(&buffer, states, nullptr);
    }
    Tavno::DataStorage::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    QImage preview;
    format.LoadPlane(&buffer, plane, profile, meta, (size & 1) ? &preview : nullptr, nullptr);
    QImage thumbnail;
    format.LoadThumbnail(&buffer, thumbnail, 32, nullptr);
    FF::ImageInfoStruct info;
    format.GetImageInfo(&buffer, info);
    return 0;
}
