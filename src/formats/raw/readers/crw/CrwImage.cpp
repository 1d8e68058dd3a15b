// The Canon CRW reader: the codec, the full- and half-size mosaic reads with their statistics,
// image information and the previews.
#include "formats/raw/readers/crw/CrwFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/codecs/JpegFileStruct.h"
#include "formats/ProgressHelper.h"
#include "formats/raw/codecs/CRWHuffmanCodec.h"
#include "formats/raw/codecs/Canon10Bit.h"
#include "formats/raw/development/RawStructs.h"
#include "formats/raw/RawMosaicRows.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

// Decodes the sensor data into a pixel plane and delivers previews. SetCodec must run before any
// of the four mosaic reads, since they pull their rows through the codec it installs. Each read
// checks the frame, skips the top border, sorts samples by CFAPattern into channels and
// histograms, and ends in Statistics, which derives BlackLevel and AutoNeutral for the
// development. LoadThumbnail prefers an embedded JPEG and otherwise runs a half-size read and the
// development steps itself. The frame size, borders and Orientation are members that have to be
// set before a read.
void CrwFileStruct::SetCodec()
{
    Seek(m_RawDataOffset);
    boost::shared_ptr<Codecs::BaseCodec> codec;
    // A depth of 12 takes precedence over the model and the headerless flag. CheckFrame repeats
    // the test for the packed codec, so a change to this choice has to be made there as well.
    if (BitsPerSample == 12)
        codec.reset(new Codecs::CRWHuffmanCodec(this, RawWidth, RawHeight, m_DecoderTable));
    else if (Model == QLatin1String("Canon PowerShot Pro70") || m_Headerless)
        codec.reset(new Codecs::Canon10Bit(this));
    else
        codec.reset(new Codecs::CRWHuffmanCodec(this, RawWidth, m_DecoderTable));
    BaseReadWrite::SetCodec(codec);
}

// True only for a complete row. The sign is tested before the cast, as -1 would otherwise turn
// into a huge unsigned count.
bool CrwFileStruct::ReadScanline(unsigned short* row, unsigned int count)
{
    const int got = ReadDecoded(row, count);
    return got >= 0 && unsigned(got) == count;
}

// Each mosaic read calls this before it allocates or indexes anything, because the row loops use
// LeftBorder + u without a check of their own.
void CrwFileStruct::CheckFrame()
{
    // The sums are made in 64 bits so that large borders cannot wrap. With RawWidth 100 and
    // LeftBorder 10, a width of 90 passes and 91 is refused. The INT_MAX limits protect the casts
    // to int in the reads.
    if ((unsigned long long)LeftBorder + RightBorder >= RawWidth ||
        (unsigned long long)TopBorder + BottomBorder >= RawHeight || m_Width == 0 || m_Height == 0 ||
        (unsigned long long)LeftBorder + m_Width > RawWidth || m_Width > unsigned(INT_MAX) ||
        m_Height > unsigned(INT_MAX))
        ThrowFormatError("Damaged file!");
    // The rows a read asks for must fit the stored data: packed samples take 10 bits each,
    // Huffman codes at least one bit per sample over a quarter of the rows.
    const unsigned long long samples = (unsigned long long)RawWidth * (TopBorder + m_Height);
    const unsigned long long size = Size();
    // An offset at or beyond the end of the file counts as no data, where the plain subtraction
    // would wrap.
    const unsigned long long available = m_RawDataOffset < size ? size - m_RawDataOffset : 0;
    const bool packed = BitsPerSample != 12 && (Model == QLatin1String("Canon PowerShot Pro70") || m_Headerless);
    // Multiplying by 4 asks for a quarter of the rows, since the reads accept a file that ends
    // early. For 1000 x 800 samples the packed form needs 8,000,000 / 32 = 250,000 bytes and the
    // Huffman form 25,000.
    const bool enough = packed ? available * 8ull * 4ull >= samples * 10ull : available * 8ull * 4ull >= samples;
    if (!enough || !TileRowsFitData(m_Width, m_Height, packed ? 10 : 1, available))
        ThrowFormatError("Damaged file!");
}

