#pragma once

// Shared by the damaged-file tests of the camera formats: every entry point run on one copy
// of the bytes under the allocation watch, the whole-file load, byte flips, the seeded
// corruption loop and the refusal of forged sizes.

#include "../LargestAllocation.h"

#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/FileFormatBase.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace RawHostile {

namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

// Whether a load of these bytes may end without naming a reason (a format whose files can
// hold no image at all says so by specialising this).
template <class Format>
struct QuietRefusal {
    static bool allowed(const QByteArray&) { return false; }
};

// Runs every entry point of a fresh Format; the largest heap request they made.
template <class Format>
std::size_t exercise(const QByteArray& bytes, unsigned int thumbnailSize = 160)
{
    LargestAllocation::reset();
    Format format;
    format.loadCapabilities = FF::LoadCapabilityFlags(FF::KeepRawData);
    {
        QByteArray data = bytes;
        QBuffer b(&data);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        QImage thumb;
        // A refusal always names its reason.
        if (!format.LoadPlane(&b, plane, profile, meta, &thumb, nullptr))
            EXPECT_TRUE(!format.lastError.isEmpty() || QuietRefusal<Format>::allowed(bytes));
    }
    {
        QByteArray data = bytes;
        QBuffer b(&data);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        format.LoadRawData(&b, plane, profile, meta, nullptr);
    }
    {
        QByteArray data = bytes;
        QBuffer b(&data);
        FF::ImageInfoStruct info;
        format.GetImageInfo(&b, info);
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        format.LoadMetaInfo(&b, meta);
        format.GetThumbnailSizes(&b);
        QImage image;
        format.LoadThumbnail(&b, image, thumbnailSize, nullptr);
    }
    return LargestAllocation::largest();
}

// The undamaged file loads (use under ASSERT_NO_FATAL_FAILURE).
template <class Format>
void expectLoads(const QByteArray& file)
{
    QByteArray data = file;
    QBuffer b(&data);
    Format format;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    ASSERT_TRUE(format.LoadPlane(&b, plane, profile, meta, nullptr, nullptr)) << format.lastError.toStdString();
}

// One to six bytes anywhere set to a random value, 0xFF or 0x00.
inline void flipBytes(QByteArray& damaged, std::mt19937& rng)
{
    const int flips = 1 + int(rng() % 6);
    for (int k = 0; k < flips; ++k) {
        const int at = int(rng() % unsigned(damaged.size()));
        damaged[at] = char(rng() & 1 ? rng() : (rng() & 1 ? 0xFF : 0x00));
    }
}

// The whole file's own largest request bounds every damaged copy's (four times over, and at
// least floor: room for the fixed tables any load makes).
template <class Format>
void expectCorruptionBounded(const QByteArray& file, std::mt19937& rng, int rounds, std::size_t floor,
                             const std::string& what = std::string(), unsigned int thumbnailSize = 160)
{
    const std::size_t own = exercise<Format>(file, thumbnailSize);
    const std::size_t limit = std::max<std::size_t>(own * 4, floor);
    for (int round = 0; round < rounds; ++round) {
        QByteArray damaged = file;
        flipBytes(damaged, rng);
        const std::size_t largest = exercise<Format>(damaged, thumbnailSize);
        if (LargestAllocation::tracking())
            EXPECT_LE(largest, limit) << "round " << round << what;
    }
}

// A file with forged sizes is refused as damaged before any large request.
template <class Format>
void expectRefusedAsDamaged(const QByteArray& bytes, const std::string& what)
{
    QByteArray data = bytes;
    QBuffer b(&data);
    Format format;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    LargestAllocation::reset();
    EXPECT_FALSE(format.LoadPlane(&b, plane, profile, meta, nullptr, nullptr)) << what;
    EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!")) << what;
    if (LargestAllocation::tracking())
        EXPECT_LT(LargestAllocation::largest(), std::size_t(1) << 22) << what;
}

// What the file dialog's facts and the metadata say of a file whose header alone decides its
// load (its data is not too short for its size) agrees with what the load makes: the developed
// size, or no size (the metadata refused with the load's message) where the load refuses.
template <class Format>
void expectFactsAgreeWithLoad(const QByteArray& file, const std::string& what)
{
    SCOPED_TRACE(what);
    QByteArray data = file;
    QBuffer b(&data);
    Format format;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef loaded(new Tavno::Document::MetaData);
    const bool loads = format.LoadPlane(&b, plane, profile, loaded, nullptr, nullptr);
    const QString loadError = format.lastError;
    FF::ImageInfoStruct info;
    const bool told = format.GetImageInfo(&b, info);
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    format.lastError.clear();
    const bool described = format.LoadMetaInfo(&b, meta);
    const auto side = [&](const char* name) {
        return meta->IsExistSection("/STD") ? meta->GetSection("/STD")->GetValue(name).toUInt() : 0u;
    };
    if (!loads) {
        EXPECT_FALSE(told) << info.width << " x " << info.height;
        EXPECT_FALSE(described) << side("Width") << " x " << side("Height");
        EXPECT_EQ(format.lastError.toStdString(), loadError.toStdString());
        return;
    }
    ASSERT_TRUE(told);
    EXPECT_EQ(info.width, std::uint32_t(plane.width()));
    EXPECT_EQ(info.height, std::uint32_t(plane.height()));
    ASSERT_TRUE(described) << format.lastError.toStdString();
    EXPECT_EQ(side("Width"), unsigned(plane.width()));
    EXPECT_EQ(side("Height"), unsigned(plane.height()));
}

} // namespace RawHostile
