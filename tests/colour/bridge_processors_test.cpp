// The bridge's conversion processors: sample rules, the fixed-format processors of the 320
// standard pairs and the dynamic processor, which must agree wherever both apply.
#include "colour/BridgeSampleRules.h"

#include "BridgeTestSupport.h"

#include <cmath>
#include <limits>

using namespace BridgeTest;
using namespace Tavno::DataStorage;
namespace Rule = Tavno::DataStorage::Detail::Rule;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Eight of these words have float elements (low three bits 0) and sixteen have integer elements,
// so the pairs of one kind number 8 * 8 + 16 * 16 = 320 out of 576. The count at the end of the
// pair test rests on this table and changes with it.
const CMM_PF kStandardWords[] = {
    0x40018, 0x40019, 0x4001A, 0x40098, 0x40099, 0x4009A, 0x50008, 0x50009, 0x5000A, 0x50088, 0x50089, 0x5008A,
    0x60018, 0x60019, 0x6001A, 0x60098, 0x60099, 0x6009A, 0x80020, 0x80021, 0x80022, 0x800A0, 0x800A1, 0x800A2,
};

// Random samples of a word, with the edges of each element type and, for floats, values out of
// range.
std::vector<std::uint8_t> Samples(CMM_PF w, int count, std::uint64_t seed)
{
    ColourTest::Random r(seed);
    const int n = Tavno::CMM::PF::Colours(w) + Tavno::CMM::PF::Extras(w);
    std::vector<std::uint8_t> b(std::size_t(count * n * SampleSize(w)));
    for (int i = 0; i < count * n; ++i) {
        // An integer word gets one pixel of zeros, then one pixel at full scale, then random
        // values: with three 8-bit channels, bytes 0 to 2 are 0 and bytes 3 to 5 are 255. A float
        // word takes its special values sample by sample instead, whatever the pixel size.
        switch (Tavno::CMM::PF::ElementType(w)) {
        case 1: b[std::size_t(i)] = std::uint8_t(i < n ? 0 : (i < 2 * n ? 255 : r.Next())); break;
        case 2: {
            const std::uint16_t v = std::uint16_t(i < n ? 0 : (i < 2 * n ? 65535 : r.Word()));
            // The buffer holds bytes, so wider samples are copied in; writing through a cast
            // pointer would break the aliasing rules.
            std::memcpy(&b[std::size_t(i) * 2], &v, 2);
            break;
        }
        default: {
            // The last two specials are the float Lab codes of 0x8000 and 0xFFFF. The values below
            // 0, above 1 and NaN make the processors agree on limiting too, not just on scaling.
            const float specials[] = {0.0f, 1.0f, -0.25f, 1.5f, kNaN, 0.5f, 128.0f / 255.0f, 65535.0f / 65280.0f};
            const float v = i < 8 ? specials[i] : float(r.Uniform(-0.05, 1.05));
            std::memcpy(&b[std::size_t(i) * 4], &v, 4);
            break;
        }
        }
    }
    return b;
}

} // namespace

