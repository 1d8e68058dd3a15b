// The DNG reader: construction, the metadata step and the completion of the development state.
#include "formats/raw/readers/dng/DngFileStruct.h"

#include "core/matrix/MatrixOperations.h"
#include "formats/FileFormatError.h"
#include "formats/raw/development/RawChromaticity.h"
#include "formats/raw/RawMetaNodes.h"

#include <algorithm>
#include <cmath>

namespace Tavno::Document::FileFormat {

namespace {

using Matrix = Tavno::MatrixDynamic<double>;

// Reads a DNG's tags into the state that the decoder and the colour steps work from. ReadMetaData
// takes the colour data from IFD0, finds the directory of the full-size image and reads its
// layout, levels, pattern, offsets and opcode lists. completeState then fills in what was absent
// and derives the rest, such as the model's margins, the linear table and the final size. Order
// matters: ColorCount and FourColors are settled from IFD0 first, because the calibration
// matrices, black levels, pattern and opcodes depend on them. The helpers at the top bring tags of
// varying length and type into one form.
bool present(const PDataNode& node)
{
    return !node.IsEmpty();
}

// A lone byte array counts as its bytes and not as one value. Loops over a tag are bounded by
// this, and an empty node gives 0.
int countOf(const PDataNode& node)
{
    if (node.IsEmpty())
        return 0;
    if (node->values.size() == 1 && node->values[0].type() == QVariant::ByteArray)
        return node->values[0].toByteArray().size();
    return node->values.size();
}

// A BYTE or UNDEFINED tag as bytes, whether the walk kept one byte array or one number per byte.
QByteArray bytesOf(const PDataNode& node)
{
    if (node.IsEmpty())
        return {};
    if (node->values.size() == 1 && node->values[0].type() == QVariant::ByteArray)
        return node.GetByteArrayValue(0);
    QByteArray bytes;
    for (int i = 0; i < node->values.size(); ++i)
        bytes.append(char(node.GetIntValue(i)));
    return bytes;
}

// Fills up a tag that is too short with zeros, so the matrix readers below need no length check of
// their own.
double valueAt(const PDataNode& node, int i)
{
    return i < countOf(node) ? node.GetDoubleValue(i) : 0.0;
}

// An illuminant code of any number type; a value no code can be (out of range, or no number)
// is 0, the unknown illuminant, as every code past the list is.
unsigned int illuminantCode(const PDataNode& node)
{
    const double v = node.GetDoubleValue(0);
    return v >= 0.0 && v < 65536.0 ? unsigned(v) : 0u;
}

Matrix unit(int n)
{
    Matrix m;
    m.MakeUnit(Tavno::Detail::SizeT<int>{n, n});
    return m;
}

// Rows of three values: n = min(count / 3, 4) rows.
Matrix rowsOfThree(const PDataNode& node)
{
    const int n = std::min(countOf(node) / 3, 4);
    Matrix m;
    m.resize(Tavno::Detail::SizeT<int>{3, n});
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < 3; ++c)
            m(c, r) = valueAt(node, 3 * r + c);
    return m;
}

// The counterpart of rowsOfThree for forward matrices, with three rows and a column per colour: 9
// values give 3 columns and 12 give 4, and each row starts n values after the one before.
Matrix threeRows(const PDataNode& node)
{
    const int n = std::min(countOf(node) / 3, 4);
    Matrix m;
    m.resize(Tavno::Detail::SizeT<int>{n, 3});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < n; ++c)
            m(c, r) = valueAt(node, n * r + c);
    return m;
}

Matrix square(const PDataNode& node, int n)
{
    Matrix m;
    m.resize(Tavno::Detail::SizeT<int>{n, n});
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            m(c, r) = valueAt(node, n * r + c);
    return m;
}

// Exchanges colours 1 and 2, which are rows in a colour matrix. ReadMetaData does this for four
// colours and makes the same exchange in the columns of the forward matrices and in the as-shot
// neutral; they must agree on the order.
void swapRows12(Matrix& m)
{
    if (m.height() < 3)
        return;
    for (int c = 0; c < m.width(); ++c)
        std::swap(m(c, 1), m(c, 2));
}

void swapColumns12(Matrix& m)
{
    if (m.width() < 3)
        return;
    for (int r = 0; r < m.height(); ++r)
        std::swap(m(1, r), m(2, r));
}

