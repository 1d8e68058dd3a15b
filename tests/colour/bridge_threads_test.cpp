// The bridge's processors called by many threads at once, as the parallel data exchange calls
// them: a plane read through each kind of processor gives the bytes of the same processor run
// over the whole flat image on one thread, whatever the thread count. Run under the thread
// sanitizer, these also show that no processor or transform writes shared state while it runs.
#include "colour/InternalProcessing.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelBridge.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"

#include "BridgeTestSupport.h"

#include <string>

using namespace BridgeTest;
using namespace Tavno::DataStorage;

namespace {

constexpr int kW = 517;
constexpr int kH = 389;

struct ProcessorCase {
    std::string name;
    CMM_PF in;
    CMM_PF out;
    Tavno::CMM::XFormFlags flags;
    bool internal; // the engine's own processor instead of the bridge's
    bool dedicated; // the engine's dedicated loop of precalculated transforms
};

Tavno::SmartPtr<cProcessing> Make(const ProcessorCase& c, const cXForm::ptr_t& xf)
{
    if (c.internal)
        return Tavno::SmartPtr<cProcessing>(new Tavno::CMM::cInternalProcessing(*xf));
    return Tavno::DataStorage::GetXFormProcessing(xf.get());
}

// Random samples of the word, with a uniform block so that some tiles are converted as one
// pixel.
std::vector<std::uint8_t> Image(CMM_PF w, std::uint64_t seed)
{
    ColourTest::Random r(seed);
    const std::size_t ps = std::size_t(PixelSize(w));
    std::vector<std::uint8_t> b(std::size_t(kW) * kH * ps);
    const bool isFloat = Tavno::CMM::PF::ElementType(w) == 0;
    for (std::size_t i = 0; i < b.size(); i += isFloat ? 4 : 1) {
        if (isFloat) {
            const float v = float(r.Uniform(0.0, 1.0));
            std::memcpy(&b[i], &v, 4);
        } else {
            b[i] = std::uint8_t(r.Next());
        }
    }
    for (int y = 64; y < 192; ++y)
        for (int x = 128; x < 320; ++x)
            std::memcpy(&b[(std::size_t(y) * kW + std::size_t(x)) * ps], &b[0], ps);
    return b;
}

class ProcessorThreads : public ::testing::TestWithParam<ProcessorCase> {};

} // namespace

TEST_P(ProcessorThreads, a_plane_read_through_the_processor_matches_one_flat_pass_on_any_thread_count)
{
    const ProcessorCase& c = GetParam();
    const cXForm::ptr_t xf = Transform(c.in, c.out, c.flags);
    ASSERT_TRUE(xf->IsValid());
    const Tavno::SmartPtr<cProcessing> proc = Make(c, xf);
    ASSERT_TRUE(proc);
    if (c.internal)
        EXPECT_EQ(static_cast<const Tavno::CMM::cInternalProcessing*>(proc.get())->HasDedicatedLoop(), c.dedicated);
    const PixelFormat format = CMM_PF2PixelFormat(c.in);
    ASSERT_EQ(format.pixelSize(), PixelSize(c.in));
    const std::vector<std::uint8_t> pixels = Image(c.in, c.in * 7 + c.out);
    PixelPlane plane(format, Tavno::Detail::SizeT<int>(kW, kH));
    setData(plane, plane.rect(), pixels.data(), unsigned(kW * PixelSize(c.in)), format);

    // The reference: the processor over the whole flat image in one call.
    const std::vector<std::uint8_t> expected = Convert(proc, pixels, kW * kH, PixelSize(c.out));
    for (int threads : {1, 16}) {
        const Tavno::Tasks::ScopedThreadCount n(threads);
        std::vector<std::uint8_t> got(expected.size(), 0xCD);
        getData(plane, plane.rect(), got.data(), unsigned(kW * PixelSize(c.out)), proc.get());
        EXPECT_TRUE(got == expected) << c.name << " on " << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ProcessorThreads,
    ::testing::Values(
        // Integer to float: the dynamic processor, stage by stage and precalculated.
        ProcessorCase{"rgb8_to_lab_float_staged", 0x60019, 0x40018, Tavno::CMM::eXForm_NoPrecalculation, false, false},
        ProcessorCase{"rgb8_to_lab_float_precalculated", 0x60019, 0x40018, Tavno::CMM::XFormFlags(), false, false},
        // Fixed-format processors of integer and of float words.
        ProcessorCase{"rgba8_to_cmyk8", 0x60099, 0x80021, Tavno::CMM::XFormFlags(), false, false},
        ProcessorCase{"rgb16_to_gray16", 0x6001A, 0x5000A, Tavno::CMM::eXForm_NoPrecalculation, false, false},
        ProcessorCase{"lab_float_to_rgb_float", 0x40018, 0x60018, Tavno::CMM::eXForm_NoPrecalculation, false, false},
        // The engine's processor with its dedicated loop for precalculated 8-bit transforms.
        ProcessorCase{"internal_rgb8_to_cmyk8", 0x60019, 0x80021, Tavno::CMM::XFormFlags(), true, true},
        ProcessorCase{"internal_rgb16_to_lab16", 0x6001A, 0x4001A, Tavno::CMM::eXForm_NoPrecalculation, true, false}),
    [](const ::testing::TestParamInfo<ProcessorCase>& info) { return info.param.name; });