// Out8 divides by 257 and truncates: 65534 / 257 is 254.99 and gives 254, so 65535 is the only
// word that reaches 255.
TEST(BridgeSampleRules, integer_rules_match_their_worked_values)
{
    const struct {
        std::uint16_t w;
        std::uint8_t v;
    } out8[] = {{65535, 255}, {65534, 254}, {32767, 127}, {257, 1}, {256, 0}};
    for (const auto& c : out8)
        EXPECT_EQ(Rule::Out8(c.w), c.v) << c.w;
    for (std::uint32_t w = 0; w < 65536; ++w)
        ASSERT_EQ(Rule::Out8(std::uint16_t(w)), w / 257) << w;
    // The Lab rule keeps the high byte instead of dividing by 257, because L* 100 is 0xFF00 in the
    // version 2 encoding: that word must give 255, where Out8 would give 254.
    EXPECT_EQ(Rule::Out8Lab(0xFFFF), 255);
    EXPECT_EQ(Rule::Out8Lab(0x80FF), 128);
    EXPECT_EQ(Rule::Out8Lab(0x00FF), 0);
    // Plain bytes scale by 257, so 77 becomes 19789, which is 0x4D4D, and 255 fills the word. Lab
    // bytes scale by 256, so 255 stops at 0xFF00.
    EXPECT_EQ(Rule::In8(77), 0x4D4D);
    EXPECT_EQ(Rule::In8Lab(200), 200 * 256);
    // The 16-bit Lab rules scale by 256 / 257 on the way in and by 257 / 256 on the way out:
    // 0x8080 is 32896, and 32896 * 256 / 257 is 32768.
    EXPECT_EQ(Rule::In16Lab(0x8080), 0x8000);
    EXPECT_EQ(Rule::In16Lab(0xFFFF), 0xFF00);
    EXPECT_EQ(Rule::Out16Lab(0x8000), 0x8080);
    EXPECT_EQ(Rule::Out16Lab(0xFF00), 0xFFFF);
    // Above 0xFF00 the outward scaling leaves 16 bits: 0xFF01 * 257 / 256 is just over 65536 and
    // would wrap to 0, so the rule has to saturate.
    for (std::uint32_t w = 0xFF01; w <= 0xFFFF; ++w)
        ASSERT_EQ(Rule::Out16Lab(std::uint16_t(w)), 0xFFFF) << w;
    // Version 4 to version 2 and back is exact for every word a version 2 Lab can hold.
    for (std::uint32_t w = 0; w <= 0xFF00; ++w)
        ASSERT_EQ(Rule::In16Lab(Rule::Out16Lab(std::uint16_t(w))), w) << w;
}

TEST(BridgeSampleRules, float_rules_round_half_up_and_stay_in_range)
{
    // The scale is 65535 and halves go up: 0.5 * 65535 is 32767.5 and gives 32768. NaN and the
    // infinities need their own rows because converting them, or an out of range float, straight
    // to an integer is undefined in C++.
    const struct {
        float x;
        std::uint16_t w;
    } in[] = {{0.5f, 32768},   {0.5f / 65535.0f, 1}, {0.49f / 65535.0f, 0}, {-0.1f, 0}, {-kInf, 0},
              {kNaN, 0},       {1.2f, 65535},        {1e10f, 65535},        {kInf, 65535}, {1.0f, 65535}};
    for (const auto& c : in)
        EXPECT_EQ(Rule::InF(c.x), c.w) << c.x;
    // Float Lab scales by 65280, so 1.0 is 0xFF00 and 128 / 255 is exactly 0x8000. Words up to
    // 0xFFFF stay reachable by inputs slightly above 1, while 1.01 * 65280 is 65932.8 and has to
    // be limited.
    const struct {
        float x;
        std::uint16_t w;
    } lab[] = {{1.0f, 0xFF00}, {128.0f / 255.0f, 0x8000}, {65535.0f / 65280.0f, 0xFFFF}, {kNaN, 0},
               // Out of range is limited, not wrapped.
               {1.01f, 65535},  {-0.001f, 0},             {1e12f, 65535},              {-1e12f, 0}};
    for (const auto& c : lab)
        EXPECT_EQ(Rule::InFLab(c.x), c.w) << c.x;
    EXPECT_EQ(Rule::OutF(65535), 1.0f);
    EXPECT_FLOAT_EQ(Rule::OutF(32768), 0.50000763f);
    EXPECT_FLOAT_EQ(Rule::OutF(1), 0.000015259022f);
    // Words above 0xFF00 would come out greater than 1 when divided by 65280, so the outward rule
    // limits them; the trip from float to word and back is therefore not exact up there.
    for (std::uint16_t w : {std::uint16_t(65280), std::uint16_t(65281), std::uint16_t(65535)})
        EXPECT_EQ(Rule::OutFLab(w), 1.0f) << w;
    EXPECT_FLOAT_EQ(Rule::OutFLab(0x8000), 128.0f / 255.0f);
}

