#pragma once

// A minimal DNG of a 2 x 2 CFA mosaic: one uncompressed strip of 16-bit samples, black level 0,
// identity colour matrix and neutral as-shot white, so that a RAW peer develops exactly the
// mosaic given. Little-endian; used by tests and benchmarks as input to LibRaw.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace RawTest {

class DngWriter {
public:
    // samples: w x h values, row by row; cfa: colours of the 2 x 2 cells (0 red, 1 green, 2 blue)
    // in the order top-left, top-right, bottom-left, bottom-right.
    static std::vector<std::uint8_t> make(const std::vector<std::uint16_t>& samples, int w, int h,
                                          const std::uint8_t (&cfa)[4], std::uint16_t white = 65535)
    {
        DngWriter d;
        const std::uint32_t count = 26;
        const std::uint32_t ifd = 8;
        d.extra_ = ifd + 2 + count * 12 + 4;
        d.u16('I' | ('I' << 8));
        d.u16(42);
        d.u32(ifd);
        d.u16(std::uint16_t(count));
        const std::uint32_t stripBytes = std::uint32_t(w) * std::uint32_t(h) * 2;
        d.entry(254, 4, 1, {0});                         // NewSubFileType: main image
        d.entry(256, 4, 1, {std::uint32_t(w)});          // ImageWidth
        d.entry(257, 4, 1, {std::uint32_t(h)});          // ImageLength
        d.entry(258, 3, 1, {16});                        // BitsPerSample
        d.entry(259, 3, 1, {1});                         // Compression: none
        d.entry(262, 3, 1, {32803});                     // Photometric: CFA
        d.text(271, "Mattecore");                        // Make
        d.text(272, "Synthetic");                        // Model
        const std::size_t stripEntry = d.out_.size();
        d.entry(273, 4, 1, {0});                         // StripOffsets, set below
        d.entry(274, 3, 1, {1});                         // Orientation
        d.entry(277, 3, 1, {1});                         // SamplesPerPixel
        d.entry(278, 4, 1, {std::uint32_t(h)});          // RowsPerStrip
        d.entry(279, 4, 1, {stripBytes});                // StripByteCounts
        d.entry(284, 3, 1, {1});                         // PlanarConfiguration
        d.entry(33421, 3, 2, {2, 2});                    // CFARepeatPatternDim
        d.entry(33422, 1, 4, {cfa[0], cfa[1], cfa[2], cfa[3]}); // CFAPattern
        d.entry(50706, 1, 4, {1, 4, 0, 0});              // DNGVersion
        d.entry(50707, 1, 4, {1, 1, 0, 0});              // DNGBackwardVersion
        d.text(50708, "Mattecore Synthetic");            // UniqueCameraModel
        d.entry(50710, 1, 3, {0, 1, 2});                 // CFAPlaneColor
        d.entry(50711, 3, 1, {1});                       // CFALayout
        d.entry(50714, 3, 1, {0});                       // BlackLevel
        d.entry(50717, 3, 1, {white});                   // WhiteLevel
        d.entry(50721, 10, 9, {1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1}); // ColorMatrix1
        d.entry(50728, 5, 3, {1, 1, 1, 1, 1, 1});        // AsShotNeutral
        d.entry(50778, 3, 1, {21});                      // CalibrationIlluminant1: D65
        d.u32(0);
        d.out_.insert(d.out_.end(), d.data_.begin(), d.data_.end());
        while (d.out_.size() % 4)
            d.out_.push_back(0);
        const std::uint32_t strip = std::uint32_t(d.out_.size());
        std::memcpy(&d.out_[stripEntry + 8], &strip, 4);
        for (std::uint16_t v : samples) {
            d.out_.push_back(std::uint8_t(v & 0xFF));
            d.out_.push_back(std::uint8_t(v >> 8));
        }
        return d.out_;
    }

    static bool save(const std::string& path, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return bool(f);
    }

private:
    void u16(std::uint16_t v)
    {
        out_.push_back(std::uint8_t(v & 0xFF));
        out_.push_back(std::uint8_t(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out_.push_back(std::uint8_t(v >> (8 * i)));
    }
    static int sizeOf(int type) { return type == 3 ? 2 : (type == 4 ? 4 : (type == 5 || type == 10) ? 8 : 1); }

    // values: one per element; rationals as numerator, denominator pairs.
    void entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::vector<std::uint32_t> values)
    {
        u16(tag);
        u16(type);
        u32(count);
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t v : values)
            for (int i = 0; i < (type == 5 || type == 10 ? 4 : sizeOf(type)); ++i)
                bytes.push_back(std::uint8_t(v >> (8 * i)));
        if (bytes.size() <= 4) {
            bytes.resize(4, 0);
            out_.insert(out_.end(), bytes.begin(), bytes.end());
        } else {
            u32(extra_ + std::uint32_t(data_.size()));
            data_.insert(data_.end(), bytes.begin(), bytes.end());
            if (data_.size() % 2)
                data_.push_back(0);
        }
    }
    void text(std::uint16_t tag, const char* s)
    {
        std::vector<std::uint32_t> chars;
        for (const char* p = s; *p; ++p)
            chars.push_back(std::uint8_t(*p));
        chars.push_back(0);
        entry(tag, 2, std::uint32_t(chars.size()), chars);
    }

    std::vector<std::uint8_t> out_;
    std::vector<std::uint8_t> data_;
    std::uint32_t extra_ = 0;
};

} // namespace RawTest
