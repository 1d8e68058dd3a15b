// Masking runs on generated scenes with a known mask: objects of several shapes with a soft
// shading, over smooth, textured and flat backgrounds, with keep strokes of every shape, at 1, 4
// and 16 megapixels; patterned objects (stripes, square waves, checks, a photographed brick
// wall) over flat, mottled and grainy backgrounds, with keep strokes across part of the pattern.
// Harder scenes: the object's colour going on into the background, thin and small objects,
// noise, JPEG, a striped object on the same stripes turned; no stroked pixel ends on the other
// side, and more drop strokes do no harm.
// The mask follows the object, whatever the scan order: mirrored and transposed scenes give the
// mirrored and transposed mask, the photographic composite of the benchmarks included.
#include "PhotoComposite.h"
#include "RunTestSupport.h"
#include "SyntheticScene.h"

#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/Step1Options.h"
#include "engine/step2/MattecoreStep2.h"
#include "engine/step2/Step2Options.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace RunTest;

namespace {

// The mask of a masking run on the scene, prepared as the main window does.
std::vector<std::uint8_t> maskOfRun(const SyntheticScene& scene, std::string* failure)
{
    return RunTest::maskOfRun(scene.width, scene.height, scene.pixels, scene.strokes, failure);
}

// The share of pixels on which two hard masks of one picture differ.
double shareDiffering(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differ += (a[i] > 127) != (b[i] > 127);
    return a.empty() ? 0.0 : double(differ) / double(a.size());
}

// Mirrored both ways and transposed, each mask turned back is the scene's own but for 0.05 % of
// the pixels.
void expectTurnedMasksAgree(const SyntheticScene& scene)
{
    std::string failure;
    const std::vector<std::uint8_t> mask = maskOfRun(scene, &failure);
    ASSERT_EQ(mask.size(), scene.pixels.size()) << failure;
    for (const SceneTransform t : {SceneTransform::MirrorX, SceneTransform::MirrorY, SceneTransform::Transpose}) {
        const SyntheticScene turned = transformed(scene, t);
        const std::vector<std::uint8_t> turnedMask = maskOfRun(turned, &failure);
        ASSERT_EQ(turnedMask.size(), scene.pixels.size()) << failure;
        EXPECT_LE(shareDiffering(mask, transformed(turnedMask, turned.width, turned.height, t)), 0.0005)
            << "transform " << int(t);
    }
}

struct SceneCase {
    SceneObject object;
    SceneBackground background;
    KeepStroke keep;
    int width, height;
    bool truncate = false;
};

void PrintTo(const SceneCase& c, std::ostream* os)
{
    *os << nameOf(c.object) << " over " << nameOf(c.background) << ", " << nameOf(c.keep) << ", " << c.width << "x"
        << c.height;
}

std::string caseName(const ::testing::TestParamInfo<SceneCase>& info)
{
    const SceneCase& c = info.param;
    return std::string(nameOf(c.object)) + "_" + nameOf(c.background) + "_" + nameOf(c.keep) + "_" +
           std::to_string(c.width) + "x" + std::to_string(c.height) + (c.truncate ? "_truncated" : "");
}

constexpr int W1 = 1155, H1 = 866;   // 1 megapixel
constexpr int W4 = 2309, H4 = 1732;  // 4 megapixels
constexpr int W16 = 4619, H16 = 3464; // 16 megapixels

using O = SceneObject;
using B = SceneBackground;
using K = KeepStroke;

// Every object over every background at one megapixel, the keep strokes taking turns, and the
// shapes of each axis again at four and sixteen. The first row is the picture of a user's report:
// a disc before soft stripes, a ring of keep strokes inside it, bytes truncated.
const SceneCase kCases[] = {
    {O::Disc, B::Stripes, K::Ring, 1600, 1200, true},
    {O::Disc, B::Stripes, K::Patch, 1600, 1200, true},
    {O::Disc, B::Flat, K::Ring, 1600, 1200, true},
    {O::Disc, B::Stripes, K::Ring, W1, H1},      {O::Disc, B::Waves, K::Patch, W1, H1},
    {O::Disc, B::Gradient, K::Cross, W1, H1},    {O::Disc, B::Noise, K::Scribble, W1, H1},
    {O::Disc, B::Checker, K::Patch, W1, H1},     {O::Square, B::Stripes, K::Patch, W1, H1},
    {O::Square, B::Waves, K::Cross, W1, H1},     {O::Square, B::Gradient, K::Scribble, W1, H1},
    {O::Square, B::Noise, K::Ring, W1, H1},      {O::Square, B::Checker, K::Cross, W1, H1},
    {O::Ellipse, B::Stripes, K::Cross, W1, H1},  {O::Ellipse, B::Waves, K::Scribble, W1, H1},
    {O::Ellipse, B::Gradient, K::Ring, W1, H1},  {O::Ellipse, B::Noise, K::Patch, W1, H1},
    {O::Ellipse, B::Checker, K::Ring, W1, H1},   {O::Crescent, B::Stripes, K::Scribble, W1, H1},
    {O::Crescent, B::Waves, K::Ring, W1, H1},    {O::Crescent, B::Gradient, K::Patch, W1, H1},
    {O::Crescent, B::Noise, K::Cross, W1, H1},   {O::Crescent, B::Checker, K::Scribble, W1, H1},
    {O::Disc, B::Noise, K::Ring, W4, H4},        {O::Ellipse, B::Stripes, K::Patch, W4, H4},
    {O::Crescent, B::Gradient, K::Cross, W4, H4}, {O::Square, B::Waves, K::Scribble, W4, H4},
    {O::Disc, B::Stripes, K::Ring, W16, H16},    {O::Crescent, B::Noise, K::Scribble, W16, H16},
};

class SyntheticScenes : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SyntheticScenes, the_mask_follows_the_object)
{
    Watchdog watchdog("synthetic scene");
    const SceneCase& c = GetParam();
    const SyntheticScene scene = makeScene(c.object, c.background, c.keep, c.width, c.height, c.truncate);
    std::string failure;
    const std::vector<std::uint8_t> mask = maskOfRun(scene, &failure);
    ASSERT_EQ(mask.size(), scene.inside.size()) << failure;
    EXPECT_GE(iou(scene, mask), 0.99);
}