// Called at the end of a read, when the histograms are complete. The expected array holds the
// number of samples each channel has in a whole frame, and GetMinimum gets it along with the
// histogram.
void CrwFileStruct::Statistics(const unsigned int expected[4], unsigned int channels, bool fourColours)
{
    // Cleared first, so that a second read on the same object does not append to the old levels.
    // The levels must be complete before the next step, which takes them as input.
    BlackLevel.clear();
    for (unsigned int k = 0; k < channels; ++k)
        BlackLevel.push_back(static_cast<unsigned short>(GetMinimum(Histograms[k], expected[k])));
    AutoNeutral = GetAutoWhiteBalance(Histograms, BlackLevel);
    // Only four-colour reads replace the balance here, and only in automatic mode; three-colour
    // reads leave AsShotNeutral and WhiteBalance untouched. A multiplier is the reciprocal of the
    // neutral, so a neutral of 0.5 gives 2.
    if (fourColours && m_AutoWhiteBalance && AutoNeutral.size() >= 4) {
        AsShotNeutral = AutoNeutral;
        for (int i = 0; i < 4; ++i)
            WhiteBalance[i] = float(1.0 / AsShotNeutral[std::size_t(i)]);
    }
}

namespace {

// Reads the top-border rows; a short one is a file cut before its image.
template <class F>
void readTopRows(unsigned int rows, unsigned short* buffer, unsigned int count, F&& read, const std::function<void(unsigned int)>& use)
{
    // The border rows have to be decoded even when nobody uses them, because the rows come from
    // the codec in sequence. An empty use function just discards them.
    for (unsigned int k = 0; k < rows; ++k) {
        if (!read(buffer, count))
            ThrowFormatError("Damaged file!");
        if (use)
            use(k);
    }
}

} // namespace

// Full-size read of a three-colour mosaic. Each pixel gets its sample in the channel of its own
// filter colour and 0 in the other two, which leaves the missing colours to a later demosaic.
void CrwFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    CheckFrame();
    PixelPlane fresh(ChannelSet::standardChannels(CS_RGB, true), CT_UInt16,
                     Tavno::Detail::SizeT<int>{int(m_Width), int(m_Height)});
    plane.swap(fresh);
    const PixelFormat format(ChannelSet(3, Red, Green, Blue), CT_UInt16);
    // CFAPattern holds eight rows of two columns. Position x = 3, y = 9 gives index 1 * 2 + 1 = 3.
    // In the image loop both coordinates count from the first visible sample, not from the edge of
    // the sensor.
    auto colour = [this](unsigned int x, unsigned int y) {
        return static_cast<unsigned char>(CFAPattern[int((y & 7u) * 2u + (x & 1u))]);
    };
    Histograms.assign(3, std::vector<unsigned int>(65536, 0u));
    ProgressHelper steps(progress, int(m_Height));
    std::vector<unsigned short> row(RawWidth);
    std::vector<unsigned short> pixels(std::size_t(m_Width) * 3);
    auto read = [this](unsigned short* b, unsigned int n) { return ReadScanline(b, n); };
    // This read also counts the border rows in the histograms; the other three pass no function
    // and skip them.
    readTopRows(TopBorder, row.data(), RawWidth, read, [&](unsigned int k) {
        for (unsigned int u = 0; u < m_Width; ++u)
            ++Histograms[std::min<unsigned int>(colour(u, 80u - k), 2u)][row[LeftBorder + u]];
    });
    unsigned int delivered = 0;
    for (unsigned int r = 0; r < m_Height; ++r) {
        // A short row ends the image without an error: the rows so far are kept, and the
        // statistics use what was read.
        if (!ReadScanline(row.data(), RawWidth))
            break;
        for (unsigned int u = 0; u < m_Width; ++u) {
            // The clamp keeps a pattern code of 3 inside the three histograms and the three
            // samples of a pixel.
            const unsigned int c = std::min<unsigned int>(colour(u, r), 2u);
            const unsigned short v = row[LeftBorder + u];
            ++Histograms[c][v];
            unsigned short* p = &pixels[std::size_t(u) * 3];
            p[0] = p[1] = p[2] = 0;
            p[c] = v;
        }
        setData(plane, Tavno::Detail::RectT<int>(0, int(r), int(m_Width), int(r) + 1), pixels.data(),
                unsigned(m_Width * format.pixelSize()), format);
        ++delivered;
        steps.NextStep();
    }
    // Failing on the very first row leaves nothing to show, so this case alone is an error.
    if (delivered == 0)
        ThrowFormatError("Damaged file!");
    // In a Bayer mosaic half of the samples are green: 3000 x 2000 gives 1,500,000 red, 3,000,000
    // green and 1,500,000 blue. The counts describe the whole frame even if the data ended early.
    const unsigned int n = m_Width * m_Height;
    const unsigned int expected[4] = {n / 4, n / 2, n / 4, 0};
    Statistics(expected, 3, false);
}

