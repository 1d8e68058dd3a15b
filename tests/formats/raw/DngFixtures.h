#pragma once

// Minimal CFA DNG files written with libtiff (test and benchmark helper): lossless JPEG in
// tiles or strips, or uncompressed packed samples; the offsets read back with libtiff.

#include "RawTestSupport.h"

#include <tiffio.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace RawTest {

struct DngLayout {
    unsigned int width = 0, height = 0, bits = 16;
    unsigned int tileWidth = 0, tileLength = 0; // tiles when non-zero
    unsigned int rowsPerStrip = 0;              // strips otherwise
    unsigned short compression = 7;
};

// units: the bytes of each tile or strip in order. The file's bytes.
inline Bytes WriteDng(const std::string& path, const DngLayout& l, const std::vector<Bytes>& units)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return {};
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, l.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, l.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, 32803);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_MAKE, "Mattecore");
    TIFFSetField(tif, TIFFTAG_MODEL, "Synthetic");
    static const uint16_t dims[2] = {2, 2};
    static const uint8_t pattern[4] = {0, 1, 1, 2};
    static const uint8_t version[4] = {1, 4, 0, 0};
    TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, dims);
    TIFFSetField(tif, TIFFTAG_CFAPATTERN, 4, pattern);
    TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, "Mattecore Synthetic");
    if (l.tileWidth) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, l.tileWidth);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, l.tileLength);
        for (std::size_t i = 0; i < units.size(); ++i)
            TIFFWriteRawTile(tif, uint32_t(i), const_cast<unsigned char*>(units[i].data()), tmsize_t(units[i].size()));
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, l.rowsPerStrip);
        for (std::size_t i = 0; i < units.size(); ++i)
            TIFFWriteRawStrip(tif, uint32_t(i), const_cast<unsigned char*>(units[i].data()), tmsize_t(units[i].size()));
    }
    TIFFWriteDirectory(tif);
    TIFFClose(tif);
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return Bytes(all.begin(), all.end());
}

// The tile or strip offsets of the file's first directory.
inline std::vector<unsigned long long> DngOffsets(const std::string& path)
{
    std::vector<unsigned long long> out;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return out;
    const bool tiled = TIFFIsTiled(tif);
    uint64_t* offsets = nullptr;
    TIFFGetField(tif, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets);
    const uint32_t n = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    for (uint32_t i = 0; offsets && i < n; ++i)
        out.push_back(offsets[i]);
    TIFFClose(tif);
    return out;
}

// The image's samples as lossless JPEG tiles (two components of half the tile width when
// `pairs`), each tile padded past the image's edge by repeating the edge.
inline std::vector<Bytes> LosslessTiles(const Samples& image, unsigned int width, unsigned int height,
                                        unsigned int tw, unsigned int tl, unsigned int predictor, bool pairs,
                                        unsigned int precision)
{
    std::vector<Bytes> tiles;
    for (unsigned int ty = 0; ty < height; ty += tl)
        for (unsigned int tx = 0; tx < width; tx += tw) {
            Samples tile(std::size_t(tw) * tl);
            for (unsigned int y = 0; y < tl; ++y)
                for (unsigned int x = 0; x < tw; ++x)
                    tile[std::size_t(y) * tw + x] =
                        image[std::size_t(std::min(ty + y, height - 1)) * width + std::min(tx + x, width - 1)];
            LosslessOptions o;
            o.width = pairs ? tw / 2 : tw;
            o.height = tl;
            o.frameComponents = pairs ? 2 : 1;
            o.tableCount = pairs ? 2 : 1;
            o.predictor = predictor;
            o.precision = precision;
            o.seed = tx * 7 + ty;
            tiles.push_back(EncodeLosslessJpeg(tile, o));
        }
    return tiles;
}

} // namespace RawTest