INSTANTIATE_TEST_SUITE_P(Table, SyntheticScenes, ::testing::ValuesIn(kCases), caseName);

struct MirrorCase {
    SceneCase scene;
    SceneTransform transform;
};

std::string mirrorName(const ::testing::TestParamInfo<MirrorCase>& info)
{
    const char* t = info.param.transform == SceneTransform::MirrorX   ? "mirrored_left_right"
                    : info.param.transform == SceneTransform::MirrorY ? "mirrored_top_bottom"
                                                                      : "transposed";
    return caseName(::testing::TestParamInfo<SceneCase>(info.param.scene, info.index)) + "_" + t;
}

void PrintTo(const MirrorCase& c, std::ostream* os)
{
    PrintTo(c.scene, os);
    *os << ", transform " << int(c.transform);
}

class MirroredScenes : public ::testing::TestWithParam<MirrorCase> {};

// The mask of a mirrored or transposed scene, turned back, is the scene's own mask: no more than
// 0.05 % of the pixels differ.
TEST_P(MirroredScenes, give_the_mirrored_mask)
{
    Watchdog watchdog("mirrored scene");
    const MirrorCase& c = GetParam();
    const SyntheticScene scene =
        makeScene(c.scene.object, c.scene.background, c.scene.keep, c.scene.width, c.scene.height, c.scene.truncate);
    const SyntheticScene turned = transformed(scene, c.transform);
    std::string failure;
    const std::vector<std::uint8_t> mask = maskOfRun(scene, &failure);
    ASSERT_EQ(mask.size(), scene.inside.size()) << failure;
    const std::vector<std::uint8_t> turnedMask = maskOfRun(turned, &failure);
    ASSERT_EQ(turnedMask.size(), scene.inside.size()) << failure;
    const std::vector<std::uint8_t> back = transformed(turnedMask, turned.width, turned.height, c.transform);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < mask.size(); ++i)
        differ += (mask[i] > 127) != (back[i] > 127);
    EXPECT_LE(double(differ), 0.0005 * double(mask.size())) << differ << " pixels differ";
}

