// The Radiance header, resolution line, row codec choice and primaries profile.
#include "formats/hdr/HdrFileStruct.h"

#include "colour/GammaTable.h"
#include "document/StoredUnits.h"
#include "formats/FileFormatError.h"
#include "formats/codecs/NewRleCodec.h"
#include "formats/codecs/OldRleCodec.h"

#include <QIODevice>
#include <QList>
#include <QSettings>
#include <QString>

#include <climits>
#include <cmath>

namespace Tavno::Document::FileFormat {

using Tavno::CMM::cGammaTable;
using Tavno::CMM::cProfile;

namespace {

constexpr std::uint64_t kSignatureSize = 11;

void append(const PContainerNode& container, const QByteArray& name, const QVariant& value)
{
    // Repeated keys stay: every header line is a node of its own.
    container->dataNodes.push_back(PDataNode(name, value));
}

// A decimal size of the resolution line: 1 .. 2^31 - 1.
bool toSize(const QByteArray& token, std::uint32_t& out)
{
    bool ok = false;
    // Parsed in 64 bits, so 2147483648 arrives intact and is refused by the range test instead of
    // wrapping; an empty token fails through ok.
    const qlonglong v = token.toLongLong(&ok, 10);
    if (!ok || v < 1 || v > INT_MAX)
        return false;
    out = std::uint32_t(v);
    return true;
}

} // namespace

HdrFileStruct::HdrFileStruct(QIODevice* device) : BaseReadWrite(device, 0x4D4D)
{
    const int screen = Tavno::Document::storedScreenResolution();
    xResolution = yResolution = double(screen);
}

HdrFileStruct::~HdrFileStruct()
{
    // SetCodec builds the codec on this object, so it is released here, while the object is still
    // whole.
    codec.reset();
}

QByteArray HdrFileStruct::ReadLine()
{
    QByteArray line;
    // A line that ends in 0D 0A keeps its 0D, so an empty line of that kind comes back one byte
    // long and does not end the header.
    for (;;) {
        const unsigned char c = GetChar();
        if (c == 0x0A)
            return line;
        line.append(char(c));
    }
}

// Stops just behind the empty line, at the first byte of the resolution line, which is where
// ReadResolutionString has to start.
void HdrFileStruct::ReadFileHeader(PContainerNode root)
{
    if (!Seek(kSignatureSize))
        ThrowFormatError("Read error!");
    PContainerNode ifd0 = root.GetSubContainer(QByteArrayLiteral("IFD0"));
    if (ifd0.IsEmpty()) {
        ifd0->name = QByteArrayLiteral("IFD0");
        root.AddNode(ifd0);
    }
    for (;;) {
        const QByteArray line = ReadLine();
        if (line.isEmpty())
            return;
        // Only the first '=' splits the line: "SOFTWARE=a=b" gives the key SOFTWARE and the value
        // "a=b".
        const int eq = line.indexOf('=');
        if (eq < 0) {
            append(ifd0, QByteArrayLiteral("Comment"), line);
            continue;
        }
        const QByteArray key = line.left(eq);
        QByteArray raw = line.mid(eq + 1);
        const int zero = raw.indexOf('\0');
        if (zero >= 0)
            raw.truncate(zero);
        const QString value = QString::fromLatin1(raw);
        if (key == "FORMAT") {
            append(ifd0, key, value);
        } else if (key == "EXPOSURE") {
            bool ok = false;
            const double v = value.toDouble(&ok);
            // An exposure that is no number is recorded as 0, not dropped. The value serves as
            // metadata only: the pixel reader takes its exposure from the decoded samples.
            append(ifd0, QByteArrayLiteral("Exposure"), ok ? v : 0.0);
        } else if (key == "PRIMARIES") {
            const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // A line with fewer than eight values, or with a bad one among the first eight, leaves
            // neither a node nor a change in the primaries; values after the eighth are ignored.
            if (parts.size() < 8)
                continue;
            // Collected in a local array first, so that a line failing at its last number cannot
            // leave the primaries half replaced.
            float v[8];
            bool all = true;
            for (int i = 0; i < 8 && all; ++i) {
                bool ok = false;
                v[i] = parts[i].toFloat(&ok);
                // Infinities and NaN are no chromaticities either.
                all = ok && std::isfinite(v[i]);
            }
            if (!all)
                continue;
            // The order is x and y of red, green, blue and white. A later valid line replaces
            // these values, while the nodes of both lines stay in the metadata.
            primaries.red = {v[0], v[1], 1.0f};
            primaries.green = {v[2], v[3], 1.0f};
            primaries.blue = {v[4], v[5], 1.0f};
            whitePoint = {v[6], v[7], 1.0f};
            PDataNode node(QByteArrayLiteral("Primaries"), v[0]);
            for (int i = 1; i < 8; ++i)
                node.AddValue(v[i]);
            ifd0->dataNodes.push_back(node);
        } else {
            append(ifd0, key, value);
        }
    }
}

bool HdrFileStruct::ReadResolutionString()
{
    // "-Y 480 +X 640" splits into "-Y", "480", "+X" and "640", which gives orientation 1, height
    // 480 and width 640.
    QByteArray tokens[4];
    for (int t = 0; t < 4; ++t) {
        for (;;) {
            const unsigned char c = GetChar();
            // Exactly one space parts two tokens. Two in a row make an empty token, which matches
            // no axis pair or fails as a size, so the line is refused.
            if (c == ' ')
                break;
            if (c == 0x0A) {
                if (t < 3)
                    return false;
                break;
            }
            tokens[t].append(char(c));
        }
    }
    struct Pair {
        const char* first;
        const char* second;
        std::uint16_t orientation;
    };
    // The first axis runs from scan line to scan line, the second along a scan line. Y grows
    // upward, so "-Y" first means the top row comes first, and "+Y +X" is a picture stored bottom
    // row first, orientation 4.
    static const Pair pairs[] = {{"-Y", "+X", 1}, {"-Y", "-X", 2}, {"+Y", "-X", 3}, {"+Y", "+X", 4},
                                 {"+X", "-Y", 5}, {"-X", "-Y", 6}, {"-X", "+Y", 7}, {"+X", "+Y", 8}};
    const Pair* found = nullptr;
    for (const Pair& p : pairs)
        if (tokens[0] == p.first && tokens[2] == p.second)
            found = &p;
    if (!found)
        return false;
    orientation = found->orientation;
    // Orientations 1 to 4 name Y first, 5 to 8 X first.
    std::uint32_t& first = orientation <= 4 ? height : width;
    // "+X 640 -Y 480" thus sets width 640 and height 480, and RowLength() gives 480, RowCount()
    // 640.
    std::uint32_t& second = orientation <= 4 ? width : height;
    if (!toSize(tokens[1], first))
        return false;
    return toSize(tokens[3], second);
}

// Needs the sizes from ReadResolutionString and the position at the first scan line, since both
// the bytes left and the peeked bytes count from there.
void HdrFileStruct::SetCodec()
{
    const std::uint64_t size = Size();
    const std::uint64_t at = Position();
    const std::uint64_t left = size > at ? size - at : 0;
    boost::shared_ptr<Codecs::BaseCodec> made;
    // This test comes first because a plain picture may also begin with the bytes 02 02. The
    // product is taken in 64 bits, where even two sizes of 2^31 - 1 do not overflow.
    if (left == std::uint64_t(width) * height * 4) {
        made.reset(new Codecs::BaseCodec(this));
        encoding = Encoding::Plain;
    } else if (device && device->peek(2) == QByteArrayLiteral("\x02\x02")) {
        made.reset(new Codecs::NewRleCodec(this));
        encoding = Encoding::RunLength;
    } else {
        made.reset(new Codecs::OldRleCodec(this));
        encoding = Encoding::Old;
    }
    // The qualified name is needed because the method without parameters hides the base one that
    // takes a codec.
    BaseReadWrite::SetCodec(made);
}

void HdrFileStruct::SetProfile(cProfile::ptr_t& profile)
{
    const float values[8] = {primaries.red.x,  primaries.red.y,  primaries.green.x, primaries.green.y,
                             primaries.blue.x, primaries.blue.y, whitePoint.x,      whitePoint.y};
    static const double defaults[8] = {0.64, 0.33, 0.29, 0.60, 0.15, 0.06, 0.333, 0.333};
    bool defaultPrimaries = true;
    for (int i = 0; i < 8; ++i) {
        // The difference in thousandths, truncated toward zero, within -2 .. 2; a millionth of
        // slack keeps a decimal 0.003 that float storage puts just inside from counting as 2.
        const double d = (double(values[i]) - defaults[i]) * 1000.0;
        // A red x of 0.642 differs by 2 thousandths and still counts as the default; 0.643 differs
        // by about 3 and calls for a profile.
        if (!(std::fabs(d) < 3.0 - 1e-3))
            defaultPrimaries = false;
    }
    if (defaultPrimaries)
        return;
    // The sRGB curve in parametric form: exponent, scale and offset of the power part, slope of
    // the linear part, and the input value where the two meet.
    const float params[cGammaTable::kMaxParams] = {2.4f, 0.9478673f, 0.0521327f, 0.0773994f, 0.04045f};
    cGammaTable curve;
    curve.Build(1024, 4, params);
    const cGammaTable curves[3] = {curve, curve, curve};
    cProfile::ptr_t made = cProfile::CreateRGB(&whitePoint, &primaries, curves);
    // Primaries that span no colour space make no profile.
    if (made)
        profile = made;
}

} // namespace Tavno::Document::FileFormat