// Scales a colour matrix so that the PCS white peaks at 1, unless it is already within 1 %.
void normaliseColourMatrix(Matrix& m)
{
    if (m.height() == 0)
        return; // too few values: nothing to scale by
    // The largest camera response to the PCS white decides the scale: a peak of 1.25 multiplies
    // the matrix by 0.8, while 0.995 is left as it is. One factor for all rows keeps the ratios
    // between the colours.
    const std::vector<double> response = m * PCStoXYZ();
    double largest = response.front();
    for (double v : response)
        if (v > largest)
            largest = v;
    if (largest > 0.0 && (largest < 0.99 || largest > 1.01)) {
        const double k = 1.0 / largest;
        for (int r = 0; r < m.height(); ++r)
            for (int c = 0; c < m.width(); ++c)
                m(c, r) *= k;
    }
}

// Rows scaled so that a camera neutral of ones maps to the PCS white.
void normaliseForwardMatrix(Matrix& m)
{
    // Multiplying by a vector of ones yields the row sums. Each row is then scaled by its white
    // component over its sum: a sum of 0.8 for a white component of 1 scales the row by 1.25.
    const std::vector<double> sums = m * std::vector<double>(std::size_t(m.width()), 1.0);
    Matrix d;
    d.resize(Tavno::Detail::SizeT<int>{3, 3});
    Matrix w = d;
    const std::vector<double> white = PCStoXYZ();
    for (int i = 0; i < 3; ++i) {
        d(i, i) = sums[std::size_t(i)];
        w(i, i) = white[std::size_t(i)];
    }
    m = (w * Tavno::Invert<double>(d)) * m;
}

// Reads a grid of three numbers per entry, with saturation changing fastest, then hue, then value.
// An empty result means no map, and comes from a zero dimension or from a tag with too few values.
std::vector<DngFileStruct::HSBModify> readGrid(const PDataNode& node, const unsigned int dims[3])
{
    std::vector<DngFileStruct::HSBModify> out;
    const unsigned long long h = dims[0], s = dims[1], v = dims[2];
    const unsigned long long n = (unsigned long long)countOf(node);
    if (h == 0 || s == 0 || v == 0)
        return out;
    // The product of three 32-bit dimensions can overflow 64 bits, so it is formed in 128 before
    // it is compared.
    const unsigned __int128 entries = (unsigned __int128)h * s * v;
    // A tag may leave out the entries of saturation 0. For 90 x 30 x 1 a full grid has 8100
    // numbers and the short one 90 x 29 x 3 = 7830; 7830 / 3 plus the 90 left-out entries is
    // exactly the 2700 needed.
    const bool noZeroColumn = (unsigned __int128)n == (unsigned __int128)(3 * s - 3) * v * h;
    // A grid is never larger than the values the tag holds (plus the left-out zero column).
    if (entries > (unsigned __int128)(n / 3) + (noZeroColumn ? (unsigned __int128)h * v : 0))
        return out;
    out.reserve(std::size_t(h * s * v));
    int index = 0;
    for (unsigned long long vi = 0; vi < v; ++vi)
        for (unsigned long long hi = 0; hi < h; ++hi)
            for (unsigned long long si = 0; si < s; ++si) {
                DngFileStruct::HSBModify e;
                if (!(si == 0 && noZeroColumn)) {
                    e.hueShift = float(valueAt(node, index));
                    e.satScale = float(valueAt(node, index + 1));
                    e.valScale = float(valueAt(node, index + 2));
                    index += 3;
                    if (si == 0)
                        e.valScale = 1.0f;
                }
                // The last entry stored is here the zero-saturation one of the same hue. If it was
                // read, its value scale is already 1, so only a left-out one can be replaced; it
                // then takes the hue shift and saturation scale of this neighbour.
                if (si == 1 && out.back().valScale != 1.0f)
                    out.back() = DngFileStruct::HSBModify{e.hueShift, e.satScale, 1.0f};
                out.push_back(e);
            }
    return out;
}

// Two values leave the third dimension as it was, and fewer than two leave all three.
void readDims(const PDataNode& node, unsigned int dims[3])
{
    const int n = countOf(node);
    if (n < 2)
        return;
    dims[0] = unsigned(node.GetIntValue(0));
    dims[1] = unsigned(node.GetIntValue(1));
    if (n >= 3)
        dims[2] = unsigned(node.GetIntValue(2));
}

struct ModelMargins {
    const char* model;
    int top, left, right, bottom; // -1 keeps the active-area value
};