const MirrorCase kMirrors[] = {
    {{O::Disc, B::Stripes, K::Ring, 1600, 1200, true}, SceneTransform::MirrorX},
    {{O::Disc, B::Stripes, K::Ring, 1600, 1200, true}, SceneTransform::MirrorY},
    {{O::Disc, B::Stripes, K::Ring, 1600, 1200, true}, SceneTransform::Transpose},
    {{O::Crescent, B::Noise, K::Scribble, W1, H1}, SceneTransform::MirrorX},
    {{O::Ellipse, B::Waves, K::Patch, W1, H1}, SceneTransform::MirrorY},
    {{O::Square, B::Checker, K::Cross, W1, H1}, SceneTransform::Transpose},
};

INSTANTIATE_TEST_SUITE_P(Table, MirroredScenes, ::testing::ValuesIn(kMirrors), mirrorName);

// Patterned objects: a blob whose surface alternates two browns, keep strokes across part of
// the pattern only, so that the parts they miss are kept for their colours alone.
struct PatternCase {
    SceneSurface surface;
    double period;
    double angle;
    SceneBackground background;
    KeepStroke keep;
    int width = 1024, height = 768;
};

void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << nameOf(c.surface) << " of " << c.period << " px at " << c.angle << " degrees over "
        << nameOf(c.background) << ", " << nameOf(c.keep) << ", " << c.width << "x" << c.height;
}

std::string patternName(const PatternCase& c)
{
    return std::string(nameOf(c.surface)) + "_" + std::to_string(int(c.period)) + "px_" +
           std::to_string(int(c.angle)) + "deg_" + nameOf(c.background) + "_" + nameOf(c.keep) + "_" +
           std::to_string(c.width) + "x" + std::to_string(c.height);
}

SyntheticScene makePatternScene(const PatternCase& c)
{
    ScenePattern pattern;
    pattern.surface = c.surface;
    pattern.period = c.period;
    pattern.angle = c.angle;
    pattern.texture = &brickWall();
    return makeScene(SceneObject::Blob, c.background, c.keep, c.width, c.height, false, pattern);
}

using S = SceneSurface;

// Every pattern over a flat, a mottled and a grainy background. The stripes of 6 px at 512 x 384
// are the picture of a user's report (there the means of the stripe regions are colours that no
// stripe has); faint mottling, and one straight stroke across every stripe, as reported too. A
// keep stroke along one light stripe leaves the other colour to no stroke: it is kept with the
// stripes around it, not given to the model that spreads wider.
const PatternCase kPatterns[] = {
    {S::Stripes, 12, 0, B::Flat, K::ZigZag},           {S::Stripes, 12, 0, B::Mottled, K::ZigZag},
    {S::Stripes, 12, 0, B::Grain, K::ZigZag},          {S::Stripes, 12, 0, B::FaintMottled, K::ZigZag},
    {S::Stripes, 24, 90, B::Flat, K::ZigZag},          {S::Stripes, 24, 90, B::Mottled, K::ZigZag},
    {S::Stripes, 24, 90, B::Grain, K::Scribble},       {S::Stripes, 48, 30, B::Flat, K::Scribble},
    {S::Stripes, 48, 30, B::Mottled, K::ZigZag},       {S::Stripes, 48, 30, B::Grain, K::ZigZag},
    {S::Stripes, 6, 0, B::Flat, K::ZigZag, 512, 384},  {S::Stripes, 6, 0, B::Mottled, K::ZigZag, 512, 384},
    {S::Stripes, 6, 0, B::Grain, K::ZigZag, 512, 384}, {S::Stripes, 24, 0, B::Mottled, K::Bar},
    {S::SquareWave, 24, 0, B::Flat, K::ZigZag},        {S::SquareWave, 24, 0, B::Mottled, K::ZigZag},
    {S::SquareWave, 24, 0, B::Grain, K::ZigZag},       {S::SquareWave, 16, 45, B::Flat, K::Scribble},
    {S::SquareWave, 16, 45, B::Mottled, K::Scribble},  {S::SquareWave, 16, 45, B::Grain, K::Scribble},
    {S::Checks, 80, 0, B::Flat, K::ZigZag},            {S::Checks, 80, 0, B::Mottled, K::ZigZag},
    {S::Checks, 80, 0, B::Grain, K::ZigZag},           {S::Checks, 48, 20, B::Mottled, K::Scribble},
    {S::Texture, 0, 0, B::Flat, K::ZigZag},            {S::Texture, 0, 0, B::Mottled, K::ZigZag},
    {S::Texture, 0, 0, B::Grain, K::ZigZag},
    {S::Stripes, 24, 0, B::Mottled, K::Stripe},        {S::SquareWave, 24, 0, B::Flat, K::Stripe},
    {S::Stripes, 48, 30, B::Grain, K::Stripe},
};