TEST(BridgeProcessors, standard_pairs_of_one_kind_of_element_get_fixed_processors_and_agree_with_the_dynamic_one)
{
    int fixedPairs = 0;
    // Stage by stage, and precalculated, where plain integer words may take the engine's
    // dedicated loops.
    for (const Tavno::CMM::XFormFlags flags :
         {Tavno::CMM::XFormFlags(Tavno::CMM::eXForm_NoPrecalculation), Tavno::CMM::XFormFlags()}) {
        for (CMM_PF in : kStandardWords) {
            for (CMM_PF out : kStandardWords) {
                const bool inFloat = Tavno::CMM::PF::ElementType(in) == 0;
                const bool outFloat = Tavno::CMM::PF::ElementType(out) == 0;
                const cXForm::ptr_t xf = Transform(in, out, flags);
                ASSERT_TRUE(xf->IsValid()) << std::hex << in << " -> " << out;
                // The third kind serves as the reference below, and the first two are compared
                // with it. Those two are also cast to cBridgeProcessing without a check, so the
                // order in which AllKinds returns its entries matters here.
                const std::vector<sKind> kinds = AllKinds(xf);
                ASSERT_TRUE(kinds[0].processor);
                // Float to float and integer to integer have a fixed processor; a pair that mixes
                // the two falls back to the dynamic one.
                EXPECT_EQ(IsDynamic(kinds[0].processor), inFloat != outFloat) << std::hex << in << " -> " << out;
                fixedPairs += !IsDynamic(kinds[0].processor);
                // Precalculated RGB and CMYK inputs are tetrahedral grids, which every output
                // word may leave by a dedicated loop.
                const int space = Tavno::CMM::PF::SpaceCode(in);
                // Lab and gray inputs, and any transform run stage by stage, must report no
                // dedicated loop.
                const bool dedicated = !(flags & Tavno::CMM::eXForm_NoPrecalculation) && (space == 6 || space == 8);
                for (int k = 0; k < 2; ++k)
                    EXPECT_EQ(static_cast<const Tavno::DataStorage::cBridgeProcessing*>(kinds[std::size_t(k)].processor.get())
                                  ->HasDedicatedLoop(),
                              dedicated)
                        << kinds[std::size_t(k)].name << ' ' << std::hex << in << " -> " << out;
                const int count = 150;
                // The seed depends on both words, so the input data varies from pair to pair.
                const std::vector<std::uint8_t> src = Samples(in, count, in * 31 + out);
                const std::vector<std::uint8_t> expected = Convert(kinds[2].processor, src, count, PixelSize(out));
                for (int k = 0; k < 2; ++k)
                    ASSERT_EQ(Convert(kinds[std::size_t(k)].processor, src, count, PixelSize(out)), expected)
                        << kinds[std::size_t(k)].name << ' ' << std::hex << in << " -> " << out << ", flags "
                        << std::uint32_t(flags);
            }
        }
    }
    // Both flag settings run over the same table, hence twice 320.
    EXPECT_EQ(fixedPairs, 2 * 320);
}

