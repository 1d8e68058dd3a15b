// Decoding a whole image into a plane, the resolution, the ICC profile and the image facts of a
// JPEG reader.
#include "formats/codecs/JpegFileStruct.h"

#include "colour/Profile.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "document/StoredUnits.h"
#include "formats/FileFormatError.h"
#include "formats/ImageInfoStruct.h"
#include "formats/codecs/JpegSourceManagers.h"
#include "formats/OrientPlane.h"
#include "formats/ProgressHelper.h"

#include <QSettings>

#include <algorithm>
#include <utility>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

// Rows are gathered into bands of one tile row: a tile written row by row would be opened
// 64 times.
constexpr unsigned kBand = 64;
// Tile columns per block when a band is stored.
constexpr std::int64_t kColumnsPerBlock = 4;
// Frames of up to this many pixels are decoded whatever data they have (a small image cut
// short costs little).
constexpr std::uint64_t kFreePixels = std::uint64_t(1) << 22;
// Bands still decoded once the data has ended: the library runs at most one MCU row (32 rows
// at full scale) and a context row ahead of its output, so the second band lies wholly in
// what it completes the image with.
constexpr unsigned kBandsAfterEnd = 2;

// Huffman-coded data spends at least one bit on every MCU of a scan that covers the frame, so
// data after the header below a quarter of that cannot describe the frame. Arithmetic coding
// may spend almost nothing on a flat image: such frames are not judged.
void checkFrameAgainstData(const jpeg_decompress_struct* d, long long data)
{
    const std::uint64_t w = d->image_width, h = d->image_height;
    if (d->arith_code || w * h <= kFreePixels)
        return;
    const std::uint64_t mcuWidth = 8u * std::uint64_t(std::max(d->max_h_samp_factor, 1));
    const std::uint64_t mcuHeight = 8u * std::uint64_t(std::max(d->max_v_samp_factor, 1));
    const std::uint64_t mcus = ((w + mcuWidth - 1) / mcuWidth) * ((h + mcuHeight - 1) / mcuHeight);
    if (std::uint64_t(std::max(data, 0LL)) * 8u * 4u < mcus)
        ThrowFormatError("Read error!");
}

} // namespace

void JpegFileStruct::ReadScaledImage(PixelPlane& target, unsigned int denominator, bool withAlpha,
                                     unsigned int orientation, ProgressData* progress)
{
    requireReader();
    jpeg_decompress_struct* d = decompressInfo.get();
    d->scale_num = 1;
    d->scale_denom = denominator ? denominator : 1;
    checkFrameAgainstData(d, sourceManager->Length() - dataStart);
    hitEndOfData = false;
    dataEndedEarly = false;
    // A multi-scan image is read whole by the start; its rows come from the coefficients.
    const bool singleScan = !HasMultipleScans();
    StartDecompress();
    const unsigned w = d->output_width;
    const unsigned h = d->output_height;
    const unsigned components = unsigned(d->output_components);
    ProgressHelper steps(progress, int(h));

    const SizeT<int> size{int(w), int(h)};
    {
        PixelPlane fresh(ChannelSet::standardChannels(CS_RGB, withAlpha), CT_UInt8, size);
        target.swap(fresh);
    }
    ColorSpace space = CS_RGB;
    switch (d->out_color_space) {
    case JCS_GRAYSCALE:
        space = CS_Gray;
        break;
    case JCS_RGB:
        space = CS_RGB;
        break;
    case JCS_CMYK:
        space = CS_CMYK;
        break;
    default:
        ThrowFormatError("Unsupported color space!");
    }
    if (space != CS_RGB) {
        PixelPlane fresh(ChannelSet::standardChannels(space, withAlpha), CT_UInt8, size);
        target.swap(fresh);
    }
    const PixelFormat format(ChannelSet::standardChannels(space, false), CT_UInt8);
    if (unsigned(format.count()) != components)
        ThrowFormatError("Unsupported color space!");
    // Adobe's CMYK is stored inverted.
    const bool invert = space == CS_CMYK && d->saw_Adobe_marker;

    const std::size_t rowSize = std::size_t(w) * components;
    const unsigned bandHeight = std::min(kBand, h);
    std::vector<unsigned char> bands[2] = {std::vector<unsigned char>(rowSize * bandHeight),
                                           std::vector<unsigned char>(rowSize * bandHeight)};
    std::vector<unsigned char*> rows(bandHeight);

    // Bands begun after the scan's data had ended: the library met a marker other than a
    // restart marker (the end of the image, or the one it supplies past the end of the file)
    // and completes every later MCU with fill data.
    unsigned afterEnd = 0;
    // The library decodes in order, one band after the other.
    auto decodeBand = [&](std::vector<unsigned char>& band) -> unsigned {
        const int marker = d->unread_marker;
        if (singleScan && marker != 0 && (marker < JPEG_RST0 || marker > JPEG_RST0 + 7))
            ++afterEnd;
        const unsigned want = std::min(bandHeight, h - d->output_scanline);
        for (unsigned i = 0; i < want; ++i)
            rows[i] = band.data() + i * rowSize;
        unsigned got = 0;
        while (got < want) {
            const unsigned n = ReadScanlines(rows.data() + got, want - got);
            // The source never suspends: no rows means the library is stuck.
            if (n == 0)
                ThrowFormatError("Read error!");
            got += n;
        }
        return got;
    };
    // A band's tile columns are stored in parallel: each block owns whole tiles.
    const std::int64_t tileColumns = (std::int64_t(w) + 63) / 64;
    auto storeBand = [&](std::vector<unsigned char>& band, unsigned top, unsigned count) {
        Tavno::Tasks::parallelFor(0, tileColumns, kColumnsPerBlock, [&](std::int64_t c0, std::int64_t c1) {
            const unsigned x0 = unsigned(c0) * 64;
            const unsigned x1 = std::min(unsigned(c1) * 64, w);
            unsigned char* origin = band.data() + std::size_t(x0) * components;
            if (invert)
                for (unsigned y = 0; y < count; ++y) {
                    unsigned char* p = origin + y * rowSize;
                    for (std::size_t i = 0, n = std::size_t(x1 - x0) * components; i < n; ++i)
                        p[i] = static_cast<unsigned char>(255 - p[i]);
                }
            setData(target, RectT<int>(int(x0), int(top), int(x1), int(top + count)), origin, unsigned(rowSize),
                    format);
        });
    };

    // While one block stores a band, another decodes the next.
    int current = 0;
    unsigned top = 0;
    unsigned ready = h > 0 ? decodeBand(bands[current]) : 0;
    // The last pixel stored: past the end of the data, the value of every later row.
    unsigned char last[4] = {};
    while (ready > 0) {
        unsigned next = 0;
        const bool more = top + ready < h && afterEnd < kBandsAfterEnd;
        Tavno::Tasks::parallelFor(0, 2, 1, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t k = b; k < e; ++k) {
                if (k == 0) {
                    if (more)
                        next = decodeBand(bands[1 - current]);
                } else {
                    storeBand(bands[current], top, ready);
                }
            }
        });
        for (unsigned i = 0; i < ready; ++i)
            steps.NextStep();
        if (w > 0)
            std::copy_n(bands[current].data() + std::size_t(ready - 1) * rowSize + std::size_t(w - 1) * components,
                        components, last);
        top += ready;
        ready = next;
        current = 1 - current;
    }
    // The rest of a frame whose data ended: one value, by whole tiles (top is a band edge).
    if (top < h) {
        const RectT<int> rest(0, int(top), int(w), int(h));
        int k = 0;
        for (int id : ChannelSet::standardChannels(space, false))
            target.channelWriteOnly(id)->fillRect(rest, &last[k++]);
    }

    if (withAlpha) {
        const unsigned char opaque = 255;
        target.channelWriteOnly(Alpha)->fillRect(target.rect(), &opaque);
    }
    // Judged before the end is read: a file that only lacks its end marker is complete. A
    // progressive file whose data stops between two scans draws no warning, but the decoder
    // asked for bytes past the end of the file while it read the scans.
    dataEndedEarly = hitEndOfData || top < h || (d->progressive_mode && sourceManager->exhausted);
    if (d->output_scanline < d->output_height)
        AbortDecompress();
    else
        FinishDecompress();
    // Codes outside 2 to 8 leave the content as it is.
    if (orientation >= 2 && orientation <= 8)
        orientPlane(target, static_cast<unsigned short>(orientation));
}

