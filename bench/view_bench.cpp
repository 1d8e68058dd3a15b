// The OpenGL layer on a 6000 x 4000 RGBA 8-bit image, node by node as a texture grid reads it:
//  - cache entry reads without conversion beside one getData of the whole level;
//  - cache entry reads through the converted copy (AdobeRGB image, sRGB display), on one and
//    on all threads, beside LittleCMS's cmsDoTransform of the same pixels into BGRA;
//  - the grid's full fill into 128 x 128 textures beside plain glTexSubImage2D of the same
//    bytes into 128 x 128 textures.
// Runs on the X display (run it inside xvfb-run); LittleCMS is a benchmark-only reference.
#include "colour/ProcessingCMM.h"
#include "colour/Profile.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pyramid/DataPyramid.h"
#include "core/tasks/TaskScheduler.h"
#include "view/gpu/Context.h"
#include "view/gpu/FastViewport.h"
#include "view/gpu/TextureCacheEntry.h"
#include "view/gpu/TextureGrid.h"
#include "view/gpu/TextureXForm.h"
#include "colour/ManagerCMM_XForm.h"

#include "BenchImages.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace Tavno::DataStorage;
using namespace Tavno::GPU;
using Tavno::CMM::cProfile;
using Tavno::Detail::RectT;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kColumns = (kWidth + 127) / 128, kRows = (kHeight + 127) / 128;
const QString kAdobe = QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc");
const QString kSRGB = QStringLiteral("/usr/share/color/icc/sRGB.icc");

const PixelFormat& Rgba()
{
    static const PixelFormat f(ChannelSet::standardChannels(CS_RGB, true), CT_UInt8);
    return f;
}

const std::vector<std::uint8_t>& Pixels()
{
    static const std::vector<std::uint8_t> p = BenchImages::gradientRgba8(kWidth, kHeight);
    return p;
}

cProfile::ptr_t Load(const QString& path)
{
    cProfile::ptr_t p(new cProfile);
    if (!p->Load(path))
        std::abort();
    return p;
}

cProfile::ptr_t Adobe()
{
    static const cProfile::ptr_t p = Load(kAdobe);
    return p;
}

cProfile::ptr_t SRGB()
{
    static const cProfile::ptr_t p = Load(kSRGB);
    return p;
}

DataPyramid& Pyramid(bool withProfile)
{
    static DataPyramid* pyramids[2] = {};
    DataPyramid*& p = pyramids[withProfile];
    if (!p) {
        p = new DataPyramid(Rgba(), Tavno::Detail::SizeT<int>{kWidth, kHeight},
                            withProfile ? Tavno::CMM::ProfilePtr(Adobe().get()) : Tavno::CMM::ProfilePtr());
        setData(*p, RectT<int>(0, 0, kWidth, kHeight), Pixels().data(), unsigned(kWidth * 4), Rgba());
        p->NotifyChanges();
    }
    return *p;
}

std::vector<RectT<int>> NodeRects()
{
    std::vector<RectT<int>> rects;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            rects.emplace_back(c * 128, r * 128, std::min(kWidth, c * 128 + 128), std::min(kHeight, r * 128 + 128));
    return rects;
}

void ReadAllNodes(cTextureGrid::sCacheEntry& entry, std::vector<std::uint8_t>& buffer)
{
    for (const RectT<int>& r : NodeRects())
        entry.GetData(0, r, buffer.data(), 128 * 4);
}

// ---- no conversion ----------------------------------------------------------------------------

