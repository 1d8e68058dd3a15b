// The PDF separable modes (difference, exclusion, overlay, hard light, soft light, darken,
// colour burn, multiply, lighten, screen, colour dodge) beside pixman's blend operators
// (premultiplied pixels) and ImageMagick's compose operators (16-bit files), subtract and divide
// beside ImageMagick's MinusSrc and DivideSrc and plus beside pixman's add on opaque pairs; the
// base is the destination. Integer results stay within 4 full / U + 2 units, float results
// within 2e-6 where U >= 1/8.
#include "BlendTestSupport.h"

#include "core/datachannel/DataChannel.h"
#include "processing/DataProcessing.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <pixman.h>

#include <array>
#include <cmath>
#include <random>
#include <utility>

using namespace BlendTest;
using namespace Tavno::DataStorage;

namespace {

constexpr int kW = 150;
constexpr int kH = 110;
constexpr std::size_t kCount = std::size_t(kW) * kH;

// One RGBA layer: three colours and an alpha, stored values of one type code.
struct Layer {
    int type;
    std::vector<double> colour[3];
    std::vector<double> alpha;

    double fraction(double v) const { return v / fullOf(type); }
};

Layer randomLayer(int type, unsigned seed, bool opaque)
{
    std::mt19937 rng(seed);
    Layer l{type, {}, {}};
    auto value = [&] {
        if (type == -3)
            return double(float(rng() % 100001) / 100000.0f);
        return double(rng() % (type == -1 ? 256u : 65536u));
    };
    for (auto& c : l.colour) {
        c.resize(kCount);
        for (double& v : c)
            v = value();
    }
    l.alpha.resize(kCount);
    for (double& a : l.alpha)
        a = opaque ? fullOf(type) : (rng() % 5 == 0 ? 0.0 : value());
    return l;
}

DataChannel channelOf(int type, const std::vector<double>& values)
{
    Buffer b(type, values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        b.set(i, values[i]);
    DataChannel c(Tavno::Detail::SizeT<int>(kW, kH), type);
    setData(c, c.rect(), b.data(), unsigned(kW * sizeOf(type)));
    return c;
}

// Our colours: each channel of base blended in place through the driver, at full opacity.
std::array<Buffer, 3> ours(Mode m, const Layer& base, const Layer& top)
{
    OpPtr op = makeOp(m, base.type, base.type, top.type, top.type);
    const DataChannel ab = channelOf(base.type, base.alpha);
    const DataChannel as = channelOf(top.type, top.alpha);
    std::array<Buffer, 3> out{Buffer(base.type, kCount), Buffer(base.type, kCount), Buffer(base.type, kCount)};
    for (int k = 0; k < 3; ++k) {
        DataChannel cb = channelOf(base.type, base.colour[k]);
        const DataChannel cs = channelOf(top.type, top.colour[k]);
        DataProcessingResult r;
        r.channel = &cb;
        r.region = cb.rect();
        DataProcessing(*op, r, {&cb, {0, 0}}, {&ab, {0, 0}}, {&cs, {0, 0}}, {&as, {0, 0}});
        getData(cb, cb.rect(), out[std::size_t(k)].data(), unsigned(kW * sizeOf(base.type)));
    }
    return out;
}

// Colour burn takes a top whose premultiplied value rounds to nothing for black and a base whose
// premultiplied value rounds to its alpha for white; the references do not. Channel k of pixel i
// within a unit of either edge is not compared.
bool nearColourBurnEdge(const Layer& base, const Layer& top, std::size_t i, int k)
{
    const double unit = base.type == -3 ? 1e-6 : 1.0 / fullOf(base.type);
    const double cs = top.fraction(top.colour[k][i]) * top.fraction(top.alpha[i]);
    const double cb = (1.0 - base.fraction(base.colour[k][i])) * base.fraction(base.alpha[i]);
    return cs < unit || cb < unit;
}

// Colour dodge likewise takes a top whose premultiplied value rounds to its alpha for full and a
// base whose premultiplied value rounds to nothing for black (ImageMagick's black base under a
// full top is full, ours and pixman's 0).
bool nearColourDodgeEdge(const Layer& base, const Layer& top, std::size_t i, int k)
{
    const double unit = base.type == -3 ? 1e-6 : 1.0 / fullOf(base.type);
    const double cs = (1.0 - top.fraction(top.colour[k][i])) * top.fraction(top.alpha[i]);
    const double cb = base.fraction(base.colour[k][i]) * base.fraction(base.alpha[i]);
    return cs < unit || cb < unit;
}

// Compares our colours with a reference's (fractions of full) where its union alpha u allows.
void compare(Mode mode, const char* what, const Layer& base, const Layer& top, const std::array<Buffer, 3>& got,
             const std::vector<std::array<double, 4>>& reference)
{
    const int type = base.type;
    int failures = 0;
    for (std::size_t i = 0; i < kCount && failures < 8; ++i) {
        const double u = reference[i][3];
        if (type == -3 ? u < 0.125 : u <= 0.0)
            continue;
        const double bound = type == -3 ? 2e-6 : 4.0 / u + 2.0;
        for (int k = 0; k < 3; ++k) {
            if ((mode == ColorBurn && nearColourBurnEdge(base, top, i, k)) ||
                (mode == ColorDodge && nearColourDodgeEdge(base, top, i, k)))
                continue;
            const double want = reference[i][std::size_t(k)] * fullOf(type);
            const double have = got[std::size_t(k)].get(i);
            if (!(std::fabs(have - want) <= bound) && failures++ < 8)
                ADD_FAILURE() << what << " type " << type << " pixel " << i << " channel " << k << ": ours " << have
                              << ", reference " << want << " (U " << u << ")";
        }
    }
}

// ---- pixman --------------------------------------------------------------------------------

// pixman composites premultiplied floats (R, G, B, A per pixel); the destination colour is
// divided by its alpha again.
std::vector<std::array<double, 4>> pixmanComposite(pixman_op_t op, const Layer& base, const Layer& top)
{
    auto premultiplied = [](const Layer& l) {
        std::vector<float> p(kCount * 4);
        for (std::size_t i = 0; i < kCount; ++i) {
            const double a = l.fraction(l.alpha[i]);
            for (int k = 0; k < 3; ++k)
                p[i * 4 + std::size_t(k)] = float(l.fraction(l.colour[k][i]) * a);
            p[i * 4 + 3] = float(a);
        }
        return p;
    };
    std::vector<float> dst = premultiplied(base), src = premultiplied(top);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_rgba_float, kW, kH, reinterpret_cast<uint32_t*>(dst.data()),
                                                 kW * 16);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_rgba_float, kW, kH, reinterpret_cast<uint32_t*>(src.data()),
                                                 kW * 16);
    EXPECT_TRUE(d && s);
    pixman_image_composite32(op, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_unref(s);
    pixman_image_unref(d);
    std::vector<std::array<double, 4>> out(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        const double a = dst[i * 4 + 3];
        for (int k = 0; k < 3; ++k)
            out[i][std::size_t(k)] = a > 0.0 ? dst[i * 4 + std::size_t(k)] / a : 0.0;
        out[i][3] = a;
    }
    return out;
}

TEST(BlendReferences, pdf_separable_modes_match_pixman_in_each_arithmetic)
{
    struct Case {
        Mode mode;
        pixman_op_t op;
        bool opaqueOnly; // pixman's add clips the premultiplied sum: plus only where both cover
    };
    const Case cases[] = {{Difference, PIXMAN_OP_DIFFERENCE, false}, {Exclusion, PIXMAN_OP_EXCLUSION, false},
                          {Overlay, PIXMAN_OP_OVERLAY, false},       {HardLight, PIXMAN_OP_HARD_LIGHT, false},
                          {SoftLight, PIXMAN_OP_SOFT_LIGHT, false},  {Darken, PIXMAN_OP_DARKEN, false},
                          {ColorBurn, PIXMAN_OP_COLOR_BURN, false},  {Multiply, PIXMAN_OP_MULTIPLY, false},
                          {Lighten, PIXMAN_OP_LIGHTEN, false},       {Screen, PIXMAN_OP_SCREEN, false},
                          {ColorDodge, PIXMAN_OP_COLOR_DODGE, false}, {Plus, PIXMAN_OP_ADD, true}};
    for (const Case& c : cases)
        for (int type : kCodes)
            for (bool opaque : {true, false}) {
                if (c.opaqueOnly && !opaque)
                    continue;
                const Layer base = randomLayer(type, 1, opaque);
                const Layer top = randomLayer(type, 2, opaque);
                compare(c.mode, modeName(c.mode), base, top, ours(c.mode, base, top),
                        pixmanComposite(c.op, base, top));
            }
}

// ---- ImageMagick ----------------------------------------------------------------------------

QByteArray rawRgba16(const Layer& l)
{
    QByteArray bytes;
    bytes.reserve(int(kCount * 8));
    auto put = [&](double v) {
        const auto x = std::uint16_t(v);
        bytes.append(char(x >> 8));
        bytes.append(char(x & 255));
    };
    for (std::size_t i = 0; i < kCount; ++i) {
        for (int k = 0; k < 3; ++k)
            put(l.colour[k][i]);
        put(l.alpha[i]);
    }
    return bytes;
}

// `convert base top -compose <op> -composite` on raw 16-bit RGBA, big-endian.
std::vector<std::array<double, 4>> magickComposite(const QString& op, const Layer& base, const Layer& top)
{
    const QString program = QStringLiteral(MATTECORE_TEST_IMAGEMAGICK);
    if (program.isEmpty()) {
        ADD_FAILURE() << "ImageMagick's convert was not found when the tests were configured (scripts/setup.sh)";
        return {};
    }
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString basePath = dir.filePath(QStringLiteral("base.rgba"));
    const QString topPath = dir.filePath(QStringLiteral("top.rgba"));
    const QString outPath = dir.filePath(QStringLiteral("out.rgba"));
    for (const auto& [path, layer] : {std::pair{basePath, &base}, std::pair{topPath, &top}}) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rawRgba16(*layer));
    }
    const QString size = QStringLiteral("%1x%2").arg(kW).arg(kH);
    const QStringList raw = {QStringLiteral("-size"), size, QStringLiteral("-depth"), QStringLiteral("16"),
                             QStringLiteral("-endian"), QStringLiteral("MSB")};
    QStringList args = raw;
    args << QStringLiteral("rgba:") + basePath;
    args << raw << QStringLiteral("rgba:") + topPath;
    args << QStringLiteral("-compose") << op << QStringLiteral("-composite") << QStringLiteral("-depth")
         << QStringLiteral("16") << QStringLiteral("-endian") << QStringLiteral("MSB") << QStringLiteral("rgba:") + outPath;
    QProcess convert;
    convert.start(program, args);
    EXPECT_TRUE(convert.waitForFinished(60000));
    EXPECT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    QFile f(outPath);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    std::vector<std::array<double, 4>> out(kCount);
    if (bytes.size() != int(kCount * 8)) {
        ADD_FAILURE() << "convert wrote " << bytes.size() << " bytes";
        return out;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (std::size_t i = 0; i < kCount; ++i)
        for (int k = 0; k < 4; ++k)
            out[i][std::size_t(k)] = double((p[i * 8 + std::size_t(k) * 2] << 8) | p[i * 8 + std::size_t(k) * 2 + 1]) /
                                     65535.0;
    return out;
}