// Four-colour counterpart of ReadImage, with the same row loop and the same handling of short
// data. Statistics may replace WhiteBalance at its end.
void CrwFileStruct::ReadGCMYImage(PixelPlane& plane, ProgressData* progress)
{
    CheckFrame();
    // The pattern codes serve directly as channel indices, so code 0 is stored as green and code 3
    // as yellow; this order must agree with CFAPattern.
    const ChannelSet gcmy(4, Green, Cyan, Magenta, Yellow);
    PixelPlane fresh(gcmy, CT_UInt16, Tavno::Detail::SizeT<int>{int(m_Width), int(m_Height)});
    plane.swap(fresh);
    const PixelFormat format(gcmy, CT_UInt16);
    auto colour = [this](unsigned int x, unsigned int y) {
        return static_cast<unsigned char>(CFAPattern[int((y & 7u) * 2u + (x & 1u))]) & 3u;
    };
    Histograms.assign(4, std::vector<unsigned int>(65536, 0u));
    ProgressHelper steps(progress, int(m_Height));
    std::vector<unsigned short> row(RawWidth);
    std::vector<unsigned short> pixels(std::size_t(m_Width) * 4);
    auto read = [this](unsigned short* b, unsigned int n) { return ReadScanline(b, n); };
    readTopRows(TopBorder, row.data(), RawWidth, read, {});
    unsigned int delivered = 0;
    for (unsigned int r = 0; r < m_Height; ++r) {
        if (!ReadScanline(row.data(), RawWidth))
            break;
        for (unsigned int u = 0; u < m_Width; ++u) {
            const unsigned int c = colour(u, r);
            const unsigned short v = row[LeftBorder + u];
            ++Histograms[c][v];
            unsigned short* p = &pixels[std::size_t(u) * 4];
            p[0] = p[1] = p[2] = p[3] = 0;
            p[c] = v;
        }
        setData(plane, Tavno::Detail::RectT<int>(0, int(r), int(m_Width), int(r) + 1), pixels.data(),
                unsigned(m_Width * format.pixelSize()), format);
        ++delivered;
        steps.NextStep();
    }
    if (delivered == 0)
        ThrowFormatError("Damaged file!");
    // Here the four colours are taken to share the frame equally.
    const unsigned int n = m_Width * m_Height;
    const unsigned int expected[4] = {n / 4, n / 4, n / 4, n / 4};
    Statistics(expected, 4, true);
}