void BM_EntryDirectAllNodes(benchmark::State& state)
{
    Tavno::SmartPtr<cTextureGrid::sCacheEntry> entry(
        new cTextureGrid::sCacheEntry(&Pyramid(false), ChannelSet(3, Red, Green, Blue), SRGB()));
    std::vector<std::uint8_t> buffer(128 * 128 * 4);
    for (auto _ : state) {
        ReadAllNodes(*entry, buffer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_PeerGetDataWhole(benchmark::State& state)
{
    Channel list[] = {Blue, Green, Red, Alpha, ChannelListEnd};
    const PixelFormat layout(list, CT_UInt8);
    std::vector<std::uint8_t> buffer(std::size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        getData(Pyramid(false).level(0), RectT<int>(0, 0, kWidth, kHeight), buffer.data(), unsigned(kWidth * 4), layout);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// ---- through the converted copy -----------------------------------------------------------------

void BM_EntryConvertedAllNodes(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    Tavno::SmartPtr<cTextureGrid::sCacheEntry> entry(
        new cTextureGrid::sCacheEntry(&Pyramid(true), ChannelSet(3, Red, Green, Blue), SRGB()));
    std::vector<std::uint8_t> buffer(128 * 128 * 4);
    const std::vector<RectT<int>> nodes = NodeRects();
    for (auto _ : state) {
        entry->converted.InvalidateData(entry->convertedLayout.channels());
        entry->PrepareData(0, nodes);
        ReadAllNodes(*entry, buffer);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = double(Tavno::Tasks::threadCount());
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The same converter on a flat buffer: what the conversion itself costs, without tiles.
void BM_ConverterFlat(benchmark::State& state)
{
    const Tavno::CMM::cXForm::ptr_t xf = ManagerCMM_XForm()->Get(
        Adobe(), 393369, SRGB(), kTextureWordBGRA, cProfile::ptr_t(), Tavno::CMM::icRenderingIntent(0xFFFFFFFFu),
        Tavno::CMM::icRenderingIntent(0xFFFFFFFFu), Tavno::CMM::XFormFlags(QFlag(int(0xFFFFFFFFu))));
    const Tavno::SmartPtr<Tavno::CMM::cProcessing> p = GetXFormForTextures(xf.get());
    std::vector<std::uint8_t> buffer(std::size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        p->Do(Pixels().data(), buffer.data(), kWidth * kHeight);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_PeerLittleCMSToBGRA(benchmark::State& state)
{
    QFile a(kAdobe), s(kSRGB);
    a.open(QIODevice::ReadOnly);
    s.open(QIODevice::ReadOnly);
    const QByteArray ab = a.readAll(), sb = s.readAll();
    cmsHPROFILE in = cmsOpenProfileFromMem(ab.constData(), cmsUInt32Number(ab.size()));
    cmsHPROFILE out = cmsOpenProfileFromMem(sb.constData(), cmsUInt32Number(sb.size()));
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGBA_8, out, TYPE_BGRA_8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
    std::vector<std::uint8_t> buffer(std::size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        cmsDoTransform(t, Pixels().data(), buffer.data(), cmsUInt32Number(kWidth * kHeight));
        benchmark::ClobberMemory();
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// ---- into textures ----------------------------------------------------------------------------

FastViewport& Viewport()
{
    static FastViewport* v = [] {
        auto* w = new FastViewport;
        w->resize(320, 240);
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            std::abort();
        return w;
    }();
    return *v;
}

void BM_GridFirstFill(benchmark::State& state)
{
    FastViewport& v = Viewport();
    v.MakeCurrentGPU();
    for (auto _ : state) {
        cTextureGrid grid;
        grid.InitCache(&Pyramid(false), ChannelSet(3, Red, Green, Blue), cProfile::ptr_t());
        grid.UpdateTextures(RectT<int>(0, 0, kColumns, kRows), 0, {0.0, 0.0}, Tavno::tAffineTransform<double>(),
                            eTexFilter_Nearest, eTexFilter_Nearest, false);
        glFinish();
        state.PauseTiming();
        grid.CleanupGPU();
        state.ResumeTiming();
    }
    v.DoneCurrentGPU();
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_GridRefill(benchmark::State& state)
{
    FastViewport& v = Viewport();
    v.MakeCurrentGPU();
    cTextureGrid grid;
    grid.InitCache(&Pyramid(false), ChannelSet(3, Red, Green, Blue), cProfile::ptr_t());
    for (auto _ : state) {
        grid.MarkFullDirty(0);
        grid.InitCache(&Pyramid(false), ChannelSet(3, Red, Green, Blue), cProfile::ptr_t());
        grid.UpdateTextures(RectT<int>(0, 0, kColumns, kRows), 0, {0.0, 0.0}, Tavno::tAffineTransform<double>(),
                            eTexFilter_Nearest, eTexFilter_Nearest, false);
        glFinish();
    }
    grid.CleanupGPU();
    v.DoneCurrentGPU();
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_PeerTexSubImage(benchmark::State& state)
{
    FastViewport& v = Viewport();
    v.MakeCurrentGPU();
    // The same bytes as the grid uploads, already in BGRA.
    std::vector<std::uint8_t> bgra(std::size_t(kWidth) * kHeight * 4);
    Channel list[] = {Blue, Green, Red, Alpha, ChannelListEnd};
    getData(Pyramid(false).level(0), RectT<int>(0, 0, kWidth, kHeight), bgra.data(), unsigned(kWidth * 4),
            PixelFormat(list, CT_UInt8));
    const std::vector<RectT<int>> nodes = NodeRects();
    std::vector<GLuint> names(nodes.size());
    glGenTextures(GLsizei(names.size()), names.data());
    for (GLuint n : names) {
        glBindTexture(GL_TEXTURE_2D, n);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 128, 128, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, kWidth);
    for (auto _ : state) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const RectT<int>& r = nodes[i];
            glBindTexture(GL_TEXTURE_2D, names[i]);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, r.width(), r.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                            bgra.data() + (std::size_t(r.top) * kWidth + std::size_t(r.left)) * 4);
        }
        glFinish();
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glDeleteTextures(GLsizei(names.size()), names.data());
    v.DoneCurrentGPU();
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

} // namespace

BENCHMARK(BM_EntryDirectAllNodes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PeerGetDataWhole)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_EntryConvertedAllNodes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ConverterFlat)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PeerLittleCMSToBGRA)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_GridFirstFill)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_GridRefill)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PeerTexSubImage)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    Tavno::CMM::initPixelColourManagement();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
