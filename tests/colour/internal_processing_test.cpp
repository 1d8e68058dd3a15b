// The engine's pixel processor: its dedicated loops for precalculated tables give what the
// general loop gives, and one transform serves many threads at once.
#include "colour/ColourLock.h"
#include "colour/DynamicProcessor.h"
#include "core/base/Locking.h"
#include "colour/InternalProcessing.h"
#include "colour/PrecalculatedRun.h"
#include "colour/SampleConverters.h"

#include "XFormTestSupport.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Tavno::CMM;
using namespace ColourTest;

namespace {

using General = tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv>;

// Fills count * channels elements, each cut from one generator value to the width of T. The fixed
// seed is passed by the caller.
template <class T>
std::vector<T> Pixels(int count, int channels, std::uint64_t seed)
{
    Random r(seed);
    std::vector<T> p(std::size_t(count * channels));
    for (auto& v : p)
        v = T(r.Next());
    return p;
}

} // namespace

// Runs each pair of formats through the dedicated loop and the general loop on the same transform
// and demands identical bytes, first with vector kernels and then without. The input formats are
// all 8 or 16 bits wide, so arbitrary bytes are valid samples; a float input would need another
// fill, as random bits can form NaN.
TEST(InternalProcessing, dedicated_loops_equal_the_general_loop)
{
    RequireFixtures();
    const cProfile::ptr_t srgb = LoadFixture("sRGB.icc"), cmyk = LoadFixture("ghostscript/default_cmyk.icc");
    const cProfile::ptr_t pro = LoadFixture("colord/ProPhotoRGB.icc"), colord = LoadFixture("colord/sRGB.icc");
    const cProfile::ptr_t adobe = LoadFixture("colord/AdobeRGB1998.icc");
    const cProfile::ptr_t lab = LabD50();
    struct {
        const char* what;
        cProfile::ptr_t in, out;
        CMM_PF inWord, outWord;
    } cases[] = {
        {"rgb8 to rgb8 bare grid", srgb, colord, 0x60019, 0x60019},
        {"rgb8 to rgb8 matrix-shaper pair", srgb, adobe, 0x60019, 0x60019},
        {"rgb8 to rgb8 with curves", pro, colord, 0x60019, 0x60019},
        {"rgb8 to rgb16 with curves", pro, colord, 0x60019, 0x6001A},
        {"rgb16 to rgb8 with curves", pro, colord, 0x6001A, 0x60019},
        {"rgb8 to lab16", srgb, lab, 0x60019, 0x4001A},
        {"rgb16 to lab16", srgb, lab, 0x6001A, 0x4001A},
        {"rgb8 to cmyk8", srgb, cmyk, 0x60019, 0x80021},
        {"rgb8 to cmyk16", srgb, cmyk, 0x60019, 0x80022},
        {"rgb16 to cmyk16", srgb, cmyk, 0x6001A, 0x80022},
        {"cmyk8 to rgb8", cmyk, srgb, 0x80021, 0x60019},
        {"cmyk16 to rgb8", cmyk, srgb, 0x80022, 0x60019},
        {"cmyk8 to cmyk16", cmyk, cmyk, 0x80021, 0x80022},
        // Extras, layouts, floats and Lab in CIE units go through a block of words.
        {"rgba8 to rgba8", srgb, colord, 0x60099, 0x60099},
        {"bgr8 to argb16", srgb, adobe, 0x60419, 0x6089A},
        {"rgb8 to rgba float", pro, colord, 0x60019, 0x60098},
        {"rgb8 to lab float", srgb, lab, 0x60019, 0x40018},
        {"rgb16 to lab float", srgb, lab, 0x6001A, 0x40018},
        {"cmyka8 to bgra8", cmyk, srgb, 0x800A1, 0x60C99},
    };
    for (bool vectors : {true, false}) {
        // The call returns the earlier setting, which is put back after the cases of each pass.
        const bool previous = cPrecalculatedRun::SetVectorKernels(vectors);
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + (vectors ? "" : ", scalar");
            const cXForm xf(c.in.get(), c.inWord, c.out.get(), c.outWord, icPerceptual, XFormFlags(), nullptr,
                            icPerceptual);
            ASSERT_TRUE(xf.IsValid()) << what;
            const cInternalProcessing fast(xf);
            // If the processor had no dedicated loop for the pair, the comparison below would not
            // test what it is meant to.
            EXPECT_TRUE(fast.HasDedicatedLoop()) << what;
            // A count that leaves a tail after every block of eight.
            const int n = 200003;
            const int nIn = PF::Colours(c.inWord) + PF::Extras(c.inWord);
            // ElementType gives the byte size of an integer sample but a marker for floats, which
            // take four bytes. An RGBA float pixel thus comes to 16 bytes.
            const auto sampleBytes = [](CMM_PF w) { return PF::ElementType(w) == PF::kFloat ? 4 : PF::ElementType(w); };
            const int inBytes = sampleBytes(c.inWord);
            const int outSize = (PF::Colours(c.outWord) + PF::Extras(c.outWord)) * sampleBytes(c.outWord);
            // The buffer is filled as plain bytes, whatever the sample width, so a 16-bit sample
            // is two random bytes.
            std::vector<std::uint8_t> src = Pixels<std::uint8_t>(n * nIn * inBytes, 1, 21);
            const int pixel = nIn * inBytes;
            // Runs of equal pixels exercise the loop's memory of the last pixel; grays and
            // equal channels make fractions tie, where the tetrahedron is ambiguous.
            for (int i = 0; i + pixel * 4 < int(src.size()); i += pixel * 97)
                std::copy(src.begin() + i, src.begin() + i + pixel, src.begin() + i + pixel);
            // Copies the first sample over the others in every thirteenth pixel. With 16-bit RGB,
            // bytes 2 and 4 take byte 0, and bytes 3 and 5 take byte 1.
            for (int i = pixel * 5; i + pixel < int(src.size()); i += pixel * 13)
                for (int k = inBytes; k < pixel; ++k)
                    src[std::size_t(i + k)] = src[std::size_t(i + k % inBytes)];
            // Both outputs start zeroed, so a byte that neither loop writes compares equal.
            std::vector<std::uint8_t> a(std::size_t(n * outSize)), b(std::size_t(n * outSize));
            fast.Do(src.data(), a.data(), n);
            General(c.inWord, c.outWord)._Do(src.data(), b.data(), n, &xf);
            EXPECT_EQ(a, b) << what;
            // The same buffer may serve both sides when an output pixel is no larger.
            if (outSize <= pixel) {
                std::vector<std::uint8_t> inPlace = src;
                fast.Do(inPlace.data(), inPlace.data(), n);
                // With a smaller output pixel the end of the buffer still holds source bytes:
                // RGB16 to RGB8 fills only the first half. Those are cut off before comparing.
                inPlace.resize(b.size());
                EXPECT_EQ(inPlace, b) << what << ", one buffer";
            }
        }
        cPrecalculatedRun::SetVectorKernels(previous);
    }
}