TEST(BridgeProcessors, copying_transforms_return_every_sample_by_the_rules)
{
    for (CMM_PF w : {CMM_PF(0x60019), CMM_PF(0x40019)}) {
        std::vector<std::uint8_t> all(256 * 3);
        // Each channel runs through all 256 byte values, and the offsets of 85 and 170 keep the
        // three samples of a pixel different, so swapped channels would show. Pixel 200 holds 200,
        // 285 - 256 = 29 and 370 - 256 = 114.
        for (int i = 0; i < 256 * 3; ++i)
            all[std::size_t(i)] = std::uint8_t(i / 3 + (i % 3) * 85);
        for (const sKind& k : AllKinds(Copying(w, w)))
            EXPECT_EQ(Convert(k.processor, all, 256, 3), all) << k.name << ' ' << std::hex << w;
    }
    // The word 128 does not survive the trip: 128 * 256 / 257 is 127.5 and rounds to 128, then 128
    // * 257 / 256 is 128.5 and rounds to 129. Some loss is unavoidable, since 65536 codes pass
    // through only 65281.
    const std::vector<std::uint8_t> lab16 = Bytes<std::uint16_t>({0, 0x8080, 0xFFFF, 128, 0x8000, 0xFF01});
    for (const sKind& k : AllKinds(Copying(0x4001A, 0x4001A)))
        EXPECT_EQ(Convert(k.processor, lab16, 2, 6), Bytes<std::uint16_t>({0, 0x8080, 0xFFFF, 129, 0x8000, 0xFF01})) << k.name;
    // 16-bit words into 8 bits truncate; into 8-bit Lab they keep the high byte.
    const std::vector<std::uint8_t> words = Bytes<std::uint16_t>({65535, 65534, 32767, 257, 256, 0});
    for (const sKind& k : AllKinds(Copying(0x6001A, 0x60019)))
        EXPECT_EQ(Convert(k.processor, words, 2, 3), (std::vector<std::uint8_t>{255, 254, 127, 1, 0, 0})) << k.name;
    // Float samples: RGB through InF and OutF.
    const std::vector<std::uint8_t> floats = Bytes<float>({0.5f, -0.1f, 1.2f, kNaN, 1e10f, 0.49f / 65535.0f});
    for (const sKind& k : AllKinds(Copying(0x60018, 0x6001A)))
        EXPECT_EQ(Convert(k.processor, floats, 2, 6), Bytes<std::uint16_t>({32768, 0, 65535, 0, 65535, 0})) << k.name;
    const std::vector<std::uint8_t> back = Bytes<std::uint16_t>({65535, 32768, 1});
    for (const sKind& k : AllKinds(Copying(0x6001A, 0x60018))) {
        const std::vector<std::uint8_t> f = Convert(k.processor, back, 1, 12);
        EXPECT_EQ(SampleAt<float>(f, 0), 1.0f) << k.name;
        EXPECT_FLOAT_EQ(SampleAt<float>(f, 1), 0.50000763f) << k.name;
        EXPECT_FLOAT_EQ(SampleAt<float>(f, 2), 0.000015259022f) << k.name;
    }
    // Float Lab: L* 100 is 0xFF00, a* 0 is 0x8000; above the range is limited.
    const std::vector<std::uint8_t> labF = Bytes<float>({1.0f, 128.0f / 255.0f, 65535.0f / 65280.0f, 1.01f, -0.001f, kNaN});
    for (const sKind& k : AllKinds(Copying(0x40018, 0x4001A)))
        EXPECT_EQ(Convert(k.processor, labF, 2, 6),
                  Bytes<std::uint16_t>({Rule::Out16Lab(0xFF00), Rule::Out16Lab(0x8000), 0xFFFF, 0xFFFF, 0, 0}))
            << k.name;
}

// The input side repeats the gray in words 0 to 2, which puts its extra in word 3. The output side
// has a single colour word, so there the extra follows in word 1.
TEST(BridgeProcessors, gray_reaches_the_routine_in_three_words_and_leaves_from_word_0)
{
    std::uint16_t words[8] = {};
    const std::uint8_t px[2] = {77, 200};
    Detail::tInputConv<0x50089>::Unpack(px, words);
    EXPECT_EQ(words[0], 0x4D4D);
    EXPECT_EQ(words[1], 0x4D4D);
    EXPECT_EQ(words[2], 0x4D4D);
    EXPECT_EQ(words[3], 200 * 257);
    std::uint16_t dynamicWords[8] = {};
    Detail::sInputConv(0x50089).Unpack(px, dynamicWords, 2);
    EXPECT_EQ(std::vector<std::uint16_t>(dynamicWords, dynamicWords + 4), std::vector<std::uint16_t>(words, words + 4));
    // With the alpha first, the gray still lands in words 0 to 2 and the alpha in word 3.
    const std::uint8_t ag[2] = {200, 77};
    std::uint16_t rotated[8] = {};
    // The expression turns the 16-bit word 0x5088A into its 8-bit form 0x50889 by replacing the
    // element type in the low three bits.
    Detail::sInputConv((0x5088A & ~7u) | 1u).Unpack(ag, rotated, 2);
    EXPECT_EQ(std::vector<std::uint16_t>(rotated, rotated + 4), std::vector<std::uint16_t>(words, words + 4));

    const std::uint16_t out[4] = {0x4D4D, 0x1111, 0x2222, 0x3333};
    std::uint8_t g[2] = {};
    Detail::tOutputConv<0x50089>::Pack(out, g);
    EXPECT_EQ(g[0], 77);
    EXPECT_EQ(g[1], 0x11); // the extra from word 1
}

