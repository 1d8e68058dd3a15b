/*
 * Sorts pixels into known and unknown tile by tile, and copies the pixels that such tags select
 * from one image to another. In each pass checkTile tries to settle a uniform tile as a whole; for
 * the remaining tiles prepareForProcessing positions the holders and caches raw pointers, and
 * processPoint handles one index in them. A worker built through the BlockWorker constructor gets
 * the same channels but its own holders and pointers, so parallel blocks share no position state.
 * Tag 0 means known and non-zero unknown in all three passes, so the tags written by the first can
 * steer the other two.
 */
#include "engine/step2/Step2RunProcessors.h"

#include "core/channels/Channel.h"
#include "core/pixel/PixelPlane.h"
#include "engine/step2/UniformTile.h"

namespace Tavno {

namespace DS = DataStorage;
using Detail::PointT;
using Detail::RectT;

namespace {

int tileNumber(const DS::DataChannel* channel, const PointT<int>& tile)
{
    // Row by row: with 5 tiles across, tile (2, 1) has number 1 * 5 + 2 = 7.
    return tile.y * channel->tilesAcross() + tile.x;
}

// Whether a channel's tile is uniform, with its value.
bool uniformByte(const DS::DataChannel* channel, const PointT<int>& tile, std::uint8_t& value)
{
    return Step2Estimation::uniformByte(*channel, tileNumber(channel, tile), value);
}

// Whether the processed rectangle covers the whole of the tile that lies inside the channel.
bool coversTile(const DS::DataChannel* channel, const PointT<int>& tile, const RectT<int>& processed)
{
    // Edge tiles are clipped first. With 64-pixel tiles and a channel 100 pixels wide, the second
    // tile has only 36 columns inside, and processing those is enough to count as covering it.
    const RectT<int> inChannel = channel->tileRect(tileNumber(channel, tile)) & channel->rect();
    return (inChannel & processed) == inChannel;
}

const DS::Channel kLab[3] = {DS::L, DS::A, DS::B};

} // namespace

// ---- tilePP_InitAlg ---------------------------------------------------------------------------

template <typename T>
tilePP_InitAlg<T>::tilePP_InitAlg(const DS::DataChannel* strokes, const DS::DataChannel* mask, DS::DataChannel* tags,
                                  DS::DataChannel* problem)
    : strokes_(strokes), mask_(mask), tags_(tags), problem_(problem)
{
}

// Delegates with the channels alone, so a worker starts with zero counts and null data pointers.
// Copying the counts as well would make mergeBlock add them twice.
template <typename T>
tilePP_InitAlg<T>::tilePP_InitAlg(const tilePP_InitAlg& p, DS::BlockWorker)
    : tilePP_InitAlg(p.strokes_.channel(), p.mask_.channel(), p.tags_.channel(), p.problem_.channel())
{
}

template <typename T>
tilePP_InitAlg<T>::~tilePP_InitAlg() = default;

template <typename T>
void tilePP_InitAlg<T>::mergeBlock(tilePP_InitAlg& worker)
{
    // The totals are complete only once every worker has been merged.
    foregroundCount += worker.foregroundCount;
    backgroundCount += worker.backgroundCount;
    unknownCount += worker.unknownCount;
}

template <typename T>
int tilePP_InitAlg<T>::checkTile(const PointT<int>& tile)
{
    std::uint8_t s = 0;
    // Returning 1 leaves the tile to processPoint. Both such exits come before any fill or count,
    // so no pixel is counted twice.
    if (!uniformByte(strokes_.channel(), tile, s))
        return 1;
    // Clipped to the processed rectangle, so that pixels outside it are neither written nor
    // counted.
    const RectT<int> piece = tags_.channel()->tileRect(tileNumber(tags_.channel(), tile)) & this->processedRect();
    const std::int64_t area = std::int64_t(piece.width()) * piece.height();
    const std::uint8_t unknown = 1;
    const std::uint8_t known = 0;
    const T zero = T(0);
    const T one = T(1);
    // Stroke code 3 makes the tile unknown whatever the mask holds, so this is decided before the
    // mask is looked at, and a mixed mask does not force a visit to each pixel.
    if (s == 3) {
        problem_.channel()->fillRect(piece, &zero);
        tags_.channel()->fillRect(piece, &unknown);
        unknownCount += area;
        return 0;
    }
    std::uint8_t m = 0;
    if (!uniformByte(mask_.channel(), tile, m))
        return 1;
    if (m == 255) {
        problem_.channel()->fillRect(piece, &one);
        tags_.channel()->fillRect(piece, &known);
        foregroundCount += area;
    } else if (m == 0) {
        problem_.channel()->fillRect(piece, &zero);
        tags_.channel()->fillRect(piece, &known);
        backgroundCount += area;
    } else {
        // A uniform mask value such as 128 gives problem 0 and tag 1, the same result as
        // processPoint writes for a single pixel.
        problem_.channel()->fillRect(piece, &zero);
        tags_.channel()->fillRect(piece, &unknown);
        unknownCount += area;
    }
    return 0;
}

template <typename T>
void tilePP_InitAlg<T>::prepareForProcessing(const PointT<int>& tile)
{
    strokes_.prepare(tile);
    mask_.prepare(tile);
    tags_.prepare(tile);
    problem_.prepare(tile);
    // The pointers belong to the tile just prepared, so they are fetched again for every tile,
    // after all the prepare calls.
    strokeData_ = static_cast<const std::uint8_t*>(strokes_.data());
    maskData_ = static_cast<const std::uint8_t*>(mask_.data());
    tagData_ = static_cast<std::uint8_t*>(tags_.data());
    problemData_ = static_cast<T*>(problem_.data());
}

template <typename T>
void tilePP_InitAlg<T>::processPoint(unsigned i)
{
    // Starts from known background, and the branches below change only what differs: mask 255 sets
    // the problem to 1, mask 128 sets the tag to 1, and mask 0 changes neither. The two writes
    // also replace whatever the channels held before.
    problemData_[i] = T(0);
    tagData_[i] = 0;
    // Keep and drop strokes act only through the mask that step 1 drew.
    if (strokeData_[i] == 3) {
        tagData_[i] = 1;
        ++unknownCount;
        return;
    }
    const std::uint8_t m = maskData_[i];
    if (m == 255) {
        problemData_[i] = T(1);
        ++foregroundCount;
    } else if (m == 0) {
        ++backgroundCount;
    } else {
        tagData_[i] = 1;
        ++unknownCount;
    }
}

// ---- tilePP_MakeResultImage -------------------------------------------------------------------

template <typename T>
tilePP_MakeResultImage<T>::tilePP_MakeResultImage(DS::PixelPlane* destination, const DS::PixelPlane* source,
                                                  const DS::DataChannel* tags)
    : tags_(tags)
{
    for (int c = 0; c < kChannels; ++c) {
        // The plane is asked for its channels only here; workers reuse the stored pointers. Both
        // planes must therefore outlive the pass.
        dstChannels_[c] = destination->channelReadWrite(kLab[c]);
        srcChannels_[c] = source->channelReadOnly(kLab[c]);
        dst_[c].setChannel(dstChannels_[c]);
        src_[c].setChannel(srcChannels_[c]);
    }
}

template <typename T>
tilePP_MakeResultImage<T>::tilePP_MakeResultImage(const tilePP_MakeResultImage& p, DS::BlockWorker)
    : tags_(p.tags_.channel())
{
    for (int c = 0; c < kChannels; ++c) {
        dstChannels_[c] = p.dstChannels_[c];
        srcChannels_[c] = p.srcChannels_[c];
        dst_[c].setChannel(dstChannels_[c]);
        src_[c].setChannel(srcChannels_[c]);
    }
}

template <typename T>
tilePP_MakeResultImage<T>::~tilePP_MakeResultImage() = default;

template <typename T>
int tilePP_MakeResultImage<T>::checkTile(const PointT<int>& tile)
{
    std::uint8_t t = 0;
    // Mixed tags give 2, the case where checkPoint has to choose the pixels; 1 below is for a tile
    // whose pixels all qualify.
    if (!uniformByte(tags_.channel(), tile, t))
        return 2;
    // Known pixels only: the destination already holds what it should keep.
    if (t == 0)
        return 0;
    // A tile of unknown pixels only: the source's tiles are shared.
    if (coversTile(dstChannels_[0], tile, this->processedRect())) {
        for (int c = 0; c < kChannels; ++c) {
            // One number addresses both channels, so source and destination must be tiled alike.
            const int n = tileNumber(dstChannels_[c], tile);
            dstChannels_[c]->tileCopy(n, *srcChannels_[c], n);
        }
        return 0;
    }
    return 1;
}

template <typename T>
void tilePP_MakeResultImage<T>::prepareForProcessing(const PointT<int>& tile)
{
    for (int c = 0; c < kChannels; ++c) {
        dst_[c].prepare(tile);
        src_[c].prepare(tile);
        dstData_[c] = static_cast<T*>(dst_[c].data());
        srcData_[c] = static_cast<const T*>(src_[c].data());
    }
    tags_.prepare(tile);
    tagData_ = static_cast<const std::uint8_t*>(tags_.data());
}

template <typename T>
void tilePP_MakeResultImage<T>::processPoint(unsigned i)
{
    for (int c = 0; c < kChannels; ++c)
        dstData_[c][i] = srcData_[c][i];
}

// ---- tilePP_restore ---------------------------------------------------------------------------

template <typename T>
tilePP_restore<T>::tilePP_restore(DS::DataChannel* destination, const DS::DataChannel* source,
                                  const DS::DataChannel* tags)
    : dst_(destination), src_(source), tags_(tags)
{
}

template <typename T>
tilePP_restore<T>::tilePP_restore(const tilePP_restore& p, DS::BlockWorker)
    : dst_(p.dst_.channel()), src_(p.src_.channel()), tags_(p.tags_.channel())
{
}

template <typename T>
tilePP_restore<T>::~tilePP_restore() = default;

template <typename T>
int tilePP_restore<T>::checkTile(const PointT<int>& tile)
{
    std::uint8_t t = 0;
    if (!uniformByte(tags_.channel(), tile, t))
        return 2;
    // The reverse of tilePP_MakeResultImage: a tile of unknown pixels is the one left alone here.
    if (t != 0)
        return 0;
    // A tile of known pixels only: the source's tile is shared, so known pixels keep their
    // exact values and their memory.
    DS::DataChannel* dst = dst_.channel();
    if (coversTile(dst, tile, this->processedRect())) {
        const int n = tileNumber(dst, tile);
        dst->tileCopy(n, *src_.channel(), n);
        return 0;
    }
    return 1;
}

template <typename T>
void tilePP_restore<T>::prepareForProcessing(const PointT<int>& tile)
{
    dst_.prepare(tile);
    src_.prepare(tile);
    tags_.prepare(tile);
    dstData_ = static_cast<T*>(dst_.data());
    srcData_ = static_cast<const T*>(src_.data());
    tagData_ = static_cast<const std::uint8_t*>(tags_.data());
}

// The member definitions are visible only in this translation unit, so a T without a line here,
// and its extern declaration in the header, fails at link time.
template class tilePP_InitAlg<float>;
template class tilePP_MakeResultImage<float>;
template class tilePP_restore<unsigned char>;
template class tilePP_restore<unsigned short>;
template class tilePP_restore<float>;

} // namespace Tavno