TEST(InternalProcessing, one_transform_serves_many_threads)
{
    RequireFixtures();
    const cProfile::ptr_t srgb = LoadFixture("sRGB.icc"), cmyk = LoadFixture("ghostscript/default_cmyk.icc");
    // Covers both the precalculated table and the direct path, since either could keep state
    // between calls.
    for (XFormFlags flags : {XFormFlags(), XFormFlags(eXForm_NoPrecalculation)}) {
        const cXForm xf(srgb.get(), 0x60019, cmyk.get(), 0x80021, icPerceptual, flags, nullptr, icPerceptual);
        const cInternalProcessing shared(xf);
        const int n = 20000;
        const std::vector<std::uint8_t> src = Pixels<std::uint8_t>(n, 3, 5);
        std::vector<std::uint8_t> expected(std::size_t(n * 4));
        // The expected result is made by one thread before the others start.
        shared.Do(src.data(), expected.data(), n);
        // All eight outputs exist at full size before a thread starts, so the references the
        // threads hold stay valid and no two threads write to the same buffer.
        std::vector<std::vector<std::uint8_t>> results(8, std::vector<std::uint8_t>(std::size_t(n * 4)));
        std::vector<std::thread> threads;
        for (auto& r : results)
            threads.emplace_back([&shared, &src, &r] { shared.Do(src.data(), r.data(), n); });
        // Every thread must have finished before its output is read.
        for (auto& t : threads)
            t.join();
        for (const auto& r : results)
            EXPECT_EQ(r, expected);
    }
}

TEST(ColourLock, is_one_recursive_lock_for_the_process)
{
    ASSERT_NE(ColourLock(), nullptr);
    EXPECT_EQ(ColourLock(), ColourLock());
    Tavno::RecursiveMutexLocker outer(ColourLock());
    Tavno::RecursiveMutexLocker inner(ColourLock()); // the same thread may take it again
    // Starts as true so that the test fails if the other thread never stores its answer.
    bool otherGotIt = true;
    std::thread other([&otherGotIt] {
        // The attempt has to come from another thread, as a recursive lock would be granted again
        // to its holder. tryLock does not wait, so join cannot hang while this thread keeps the
        // lock.
        otherGotIt = ColourLock()->tryLock();
        if (otherGotIt)
            ColourLock()->unlock();
    });
    other.join();
    EXPECT_FALSE(otherGotIt);
}