// Half-size read: each 2 x 2 block becomes one pixel with all three colours, so no demosaic is
// needed afterwards. An odd last column or row is dropped.
void CrwFileStruct::ReadScaledImage(PixelPlane& plane, ProgressData* progress)
{
    CheckFrame();
    const int w = int(m_Width / 2), h = int(m_Height / 2);
    // A frame one sample wide or high passes CheckFrame but has no complete block.
    if (w == 0 || h == 0)
        ThrowFormatError("Damaged file!");
    PixelPlane fresh(ChannelSet(3, Red, Green, Blue), CT_UInt16, Tavno::Detail::SizeT<int>{w, h});
    plane.swap(fresh);
    const PixelFormat format(ChannelSet(3, Red, Green, Blue), CT_UInt16);
    auto colour = [this](unsigned int x, unsigned int y) {
        return static_cast<unsigned char>(CFAPattern[int((y & 7u) * 2u + (x & 1u))]);
    };
    Histograms.assign(3, std::vector<unsigned int>(65536, 0u));
    ProgressHelper steps(progress, h);
    std::vector<unsigned short> A(RawWidth), B(RawWidth);
    std::vector<unsigned short> pixels(std::size_t(w) * 3);
    auto read = [this](unsigned short* b, unsigned int n) { return ReadScanline(b, n); };
    readTopRows(TopBorder, A.data(), RawWidth, read, {});
    int delivered = 0;
    for (int j = 0; j < h; ++j) {
        // An output row needs both sensor rows; if the second is short, the first is discarded
        // with it.
        if (!ReadScanline(A.data(), RawWidth) || !ReadScanline(B.data(), RawWidth))
            break;
        const unsigned int y = unsigned(2 * j);
        // Finds where green sits in the block. With codes 0 1 over 1 2 the first sample is not
        // green, so cA is 0, cB is 2 and the greens lie on the other diagonal. This is worked out
        // per row pair because the pattern may change within its eight rows.
        const bool greenFirst = colour(0, y) == 1;
        const unsigned int cA = greenFirst ? colour(1, y) : colour(0, y);
        const unsigned int cB = greenFirst ? colour(0, y + 1) : colour(1, y + 1);
        for (int i = 0; i < w; ++i) {
            const std::size_t x = LeftBorder + 2u * unsigned(i);
            unsigned int g1, g2, a, b;
            if (greenFirst) {
                g1 = A[x], g2 = B[x + 1], a = A[x + 1], b = B[x];
            } else {
                g1 = A[x + 1], g2 = B[x], a = A[x], b = B[x + 1];
            }
            // The mean is rounded down, so 100 and 103 give 101. The sum is made in unsigned int
            // and cannot overflow 16 bits.
            const unsigned int green = (g1 + g2) / 2;
            ++Histograms[1][green];
            ++Histograms[std::min(cA, 2u)][a];
            ++Histograms[std::min(cB, 2u)][b];
            unsigned short* p = &pixels[std::size_t(i) * 3];
            p[0] = p[2] = 0;
            p[1] = static_cast<unsigned short>(green);
            p[std::min(cA, 2u)] = static_cast<unsigned short>(a);
            p[std::min(cB, 2u)] = static_cast<unsigned short>(b);
        }
        setData(plane, Tavno::Detail::RectT<int>(0, j, w, j + 1), pixels.data(), unsigned(w * format.pixelSize()),
                format);
        ++delivered;
        steps.NextStep();
    }
    if (delivered == 0)
        ThrowFormatError("Damaged file!");
    // The two greens of a block are merged into one value, so green is expected as often as red
    // and blue, unlike in the full-size read.
    const unsigned int n = m_Width * m_Height;
    const unsigned int expected[4] = {n / 4, n / 4, n / 4, 0};
    Statistics(expected, 3, false);
}