// Applied in completeState on an exact match of the model name, over the margins taken from the
// active area. For the PENTAX K-7 the top becomes 2, the right 52 and the bottom 12, while the
// left stays.
const ModelMargins kModelMargins[] = {
    {"PENTAX K10D", -1, -1, 40, 8},
    {"RICOH GX200", -1, -1, 82, -1},
    {"PENTAX K-7", 2, -1, 52, 12},
    {"SAMSUNG GX20", -1, -1, 176, 12},
    {"NX3000", 38, 92, 28, 20},
    {"ILCE-QX1", -1, -1, 32, -1},
    {"ILCE-5100", -1, -1, 26, -1},
    {"DMC-LX100", 0, 0, 16, 0},
    {"Canon PowerShot SX60 HS", 16, 96, 24, 10},
    {"Canon PowerShot G7 X", 28, 120, 16, 10},
};

// std::round takes halves away from zero, so -1.5 gives -2. NaN is unequal to itself and becomes
// 0. The clamp has to come before the cast, as 40000 does not fit a short; it ends as 32767.
short roundedDelta(double v)
{
    const double r = std::round(v);
    if (!(r == r))
        return 0;
    return short(std::clamp(r, -32768.0, 32767.0));
}

} // namespace

DngFileStruct::DngFileStruct(QIODevice* device) : TiffFileStruct(device), CameraSensor()
{
    RequireTiffByteOrder(*this, device, "Can not create DngFileStruct!");
}

DngFileStruct::~DngFileStruct() = default;

std::list<Opcode> DngFileStruct::CreateOpcodeList(QByteArray bytes)
{
    return ParseOpcodeList(bytes, FourColors);
}

// A list that is not empty may change samples, so histograms gathered earlier no longer describe
// the plane and are dropped; an empty list keeps them.
void DngFileStruct::ApplyOpcodeList(Tavno::DataStorage::PixelPlane& plane, const std::list<Opcode>& list)
{
    if (!list.empty()) {
        ReadHistograms.clear();
        ReadHistogramsLayout = nullptr;
    }
    ApplyOpcodes(plane, list, WhiteLevel);
}

// EXIF light source codes to kelvin. An unlisted code gives 0, which makes InterpolateHueSatMap
// use the first map alone.
double DngFileStruct::IlluminantToTemperature(unsigned int code)
{
    switch (code) {
    case 1: case 4: case 9: case 18: case 20: return 5500.0;
    case 2: case 14: return 4200.0;
    case 3: case 17: return 2850.0;
    case 10: case 19: case 21: return 6500.0;
    case 11: case 22: return 7500.0;
    case 12: return 6400.0;
    case 13: case 23: return 5000.0;
    case 15: return 3450.0;
    case 24: return 3200.0;
    default: return 0.0;
    }
}