class PatternedScenes : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternedScenes, keep_every_part_of_the_pattern)
{
    Watchdog watchdog("patterned scene");
    const PatternCase& c = GetParam();
    ASSERT_FALSE(brickWall().values.empty()) << "python3-skimage's sample photographs are missing";
    const SyntheticScene scene = makePatternScene(c);
    std::string failure;
    const std::vector<std::uint8_t> mask = maskOfRun(scene, &failure);
    ASSERT_EQ(mask.size(), scene.inside.size()) << failure;
    EXPECT_GE(iou(scene, mask), 0.98);
}

INSTANTIATE_TEST_SUITE_P(Table, PatternedScenes, ::testing::ValuesIn(kPatterns),
                         [](const ::testing::TestParamInfo<PatternCase>& info) { return patternName(info.param); });

struct MirroredPattern {
    PatternCase scene;
    SceneTransform transform;
};

class MirroredPatterns : public ::testing::TestWithParam<MirroredPattern> {};

// The mask of a mirrored or transposed patterned scene, turned back, is the scene's own mask:
// no more than 0.05 % of the pixels differ, and both find the object.
TEST_P(MirroredPatterns, give_the_mirrored_mask)
{
    Watchdog watchdog("mirrored patterned scene");
    const MirroredPattern& c = GetParam();
    ASSERT_FALSE(brickWall().values.empty()) << "python3-skimage's sample photographs are missing";
    const SyntheticScene scene = makePatternScene(c.scene);
    const SyntheticScene turned = transformed(scene, c.transform);
    std::string failure;
    const std::vector<std::uint8_t> mask = maskOfRun(scene, &failure);
    ASSERT_EQ(mask.size(), scene.inside.size()) << failure;
    const std::vector<std::uint8_t> turnedMask = maskOfRun(turned, &failure);
    ASSERT_EQ(turnedMask.size(), scene.inside.size()) << failure;
    EXPECT_GE(iou(turned, turnedMask), 0.98);
    const std::vector<std::uint8_t> back = transformed(turnedMask, turned.width, turned.height, c.transform);
    EXPECT_LE(shareDiffering(mask, back), 0.0005);
}

const MirroredPattern kMirroredPatterns[] = {
    {{S::Stripes, 12, 0, B::Mottled, K::ZigZag}, SceneTransform::MirrorX},
    {{S::Stripes, 6, 0, B::Mottled, K::ZigZag, 512, 384}, SceneTransform::Transpose},
    {{S::SquareWave, 16, 45, B::Grain, K::Scribble}, SceneTransform::MirrorY},
    {{S::Checks, 80, 0, B::Mottled, K::ZigZag}, SceneTransform::Transpose},
    {{S::Texture, 0, 0, B::Flat, K::ZigZag}, SceneTransform::MirrorX},
};

INSTANTIATE_TEST_SUITE_P(Table, MirroredPatterns, ::testing::ValuesIn(kMirroredPatterns),
                         [](const ::testing::TestParamInfo<MirroredPattern>& info) {
                             const char* t = info.param.transform == SceneTransform::MirrorX   ? "mirrored_left_right"
                                             : info.param.transform == SceneTransform::MirrorY ? "mirrored_top_bottom"
                                                                                               : "transposed";
                             return patternName(info.param.scene) + "_" + t;
                         });

// Pixels under drop strokes above 127 and under keep strokes below 128.
std::size_t strokesDisobeyed(const SyntheticScene& s, const std::vector<std::uint8_t>& mask)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < mask.size(); ++i)
        n += (s.strokes[i] == 1 && mask[i] > 127) || (s.strokes[i] == 2 && mask[i] < 128);
    return n;
}

// Harder scenes: the object's own colour going on as a bar to the picture's edge (the drop loop
// crosses it, so one flat area lies under both kinds of strokes), thin and small objects, noise
// over the whole picture, JPEG compression.
struct HardCase {
    const char* name;
    SceneObject object;
    SceneSurface surface;
    SceneBackground background;
    KeepStroke keep;
    int width = 1024, height = 768;
    bool continues = false, moreDrops = false;
    double noise = 0.0;
    int jpeg = 0;
    bool found = true; // the object is found (IoU at least `least`), else its strokes are obeyed only
    double period = 24.0;
    double angle = 0.0;
    double least = 0.98;
};

