// The BMP writer: a 40-byte info header, the gray table of 8-bit files and the rows, bottom row
// first unless flipped, RLE8-encoded when asked.
#include "formats/bmp/FileFormatBMP.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "document/MetaData.h"
#include "formats/bmp/BmpFileStruct.h"
#include "formats/bmp/FileSaveOptionsBMP.h"
#include "formats/DocumentValues.h"
#include "formats/ProgressHelper.h"
#include "formats/SaveLimits.h"
#include "formats/codecs/RLE8.h"

#include <QSettings>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Pixels per metre, truncated toward zero; the inch is 39.375 to the metre here. A product a
// rounding error short of a whole number is that number: the reader's per-centimetre value of
// 3780 pixels per metre is 37.8, and 37.8 * 100 is 3779.9999999999995.
std::uint32_t perMetre(double value, double factor)
{
    double v = value * factor;
    if (!(v > 0.0))
        return 0;
    const double whole = std::ceil(v);
    if (whole - v <= 8.0 * std::numeric_limits<double>::epsilon() * whole)
        v = whole;
    return v >= 4294967295.0 ? 4294967295u : std::uint32_t(v);
}

PixelFormat rowFormat(int bitDepth)
{
    PixelFormat f;
    if (bitDepth == 8) {
        f.addChannel(Gray, CT_UInt8);
    } else {
        f.addChannel(Blue, CT_UInt8);
        f.addChannel(Green, CT_UInt8);
        f.addChannel(Red, CT_UInt8);
        if (bitDepth == 32)
            f.addChannel(Alpha, CT_UInt8);
    }
    f.buildTables();
    return f;
}

// Rows of one band read at once: the tiles of a tile row are read in parallel.
constexpr int kBandRows = 64;

} // namespace

bool FileFormatBMP::Save(const FileSaveOptionsBase::ptr_t& options, ProgressData* progress) const
{
    return Guarded("FileFormatBMP", "Save", [&] {
        if (!options)
            return false;
        const auto* bmpOptions = dynamic_cast<const FileSaveOptionsBMP*>(options.get());
        const PixelPlane& plane = options->plane;
        const ColorSpace space = plane.channelSet(CF_Color | CF_AlphaMask).colorSpace();
        const int w = plane.width();
        const int h = plane.height();
        int bitDepth = bmpOptions ? bmpOptions->bitDepth : (space == CS_Gray ? 8 : 24);
        const bool compress = bmpOptions && bmpOptions->compress;
        const bool flipped = bmpOptions && bmpOptions->flipped;

        BmpFileStruct bmp(options->device);
        bmp.headerSize = 40;
        bmp.width = w;
        bmp.planes = 1;
        bmp.bitCount = std::uint16_t(bitDepth);
        bmp.compression = compress ? 1 : 0;
        if (compress)
            bmp.SetCodec(1, unsigned(bitDepth));
        bmp.imageSize = 0;

        const DocumentValues values = DocumentValues::Of(options->metaData);
        const double factor = values.unit == 2 ? 39.375 : 100.0;
        bmp.xPelsPerMeter = perMetre(values.xResolution, factor);
        bmp.yPelsPerMeter = perMetre(values.yResolution, factor);
        bmp.colorsUsed = 0;
        bmp.colorsImportant = 0;
        bmp.height = flipped ? -h : h;

        if (space == CS_Gray) {
            bmp.pixelOffset = 1078;
        } else if (space == CS_RGB) {
            bmp.pixelOffset = 54;
        } else {
            qCritical("FileFormatBMP::Save() : Unsupported color space\n");
            lastError = FormatText("Unsupported color space!");
            return false;
        }
        // A gray table belongs to 8-bit rows only, and 8-bit rows to a gray table: any other
        // pair would make a file that reads as something else.
        if ((space == CS_Gray) != (bitDepth == 8) || (bitDepth != 8 && bitDepth != 24 && bitDepth != 32)) {
            lastError = FormatText("Unsupported bit depth!");
            return false;
        }
        const std::size_t pixelBytes = std::size_t(bitDepth / 8);
        const std::size_t rowBytes =
            bitDepth == 32 ? 4 * std::size_t(w) : (pixelBytes * std::size_t(w) + 3) / 4 * 4;
        // The header states the file's size in 32 bits: rows that cannot fit are refused before
        // the first byte, and compressed ones when they pass it.
        if (!compress && std::uint64_t(rowBytes) * std::uint64_t(h) > kMax32BitFile - bmp.pixelOffset)
            ThrowFileTooLarge("BMP");
        bmp.WriteHeader();
        if (space == CS_Gray) {
            unsigned char table[1024];
            for (int i = 0; i < 256; ++i) {
                table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = (unsigned char)i;
                table[4 * i + 3] = 0;
            }
            bmp.WriteBuffer(table, 1024);
        }

        ProgressHelper steps(progress, h);
        const PixelFormat format = rowFormat(bitDepth);
        std::vector<unsigned char> band(rowBytes * std::size_t(std::min(kBandRows, std::max(h, 1))), 0);
        long long total = 0;
        // Rows in file order: output row r is plane row h - 1 - r, or r when flipped.
        for (int first = 0; first < h; first += kBandRows) {
            const int count = std::min(kBandRows, h - first);
            Tavno::Tasks::parallelFor(0, count, 8, [&](std::int64_t b, std::int64_t e) {
                for (std::int64_t r = b; r < e; ++r) {
                    const int y = flipped ? first + int(r) : h - 1 - (first + int(r));
                    getData(plane, Tavno::Detail::RectT<int>(0, y, w, y + 1), band.data() + std::size_t(r) * rowBytes,
                            unsigned(rowBytes), format);
                }
            });
            for (int r = 0; r < count; ++r) {
                total += bmp.WriteEncoded(band.data() + std::size_t(r) * rowBytes, unsigned(rowBytes));
                steps.NextStep();
            }
            if (std::uint64_t(total) > kMax32BitFile - bmp.pixelOffset)
                ThrowFileTooLarge("BMP");
        }
        bmp.fileSize = std::uint32_t(total + bmp.pixelOffset);
        if (!bmp.Seek(0))
            ThrowFormatError("Write error!");
        bmp.WriteHeader();
        return true;
    });
}

} // namespace Tavno::Document::FileFormat