// Half-size read of a four-colour mosaic: the four samples of a 2 x 2 block go straight into the
// four channels of one pixel, without averaging.
void CrwFileStruct::ReadScaledGCMYImage(PixelPlane& plane, ProgressData* progress)
{
    CheckFrame();
    const int w = int(m_Width / 2), h = int(m_Height / 2);
    if (w == 0 || h == 0)
        ThrowFormatError("Damaged file!");
    const ChannelSet gcmy(4, Green, Cyan, Magenta, Yellow);
    PixelPlane fresh(gcmy, CT_UInt16, Tavno::Detail::SizeT<int>{w, h});
    plane.swap(fresh);
    const PixelFormat format(gcmy, CT_UInt16);
    auto colour = [this](unsigned int x, unsigned int y) {
        return static_cast<unsigned char>(CFAPattern[int((y & 7u) * 2u + (x & 1u))]) & 3u;
    };
    Histograms.assign(4, std::vector<unsigned int>(65536, 0u));
    ProgressHelper steps(progress, h);
    std::vector<unsigned short> A(RawWidth), B(RawWidth);
    std::vector<unsigned short> pixels(std::size_t(w) * 4);
    auto read = [this](unsigned short* b, unsigned int n) { return ReadScanline(b, n); };
    readTopRows(TopBorder, A.data(), RawWidth, read, {});
    int delivered = 0;
    for (int j = 0; j < h; ++j) {
        const unsigned int y = unsigned(2 * j);
        const unsigned int c00 = colour(0, y), c10 = colour(1, y), c01 = colour(0, y + 1), c11 = colour(1, y + 1);
        if (!ReadScanline(A.data(), RawWidth) || !ReadScanline(B.data(), RawWidth))
            break;
        for (int i = 0; i < w; ++i) {
            const std::size_t x = LeftBorder + 2u * unsigned(i);
            unsigned short* p = &pixels[std::size_t(i) * 4];
            // If a block holds a colour twice, the later sample wins and the absent channel stays
            // 0; that 0 is counted in its histogram too.
            p[0] = p[1] = p[2] = p[3] = 0;
            p[c00] = A[x];
            p[c10] = A[x + 1];
            p[c01] = B[x];
            p[c11] = B[x + 1];
            for (int k = 0; k < 4; ++k)
                ++Histograms[std::size_t(k)][p[k]];
        }
        setData(plane, Tavno::Detail::RectT<int>(0, j, w, j + 1), pixels.data(), unsigned(w * format.pixelSize()),
                format);
        ++delivered;
        steps.NextStep();
    }
    if (delivered == 0)
        ThrowFormatError("Damaged file!");
    const unsigned int n = m_Width * m_Height;
    const unsigned int expected[4] = {n / 4, n / 4, n / 4, n / 4};
    Statistics(expected, 4, true);
}

// Fills the frame from the metadata first, so it needs no earlier call. If the metadata fails,
// info is left untouched; for a zero size it is filled but the result is false.
bool CrwFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    if (!ReadMetaData(root))
        return false;
    // Orientations 5 to 8 exchange the axes: a 3000 x 2000 frame with orientation 6 is reported as
    // 2000 x 3000.
    const bool turned = Orientation > 4;
    info.width = turned ? m_Height : m_Width;
    info.height = turned ? m_Width : m_Height;
    info.bitsPerSample = BitsPerSample;
    info.samplesPerPixel = 1;
    info.colorSpace = 2;
    return m_Width != 0 && m_Height != 0;
}

std::list<Tavno::Detail::SizeT<int>> CrwFileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<Tavno::Detail::SizeT<int>> sizes;
    const PContainerNode tmp = root.GetSubContainer(QByteArrayLiteral("TMP"));
    if (!tmp.IsEmpty()) {
        for (const char* name : {"ThumbnailImage", "JpgFromRaw"}) {
            const PDataNode node = tmp.GetDataNode(QByteArray(name));
            if (node.IsEmpty())
                continue;
            // Each preview has its own try block, so a damaged one does not hide the other.
            try {
                JpegFileStruct jpeg(this, node.GetAttribute(QByteArrayLiteral("Offset")).toUInt());
                jpeg.ReadHeader(false, false);
                sizes.push_back({int(jpeg.Width()), int(jpeg.Height())});
            } catch (const FileFormatError&) {
                // A preview that does not read is left out of the sizes.
            }
        }
    }
    // Without a readable preview the offered size is that of the half-size development
    // LoadThumbnail falls back to, before rotation.
    if (sizes.empty())
        sizes.push_back({int(m_Width / 2), int(m_Height / 2)});
    return sizes;
}

