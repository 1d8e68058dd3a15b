#pragma once

#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/FileFormatBase.h"
#include "formats/ImageInfoStruct.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

// Every read-side entry point of a format over the bytes, as the hostile tests drive them; false
// where the load failed, which must leave a message.
inline bool readEverything(Tavno::Document::FileFormat::FileFormatBase& format, const QByteArray& data)
{
    namespace FF = Tavno::Document::FileFormat;
    namespace Doc = Tavno::Document;
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    format.lastError.clear();
    Tavno::DataStorage::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Doc::MetaData);
    QImage preview;
    const bool loaded = format.LoadPlane(&buffer, plane, profile, meta, &preview, nullptr);
    if (!loaded)
        EXPECT_FALSE(format.lastError.isEmpty());
    FF::ImageInfoStruct info;
    format.GetImageInfo(&buffer, info);
    FF::MetaDataRef metaOnly(new Doc::MetaData);
    format.LoadMetaInfo(&buffer, metaOnly);
    format.GetThumbnailSizes(&buffer);
    QImage thumbnail;
    format.LoadThumbnail(&buffer, thumbnail, 64, nullptr);
    return loaded;
}