TEST(BridgeProcessors, extra_channels_are_carried_converted_dropped_or_filled)
{
    // Extras follow the plain rules even in a Lab pixel: 200 becomes 200 * 257 = 0xC8C8, not
    // 0xC800. A float extra passes through 16 bits, so 0.3 becomes 19661 and returns as 19661 /
    // 65535. An extra that the input lacks is filled with full scale.
    struct {
        const char* what;
        CMM_PF in, out;
        std::vector<std::uint8_t> src;
        std::size_t outExtra; // sample index of the output's extra
        double expected;
    } cases[] = {
        {"8 to 8", 0x60099, 0x60099, {10, 20, 30, 201}, 3, 201},
        {"16 to 16", 0x5008A, 0x5008A, Bytes<std::uint16_t>({1000, 54321}), 1, 54321},
        {"8 to 16", 0x40099, 0x4009A, {100, 128, 128, 200}, 3, 0xC8C8},
        {"16 to 8", 0x5008A, 0x60099, Bytes<std::uint16_t>({5000, 0xFEFF}), 3, 254},
        {"float quantised", 0x40098, 0x40098, Bytes<float>({0.5f, 0.5f, 0.5f, 0.3f}), 3, 0.30000764},
        {"float limited", 0x60098, 0x60098, Bytes<float>({0.5f, 0.5f, 0.5f, 1.7f}), 3, 1.0},
        {"missing, 8-bit", 0x60019, 0x60099, {10, 20, 30}, 3, 255},
        {"missing, float", 0x80020, 0x800A0, Bytes<float>({0.1f, 0.2f, 0.3f, 0.4f}), 4, 1.0},
        {"missing, 16-bit", 0x50009, 0x800A2, {128}, 4, 65535},
    };
    for (const auto& c : cases) {
        for (const sKind& k : AllKinds(Transform(c.in, c.out))) {
            const std::vector<std::uint8_t> out = Convert(k.processor, c.src, 1, PixelSize(c.out));
            // A double holds bytes, words and floats exactly, so one comparison serves the three
            // element types.
            double got = 0;
            switch (Tavno::CMM::PF::ElementType(c.out)) {
            case 1: got = out[c.outExtra]; break;
            case 2: got = SampleAt<std::uint16_t>(out, c.outExtra); break;
            default: got = SampleAt<float>(out, c.outExtra); break;
            }
            EXPECT_NEAR(got, c.expected, 1e-7) << c.what << ' ' << k.name;
        }
    }
    // An extra the output has no room for is dropped: three bytes a pixel.
    const std::vector<std::uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const sKind& k : AllKinds(Copying(0x60099, 0x60019)))
        EXPECT_EQ(Convert(k.processor, rgba, 2, 3), (std::vector<std::uint8_t>{1, 2, 3, 5, 6, 7})) << k.name;
}