// Tries the small thumbnail, then the large preview, then the raw data, and returns at the first
// that succeeds. Only format errors from the JPEG attempts lead on to the next source; an error in
// the development reaches the caller.
bool CrwFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    const PContainerNode tmp = root.GetSubContainer(QByteArrayLiteral("TMP"));
    if (!tmp.IsEmpty()) {
        const PDataNode thumb = tmp.GetDataNode(QByteArrayLiteral("ThumbnailImage"));
        if (!thumb.IsEmpty()) {
            try {
                JpegFileStruct jpeg(this, thumb.GetAttribute(QByteArrayLiteral("Offset")).toUInt());
                jpeg.ReadHeader(true, false);
                // The longer side decides: a 160 x 120 thumbnail serves a request for 160, but one
                // for 200 moves on to the larger preview.
                if (std::max(jpeg.Width(), jpeg.Height()) >= size) {
                    jpeg.ReadScaledImage(plane, 1, false, Orientation, progress);
                    return true;
                }
            } catch (const FileFormatError&) {
                // A thumbnail that does not read gives way to the larger preview.
            }
        }
        const PDataNode big = tmp.GetDataNode(QByteArrayLiteral("JpgFromRaw"));
        if (!big.IsEmpty()) {
            try {
                JpegFileStruct jpeg(this, big.GetAttribute(QByteArrayLiteral("Offset")).toUInt());
                jpeg.ReadHeader(true, false);
                // Starts at the strongest reduction and halves it until one side reaches the
                // requested size. For 2048 x 1360 and size 300, 8 gives 256 x 170, which is too
                // small, and 4 gives 512 x 340. At 1 the preview is taken even if it is smaller
                // than asked.
                unsigned int denominator = 8;
                while (denominator > 1 && jpeg.Width() / denominator < size && jpeg.Height() / denominator < size)
                    denominator /= 2;
                jpeg.ReadScaledImage(plane, denominator, false, Orientation, progress);
                return true;
            } catch (const FileFormatError&) {
                // A preview that does not read gives way to the development.
            }
        }
    }
    // Develop the raw data at half size.
    SetCodec();
    // In both branches the read comes first, because it fills the plane and sets the histograms
    // and black levels of this image.
    if (FourColors) {
        ReadScaledGCMYImage(plane, progress);
        BuildLinearizationTable();
        Linearize(plane, progress);
        SetMatrix();
        PreTransform();
        SetWhiteBalance(plane, WhiteBalance, progress);
        GCMYDeMosaic(plane, CFAPattern, progress);
        // The four-colour read delivers no alpha, so a plane that has the channel after the
        // demosaic gets it filled as fully opaque.
        const float one = 1.0f;
        if (DataChannel* alpha = plane.channelWriteOnly(Alpha))
            alpha->fillRect(Tavno::Detail::RectT<int>(0, 0, plane.width(), plane.height()), &one);
    } else {
        // No demosaic step follows in this branch, since the half-size read has already given
        // every pixel its three colours.
        ReadScaledImage(plane, progress);
        BuildLinearizationTable();
        Linearize(plane, progress);
        SetMatrix();
        PreTransform();
        SetWhiteBalance(plane, WhiteBalance, progress);
    }
    // Turned only now, because the four-colour demosaic looks up CFAPattern by position and needs
    // the sensor's own orientation. The JPEG paths pass Orientation to their reader instead.
    Rotate(plane, Orientation);
    // The colour matrix belongs before the tone curve, as it is valid for linear values only.
    Transform(plane, CameraToPCS);
    SetToneCurve(plane, ToneCurve, progress);
    return true;
}

} // namespace Tavno::Document::FileFormat