void PrintTo(const HardCase& c, std::ostream* os)
{
    *os << c.name;
}

SyntheticScene makeHardScene(const HardCase& c)
{
    ScenePattern pattern;
    pattern.surface = c.surface;
    pattern.period = c.period;
    pattern.angle = c.angle;
    pattern.texture = &brickWall();
    pattern.continues = c.continues;
    pattern.moreDrops = c.moreDrops;
    pattern.noise = c.noise;
    const SyntheticScene s = makeScene(c.object, c.background, c.keep, c.width, c.height, false, pattern);
    return c.jpeg > 0 ? jpegCompressed(s, c.jpeg) : s;
}

// Where the object's flat colour goes on, the regions of that colour lie under both kinds of
// strokes and are cut along the drop loop. Where striped, each stripe running on into the bar is
// an area of its own, crossed by the loop and by the keep stroke or by the loop only: the object
// is still kept up to the loop, the bar left out.
const HardCase kHard[] = {
    {"flat_colour_continues", O::Blob, S::Flat, B::Mottled, K::ZigZag, 1024, 768, true},
    {"flat_colour_continues_more_drops", O::Blob, S::Flat, B::Mottled, K::ZigZag, 1024, 768, true, true},
    {"striped_colour_continues", O::Blob, S::Stripes, B::Mottled, K::ZigZag, 1024, 768, true, false, 0.0, 0, true,
     12.0, 0.0, 0.998},
    {"shaded_colour_continues", O::Blob, S::Shaded, B::Noise, K::Scribble, 1024, 768, true},
    {"thin_ring_on_mottling", O::Thin, S::Shaded, B::Mottled, K::Ring, 1155, 866},
    {"thin_ring_on_stripes", O::Thin, S::Shaded, B::Stripes, K::Ring, 1155, 866},
    {"small_disc_on_noise", O::Small, S::Shaded, B::Noise, K::Patch, 1155, 866},
    {"small_disc_on_grain", O::Small, S::Shaded, B::Grain, K::Cross, 1155, 866},
    {"noisy_shaded", O::Blob, S::Shaded, B::Mottled, K::ZigZag, 1024, 768, false, false, 30},
    {"noisy_checks", O::Blob, S::Checks, B::Noise, K::Scribble, 1024, 768, false, false, 25},
    {"jpeg_texture", O::Blob, S::Texture, B::Grain, K::ZigZag, 1024, 768, false, false, 0, 50},
    {"jpeg_shaded", O::Blob, S::Shaded, B::Waves, K::Patch, 1024, 768, false, false, 0, 60},
    {"square_wave_colour_continues", O::Blob, S::SquareWave, B::Grain, K::ZigZag, 1024, 768, true, false, 0.0, 0, true,
     24.0, 90.0, 0.997},
    // The striped scene as a camera of 12 megapixels takes it: its stripes' bands between the
    // loop and the keep stroke, a few rows each, run across the whole object.
    {"striped_colour_continues_at_12_megapixels", O::Blob, S::Stripes, B::Mottled, K::ZigZag, 4000, 3000, true, false,
     0.0, 0, true, 46.875, 0.0, 0.998},
    // At 24 megapixels the thinnest bands are regions too small to be let go as they are.
    {"striped_colour_continues_at_24_megapixels", O::Blob, S::Stripes, B::Mottled, K::ZigZag, 5657, 4243, true, false,
     0.0, 0, true, 66.29126, 0.0, 0.998},
};

class HardScenes : public ::testing::TestWithParam<HardCase> {};

