/*
 * Checks how a layer combiner merges a source plane into a destination plane, and how its modes
 * are named and listed in a combo box. A combiner carries a mode and an opacity, and its Apply
 * writes the destination in place, limited by a region, a channel set and the top alpha. Results
 * are compared with hand-worked numbers, with a reference formula, or byte for byte with the blend
 * operation run directly by composeDirectly. Where messages matter, a capture is opened before
 * combining and must hold no critical one at the end. The combo box tests need the application
 * object first.
 */
#include "../MessageCapture.h"
#include "scenegraph_support.h"

#include <gtest/gtest.h>

#include "processing/AlphaBlend.h"
#include "processing/DataProcessing.h"
#include "processing/blend/ColorBurn.h"
#include "processing/blend/ColorDodge.h"
#include "processing/blend/Darken.h"
#include "processing/blend/Difference.h"
#include "processing/blend/Divide.h"
#include "processing/blend/Exclusion.h"
#include "processing/blend/HardLight.h"
#include "processing/blend/Lighten.h"
#include "processing/blend/Multiply.h"
#include "processing/blend/Overlay.h"
#include "processing/blend/Plus.h"
#include "processing/blend/Screen.h"
#include "processing/blend/SoftLight.h"
#include "processing/blend/Subtract.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace SGTest;

namespace {

// A destination of colour base everywhere and a source of colour top, 8-bit RGBA.
struct Planes {
    // Apply writes into this plane, so a test that compares several combiners builds a new pair
    // for each.
    DS::PixelPlane::ptr_t destination;
    DS::PixelPlane::ptr_t source;
};

// Both planes have the same size and origin, so with the default offset every destination pixel
// has a source pixel under it.
Planes planes(Rgba base, Rgba top, SizeT<int> size = {100, 80})
{
    return {solidPlane(size, RectT<int>(0, 0, size.width, size.height), base),
            solidPlane(size, RectT<int>(0, 0, size.width, size.height), top)};
}

// Uses the source's own Alpha as the top alpha. The channel set limits what is written, and the
// offset places the source: destination (x, y) takes source (x - offset.x, y - offset.y). The flag
// tells whether the top alpha moves with the source or is read in destination coordinates.
void apply(const LayerCombiner& c, Planes& p, const DS::ChannelSet& channels, const tRegion<int>& region,
           PointT<int> offset = {0, 0}, bool alphaAtOffset = true)
{
    c.Apply(*p.destination, region, *p.source, offset, channels, p.source->channelReadOnly(DS::Alpha), alphaAtOffset);
}

tRegion<int> whole(const Planes& p)
{
    return tRegion<int>(p.destination->rect());
}

} // namespace

TEST(LayerCombiner, mode_numbers_and_names_follow_the_table)
{
    JobsTest::application();
    struct Row {
        int mode;
        const char* name;
    };
    const Row table[] = {{1, "Pass Through"}, {2, "Normal"},        {3, "Dissolve"},     {10, "Darken"},
                         {11, "Multiply"},    {12, "Color Burn"},   {20, "Lighten"},     {21, "Screen"},
                         {22, "Color Dodge"}, {23, "Linear Dodge"}, {30, "Overlay"},     {31, "Soft Light"},
                         {32, "Hard Light"},  {40, "Difference"},   {41, "Exclusion"},   {42, "Subtract"},
                         {43, "Divide"}};
    for (const Row& r : table)
        EXPECT_EQ(LayerCombiner::ModeName(LayerCombiner::eMode(r.mode)), QString(r.name)) << r.mode;
    // These are gaps between the mode families and numbers just outside the table. They give a
    // null name rather than a fallback such as Normal.
    for (int unknown : {0, 4, 5, 9, 13, 24, 33, 44, -1})
        EXPECT_TRUE(LayerCombiner::ModeName(LayerCombiner::eMode(unknown)).isNull()) << unknown;
}

TEST(LayerCombiner, mode_names_are_translated_in_the_combiners_context)
{
    JobsTest::DictionaryTranslator dictionary;
    dictionary.add("Combiners", "Multiply", nullptr, QStringLiteral("Multiplizieren"));
    // Screen is entered under another context on purpose. If names were looked up without their
    // context, this entry would be found; as it is, Screen comes back untranslated.
    dictionary.add("Other", "Screen", nullptr, QStringLiteral("wrong context"));
    // Declared after the dictionary, so it is destroyed before the translator it refers to.
    JobsTest::ScopedTranslator scope(&dictionary);
    EXPECT_EQ(LayerCombiner::ModeName(LayerCombiner::Multiply), QStringLiteral("Multiplizieren"));
    EXPECT_EQ(LayerCombiner::ModeName(LayerCombiner::Screen), QStringLiteral("Screen"));
}