// Returns false when the base class step fails, no strip or tile offset was found or the colour
// count stays 0, and otherwise what completeState decides. Damaged values and the compressions
// named below throw instead.
bool DngFileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    // 0 means not known yet: AnalogBalance sets the count first, and ColorMatrix1 supplies it only
    // if it is still 0. Without a ColorMatrix1 it becomes 1, whatever was set before.
    ColorCount = 0;
    BitsPerSample = 16;
    WhiteLevel = 65535;
    m_PairedSamples = false;
    m_NoColorMatrix = false;
    PContainerNode raw;
    bool linearizationRead = false;

    auto node = [](const PContainerNode& c, const char* name) { return c.GetDataNode(QByteArray(name)); };
    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    if (!ifd0.IsEmpty()) {
        if (present(node(ifd0, "Orientation")))
            Orientation = static_cast<unsigned short>(node(ifd0, "Orientation").GetUIntValue(0));
        if (present(node(ifd0, "Make")))
            Make = node(ifd0, "Make").GetStringValue(0).trimmed();
        if (present(node(ifd0, "Model"))) {
            Model = node(ifd0, "Model").GetStringValue(0).trimmed();
            ModelKey = Latin1Crc32(Model);
        }
        if (present(node(ifd0, "DNGVersion"))) {
            const QByteArray v = bytesOf(node(ifd0, "DNGVersion"));
            // The first byte ends up highest, so 1, 4, 0, 0 gives 0x01040000; missing bytes count
            // as 0.
            for (int i = 0; i < 4; ++i)
                m_DngVersion = m_DngVersion * 256u + (i < v.size() ? unsigned(quint8(v[i])) : 0u);
        }
        const PDataNode ab = node(ifd0, "AnalogBalance");
        if (present(ab)) {
            const int n = countOf(ab);
            // A sensor has at most four colours (the colour matrices keep four rows at most);
            // a longer balance would only build matrices of its count squared and multiply them.
            if (n > 4)
                ThrowFormatError("Damaged file!");
            ColorCount = unsigned(n);
            AnalogBalance.resize(Tavno::Detail::SizeT<int>{n, n});
            for (int i = 0; i < n; ++i)
                AnalogBalance(i, i) = ab.GetDoubleValue(i);
        }
        if (present(node(ifd0, "BaselineExposure")))
            BaselineExposure = node(ifd0, "BaselineExposure").GetDoubleValue(0);
        if (present(node(ifd0, "ShadowScale")))
            ShadowScale = node(ifd0, "ShadowScale").GetDoubleValue(0);
        if (present(node(ifd0, "ColorimetricReference")))
            ColorimetricReference = static_cast<unsigned short>(node(ifd0, "ColorimetricReference").GetUIntValue(0));
        const PDataNode cm1 = node(ifd0, "ColorMatrix1");
        if (present(cm1)) {
            ColorMatrix1 = rowsOfThree(cm1);
            if (ColorMatrix1.height() == 4)
                swapRows12(ColorMatrix1);
            normaliseColourMatrix(ColorMatrix1);
            if (ColorCount == 0)
                ColorCount = unsigned(ColorMatrix1.height());
        } else {
            // A file without a colour matrix is treated as having one colour: a unit matrix stands
            // in, and completeState does not multiply it.
            ColorMatrix1 = unit(3);
            m_NoColorMatrix = true;
            ColorCount = 1;
        }
        const PDataNode cm2 = node(ifd0, "ColorMatrix2");
        if (present(cm2)) {
            ColorMatrix2 = rowsOfThree(cm2);
            if (ColorMatrix2.height() == 4)
                swapRows12(ColorMatrix2);
            normaliseColourMatrix(ColorMatrix2);
        } else {
            ColorMatrix2 = ColorMatrix1;
        }
        // Settled here because the CFA pattern and the opcode lists, read further down, depend on
        // it.
        FourColors = ColorCount == 4;
        for (auto [name, target] : {std::pair<const char*, Matrix*>{"ForwardMatrix1", &ForwardMatrix1},
                                    std::pair<const char*, Matrix*>{"ForwardMatrix2", &ForwardMatrix2}}) {
            const PDataNode fm = node(ifd0, name);
            if (!present(fm))
                continue;
            *target = threeRows(fm);
            if (target->width() == 4)
                swapColumns12(*target);
            normaliseForwardMatrix(*target);
        }
        if (present(node(ifd0, "CalibrationIlluminant1")))
            Temperature1 = IlluminantToTemperature(illuminantCode(node(ifd0, "CalibrationIlluminant1")));
        // Without a second illuminant both temperatures are equal, and the hue and saturation maps
        // are not blended.
        if (present(node(ifd0, "CalibrationIlluminant2")))
            Temperature2 = IlluminantToTemperature(illuminantCode(node(ifd0, "CalibrationIlluminant2")));
        else
            Temperature2 = Temperature1;
        if (present(node(ifd0, "CameraCalibration1")))
            CameraCalibration1 = square(node(ifd0, "CameraCalibration1"), int(ColorCount));
        if (present(node(ifd0, "CameraCalibration2")))
            CameraCalibration2 = square(node(ifd0, "CameraCalibration2"), int(ColorCount));
        if (present(node(ifd0, "ReductionMatrix1")))
            ReductionMatrix1 = rowsOfThree(node(ifd0, "ReductionMatrix1"));
        if (present(node(ifd0, "ReductionMatrix2")))
            ReductionMatrix2 = rowsOfThree(node(ifd0, "ReductionMatrix2"));
        const PDataNode neutral = node(ifd0, "AsShotNeutral");
        const PDataNode whiteXY = node(ifd0, "AsShotWhiteXY");
        // A neutral outranks a white point. With neither, an automatic neutral is asked for, but
        // only if there is a colour matrix.
        if (present(neutral)) {
            const int n = countOf(neutral);
            AsShotNeutral.assign(std::size_t(n), 0.0);
            for (int i = 0; i < n; ++i)
                AsShotNeutral[std::size_t(i)] = neutral.GetDoubleValue(i);
            if (n == 4)
                std::swap(AsShotNeutral[1], AsShotNeutral[2]);
        } else if (present(whiteXY)) {
            WhiteXY = {valueAt(whiteXY, 0), valueAt(whiteXY, 1)};
        } else {
            m_AutoNeutral = !m_NoColorMatrix;
        }
        const PDataNode lens = node(ifd0, "LensInfo");
        for (int i = 0; i < countOf(lens); ++i)
            LensInfo.push_back(float(lens.GetDoubleValue(i)));
        // The dimensions must be read before the data, since readGrid checks the length of the tag
        // against them. Both maps share one set.
        readDims(node(ifd0, "ProfileHueSatMapDims"), m_HueSatMapDims);
        if (present(node(ifd0, "ProfileHueSatMapData1")))
            m_HueSatMap1 = readGrid(node(ifd0, "ProfileHueSatMapData1"), m_HueSatMapDims);
        if (present(node(ifd0, "ProfileHueSatMapData2")))
            m_HueSatMap2 = readGrid(node(ifd0, "ProfileHueSatMapData2"), m_HueSatMapDims);
        readDims(node(ifd0, "ProfileLookTableDims"), m_LookTableDims);
        if (present(node(ifd0, "ProfileLookTableData")))
            m_LookTable = readGrid(node(ifd0, "ProfileLookTableData"), m_LookTableDims);

        // The raw directory: a full-size image (neither reduced nor a transparency mask).
        auto fullSize = [&](const PContainerNode& c) {
            // The mask 5 takes bits 0 and 2, so the values 1, 4 and 5 are turned down and 0
            // passes. A directory without the tag is turned down too.
            const PDataNode t = node(c, "NewSubfileType");
            return present(t) && (t.GetIntValue(0) & 5) == 0;
        };
        if (fullSize(ifd0)) {
            raw = ifd0;
        } else {
            const std::size_t count = ifd0->containers.size();
            for (std::size_t i = 0; i < count; ++i) {
                const PContainerNode sub = ifd0.GetSubContainer(int(i));
                if (sub->name.startsWith("SubIFD") && fullSize(sub)) {
                    raw = sub;
                    break;
                }
            }
        }
    }
    const PContainerNode exif = root.GetSubContainer(QByteArrayLiteral("EXIF"));
    if (!exif.IsEmpty())
        ReadExifShot(exif, *this);

    if (!raw.IsEmpty()) {
        if (present(node(raw, "Orientation")))
            Orientation = static_cast<unsigned short>(node(raw, "Orientation").GetUIntValue(0));
        if (present(node(raw, "ImageWidth")))
            RawWidth = node(raw, "ImageWidth").GetUIntValue(0);
        if (present(node(raw, "ImageLength")))
            RawHeight = node(raw, "ImageLength").GetUIntValue(0);
        const PDataNode scale = node(raw, "DefaultScale");
        if (present(scale) && valueAt(scale, 0) != 0.0 && valueAt(scale, 1) != 0.0) {
            DefaultScaleH = float(valueAt(scale, 0));
            DefaultScaleV = float(valueAt(scale, 1));
        }
        // The tag gives the top, left, bottom and right edges, and the last two are turned into
        // margins. For 3000 rows and 4000 columns, the edges 20, 40, 2980, 3960 give borders of
        // 20, 40, 20 and 40. A missing bottom or right edge counts as 0 and yields no border; one
        // beyond the image gives a negative difference, which the signed 64-bit arithmetic keeps,
        // and no border either.
        const PDataNode area = node(raw, "ActiveArea");
        if (present(area)) {
            const unsigned int at = area.GetUIntValue(0), al = area.GetUIntValue(1);
            const unsigned int ab2 = countOf(area) > 2 ? area.GetUIntValue(2) : 0u;
            const unsigned int ar = countOf(area) > 3 ? area.GetUIntValue(3) : 0u;
            TopBorder = std::min(at, RawHeight / 2);
            LeftBorder = std::min(al, RawWidth / 2);
            const long long b = (long long)RawHeight - ab2, r = (long long)RawWidth - ar;
            BottomBorder = b > 0 ? unsigned(std::min<long long>(b, ab2)) : 0u;
            RightBorder = r > 0 ? unsigned(std::min<long long>(r, ar)) : 0u;
        }
        const PDataNode cropOrigin = node(raw, "DefaultCropOrigin");
        if (countOf(cropOrigin) >= 2)
            for (int i = 0; i < countOf(cropOrigin); ++i)
                DefaultCropOrigin.push_back(cropOrigin.GetUIntValue(i));
        const PDataNode cropSize = node(raw, "DefaultCropSize");
        if (countOf(cropSize) >= 2)
            for (int i = 0; i < countOf(cropSize); ++i)
                DefaultCropSize.push_back(cropSize.GetUIntValue(i));
        if (present(node(raw, "PhotometricInterpretation")))
            m_Photometric = node(raw, "PhotometricInterpretation").GetUIntValue(0);
        if (present(node(raw, "ResolutionUnit")))
            resolutionUnit = static_cast<unsigned short>(node(raw, "ResolutionUnit").GetUIntValue(0));
        if (present(node(raw, "XResolution")))
            xResolution = node(raw, "XResolution").GetDoubleValue(0);
        if (present(node(raw, "YResolution")))
            yResolution = node(raw, "YResolution").GetDoubleValue(0);
        if (present(node(raw, "Compression"))) {
            m_Compression = static_cast<unsigned short>(node(raw, "Compression").GetUIntValue(0));
            const char* name = m_Compression == 5   ? "LZW"
                               : m_Compression == 6 ? "OldJPEG"
                               : m_Compression == 8 ? "Deflate"
                               : m_Compression == 32946 ? "OldDeflate"
                                                        : nullptr;
            if (name)
                throw FileFormatError(FormatText("Unsupported compression: %1").arg(QLatin1String(name)));
        }
        if (present(node(raw, "SamplesPerPixel")))
            m_SamplesPerPixel = node(raw, "SamplesPerPixel").GetUIntValue(0);
        BitsPerSample = present(node(raw, "BitsPerSample")) ? node(raw, "BitsPerSample").GetUIntValue(0) : 16u;
        // Plain samples are read 8 to 16 bits wide; another width would be read as one of those.
        const bool plain = m_Compression != 7 && m_Compression != 34892 && m_Compression != 32773;
        if (plain && (BitsPerSample < 8 || BitsPerSample > 16))
            ThrowFormatError("Damaged file!");
        // The cap comes before the shift, so that the default white level fits 16 bits: 14 bits
        // give 16383 and 16 bits give 65535.
        BitsPerSample = std::min(16u, BitsPerSample);
        WhiteLevel = static_cast<unsigned short>((1u << BitsPerSample) - 1u);
        if (present(node(raw, "WhiteLevel")))
            WhiteLevel = static_cast<unsigned short>(node(raw, "WhiteLevel").GetUIntValue(0));
        // A single level holds for all colours: 512 with three colours becomes 512, 512, 512.
        // Separate levels are taken only if there is one for each colour.
        const PDataNode black = node(raw, "BlackLevel");
        if (present(black)) {
            BlackLevel.assign(ColorCount, static_cast<unsigned short>(black.GetUIntValue(0)));
            if (countOf(black) >= int(ColorCount))
                for (unsigned int i = 1; i < ColorCount; ++i)
                    BlackLevel[i] = static_cast<unsigned short>(black.GetUIntValue(int(i)));
        }
        unsigned int repeatRows = 0, repeatColumns = 0;
        if (present(node(raw, "BlackLevelRepeatDim"))) {
            repeatRows = node(raw, "BlackLevelRepeatDim").GetUIntValue(0);
            repeatColumns = countOf(node(raw, "BlackLevelRepeatDim")) > 1 ? node(raw, "BlackLevelRepeatDim").GetUIntValue(1) : 0u;
        }
        for (auto [name, target] : {std::pair<const char*, SafeVector<short>*>{"BlackLevelDeltaH", &m_BlackLevelDeltaH},
                                    std::pair<const char*, SafeVector<short>*>{"BlackLevelDeltaV", &m_BlackLevelDeltaV}}) {
            const PDataNode d = node(raw, name);
            if (!present(d))
                continue;
            target->clear();
            for (int i = 0; i < countOf(d); ++i)
                target->push_back(roundedDelta(d.GetDoubleValue(i)));
        }
        const PDataNode dim = node(raw, "CFARepeatPatternDIM");
        if (countOf(dim) >= 2) {
            CFARepeatPatternDIM[0] = dim.GetUIntValue(0);
            CFARepeatPatternDIM[1] = dim.GetUIntValue(1);
            Pattern6x6 = CFARepeatPatternDIM[0] == 6 && CFARepeatPatternDIM[1] == 6;
        }
        const QByteArray pattern = bytesOf(node(raw, "CFAPattern"));
        // An empty pattern counts as absent; bytes after the last whole copy stay 0.
        if (!pattern.isEmpty()) {
            // The pattern is repeated to at least 16 bytes: 4 bytes are copied four times, while
            // the 36 of a 6 x 6 pattern stay one copy. Each colour code is translated on the way,
            // by a different function for four-colour sensors.
            const int length = std::max(16, int(pattern.size()));
            CFAPattern = QByteArray(length, '\0');
            const int copies = length / int(pattern.size());
            for (int k = 0; k < copies; ++k)
                for (int i = 0; i < pattern.size(); ++i)
                    CFAPattern[k * pattern.size() + i] =
                        char(FourColors ? CfaGcmy(quint8(pattern[i])) : CfaRgb(quint8(pattern[i])));
        }
        if (present(node(raw, "CFALayout")))
            CFALayout = node(raw, "CFALayout").GetUIntValue(0);
        // Strips go before tiles, and the byte counts follow the same choice, so that offsets and
        // counts describe the same pieces.
        PDataNode offsets = node(raw, "StripOffsets");
        if (!present(offsets))
            offsets = node(raw, "TileOffsets");
        PDataNode counts = node(raw, "StripByteCounts");
        if (!present(node(raw, "StripOffsets")))
            counts = node(raw, "TileByteCounts");
        if (present(offsets)) {
            m_Offsets.resize(std::size_t(countOf(offsets)));
            for (std::size_t i = 0; i < m_Offsets.size(); ++i)
                m_Offsets[i] = offsets.GetUIntValue(int(i));
            // No more counts than offsets: the rest would name nothing.
            if (present(counts)) {
                m_ByteCounts.resize(std::min(m_Offsets.size(), std::size_t(countOf(counts))));
                for (std::size_t i = 0; i < m_ByteCounts.size(); ++i)
                    m_ByteCounts[i] = counts.GetUIntValue(int(i));
            }
        }
        if (present(node(raw, "TileWidth")))
            m_TileWidth = node(raw, "TileWidth").GetUIntValue(0);
        if (present(node(raw, "TileLength")))
            m_TileLength = node(raw, "TileLength").GetUIntValue(0);
        m_RowsPerStrip = present(node(raw, "RowsPerStrip")) ? node(raw, "RowsPerStrip").GetUIntValue(0) : RawHeight;
        const PDataNode table = node(raw, "LinearizationTable");
        // Samples are 16-bit: entries past 65,536 are never looked up, and the linear rule takes
        // the count as a 16-bit value, so a longer table is cut there (as LibRaw reads it).
        const int entries = std::min(countOf(table), 65536);
        if (entries > 0) {
            // Every entry is divided by the white level: without one the table means nothing.
            if (WhiteLevel == 0)
                ThrowFormatError("Damaged file!");
            LinearizationTable.resize(std::size_t(entries));
            // Scales each entry to a share of the white level, which therefore has to be read
            // earlier: an entry of 8192 at a white level of 16383 gives about 0.5.
            for (int i = 0; i < entries; ++i)
                LinearizationTable[std::size_t(i)] = float(double(table.GetUIntValue(i)) / WhiteLevel);
            linearizationRead = true;
        }
        if (present(node(raw, "OpcodeList1")))
            m_OpcodeList1 = CreateOpcodeList(bytesOf(node(raw, "OpcodeList1")));
        if (present(node(raw, "OpcodeList2")))
            m_OpcodeList2 = CreateOpcodeList(bytesOf(node(raw, "OpcodeList2")));
        if (present(node(raw, "OpcodeList3")))
            m_OpcodeList3 = CreateOpcodeList(bytesOf(node(raw, "OpcodeList3")));
        m_BlackRepeat[0] = repeatRows;
        m_BlackRepeat[1] = repeatColumns;
    }

    // Also the way out when no raw directory was found, as nothing has then filled the offsets.
    if (m_Offsets.empty() || ColorCount == 0)
        return false;
    m_LinearizationRead = linearizationRead;
    return completeState();
}