// The object is found and no stroked pixel ends on the other side.
TEST_P(HardScenes, find_the_object_and_obey_every_stroke)
{
    Watchdog watchdog("hard scene");
    const HardCase& c = GetParam();
    ASSERT_FALSE(brickWall().values.empty()) << "python3-skimage's sample photographs are missing";
    const SyntheticScene scene = makeHardScene(c);
    std::string failure;
    const std::vector<std::uint8_t> mask = maskOfRun(scene, &failure);
    ASSERT_EQ(mask.size(), scene.inside.size()) << failure;
    if (c.found)
        EXPECT_GE(iou(scene, mask), c.least);
    EXPECT_EQ(strokesDisobeyed(scene, mask), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, HardScenes, ::testing::ValuesIn(kHard),
                         [](const ::testing::TestParamInfo<HardCase>& info) { return std::string(info.param.name); });

class MoreDrops : public ::testing::TestWithParam<HardCase> {};

// Drop strokes painted on the bar of the object's colour leave the mask at least as good.
TEST_P(MoreDrops, never_make_the_mask_worse)
{
    Watchdog watchdog("more drops");
    HardCase c = GetParam();
    std::string failure;
    const SyntheticScene fewer = makeHardScene(c);
    const std::vector<std::uint8_t> fewerMask = maskOfRun(fewer, &failure);
    ASSERT_EQ(fewerMask.size(), fewer.inside.size()) << failure;
    c.moreDrops = true;
    const SyntheticScene more = makeHardScene(c);
    const std::vector<std::uint8_t> moreMask = maskOfRun(more, &failure);
    ASSERT_EQ(moreMask.size(), more.inside.size()) << failure;
    EXPECT_GE(iou(more, moreMask), iou(fewer, fewerMask) - 0.001);
}

INSTANTIATE_TEST_SUITE_P(ColourContinues, MoreDrops, ::testing::Values(kHard[0], kHard[2], kHard[12], kHard[13]),
                         [](const ::testing::TestParamInfo<HardCase>& info) { return std::string(info.param.name); });

// The shared case of an orange blob whose bar runs to the picture's edge, the drop loop across
// the bar some way out: no colour edge shows the blob's outline under the bar, yet the band
// between that outline and the loop goes with the loop, which keeps the same distance from
// the outline where it is seen; every stroke is obeyed.
TEST(ColourContinues, the_band_inside_the_loop_goes_with_the_drop_strokes)
{
    Watchdog watchdog("colour-continues case");
    const std::string dir = std::string(MATTECORE_CASES_DIR) + "/colour-continues/";
    const QImage image(QString::fromStdString(dir + "image.png"));
    const QImage strokes(QString::fromStdString(dir + "strokes.png"));
    const QImage alpha(QString::fromStdString(dir + "alpha.png"));
    ASSERT_FALSE(image.isNull() || strokes.isNull() || alpha.isNull()) << "cannot read " << dir;
    ASSERT_TRUE(image.size() == strokes.size() && image.size() == alpha.size());
    SyntheticScene s;
    s.width = image.width();
    s.height = image.height();
    const std::size_t n = std::size_t(s.width) * std::size_t(s.height);
    s.pixels.resize(n);
    s.inside.resize(n);
    s.strokes.resize(n);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(s.width) + std::size_t(x);
            s.pixels[i] = 0xFF000000u | (image.pixel(x, y) & 0xFFFFFFu);
            s.inside[i] = qGray(alpha.pixel(x, y)) > 127;
            const QRgb c = strokes.pixel(x, y);
            s.strokes[i] = qRed(c) > 127 && qBlue(c) < 128 ? 1 : qBlue(c) > 127 && qRed(c) < 128 ? 2 : 0;
        }
    std::string failure;
    const std::vector<std::uint8_t> mask = maskOfRun(s, &failure);
    ASSERT_EQ(mask.size(), n) << failure;
    // The band: pixels of the blob's flat colour outside the outline that the picture's edge
    // reaches only across a drop stroke.
    std::vector<std::uint8_t> reached(n, 0);
    std::vector<std::size_t> open;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (x == 0 || y == 0 || x == s.width - 1 || y == s.height - 1) {
                const std::size_t i = std::size_t(y) * std::size_t(s.width) + std::size_t(x);
                reached[i] = 1;
                open.push_back(i);
            }
    while (!open.empty()) {
        const std::size_t i = open.back();
        open.pop_back();
        const int x = int(i % std::size_t(s.width)), y = int(i / std::size_t(s.width));
        const std::pair<int, int> next[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : next) {
            if (nx < 0 || ny < 0 || nx >= s.width || ny >= s.height)
                continue;
            const std::size_t j = std::size_t(ny) * std::size_t(s.width) + std::size_t(nx);
            if (!reached[j] && s.strokes[j] != 1) {
                reached[j] = 1;
                open.push_back(j);
            }
        }
    }
    std::map<std::uint32_t, std::size_t> colours;
    std::size_t blob = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (s.inside[i]) {
            ++colours[s.pixels[i]];
            ++blob;
        }
    const std::uint32_t flat =
        std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    std::size_t band = 0;
    for (std::size_t i = 0; i < n; ++i)
        band += !s.inside[i] && !reached[i] && s.strokes[i] == 0 && s.pixels[i] == flat;
    ASSERT_GT(band, blob / 100) << "the loop crosses the bar some way out";
    std::size_t bandKept = 0;
    for (std::size_t i = 0; i < n; ++i)
        bandKept += !s.inside[i] && !reached[i] && s.strokes[i] == 0 && s.pixels[i] == flat && mask[i];
    EXPECT_LT(bandKept, band / 20) << "of " << band;
    EXPECT_GE(iou(s, mask), 0.998);
    EXPECT_EQ(strokesDisobeyed(s, mask), 0u);
}