TEST(BlendReferences, sixteen_bit_modes_match_imagemagick_compose_operators)
{
    struct Case {
        Mode mode;
        const char* op;
        bool opaque;
    };
    const Case cases[] = {{Difference, "Difference", false},
                          {Exclusion, "Exclusion", false},
                          {Difference, "Difference", true},
                          {Exclusion, "Exclusion", true},
                          {Subtract, "MinusSrc", true},
                          {Divide, "DivideSrc", true},
                          {Overlay, "Overlay", false},
                          {HardLight, "HardLight", false},
                          {SoftLight, "SoftLight", false},
                          {Darken, "Darken", false},
                          {ColorBurn, "ColorBurn", false},
                          {Multiply, "Multiply", false},
                          {ColorBurn, "ColorBurn", true},
                          {SoftLight, "SoftLight", true},
                          {Lighten, "Lighten", false},
                          {Screen, "Screen", false},
                          {ColorDodge, "ColorDodge", false},
                          {ColorDodge, "ColorDodge", true}};
    for (const Case& c : cases) {
        const Layer base = randomLayer(-2, 3, c.opaque);
        Layer top = randomLayer(-2, 4, c.opaque);
        // A black base under a black top is left out: 0 / 0 is defined differently there.
        for (int k = 0; k < 3; ++k)
            for (std::size_t i = 0; i < kCount; ++i)
                if (base.colour[k][i] == 0.0 && top.colour[k][i] == 0.0)
                    top.colour[k][i] = 1.0;
        compare(c.mode, c.op, base, top, ours(c.mode, base, top),
                magickComposite(QString::fromLatin1(c.op), base, top));
    }
}

} // namespace
