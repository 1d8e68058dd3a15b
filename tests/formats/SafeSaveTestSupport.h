#pragma once

// Shared by the tests of saving files in place of others: noise pictures of a seed (the same
// pixels in this process and in a child) and a save and a read back through the registry; the
// helpers for folders and files come from FileTestSupport.h.

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/FileFormatBase.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"

#include "FileTestSupport.h"
#include "QStringPrinting.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <random>
#include <vector>

namespace SafeSaveTest {

namespace DS = Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;
using namespace FileTest;

// Incompressible RGB samples: a file of them is about as large as the samples.
inline std::vector<std::uint8_t> noiseSamples(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> samples(std::size_t(width) * std::size_t(height) * 3);
    for (std::uint8_t& s : samples)
        s = std::uint8_t(random() >> 24);
    return samples;
}

inline DS::PixelPlane noisePlane(int width, int height, unsigned seed)
{
    const DS::ChannelSet rgb = DS::ChannelSet::standardChannels(DS::CS_RGB, false);
    DS::PixelPlane plane(rgb, DS::CT_UInt8, Tavno::Detail::SizeT<int>(width, height));
    const std::vector<std::uint8_t> samples = noiseSamples(width, height, seed);
    DS::setData(plane, Tavno::Detail::RectT<int>(0, 0, width, height), samples.data(), unsigned(width * 3),
                DS::PixelFormat(rgb, DS::CT_UInt8));
    return plane;
}

inline std::vector<std::uint8_t> rgbSamplesOf(const DS::PixelPlane& plane)
{
    const DS::ChannelSet rgb = DS::ChannelSet::standardChannels(DS::CS_RGB, false);
    std::vector<std::uint8_t> out(std::size_t(plane.width()) * std::size_t(plane.height()) * 3);
    DS::getData(plane, Tavno::Detail::RectT<int>(0, 0, plane.width(), plane.height()), out.data(),
                unsigned(plane.width() * 3), DS::PixelFormat(rgb, DS::CT_UInt8));
    return out;
}

// Saves the plane as one image into the file, the format chosen by the name's extension, or
// by `type` for a name without it (a 255-byte name, a folder).
inline bool saveThroughRegistry(FF::FileFormatManager& registry, const QString& target, const DS::PixelPlane& plane,
                                const QString& type = QString())
{
    FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(
        type.isEmpty() ? target : QStringLiteral("any.") + type, plane, FF::MetaDataRef());
    if (!options)
        return false;
    options->fileName = target;
    return registry.Save(options, nullptr);
}

// How far a file read back is from the samples: the largest difference of one sample, or -1
// when the file does not load or has another size.
inline int largestDifference(FF::FileFormatManager& registry, const QString& file,
                             const std::vector<std::uint8_t>& expected, int width, int height)
{
    DS::PixelPlane plane;
    FF::MetaDataRef meta;
    if (!registry.LoadPlane(file, plane, meta, nullptr, nullptr) || plane.width() != width ||
        plane.height() != height)
        return -1;
    const std::vector<std::uint8_t> read = rgbSamplesOf(plane);
    int worst = 0;
    for (std::size_t i = 0; i < read.size(); ++i)
        worst = std::max(worst, std::abs(int(read[i]) - int(expected[i])));
    return worst;
}

} // namespace SafeSaveTest