// On a striped object over the same stripes turned, the keep and the drop strokes both touch
// regions of either colour: each stroked pixel still ends on its stroke's side.
TEST(StrokesOnBothSides, every_stroked_pixel_ends_on_its_side)
{
    Watchdog watchdog("crossed stripes");
    ScenePattern pattern;
    pattern.surface = S::SquareWave;
    pattern.period = 16;
    const SyntheticScene scene = makeScene(O::Blob, B::Crossed, K::Scribble, 1024, 768, false, pattern);
    std::string failure;
    const std::vector<std::uint8_t> mask = maskOfRun(scene, &failure);
    ASSERT_EQ(mask.size(), scene.inside.size()) << failure;
    EXPECT_EQ(strokesDisobeyed(scene, mask), 0u);
}

// A striped object over the same stripes turned, in the same two colours: the colours cannot
// tell the sides apart, the stripes' direction can. Floors a little below what the engine reaches.
struct CrossedCase {
    const char* name;
    SceneSurface surface;
    double period;
    double angle;
    KeepStroke keep;
    double floor;
};

void PrintTo(const CrossedCase& c, std::ostream* os)
{
    *os << c.name;
}

const CrossedCase kCrossed[] = {
    {"stripes_24px_upright", S::Stripes, 24, 0, K::ZigZag, 0.998},
    {"stripes_24px_at_45_degrees", S::Stripes, 24, 45, K::ZigZag, 0.9995},
    {"square_wave_16px_upright", S::SquareWave, 16, 0, K::Scribble, 0.996},
};

class CrossedStripes : public ::testing::TestWithParam<CrossedCase> {};

