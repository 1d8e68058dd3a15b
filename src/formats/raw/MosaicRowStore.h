#pragma once

#include <QByteArray>

#include <cstddef>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

// Rows of a mosaic window stored into a 16-bit RGB plane, each sample in the channel of its
// colour (SensorColor of the pattern) and the others 0, and counted per colour and value. Rows
// wait until capacity() of them are given, then are stored side by side: by plane tile rows
// and blocks of four tile columns (no two blocks write one tile), each chunk of blocks counting
// apart, the counts added in finish() (integer sums: the same on any thread count). A row given
// twice before a flush keeps the later one and is counted twice, as row by row.
class MosaicRowStore {
public:
    // Rows of rawWidth samples, the window's width from left on ("Damaged file!" when the
    // window does not fit). A band holds up to four plane tile rows while they take at most
    // 4 MB, one at least.
    MosaicRowStore(Tavno::DataStorage::PixelPlane& plane, const QByteArray& pattern, unsigned int rawWidth,
                   unsigned int width, unsigned int left);
    ~MosaicRowStore();
    MosaicRowStore(const MosaicRowStore&) = delete;
    MosaicRowStore& operator=(const MosaicRowStore&) = delete;

    unsigned int capacity() const { return capacity_; }
    // Row y of the window from its raw row; the rows waiting are stored first when full.
    // The number of rows stored by the call (0 while there is room).
    unsigned int add(unsigned int y, const unsigned short* raw);
    // Stores the rows waiting; their number.
    unsigned int flush();
    // Adds the counts of every row stored to histograms (3 of 65536).
    void finish(std::vector<std::vector<unsigned int>>& histograms) const;

private:
    Tavno::DataStorage::PixelPlane& plane_;
    QByteArray pattern_;
    unsigned int rawWidth_, width_, left_, capacity_;
    std::vector<unsigned short> rows_;
    std::vector<unsigned int> ys_;
    std::vector<std::vector<unsigned int>> counts_; // per chunk: 65536 per colour
};

} // namespace Tavno::Document::FileFormat