TEST(LayerCombiner, opacity_is_clamped_to_zero_and_one)
{
    struct Case {
        float given, stored;
    };
    // NaN is the odd case: it fails every ordered comparison, so a clamp built from plain
    // comparisons can let it through. It has to be stored as 0, which makes the layer draw nothing
    // instead of spreading NaN into the pixels.
    const Case cases[] = {{1.5f, 1.0f},  {-0.25f, 0.0f}, {0.5f, 0.5f},
                          {0.0f, 0.0f},  {1.0f, 1.0f},   {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {1e30f, 1.0f}, {-1e-30f, 0.0f}};
    for (const Case& c : cases) {
        LayerCombiner combiner;
        combiner.SetOpacityCoeff(c.given);
        EXPECT_EQ(combiner.OpacityCoeff(), c.stored) << c.given;
    }
}

TEST(LayerCombiner, default_is_normal_at_full_opacity)
{
    LayerCombiner c;
    EXPECT_EQ(c.Mode(), LayerCombiner::Normal);
    EXPECT_EQ(c.OpacityCoeff(), 1.0f);
}

TEST(LayerCombiner, equal_parameters_compare_mode_and_exact_opacity)
{
    LayerCombiner a, b;
    a.SetOpacityCoeff(0.5f);
    b.SetOpacityCoeff(0.5f);
    EXPECT_TRUE(a.IsEqualParameters(&b));
    // The next float above 0.5 already counts as different, so there is no tolerance in the
    // comparison.
    b.SetOpacityCoeff(std::nextafter(0.5f, 1.0f));
    EXPECT_FALSE(a.IsEqualParameters(&b));
    b.SetOpacityCoeff(0.5f);
    b.SetMode(LayerCombiner::Screen);
    EXPECT_FALSE(a.IsEqualParameters(&b));
}

TEST(LayerCombiner, normal_lays_the_source_over_like_source_over_compositing)
{
    struct Case {
        Rgba base, top;
        float k;
    };
    // The first case puts half covering red over opaque blue: top weight 128/255, giving about
    // (128, 0, 127, 255). In the third the base is fully transparent, so its colour must not show:
    // the result is (200, 100, 50) with alpha 200 * 0.5 = 100. In the last the top alpha is 0 and
    // the base stays.
    const Case cases[] = {
        {{0, 0, 255, 255}, {255, 0, 0, 128}, 1.0f},   {{0, 0, 255, 255}, {255, 0, 0, 255}, 0.5f},
        {{10, 20, 30, 0}, {200, 100, 50, 200}, 0.5f}, {{10, 20, 30, 100}, {250, 5, 90, 255}, 0.25f},
        {{90, 90, 90, 60}, {0, 255, 0, 60}, 0.8f},    {{12, 34, 56, 255}, {200, 100, 50, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        Planes p = planes(c.base, c.top);
        LayerCombiner combiner;
        combiner.SetOpacityCoeff(c.k);
        apply(combiner, p, rgba(), whole(p));
        const Rgba expected = rounded(over(px(c.base), px(c.top), c.k));
        // The probes are the first pixel, the pixels on both sides of x = 64, where the 64-pixel
        // tile grid has an edge, and the last pixel of the 100 x 80 plane.
        for (PointT<int> at : {PointT<int>{0, 0}, PointT<int>{63, 63}, PointT<int>{64, 5}, PointT<int>{99, 79}}) {
            const Rgba got = pixelOf(*p.destination, at.x, at.y);
            EXPECT_TRUE(near(got, expected)) << "base " << c.base << " top " << c.top << " k " << c.k << ": " << got
                                             << " expected " << expected;
        }
    }
}

TEST(LayerCombiner, normal_works_on_every_destination_element_type)
{
    const Rgba base{0, 0, 255, 255}, top{255, 64, 0, 128};
    // The top weight is 128/255 * 0.75, about 0.376, so the expected pixel is about (96, 24, 159,
    // 255) for each element type.
    const Rgba expected = rounded(over(px(base), px(top), 0.75));
    for (int type : {DS::CT_UInt8, DS::CT_UInt16, DS::CT_Float}) {
        Planes p = planes(base, top);
        // Only the destination is converted. The source stays 8-bit, so two of the three rounds
        // combine planes of different element types.
        ASSERT_TRUE(p.destination->setDataType(type, true));
        LayerCombiner combiner;
        combiner.SetOpacityCoeff(0.75f);
        apply(combiner, p, rgba(), whole(p));
        // Combining must keep the destination's element type and not turn it into that of the
        // source.
        EXPECT_EQ(p.destination->channelType(DS::Red), type);
        EXPECT_TRUE(near(pixelOf(*p.destination, 7, 7), expected)) << type << ": " << pixelOf(*p.destination, 7, 7);
    }
}

TEST(LayerCombiner, pass_through_leaves_the_destination_unchanged)
{
    Planes p = planes({1, 2, 3, 4}, {255, 255, 255, 255});
    LayerCombiner combiner;
    combiner.SetMode(LayerCombiner::PassThrough);
    // Setting the mode a second time goes through the case where old and new mode are equal.
    combiner.SetMode(LayerCombiner::PassThrough);
    apply(combiner, p, rgba(), whole(p));
    EXPECT_EQ(pixelOf(*p.destination, 50, 50), (Rgba{1, 2, 3, 4}));
}

TEST(LayerCombiner, opacity_zero_draws_nothing)
{
    Planes p = planes({1, 2, 3, 4}, {255, 255, 255, 255});
    LayerCombiner combiner;
    combiner.SetOpacityCoeff(0.0f);
    apply(combiner, p, rgba(), whole(p));
    EXPECT_EQ(pixelOf(*p.destination, 10, 70), (Rgba{1, 2, 3, 4}));
}

TEST(LayerCombiner, a_mode_outside_the_table_is_kept_and_combines_like_normal)
{
    const Rgba base{0, 0, 255, 200}, top{255, 0, 0, 100};
    Planes reference = planes(base, top);
    apply(LayerCombiner(), reference, rgba(), whole(reference));

    // Opened before the unknown mode is set, so that a message from SetMode, ModeName or Apply
    // would be caught.
    MessageCapture capture;
    LayerCombiner five;
    five.SetMode(LayerCombiner::eMode(5));
    // The number is kept as given and not replaced by Normal. Only the blending falls back, as the
    // comparison with the reference shows.
    EXPECT_EQ(int(five.Mode()), 5);
    EXPECT_TRUE(LayerCombiner::ModeName(five.Mode()).isEmpty());
    Planes p = planes(base, top);
    apply(five, p, rgba(), whole(p));
    EXPECT_EQ(pixelOf(*p.destination, 3, 3), pixelOf(*reference.destination, 3, 3));
    EXPECT_TRUE(MessageCapture::critical().isEmpty()) << MessageCapture::critical().join(QString()).toStdString();
}

TEST(LayerCombiner, every_mode_of_the_table_combines_without_a_message)
{
    // Each mode over RGB and over CMYK inks: none is missing its operation, so none says anything,
    // and every one but Pass Through changes the destination.
    const Rgba base{0, 0, 255, 200}, top{255, 0, 0, 100};
    const int modes[] = {1, 2, 3, 10, 11, 12, 20, 21, 22, 23, 30, 31, 32, 40, 41, 42, 43};
    const DS::ChannelSet cmyka = DS::ChannelSet::standardChannels(DS::CS_CMYK, true);
    MessageCapture capture;
    for (int mode : modes) {
        LayerCombiner c;
        c.SetMode(LayerCombiner::eMode(mode));
        Planes p = planes(base, top);
        apply(c, p, rgba(), whole(p));
        // The check works in both directions: Pass Through must leave the pixel equal to base, and
        // the other modes must not. The alphas make a change certain even where a blend happens to
        // keep the colour, because 200 and 100 unite to about 222.
        EXPECT_EQ(pixelOf(*p.destination, 3, 3) == base, mode == LayerCombiner::PassThrough) << mode;

        DS::PixelPlane inks(cmyka, DS::CT_UInt8, {70, 70}), over(cmyka, DS::CT_UInt8, {70, 70});
        // The values follow the iteration order of the channel set: four inks, then Alpha. They
        // are 8-bit because fillRect reads one element of the channel's own type through the
        // pointer.
        const std::uint8_t b[5] = {200, 30, 128, 0, 200}, t[5] = {50, 90, 128, 255, 100};
        int i = 0;
        for (int id : cmyka) {
            inks.channelReadWrite(id)->fillRect(inks.rect(), &b[i]);
            over.channelReadWrite(id)->fillRect(over.rect(), &t[i]);
            ++i;
        }
        // The ink result is not compared here; this call is made for the message check after the
        // loop. The values on inks are tested further down.
        c.Apply(inks, tRegion<int>(inks.rect()), over, {0, 0}, cmyka, over.channelReadOnly(DS::Alpha), true);
    }
    EXPECT_TRUE(MessageCapture::critical().isEmpty()) << MessageCapture::critical().join(QString()).toStdString();
}

// ---- the separable modes -------------------------------------------------------------------

namespace {

using OpFactory = Tavno::SmartPtr<DS::BaseDataProcessing> (*)(int, int, int, int, int);

// Ties a mode to the factory of the operation expected to do its blending. The five integers given
// to the factory are element types, in the order used by composeDirectly: result, base colour,
// base alpha, top colour, top alpha.
struct SeparableMode {
    LayerCombiner::eMode mode;
    OpFactory factory;
};

// On inks these modes run their own operation with its inverted flag set. The modes that switch to
// another operation on inks are listed in kDuals instead.
const SeparableMode kSeparable[] = {
    {LayerCombiner::Difference, &DS::GetDataProcessing_difference},
    {LayerCombiner::Exclusion, &DS::GetDataProcessing_exclusion},
    {LayerCombiner::Subtract, &DS::GetDataProcessing_subtract},
    {LayerCombiner::Divide, &DS::GetDataProcessing_divide},
    {LayerCombiner::LinearDodge, &DS::GetDataProcessing_plus},
};

// A plane of the colour space's channels and Alpha, every element random.
DS::PixelPlane::ptr_t randomPlane(int space, int type, SizeT<int> size, unsigned seed)
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(space, true);
    DS::PixelPlane::ptr_t p(new DS::PixelPlane(set, type, size));
    // The standard fixes the output of mt19937 for a given seed, and the values are taken from it
    // without a distribution class, whose results may differ between libraries. The same seed
    // therefore gives the same plane on every run and platform.
    std::mt19937 rng(seed);
    for (int id : set) {
        // Four bytes per element is the most that the three element types need. Smaller types pack
        // their elements at the front of the buffer, and the rest stays unused.
        std::vector<unsigned char> bytes(std::size_t(size.width) * std::size_t(size.height) * 4);
        for (std::size_t i = 0; i < bytes.size() / 4; ++i) {
            if (type == DS::CT_Float) {
                // Floats are drawn from 0 to 1 in steps of 0.001, the nominal range of a channel,
                // while the integer types use every bit pattern.
                const float v = float(rng() % 1001) / 1000.0f;
                std::memcpy(&bytes[i * 4], &v, 4);
            } else if (type == DS::CT_UInt16) {
                const std::uint16_t v = std::uint16_t(rng());
                std::memcpy(&bytes[i * 2], &v, 2);
            } else {
                bytes[i] = std::uint8_t(rng());
            }
        }
        DS::DataChannel* c = p->channelReadWrite(id);
        // The last argument is the row pitch in bytes of the packed buffer, for example 150 * 2 =
        // 300 for a 16-bit plane 150 wide. It must use the channel's real element size, not the
        // four bytes reserved above.
        DS::setData(*c, c->rect(), bytes.data(), unsigned(std::size_t(size.width) * c->elementSize()));
    }
    return p;
}

// Copies the channel into tightly packed rows, so that two channels of equal size and type can be
// compared with a plain vector comparison, whatever their storage looks like.
std::vector<unsigned char> bytesOf(const DS::DataChannel& c)
{
    std::vector<unsigned char> v(std::size_t(c.width()) * std::size_t(c.height()) * c.elementSize());
    DS::getData(c, c.rect(), v.data(), unsigned(std::size_t(c.width()) * c.elementSize()));
    return v;
}

// The same layer laid with the operation itself: each colour channel in place through the
// four-input driver, then the alpha union.
void composeDirectly(const SeparableMode& m, bool inverted, DS::PixelPlane& d, const DS::PixelPlane& s,
                     const tRegion<int>& region, PointT<int> offset, float k)
{
    const DS::DataChannel* topAlpha = s.channelReadOnly(DS::Alpha);
    DS::DataChannel* alpha = d.channelReadWrite(DS::Alpha);
    auto op = m.factory(d.colorChannelType(), d.colorChannelType(), alpha->type(), s.colorChannelType(),
                        topAlpha->type());
    // A failed ASSERT returns from this helper only, and the calling test goes on. The macro also
    // needs a function that returns void.
    ASSERT_TRUE(op);
    op->SetMasterCoeff(k);
    op->inverted = inverted;
    // The colours come before the alpha because their operation reads the destination alpha as it
    // was before the layer was laid. With the alpha united first, base 100 and top 180 would be
    // blended as if the base had alpha 209.
    for (int id : d.channelSet(DS::CF_Color)) {
        DS::DataChannel* c = d.channelReadWrite(id);
        DS::DataProcessingResult r;
        // The result channel is also the base input, so each colour is blended in place.
        r.channel = c;
        r.region = region;
        // The base colour and base alpha are read at the origin, the top colour and top alpha at
        // the layer offset. Using one offset for both top inputs matches an Apply call with
        // alphaAtOffset set to true.
        DS::DataProcessing(*op, r, {c, {0, 0}}, {alpha, {0, 0}}, {s.channelReadOnly(id), offset}, {topAlpha, offset});
    }
    // The alpha union takes three types only, as no colour is involved: result, base alpha and top
    // alpha. It needs the same opacity as the colours, or the coverage would not fit the blend.
    auto unite = DS::GetDataProcessing_alpha_blend(alpha->type(), alpha->type(), topAlpha->type());
    unite->SetMasterCoeff(k);
    DS::DataProcessingResult r;
    r.channel = alpha;
    r.region = region;
    DS::DataProcessing(*unite, r, {alpha, {0, 0}}, {topAlpha, offset});
}

} // namespace

TEST(LayerCombiner, separable_modes_blend_with_their_operation_inverted_on_cmyk_inks)
{
    const SizeT<int> size{150, 110};
    const tRegion<int> region(RectT<int>(7, 3, 140, 100));
    // The source covers x -20..130 and y 12..122 of the destination. Inside the region 7..140 by
    // 3..100 this leaves a strip at the right and one at the top without source, so the comparison
    // also covers pixels that have nothing to combine.
    const PointT<int> offset{-20, 12};
    struct Planes {
        int space, baseType, topType;
    };
    // The pairs cover equal and mixed element types, with both additive colour and inks.
    const Planes kinds[] = {{DS::CS_RGB, DS::CT_UInt8, DS::CT_UInt8},
                            {DS::CS_RGB, DS::CT_UInt16, DS::CT_UInt8},
                            {DS::CS_CMYK, DS::CT_UInt8, DS::CT_UInt8},
                            {DS::CS_CMYK, DS::CT_Float, DS::CT_UInt16}};
    MessageCapture capture;
    for (const SeparableMode& m : kSeparable)
        for (const Planes& k : kinds) {
            const DS::PixelPlane::ptr_t base = randomPlane(k.space, k.baseType, size, 1);
            const DS::PixelPlane::ptr_t top = randomPlane(k.space, k.topType, size, 2);
            const bool inks = k.space == DS::CS_CMYK;
            const DS::ChannelSet all = DS::ChannelSet::standardChannels(k.space, true);

            // Each result starts from its own copy of base, since combining and composing both
            // write in place.
            DS::PixelPlane combined(*base);
            LayerCombiner c;
            c.SetMode(m.mode);
            c.SetOpacityCoeff(0.8f);
            c.Apply(combined, region, *top, offset, all, top->channelReadOnly(DS::Alpha), true);

            DS::PixelPlane expected(*base), other(*base);
            composeDirectly(m, inks, expected, *top, region, offset, 0.8f);
            // The same operation with the opposite inversion. It must differ from the expected
            // result in at least one channel, otherwise the equality check could not tell whether
            // the combiner inverts on inks.
            composeDirectly(m, !inks, other, *top, region, offset, 0.8f);
            bool differs = false;
            for (int id : all) {
                // Compared byte for byte, floats included, so the combiner has to run the same
                // operation with the same coefficient; a formula that is merely close would fail.
                EXPECT_EQ(bytesOf(*combined.channelReadOnly(id)), bytesOf(*expected.channelReadOnly(id)))
                    << "mode " << int(m.mode) << " space " << k.space << " channel " << id;
                differs = differs || bytesOf(*other.channelReadOnly(id)) != bytesOf(*expected.channelReadOnly(id));
            }
            EXPECT_TRUE(differs) << "inversion changes nothing for mode " << int(m.mode);
        }
    EXPECT_TRUE(MessageCapture::critical().isEmpty()) << MessageCapture::critical().join(QString()).toStdString();
}

namespace {

// The six modes that blend stored values without complementing them; on inks the darkening three
// blend by their lightening duals (tested on their own below).
struct StoredMode {
    // The flag says whether the mode keeps its own operation on CMYK. Where it is false, the CMYK
    // pairs are skipped in the test below.
    SeparableMode mode;
    bool onInks;
};

const StoredMode kStored[] = {
    {{LayerCombiner::Darken, &DS::GetDataProcessing_darken}, false},
    {{LayerCombiner::Multiply, &DS::GetDataProcessing_multiply}, false},
    {{LayerCombiner::ColorBurn, &DS::GetDataProcessing_color_burn}, false},
    {{LayerCombiner::Overlay, &DS::GetDataProcessing_overlay}, true},
    {{LayerCombiner::SoftLight, &DS::GetDataProcessing_soft_light}, true},
    {{LayerCombiner::HardLight, &DS::GetDataProcessing_hard_light}, true},
};

} // namespace

TEST(LayerCombiner, contrast_and_darkening_modes_blend_stored_values_with_their_operation)
{
    const SizeT<int> size{150, 110};
    const tRegion<int> region(RectT<int>(7, 3, 140, 100));
    const PointT<int> offset{-20, 12};
    struct Planes {
        int space, baseType, topType;
    };
    // Gray and Lab join RGB and CMYK here to show that only inks are treated specially: the other
    // spaces blend their stored values directly.
    const Planes kinds[] = {{DS::CS_RGB, DS::CT_UInt8, DS::CT_UInt8},
                            {DS::CS_RGB, DS::CT_UInt16, DS::CT_UInt8},
                            {DS::CS_Gray, DS::CT_Float, DS::CT_UInt16},
                            {DS::CS_Lab, DS::CT_UInt8, DS::CT_Float},
                            {DS::CS_CMYK, DS::CT_UInt8, DS::CT_UInt8},
                            {DS::CS_CMYK, DS::CT_Float, DS::CT_UInt16}};
    MessageCapture capture;
    for (const StoredMode& m : kStored)
        for (const Planes& k : kinds) {
            const bool inks = k.space == DS::CS_CMYK;
            // Darken, Multiply and Color Burn use a different operation on inks, so composing them
            // with their own one would give the wrong expectation.
            if (inks && !m.onInks)
                continue;
            const DS::PixelPlane::ptr_t base = randomPlane(k.space, k.baseType, size, 3);
            const DS::PixelPlane::ptr_t top = randomPlane(k.space, k.topType, size, 4);
            const DS::ChannelSet all = DS::ChannelSet::standardChannels(k.space, true);

            DS::PixelPlane combined(*base);
            LayerCombiner c;
            c.SetMode(m.mode.mode);
            c.SetOpacityCoeff(0.7f);
            c.Apply(combined, region, *top, offset, all, top->channelReadOnly(DS::Alpha), true);

            // Never complemented: the operation over the stored values, inks included.
            DS::PixelPlane expected(*base);
            composeDirectly(m.mode, false, expected, *top, region, offset, 0.7f);
            // Guards against a pass by doing nothing: if neither the combiner nor the direct
            // composition wrote a value, the byte comparison alone would still succeed.
            bool changed = false;
            for (int id : all) {
                EXPECT_EQ(bytesOf(*combined.channelReadOnly(id)), bytesOf(*expected.channelReadOnly(id)))
                    << "mode " << int(m.mode.mode) << " space " << k.space << " channel " << id;
                changed = changed || bytesOf(*combined.channelReadOnly(id)) != bytesOf(*base->channelReadOnly(id));
            }
            EXPECT_TRUE(changed) << "mode " << int(m.mode.mode) << " space " << k.space;
        }
    EXPECT_TRUE(MessageCapture::critical().isEmpty()) << MessageCapture::critical().join(QString()).toStdString();
}

TEST(LayerCombiner, opaque_multiply_is_the_product_of_colours)
{
    // Opaque layers at full opacity: the 8-bit product base top / 255, rounded to nearest.
    Planes p = planes({200, 30, 255, 255}, {100, 90, 77, 255});
    LayerCombiner multiply;
    multiply.SetMode(LayerCombiner::Multiply);
    apply(multiply, p, rgba(), whole(p));
    auto product = [](int a, int b) { return std::uint8_t(std::lround(a * b / 255.0)); };
    // 200 * 100 / 255 is 78.4, giving 78; 30 * 90 / 255 is 10.6, giving 11; and a base of 255
    // returns the top value 77 unchanged.
    EXPECT_EQ(pixelOf(*p.destination, 40, 40), (Rgba{product(200, 100), product(30, 90), 77, 255}));
}

namespace {

// The darkening and lightening modes with the operation each blends by on inks.
struct DualMode {
    // The nested mode holds the operation for additive colour, and onInks the one that replaces it
    // on CMYK.
    SeparableMode mode;
    OpFactory onInks;
};

// An ink value grows as the colour gets darker, so what is a minimum on light is a maximum on ink.
// Each pair is therefore listed in both directions: Darken blends inks with lighten, and Lighten
// blends them with darken.
const DualMode kDuals[] = {
    {{LayerCombiner::Darken, &DS::GetDataProcessing_darken}, &DS::GetDataProcessing_lighten},
    {{LayerCombiner::Multiply, &DS::GetDataProcessing_multiply}, &DS::GetDataProcessing_screen},
    {{LayerCombiner::ColorBurn, &DS::GetDataProcessing_color_burn}, &DS::GetDataProcessing_color_dodge},
    {{LayerCombiner::Lighten, &DS::GetDataProcessing_lighten}, &DS::GetDataProcessing_darken},
    {{LayerCombiner::Screen, &DS::GetDataProcessing_screen}, &DS::GetDataProcessing_multiply},
    {{LayerCombiner::ColorDodge, &DS::GetDataProcessing_color_dodge}, &DS::GetDataProcessing_color_burn},
};

} // namespace

TEST(LayerCombiner, darkening_and_lightening_modes_exchange_with_their_duals_on_inks)
{
    const SizeT<int> size{150, 110};
    const tRegion<int> region(RectT<int>(7, 3, 140, 100));
    const PointT<int> offset{-20, 12};
    struct Planes {
        int space, baseType, topType;
    };
    const Planes kinds[] = {{DS::CS_RGB, DS::CT_UInt8, DS::CT_UInt8},
                            {DS::CS_RGB, DS::CT_UInt16, DS::CT_UInt8},
                            {DS::CS_Gray, DS::CT_Float, DS::CT_UInt16},
                            {DS::CS_Lab, DS::CT_UInt8, DS::CT_Float},
                            {DS::CS_CMYK, DS::CT_UInt8, DS::CT_UInt8},
                            {DS::CS_CMYK, DS::CT_Float, DS::CT_UInt16}};
    MessageCapture capture;
    for (const DualMode& m : kDuals)
        for (const Planes& k : kinds) {
            const bool inks = k.space == DS::CS_CMYK;
            const DS::PixelPlane::ptr_t base = randomPlane(k.space, k.baseType, size, 11);
            const DS::PixelPlane::ptr_t top = randomPlane(k.space, k.topType, size, 12);
            const DS::ChannelSet all = DS::ChannelSet::standardChannels(k.space, true);

            DS::PixelPlane combined(*base);
            LayerCombiner c;
            c.SetMode(m.mode.mode);
            c.SetOpacityCoeff(0.75f);
            c.Apply(combined, region, *top, offset, all, top->channelReadOnly(DS::Alpha), true);

            // The dual on inks, the mode's own operation elsewhere; never complemented.
            const SeparableMode dual{m.mode.mode, m.onInks};
            const SeparableMode& used = inks ? dual : m.mode;
            // The operation that must not have been used for this colour space. It is composed as
            // well, to prove that the random planes can tell the two apart.
            const SeparableMode& unused = inks ? m.mode : dual;
            DS::PixelPlane expected(*base), other(*base), complemented(*base);
            composeDirectly(used, false, expected, *top, region, offset, 0.75f);
            composeDirectly(unused, false, other, *top, region, offset, 0.75f);
            // Runs the right operation with inversion switched on. A combiner that picks the dual
            // and also complements the values would give this result, so it has to differ from the
            // expected one.
            composeDirectly(used, true, complemented, *top, region, offset, 0.75f);
            bool otherDiffers = false, complementDiffers = false;
            for (int id : all) {
                EXPECT_EQ(bytesOf(*combined.channelReadOnly(id)), bytesOf(*expected.channelReadOnly(id)))
                    << "mode " << int(m.mode.mode) << " space " << k.space << " channel " << id;
                const std::vector<unsigned char> want = bytesOf(*expected.channelReadOnly(id));
                otherDiffers = otherDiffers || bytesOf(*other.channelReadOnly(id)) != want;
                complementDiffers = complementDiffers || bytesOf(*complemented.channelReadOnly(id)) != want;
            }
            EXPECT_TRUE(otherDiffers) << "mode " << int(m.mode.mode) << " space " << k.space;
            EXPECT_TRUE(complementDiffers) << "mode " << int(m.mode.mode) << " space " << k.space;
        }
    EXPECT_TRUE(MessageCapture::critical().isEmpty()) << MessageCapture::critical().join(QString()).toStdString();
}

TEST(LayerCombiner, opaque_lightening_modes_on_colours_and_on_inks)
{
    // Opaque 8-bit layers: Lighten keeps the larger value, Linear Dodge adds with a clip, Screen
    // is b + t - bt/255 rounded. On inks Lighten keeps the smaller ink, Linear Dodge adds the
    // complements (b + t - 255, not below 0), Screen multiplies the inks.
    const std::uint8_t b[4] = {200, 30, 128, 255}, t[4] = {50, 90, 200, 255};
    struct Case {
        LayerCombiner::eMode mode;
        int (*colours)(int, int);
        int (*inks)(int, int);
    };
    // For the first channel, 200 and 50: as colour, Lighten gives 200, Linear Dodge 250 and Screen
    // 250 - 39 = 211. As ink they give 50, max(0, -5) = 0 and 39. The third channel, 128 and 200,
    // reaches the upper clip in Linear Dodge on colours and gives 73 on inks.
    const Case cases[] = {
        {LayerCombiner::Lighten, [](int x, int y) { return std::max(x, y); },
         [](int x, int y) { return std::min(x, y); }},
        {LayerCombiner::LinearDodge, [](int x, int y) { return std::min(255, x + y); },
         [](int x, int y) { return std::max(0, x + y - 255); }},
        {LayerCombiner::Screen, [](int x, int y) { return x + y - int(std::lround(x * y / 255.0)); },
         [](int x, int y) { return int(std::lround(x * y / 255.0)); }},
    };
    for (const Case& c : cases) {
        LayerCombiner combiner;
        combiner.SetMode(c.mode);
        Planes p = planes({b[0], b[1], b[2], b[3]}, {t[0], t[1], t[2], t[3]});
        apply(combiner, p, rgba(), whole(p));
        const Rgba got = pixelOf(*p.destination, 40, 40);
        EXPECT_EQ(got, (Rgba{std::uint8_t(c.colours(b[0], t[0])), std::uint8_t(c.colours(b[1], t[1])),
                             std::uint8_t(c.colours(b[2], t[2])), 255}))
            << int(c.mode);

        const DS::ChannelSet cmyka = DS::ChannelSet::standardChannels(DS::CS_CMYK, true);
        DS::PixelPlane base(cmyka, DS::CT_UInt8, {70, 70}), top(cmyka, DS::CT_UInt8, {70, 70});
        // The fourth ink pairs no ink with full ink, so the three modes all expect 0 there. The
        // fifth value is Alpha.
        const std::uint8_t bi[5] = {200, 30, 128, 0, 255}, ti[5] = {50, 90, 200, 255, 255};
        int i = 0;
        for (int id : cmyka) {
            base.channelReadWrite(id)->fillRect(base.rect(), &bi[i]);
            top.channelReadWrite(id)->fillRect(top.rect(), &ti[i]);
            ++i;
        }
        combiner.Apply(base, tRegion<int>(base.rect()), top, {0, 0}, cmyka, top.channelReadOnly(DS::Alpha), true);
        i = 0;
        for (int id : cmyka) {
            // Two opaque alphas unite to 255 in each mode, so Alpha does not go through the blend
            // function.
            const int want = id == DS::Alpha ? 255 : c.inks(bi[i], ti[i]);
            EXPECT_EQ(valueOf(*base.channelReadOnly(id), 33, 44), want) << int(c.mode) << " channel " << id;
            ++i;
        }
    }
}

TEST(LayerCombiner, opaque_difference_is_the_distance_of_colours_and_of_inks)
{
    // Opaque layers: |base - top| per colour; on inks, full ink less that distance.
    Planes p = planes({200, 30, 128, 255}, {50, 90, 128, 255});
    LayerCombiner difference;
    difference.SetMode(LayerCombiner::Difference);
    apply(difference, p, rgba(), whole(p));
    EXPECT_EQ(pixelOf(*p.destination, 40, 40), (Rgba{150, 60, 0, 255}));

    const DS::ChannelSet cmyka = DS::ChannelSet::standardChannels(DS::CS_CMYK, true);
    DS::PixelPlane base(cmyka, DS::CT_UInt8, {70, 70}), top(cmyka, DS::CT_UInt8, {70, 70});
    const std::uint8_t b[5] = {200, 30, 128, 0, 255}, t[5] = {50, 90, 128, 255, 255};
    int i = 0;
    for (int id : cmyka) {
        base.channelReadWrite(id)->fillRect(base.rect(), &b[i]);
        top.channelReadWrite(id)->fillRect(top.rect(), &t[i]);
        ++i;
    }
    difference.Apply(base, tRegion<int>(base.rect()), top, {0, 0}, cmyka, top.channelReadOnly(DS::Alpha), true);
    // The distances are 150, 60, 0 and 255, and full ink less each is 105, 195, 255 and 0. Equal
    // inks thus give full ink, which is black, just as equal colours give 0. The last value is the
    // alpha, which stays opaque.
    const std::uint8_t want[5] = {105, 195, 255, 0, 255};
    i = 0;
    for (int id : cmyka) {
        EXPECT_EQ(valueOf(*base.channelReadOnly(id), 33, 44), want[i]) << "channel " << id;
        ++i;
    }
}

TEST(LayerCombiner, separable_modes_leave_a_destination_of_unsupported_elements_as_it_was)
{
    const SizeT<int> size{70, 70};
    // Collects the modes of the three tables. Darken, Multiply and Color Burn occur in both
    // kStored and kDuals and are simply run twice.
    std::vector<SeparableMode> modes(std::begin(kSeparable), std::end(kSeparable));
    for (const StoredMode& m : kStored)
        modes.push_back(m.mode);
    for (const DualMode& m : kDuals)
        modes.push_back(m.mode);
    for (const SeparableMode& m : modes) {
        const DS::PixelPlane::ptr_t top = randomPlane(DS::CS_RGB, DS::CT_UInt8, size, 5);
        // A destination of doubles is an element type these modes do not blend. The source stays
        // 8-bit, so the destination alone is the reason that nothing is written.
        DS::PixelPlane base(rgba(), DS::CT_Double, size);
        // The fill value is a double to match the element type that fillRect reads from the
        // pointer.
        const double v = 0.25;
        for (int id : rgba())
            base.channelReadWrite(id)->fillRect(base.rect(), &v);
        const DS::PixelPlane before(base);
        LayerCombiner c;
        c.SetMode(m.mode);
        c.Apply(base, tRegion<int>(base.rect()), *top, {0, 0}, rgba(), top->channelReadOnly(DS::Alpha), true);
        // Alpha is compared along with the colours: a layer whose colour cannot be blended must
        // not leave its coverage behind.
        for (int id : rgba())
            EXPECT_EQ(bytesOf(*base.channelReadOnly(id)), bytesOf(*before.channelReadOnly(id))) << int(m.mode);
    }
}

TEST(LayerCombiner, a_set_without_alpha_blends_colour_with_the_old_alpha_and_keeps_it)
{
    const Rgba base{10, 20, 30, 100}, top{250, 5, 90, 180};
    Planes p = planes(base, top);
    LayerCombiner combiner;
    combiner.SetOpacityCoeff(0.6f);
    apply(combiner, p, rgb(), whole(p));
    // The top weight is 180/255 * 0.6, about 0.424, and united with the base alpha 100/255 it
    // gives about 0.65. The colour moves by 0.424 / 0.65 of the way to the top, so red becomes
    // about 10 + 240 * 0.652 = 166. The blend uses this united alpha although the stored one stays
    // 100.
    const Rgba blended = rounded(over(px(base), px(top), 0.6));
    const Rgba got = pixelOf(*p.destination, 20, 20);
    EXPECT_TRUE(near(got, {blended.r, blended.g, blended.b, base.a})) << got;
    EXPECT_EQ(got.a, base.a);
}

TEST(LayerCombiner, a_set_of_alpha_only_merges_only_the_alpha)
{
    const Rgba base{10, 20, 30, 100}, top{250, 5, 90, 180};
    Planes p = planes(base, top);
    LayerCombiner combiner;
    combiner.SetOpacityCoeff(0.6f);
    // A set of one channel. The colours must stay as they are even though the alpha they belong to
    // grows.
    apply(combiner, p, DS::ChannelSet(1, DS::Alpha), whole(p));
    const Rgba got = pixelOf(*p.destination, 20, 20);
    const double a = 100 / 255.0, b = 180 / 255.0 * 0.6f;
    EXPECT_EQ(got.r, base.r);
    EXPECT_EQ(got.g, base.g);
    EXPECT_EQ(got.b, base.b);
    // The top counts as 180 * 0.6 = 108, so the union of 100 and 108 is about 100 + 108 - 42 =
    // 166. One step of rounding is allowed.
    EXPECT_NEAR(got.a, (a + b - a * b) * 255.0, 1.0);
}

TEST(LayerCombiner, channels_the_source_lacks_and_special_channels_are_never_written)
{
    Planes p = planes({10, 20, 30, 255}, {200, 200, 200, 255});
    // Blue is asked for and exists in the destination, but the source no longer has it, so the old
    // value 30 must survive while red and green take the opaque top.
    p.source->dropChannel(DS::Blue);
    p.destination->addChannel(DS::Mask, DS::CT_UInt8);
    const std::uint8_t seventySeven = 77;
    p.destination->channelReadWrite(DS::Mask)->fillRect(p.destination->rect(), &seventySeven);
    DS::ChannelSet channels = rgba();
    // Naming Mask in the set does not make it a target: its elements keep the value 77.
    channels.add(DS::Mask);
    apply(LayerCombiner(), p, channels, whole(p));
    const Rgba got = pixelOf(*p.destination, 5, 5);
    EXPECT_EQ(got.r, 200);
    EXPECT_EQ(got.g, 200);
    EXPECT_EQ(got.b, 30);
    EXPECT_EQ(valueOf(*p.destination->channelReadOnly(DS::Mask), 5, 5), 77);
}

TEST(LayerCombiner, only_the_region_where_the_source_lies_changes)
{
    // The source is placed at (30, 20); the region reaches past it on every side.
    const Rgba base{0, 0, 255, 255}, top{255, 0, 0, 255};
    Planes p{solidPlane({100, 80}, RectT<int>(0, 0, 100, 80), base), solidPlane({40, 30}, RectT<int>(0, 0, 40, 30), top)};
    apply(LayerCombiner(), p, rgba(), tRegion<int>(RectT<int>(10, 10, 90, 70)), {30, 20}, true);
    struct Probe {
        int x, y;
        Rgba expected;
    };
    // The source covers x 30..70 and y 20..50 with exclusive ends. The probes take its first and
    // last pixel, the neighbours just outside each edge, one point outside the region and one well
    // inside the source.
    const Probe probes[] = {{30, 20, top},  {69, 49, top},   {29, 20, base}, {70, 49, base},
                            {30, 19, base}, {30, 50, base},  {5, 5, base},   {50, 30, top}};
    for (const Probe& pr : probes)
        EXPECT_EQ(pixelOf(*p.destination, pr.x, pr.y), pr.expected) << pr.x << "," << pr.y;
}

TEST(LayerCombiner, the_top_alpha_is_read_at_the_source_offset_or_in_place)
{
    // The source's alpha is opaque only in its top-left 10 x 10; placed at (50, 50).
    const Rgba base{0, 0, 255, 255};
    Planes atOffset{solidPlane({100, 100}, RectT<int>(0, 0, 100, 100), base),
                    solidPlane({40, 40}, RectT<int>(0, 0, 10, 10), {255, 0, 0, 255})};
    // Colour everywhere in the source, alpha only in the corner.
    paint(*atOffset.source, RectT<int>(0, 0, 40, 40), {255, 0, 0, 0});
    paint(*atOffset.source, RectT<int>(0, 0, 10, 10), {255, 0, 0, 255});
    // Shares the source plane with atOffset, which is fine because combining only reads the
    // source. The destination is a new one.
    Planes inPlace{solidPlane({100, 100}, RectT<int>(0, 0, 100, 100), base), atOffset.source};

    // With the alpha moved along, destination (55, 55) reads source (5, 5), inside the opaque
    // corner, and (65, 65) reads (15, 15), where the alpha is 0.
    apply(LayerCombiner(), atOffset, rgba(), tRegion<int>(RectT<int>(0, 0, 100, 100)), {50, 50}, true);
    EXPECT_EQ(pixelOf(*atOffset.destination, 55, 55), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelOf(*atOffset.destination, 65, 65), base);

    // Read in place, the opaque corner of the alpha lies over (0..10, 0..10), outside the
    // source colour; where both meet ((50..90) x (50..90)) the alpha is 0.
    apply(LayerCombiner(), inPlace, rgba(), tRegion<int>(RectT<int>(0, 0, 100, 100)), {50, 50}, false);
    EXPECT_EQ(pixelOf(*inPlace.destination, 55, 55), base);
    // Here the alpha is opaque, but no source colour lies at this place, so coverage alone writes
    // nothing.
    EXPECT_EQ(pixelOf(*inPlace.destination, 5, 5), base);
}

TEST(LayerCombiner, dissolve_copies_where_the_top_alpha_is_set_and_merges_at_full_strength)
{
    // The top alpha was not dissolved: every non-zero element copies the source colour, and
    // the alpha merges as if the opacity were 1.
    const Rgba base{0, 0, 255, 100}, top{255, 0, 0, 100};
    Planes p = planes(base, top);
    // The left half gets alpha 0 but keeps its red colour, so a copy that ignored the alpha would
    // show up at (10, 10).
    paint(*p.source, RectT<int>(0, 0, 50, 80), {255, 0, 0, 0});
    LayerCombiner dissolve;
    dissolve.SetMode(LayerCombiner::Dissolve);
    dissolve.SetOpacityCoeff(0.3f);
    apply(dissolve, p, rgba(), whole(p));
    const double a = 100 / 255.0, b = 100 / 255.0;
    const Rgba covered = pixelOf(*p.destination, 70, 10);
    EXPECT_EQ(covered.r, 255);
    EXPECT_EQ(covered.b, 0);
    // Two alphas of 100 unite to about 161. With the opacity of 0.3 applied to the top, the result
    // would be about 118, well outside the tolerance.
    EXPECT_NEAR(covered.a, (a + b - a * b) * 255.0, 1.0);
    EXPECT_EQ(pixelOf(*p.destination, 10, 10), base);
}

TEST(LayerCombiner, copies_and_clones_carry_mode_and_opacity)
{
    LayerCombiner dissolve;
    dissolve.SetMode(LayerCombiner::Dissolve);
    dissolve.SetOpacityCoeff(0.25f);
    // Clone returns a plain pointer that the caller has to own, so it goes straight into a shared
    // pointer.
    const shared_ptr<LayerCombiner> clone(static_cast<LayerCombiner*>(dissolve.Clone()));
    EXPECT_EQ(clone->Mode(), LayerCombiner::Dissolve);
    EXPECT_EQ(clone->OpacityCoeff(), 0.25f);
    // The clone combines as a dissolve: the colour is copied, not blended.
    Planes p = planes({0, 0, 255, 255}, {255, 0, 0, 64});
    apply(*clone, p, rgba(), whole(p));
    // Only a dissolve reaches 255 here. A normal blend at opacity 0.25 would give red 64 * 0.25 =
    // 16.
    EXPECT_EQ(pixelOf(*p.destination, 1, 1).r, 255);

    LayerCombiner other;
    // A swap exchanges both values: the clone ends up with the defaults of the new combiner,
    // Normal at opacity 1.
    other.swap(*clone);
    EXPECT_EQ(other.Mode(), LayerCombiner::Dissolve);
    EXPECT_EQ(clone->Mode(), LayerCombiner::Normal);
    EXPECT_EQ(clone->OpacityCoeff(), 1.0f);
}

TEST(LayerCombiner, travels_by_value_in_a_variant)
{
    qRegisterMetaType<LayerCombiner>("Tavno::Document::LayerCombiner");
    LayerCombiner c;
    c.SetMode(LayerCombiner::Dissolve);
    c.SetOpacityCoeff(0.375f);
    const QVariant v = QVariant::fromValue(c);
    // The name is the fully qualified one, because Qt finds registered types by their name string.
    EXPECT_STREQ(v.typeName(), "Tavno::Document::LayerCombiner");
    const LayerCombiner back = v.value<LayerCombiner>();
    EXPECT_TRUE(back.IsEqualParameters(&c));
    // The copy combines like the original: a dissolve copies the colour.
    Planes p = planes({0, 0, 255, 255}, {255, 0, 0, 64});
    apply(back, p, rgba(), whole(p));
    // A copy that lost its dissolve behaviour and blended normally would give red 64 * 0.375 = 24.
    EXPECT_EQ(pixelOf(*p.destination, 1, 1).r, 255);
}

TEST(LayerCombiner, without_destination_alpha_or_top_alpha_nothing_is_written)
{
    Planes p = planes({1, 2, 3, 4}, {255, 255, 255, 255});
    // Without a top alpha the source does not count as opaque; the call leaves the destination
    // alone.
    LayerCombiner().Apply(*p.destination, whole(p), *p.source, {0, 0}, rgba(), nullptr, false);
    EXPECT_EQ(pixelOf(*p.destination, 5, 5), (Rgba{1, 2, 3, 4}));
    p.destination->dropChannel(DS::Alpha);
    apply(LayerCombiner(), p, rgba(), whole(p));
    // Only red is compared, since the destination no longer has an alpha.
    EXPECT_EQ(pixelOf(*p.destination, 5, 5).r, 1);
}

// ---- mode lists ---------------------------------------------------------------------------

namespace {

bool isSeparator(const QComboBox& box, int i)
{
    // QComboBox has no query for separators. It marks the items it inserts as separators with this
    // text under the accessible description role.
    return box.itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

// The items as mode numbers, 0 for a separator.
std::vector<int> items(const QComboBox& box)
{
    std::vector<int> v;
    for (int i = 0; i < box.count(); ++i)
        v.push_back(isSeparator(box, i) ? 0 : box.itemData(i).toInt());
    return v;
}

// Normal and Dissolve, then the darkening, lightening, contrast and difference families, each
// after a separator. The positions matter as well: Screen, number 21, is at index 8 with the
// separators counted.
const std::vector<int> kStandard = {2, 3, 0, 10, 11, 12, 0, 20, 21, 22, 23, 0, 30, 31, 32, 0, 40, 41, 42, 43};

} // namespace

TEST(LayerCombinerModes, standard_list_in_families_with_the_mode_selected_once)
{
    // Qt needs an application object before the first widget is built.
    JobsTest::application();
    QComboBox box;
    int changes = 0;
    int lastIndex = -1;
    // Counts the announcements and keeps the last index, so that signals sent while the list is
    // being filled would be noticed.
    QObject::connect(&box, qOverload<int>(&QComboBox::currentIndexChanged), [&](int i) {
        ++changes;
        lastIndex = i;
    });
    LayerCombiner::ModesToComboBox(&box, false, LayerCombiner::Screen);
    EXPECT_EQ(items(box), kStandard);
    EXPECT_EQ(box.itemText(8), QStringLiteral("Screen"));
    EXPECT_EQ(box.currentData().toInt(), 21);
    EXPECT_EQ(box.property("typeTag").toString(), QStringLiteral("BLEND_Standard"));
    // The popup can show the complete list without scrolling.
    EXPECT_EQ(box.maxVisibleItems(), box.count());
    // Filling was silent; only the final selection is announced.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lastIndex, 8);
    // The same variant again only selects.
    LayerCombiner::ModesToComboBox(&box, false, LayerCombiner::Divide);
    EXPECT_EQ(items(box), kStandard);
    EXPECT_EQ(box.currentData().toInt(), 43);
}

TEST(LayerCombinerModes, no_dissolve_list_selects_normal_for_dissolve_and_unknown_modes)
{
    JobsTest::application();
    QComboBox box;
    LayerCombiner::ModesToComboBox(&box, false, true, LayerCombiner::Dissolve);
    std::vector<int> expected = kStandard;
    // Index 1 is Dissolve in the standard list. Normal moves next to the separator, and the other
    // families follow unchanged.
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(items(box), expected);
    EXPECT_EQ(box.currentIndex(), 0);

    QComboBox other;
    // Dissolve is in this list, yet mode 5 has no item, so the selection falls back to Normal at
    // index 0.
    LayerCombiner::ModesToComboBox(&other, false, LayerCombiner::eMode(5));
    EXPECT_EQ(other.currentIndex(), 0);
}

TEST(LayerCombinerModes, switching_variants_adds_or_removes_only_pass_through_and_its_separator)
{
    JobsTest::application();
    QComboBox box;
    // The first flag adds Pass Through, the second leaves out Dissolve, and the last argument is
    // the mode to select.
    LayerCombiner::ModesToComboBox(&box, true, true, LayerCombiner::PassThrough);
    std::vector<int> withPass = {1, 0};
    std::vector<int> noDissolve = kStandard;
    noDissolve.erase(noDissolve.begin() + 1);
    withPass.insert(withPass.end(), noDissolve.begin(), noDissolve.end());
    EXPECT_EQ(items(box), withPass);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.property("typeTag").toString(), QStringLiteral("BLEND_PassThrough"));

    // Asked for the standard variant with Dissolve: the box keeps its lack of Dissolve.
    LayerCombiner::ModesToComboBox(&box, false, false, LayerCombiner::Overlay);
    EXPECT_EQ(items(box), noDissolve);
    EXPECT_EQ(box.currentData().toInt(), 30);
    // Switching back puts Pass Through and its separator in front again. The selected item moves
    // by two places, so the check reads the mode number and not the index.
    LayerCombiner::ModesToComboBox(&box, true, false, LayerCombiner::Overlay);
    EXPECT_EQ(items(box), withPass);
    EXPECT_EQ(box.currentData().toInt(), 30);
}

TEST(LayerCombinerModes, retranslate_names_every_item_from_its_mode)
{
    JobsTest::application();
    QComboBox box;
    // Filled before the translator is installed, so the items start with their untranslated names
    // and Retranslate has something to change.
    LayerCombiner::ModesToComboBox(&box, true, LayerCombiner::Normal);
    JobsTest::DictionaryTranslator dictionary;
    dictionary.add("Combiners", "Normal", nullptr, QStringLiteral("Normal-de"));
    dictionary.add("Combiners", "Pass Through", nullptr, QStringLiteral("Durchleiten"));
    JobsTest::ScopedTranslator scope(&dictionary);
    LayerCombiner::Retranslate(&box);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Durchleiten"));
    // The separator after Pass Through has no mode and must stay without text.
    EXPECT_EQ(box.itemText(1), QString());
    EXPECT_EQ(box.itemText(2), QStringLiteral("Normal-de"));
    // The dictionary has no entry for Dissolve, so the item keeps its source text.
    EXPECT_EQ(box.itemText(3), QStringLiteral("Dissolve"));
}
