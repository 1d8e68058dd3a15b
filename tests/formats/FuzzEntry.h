#pragma once
// What the libFuzzer entries of the readers share: a headless application with colour
// management, and every read-side entry point of a format over one input held in memory.

#include "colour/ProcessingCMM.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "document/Snapshots.h"
#include "formats/FileFormatBase.h"
#include "formats/ImageInfoStruct.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLatin1String>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace FuzzEntry {

namespace FF = Tavno::Document::FileFormat;

// The input is held in a QBuffer, which refuses a seek past its end with a warning, where a file
// (as the program reads) takes the seek and the read after it comes back short: either way the
// reader gets no bytes from there. The warnings alone run to millions of lines in a long run,
// slow it, and grow the test driver's memory until the fuzzers it starts next inherit its peak
// and stop at their memory limit.
inline QtMessageHandler& previousHandler()
{
    static QtMessageHandler previous = nullptr;
    return previous;
}

inline void dropSeekWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QBuffer::seek: Invalid pos")))
        return;
    if (QtMessageHandler previous = previousHandler())
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Offscreen; a widgets application, since text layers lay their text out with its fonts.
inline int initialize(int* argc, char*** argv)
{
    previousHandler() = qInstallMessageHandler(&dropSeekWarnings);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    Tavno::CMM::initPixelColourManagement();
    return 0;
}

// Every read-side entry point over the bytes, the document load first for layered formats;
// odd-sized inputs ask for a preview too. Each result goes before the next entry point runs,
// so the peak is one read's, as in the program.
inline int readEverything(const FF::FileFormatBase& format, const std::uint8_t* data, std::size_t size, bool layered)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (layered) {
        Tavno::Document::snapshots_t states;
        format.LoadData(&buffer, states, nullptr);
    }
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    {
        Tavno::DataStorage::PixelPlane plane;
        QImage preview;
        format.LoadPlane(&buffer, plane, profile, meta, (size & 1) ? &preview : nullptr, nullptr);
    }
    {
        Tavno::DataStorage::PixelPlane raw;
        format.LoadRawData(&buffer, raw, profile, meta, nullptr);
    }
    {
        Tavno::DataStorage::DataChannel::shared_ptr_t mask(
            new Tavno::DataStorage::DataChannel(Tavno::Detail::SizeT<int>(16, 16), Tavno::DataStorage::CT_UInt8));
        format.LoadMask(&buffer, mask);
    }
    {
        QImage thumbnail;
        format.LoadThumbnail(&buffer, thumbnail, 32, nullptr);
    }
    FF::ImageInfoStruct info;
    format.GetImageInfo(&buffer, info);
    format.GetThumbnailSizes(&buffer);
    FF::MetaDataRef metaOnly(new Tavno::Document::MetaData);
    format.LoadMetaInfo(&buffer, metaOnly);
    return 0;
}

} // namespace FuzzEntry