TEST_P(CrossedStripes, the_direction_finds_the_object)
{
    Watchdog watchdog("crossed stripes");
    const CrossedCase& c = GetParam();
    ScenePattern pattern;
    pattern.surface = c.surface;
    pattern.period = c.period;
    pattern.angle = c.angle;
    const SyntheticScene scene = makeScene(O::Blob, B::Crossed, c.keep, 1024, 768, false, pattern);
    std::string failure;
    const std::vector<std::uint8_t> mask = maskOfRun(scene, &failure);
    ASSERT_EQ(mask.size(), scene.inside.size()) << failure;
    EXPECT_GE(iou(scene, mask), c.floor);
    EXPECT_EQ(strokesDisobeyed(scene, mask), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, CrossedStripes, ::testing::ValuesIn(kCrossed),
                         [](const ::testing::TestParamInfo<CrossedCase>& info) { return std::string(info.param.name); });

class MirroredHardScenes : public ::testing::TestWithParam<std::pair<HardCase, SceneTransform>> {};

// The mask of a turned copy, turned back, is the scene's own but for 0.05 % of the pixels.
TEST_P(MirroredHardScenes, give_the_mirrored_mask)
{
    Watchdog watchdog("mirrored hard scene");
    const auto& [c, t] = GetParam();
    const SyntheticScene scene = makeHardScene(c);
    const SyntheticScene turned = transformed(scene, t);
    std::string failure;
    const std::vector<std::uint8_t> mask = maskOfRun(scene, &failure);
    ASSERT_EQ(mask.size(), scene.inside.size()) << failure;
    const std::vector<std::uint8_t> turnedMask = maskOfRun(turned, &failure);
    ASSERT_EQ(turnedMask.size(), scene.inside.size()) << failure;
    EXPECT_LE(shareDiffering(mask, transformed(turnedMask, turned.width, turned.height, t)), 0.0005);
}

INSTANTIATE_TEST_SUITE_P(Table, MirroredHardScenes,
                         ::testing::Values(std::make_pair(kHard[0], SceneTransform::MirrorX),
                                           std::make_pair(kHard[0], SceneTransform::MirrorY),
                                           std::make_pair(kHard[0], SceneTransform::Transpose),
                                           std::make_pair(kHard[3], SceneTransform::MirrorX),
                                           std::make_pair(kHard[4], SceneTransform::MirrorY),
                                           std::make_pair(kHard[7], SceneTransform::MirrorX),
                                           std::make_pair(kHard[9], SceneTransform::Transpose),
                                           std::make_pair(kHard[10], SceneTransform::Transpose),
                                           std::make_pair(kHard[11], SceneTransform::MirrorY),
                                           std::make_pair(kHard[2], SceneTransform::MirrorX),
                                           std::make_pair(kHard[12], SceneTransform::Transpose)),
                         [](const ::testing::TestParamInfo<std::pair<HardCase, SceneTransform>>& info) {
                             const SceneTransform t = info.param.second;
                             return std::string(info.param.first.name) +
                                    (t == SceneTransform::MirrorX   ? "_mirrored_left_right"
                                     : t == SceneTransform::MirrorY ? "_mirrored_top_bottom"
                                                                    : "_transposed");
                         });

// A striped object over the same stripes turned, the strokes touching both colours: mirrored
// both ways and transposed, each mask turned back is the scene's own but for 0.05 % of the pixels.
TEST(MirroredCrossedStripes, give_the_mirrored_mask)
{
    Watchdog watchdog("mirrored crossed stripes");
    ScenePattern pattern;
    pattern.surface = S::SquareWave;
    pattern.period = 16;
    const SyntheticScene scene = makeScene(O::Blob, B::Crossed, K::Scribble, 1024, 768, false, pattern);
    expectTurnedMasksAgree(scene);
}

// A composite of the shared cases whose background is its own object mirrored, at one
// megapixel: mirrored both ways and transposed, each mask turned back is the composite's own
// but for 0.05 % of the pixels.
TEST(MirroredCaseComposite, gives_the_mirrored_mask)
{
    Watchdog watchdog("mirrored case composite");
    const std::string folder = std::string(MATTECORE_CASES_DIR) + "/composites-1mp/chelsea-on-chelsea-mirrored-1mp-hard";
    const QImage image = QImage(QString::fromStdString(folder + "/image.png")).convertToFormat(QImage::Format_RGB32);
    const QImage strokes = QImage(QString::fromStdString(folder + "/strokes.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull()) << "cannot read " << folder;
    ASSERT_EQ(image.size(), strokes.size());
    SyntheticScene scene;
    scene.width = image.width();
    scene.height = image.height();
    scene.pixels.resize(std::size_t(scene.width) * std::size_t(scene.height));
    scene.strokes.assign(scene.pixels.size(), 0);
    for (int y = 0; y < scene.height; ++y)
        for (int x = 0; x < scene.width; ++x) {
            scene.pixels[scene.at(x, y)] = image.pixel(x, y) | 0xFF000000u;
            const QRgb m = strokes.pixel(x, y) & 0xFFFFFFu;
            scene.strokes[scene.at(x, y)] = m == 0xFF0000u ? 1 : m == 0x0000FFu ? 2 : 0;
        }
    scene.inside.assign(scene.pixels.size(), 0);
    expectTurnedMasksAgree(scene);
}

// The photographic composite of the benchmarks at four megapixels, mirrored both ways and
// transposed: each mask, turned back, is the composite's own but for 0.05 % of the pixels.
TEST(MirroredComposite, gives_the_mirrored_mask)
{
    Watchdog watchdog("mirrored composite");
    const TestSupport::PhotoComposite c = TestSupport::makePhotoComposite(2309, 1731);
    ASSERT_TRUE(c.valid()) << "python3-skimage's sample photographs are missing";
    SyntheticScene scene;
    scene.width = c.width;
    scene.height = c.height;
    scene.pixels.resize(std::size_t(c.width) * std::size_t(c.height));
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            scene.pixels[scene.at(x, y)] = c.image.pixel(x, y) | 0xFF000000u;
    scene.strokes = c.codes;
    scene.inside.assign(scene.pixels.size(), 0);
    expectTurnedMasksAgree(scene);
}

} // namespace
