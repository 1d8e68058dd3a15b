#pragma once

// Helpers of the BMP tests: files written field by field, and loads through the format.

#include "../RasterTestSupport.h"

#include "formats/bmp/BmpFileStruct.h"
#include "formats/bmp/FileFormatBMP.h"

#include <QImage>

namespace BmpTest {

using namespace RasterTest;

// A bitmap with a 40-byte (or longer, zero-filled) info header, the given colour table and the
// stored pixel bytes as they are.
inline QByteArray bmpFile(int w, int h, int bits, int compression, const QByteArray& palette,
                          const QByteArray& pixels, int headerSize = 40, int colorsUsed = 0)
{
    QByteArray b(14 + headerSize, '\0');
    b[0] = 'B';
    b[1] = 'M';
    const int offset = 14 + headerSize + palette.size();
    putLE32(b, 2, std::uint32_t(offset + pixels.size()));
    putLE32(b, 10, std::uint32_t(offset));
    putLE32(b, 14, std::uint32_t(headerSize));
    putLE32(b, 18, std::uint32_t(w));
    putLE32(b, 22, std::uint32_t(h));
    putLE16(b, 26, 1);
    putLE16(b, 28, std::uint16_t(bits));
    putLE32(b, 30, std::uint32_t(compression));
    putLE32(b, 38, 2835);
    putLE32(b, 42, 2835);
    putLE32(b, 46, std::uint32_t(colorsUsed));
    return b + palette + pixels;
}

// n gray table entries (i * 255 / (n - 1)).
inline QByteArray grayTable(int n = 256)
{
    QByteArray t;
    for (int i = 0; i < n; ++i) {
        const char v = char(i * 255 / std::max(1, n - 1));
        t.append(v).append(v).append(v).append('\0');
    }
    return t;
}

struct Loaded {
    bool ok = false;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta{new Doc::MetaData};
    QImage preview;
    QString error;
};

inline Loaded loadBmp(const QByteArray& data, bool preview = false, DS::ProgressData* progress = nullptr)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    FF::FileFormatBMP format;
    Loaded r;
    r.ok = format.LoadPlane(&buffer, r.plane, r.profile, r.meta, preview ? &r.preview : nullptr, progress);
    r.error = format.lastError;
    return r;
}

// The plane's 8-bit samples of its colour channels and Alpha.
inline std::vector<std::uint8_t> samples(const DS::PixelPlane& plane)
{
    return samplesOf<std::uint8_t>(plane, plane.channelSet(DS::CF_Color | DS::CF_AlphaMask), DS::CT_UInt8);
}

} // namespace BmpTest