void JpegFileStruct::ReadImage(PixelPlane& target, unsigned int orientation, ProgressData* progress)
{
    ReadScaledImage(target, 1, true, orientation, progress);
}

void JpegFileStruct::GetResolution()
{
    const double screen = Tavno::Document::storedScreenResolution();
    xResolution = screen;
    yResolution = screen;
    resolutionUnit = 2;
    const jpeg_decompress_struct* d = decompressInfo.get();
    if (!d)
        return;
    // A density of 0 says nothing about the resolution.
    if ((d->density_unit == 1 || d->density_unit == 2) && d->X_density > 0 && d->Y_density > 0) {
        resolutionUnit = d->density_unit == 1 ? 2 : 3;
        xResolution = d->X_density;
        yResolution = d->Y_density;
    }
}

bool JpegFileStruct::LoadICCProfile(Tavno::SmartPtr<Tavno::CMM::cProfile>& profile)
{
    const MyJpegSourceMgr* m = sourceManager.get();
    if (!m || m->iccChunks.empty())
        return false;
    QByteArray joined;
    for (const QByteArray& chunk : m->iccChunks)
        joined.append(chunk);
    profile = Tavno::SmartPtr<Tavno::CMM::cProfile>(new Tavno::CMM::cProfile);
    return profile->Load(reinterpret_cast<const unsigned char*>(joined.constData()),
                         static_cast<unsigned long>(joined.size()));
}

bool JpegFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    ReadMetaData(PContainerNode());
    const jpeg_decompress_struct* d = decompressInfo.get();
    if (!d)
        return false;
    unsigned w = d->image_width;
    unsigned h = d->image_height;
    // Only the codes that turn the plane (ReadScaledImage) exchange its sides.
    if (orientation >= 5 && orientation <= 8)
        std::swap(w, h);
    info.width = w;
    info.height = h;
    info.bitsPerSample = 8;
    info.samplesPerPixel = unsigned(d->num_components);
    switch (d->out_color_space) {
    case JCS_GRAYSCALE:
        info.colorSpace = CS_Gray;
        break;
    case JCS_CMYK:
        info.colorSpace = CS_CMYK;
        break;
    case JCS_RGB:
    case JCS_YCbCr:
        info.colorSpace = CS_RGB;
        break;
    default:
        info.colorSpace = CS_None;
        break;
    }
    return w != 0 && h != 0;
}

} // namespace Tavno::Document::FileFormat