// Meant to run once per object, after the tags are read: the colour matrices and, for one layout,
// the widths and borders are multiplied in place, so a second run would multiply them again.
// Returns false if the borders leave no image.
bool DngFileStruct::completeState()
{
    const int n = int(ColorCount);
    // Missing matrices become unit matrices of the colour count, so the products below can be
    // formed without special cases; a missing second calibration repeats the first.
    if (AnalogBalance.width() == 0 || AnalogBalance.height() == 0)
        AnalogBalance = unit(n);
    if (CameraCalibration1.width() == 0 || CameraCalibration1.height() == 0)
        CameraCalibration1 = unit(n);
    if (CameraCalibration2.width() == 0 || CameraCalibration2.height() == 0)
        CameraCalibration2 = CameraCalibration1;
    if (!m_NoColorMatrix) {
        ColorMatrix1 = (AnalogBalance * CameraCalibration1) * ColorMatrix1;
        ColorMatrix2 = (AnalogBalance * CameraCalibration2) * ColorMatrix2;
    }
    if (ColorimetricReference != 0)
        Shadows = 0.0;
    // Tiled files count as one row per strip; m_RowInStrip takes this value at the end, so it has
    // to be set before.
    if (m_TileWidth != 0 && m_TileLength != 0)
        m_RowsPerStrip = 1;
    // Without a table from the file a straight one is built. It has one entry more than the white
    // level, so that the white level itself has an index and maps to 1; for 1023 that is 1024
    // entries.
    if (!m_LinearizationRead) {
        const unsigned int w = WhiteLevel;
        // A white level of 0 leaves nothing to divide by.
        if (w == 0)
            ThrowFormatError("Damaged file!");
        LinearizationTable.resize(std::size_t(w) + 1);
        for (unsigned int i = 0; i <= w; ++i)
            LinearizationTable[i] = float(double(i) / double(w));
        // The level is raised only after the table has been built on the file's own one.
        if (BitsPerSample == 8)
            WhiteLevel = 65535;
    }
    if (BlackLevel.empty())
        BlackLevel.assign(ColorCount, 0);
    // Has to come before the columns are doubled below, so that these margins are doubled along
    // with the width.
    for (const ModelMargins& m : kModelMargins)
        if (Model == QLatin1String(m.model)) {
            if (m.top >= 0)
                TopBorder = unsigned(m.top);
            if (m.left >= 0)
                LeftBorder = unsigned(m.left);
            if (m.right >= 0)
                RightBorder = unsigned(m.right);
            if (m.bottom >= 0)
                BottomBorder = unsigned(m.bottom);
            break;
        }
    PatternEXR = false;
    if (m_SamplesPerPixel == 2) {
        ExposureGain = std::pow(2.0, BaselineExposure);
        // The two samples of a pixel are treated here as neighbouring columns of one sample each,
        // so what is counted in columns doubles: the width, the left and right borders and the
        // tile width. The column deltas are repeated to match, 3, 5 becoming 3, 3, 5, 5.
        if (CFALayout == 1) {
            PatternEXR = true;
            RawWidth *= 2;
            LeftBorder *= 2;
            RightBorder *= 2;
            m_TileWidth *= 2;
            m_SamplesPerPixel = 1;
            SafeVector<short> wide;
            for (std::size_t i = 0; i < m_BlackLevelDeltaH.size(); ++i) {
                wide.push_back(m_BlackLevelDeltaH[i]);
                wide.push_back(m_BlackLevelDeltaH[i]);
            }
            m_BlackLevelDeltaH = wide;
            // Needs the repeat dimensions to be given as 1 x 1; without the tag they are 0 and the
            // samples do not count as paired.
            m_PairedSamples = m_BlackRepeat[0] == 1 && m_BlackRepeat[1] == 1;
        }
    }
    BuildToneCurve(ToneCurve);
    // The factors are 1 / sqrt(2) and sqrt(2), whose product of 1 keeps the area; they replace a
    // DefaultScale read from the file.
    if (CFALayout == 2 || PatternEXR) {
        DefaultScaleH = 0.70710677f;
        DefaultScaleV = 1.4142135f;
    }
    // The first match wins, so a four-colour sensor gets type 1 whatever its layout. Linear raw
    // data (34892) has no mosaic and keeps the type it had.
    if (m_Photometric != 34892) {
        if (FourColors)
            MosaicType = 1;
        else if (CFALayout == 2)
            MosaicType = 2;
        else if (PatternEXR)
            MosaicType = 3;
        else if (Pattern6x6)
            MosaicType = 4;
        else
            MosaicType = 5;
    }
    // The sizes are unsigned, so borders larger than the image wrap round. With 100 rows and
    // borders of 60 and 50 the result is 4294967286, which is greater than 100 and is turned down;
    // the equality test catches a height of exactly 0. The width is checked the same way.
    m_Height = RawHeight - TopBorder - BottomBorder;
    if (RawHeight - TopBorder == BottomBorder || m_Height > RawHeight)
        return false;
    m_Width = RawWidth - LeftBorder - RightBorder;
    if (RawWidth - LeftBorder == RightBorder || m_Width > RawWidth)
        return false;
    m_RowInStrip = m_RowsPerStrip;
    return true;
}

} // namespace Tavno::Document::FileFormat