TEST(BridgeProcessors, counts_of_zero_or_less_write_nothing_and_one_buffer_may_serve_both_sides)
{
    // Both words take four bytes a pixel, which the in-place call relies on: no pixel is written
    // over input that is still to be read.
    for (const sKind& k : AllKinds(Transform(0x60099, 0x40099))) {
        std::vector<std::uint8_t> in = Samples(0x60099, 50, 9);
        std::vector<std::uint8_t> out(in.size(), 0x5A);
        k.processor->Do(in.data(), out.data(), 0);
        k.processor->Do(in.data(), out.data(), -3);
        EXPECT_EQ(out, std::vector<std::uint8_t>(in.size(), 0x5A)) << k.name;
        // This reference has to be made before the in-place call, which overwrites the input.
        const std::vector<std::uint8_t> separate = Convert(k.processor, in, 50, 4);
        k.processor->Do(in.data(), in.data(), 50);
        EXPECT_EQ(in, separate) << k.name;
    }
}

TEST(DynamicProcessor, layouts_move_samples_and_extras_follow_the_rules)
{
    const std::vector<std::uint8_t> argb = {1, 2, 3, 4, 5, 6, 7, 8};
    // A R G B into B G R A: every sample keeps its value and changes place.
    EXPECT_EQ(Convert(GetXFormProcessing(Copying(0x60899, 0x60C99).get()), argb, 2, 4),
              (std::vector<std::uint8_t>{4, 3, 2, 1, 8, 7, 6, 5}));
    // One extra in, two out: the input's extra, then full scale.
    const std::vector<std::uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    // Both words are 8-bit, yet the processor is dynamic, because two extras are outside the
    // standard words.
    const Tavno::SmartPtr<cProcessing> two = GetXFormProcessing(Copying(0x60099, 0x60119).get());
    EXPECT_TRUE(IsDynamic(two));
    EXPECT_EQ(Convert(two, rgba, 2, 5), (std::vector<std::uint8_t>{1, 2, 3, 4, 255, 5, 6, 7, 8, 255}));
    // 8-bit Lab with its samples reversed: each pixel is read from its own place.
    const std::vector<std::uint8_t> bal = {30, 20, 10, 60, 50, 40, 90, 80, 70};
    EXPECT_EQ(Convert(GetXFormProcessing(Copying(0x40419, 0x40019).get()), bal, 3, 3),
              (std::vector<std::uint8_t>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
    // A gray with its alpha first converts as the same gray with the alpha last.
    const std::vector<std::uint8_t> ag = Bytes<std::uint16_t>({12345, 40000, 60000, 1000});
    const std::vector<std::uint8_t> ga = Bytes<std::uint16_t>({40000, 12345, 1000, 60000});
    EXPECT_EQ(Convert(GetXFormProcessing(Transform(0x5088A, 0x6009A).get()), ag, 2, 8),
              Convert(GetXFormProcessing(Transform(0x5008A, 0x6009A).get()), ga, 2, 8));
}

TEST(DynamicProcessor, an_unknown_element_size_converts_nothing)
{
    // The log has to exist before the processor, since the message is issued during construction.
    ColourTest::MessageLog log;
    const Tavno::DataStorage::cDefCMMProcessing odd(Copying(0x6001B, 0x60019).get());
    EXPECT_TRUE(log.Has(QStringLiteral("Unsupported bytes size: 3\n")));
    // Nine bytes cover one pixel of three 3-byte samples, so the input is long enough for the size
    // the word declares.
    const std::uint8_t in[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::uint8_t out[3] = {9, 9, 9};
    odd.Do(in, out, 1);
    EXPECT_EQ(out[0], 9);
}

TEST(XFormProcessing, invalid_transforms_and_planar_words_are_refused)
{
    ColourTest::MessageLog log;
    const cXForm::ptr_t invalid(new cXForm);
    EXPECT_FALSE(GetXFormProcessing(invalid.get()));
    EXPECT_TRUE(log.Has(QStringLiteral("XForm not valid\n")));
    // The transform itself is valid; it is the planar bit 0x1000 that makes the factory return a
    // null pointer.
    const cXForm::ptr_t planar = Copying(0x60019 | 0x1000, 0x60019);
    ASSERT_TRUE(planar->IsValid());
    EXPECT_FALSE(GetXFormProcessing(planar.get()));
    EXPECT_TRUE(log.Has(QStringLiteral("Pixel format not supported\n")));
}
