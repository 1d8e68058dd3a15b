// The masking run on the calculation thread, over a document of the masking workflow: one
// history step when it succeeds, the document untouched when it is cancelled at any stage,
// fails or throws, and the Foreground's known pixels exactly the source's.
#include "DiscScene.h"
#include "WaitFor.h"
#include "FileTestSupport.h"
#include "PhotoComposite.h"
#include "RunTestSupport.h"

#include "core/swap/SwapFile.h"
#include "core/tasks/ReleaseLater.h"
#include "core/tasks/TaskScheduler.h"
#include "core/tiles/TileDataAllocator.h"
#include "core/tiles/MemoryBudget.h"
#include "document/LayerCombiner.h"
#include "engine/RunMemory.h"

#include "engine/common/EngineStages.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/Step1Options.h"
#include "engine/step2/MattecoreStep2.h"
#include "engine/step2/Step2Options.h"

#include <QDir>
#include <QFile>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>

using namespace RunTest;

namespace {

constexpr int W = 240;
constexpr int H = 180;

// Acts at one stage of the run (on the calculation thread) and records the stages seen.
class StageProbe : public Tavno::IEngineStageObserver {
public:
    explicit StageProbe(std::function<void(const std::string&)> act = {}) : act_(std::move(act))
    {
        Tavno::SetEngineStageObserver(this);
    }
    ~StageProbe() override { Tavno::SetEngineStageObserver(nullptr); }
    void stageBegins(const char* name) override
    {
        stages.push_back(name);
        if (act_)
            act_(name);
    }
    // Written on the calculation thread, read after the run (result acquire).
    std::vector<std::string> stages;

private:
    std::function<void(const std::string&)> act_;
};

DS::PixelPlane discPlane(const DiscScene& scene, DS::ChannelType type = DS::CT_UInt8)
{
    Image image(scene.width, scene.height);
    image.pixels = scene.pixels;
    return planeOf(image, type);
}

// The same picture as CMYK with Alpha, through the default CMYK profile.
DS::PixelPlane cmykPlane(const DiscScene& scene)
{
    const DS::PixelPlane rgb = discPlane(scene);
    DS::PixelPlane cmyk(DS::ChannelSet::standardChannels(DS::CS_CMYK, true), DS::CT_UInt8, rgb.size());
    const Tavno::CMM::icRenderingIntent byDefault = Tavno::CMM::icRenderingIntent(0xFFFFFFFFu);
    const Tavno::SmartPtr<Tavno::CMM::cProcessing> toCmyk =
        DS::GetProcessingCMM(DS::PixelFormat(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8),
                             nullptr, DS::PixelFormat(DS::ChannelSet::standardChannels(DS::CS_CMYK, false), DS::CT_UInt8),
                             nullptr, byDefault,
                             byDefault, Tavno::CMM::XFormFlags(QFlag(0xFFFFFFFFu)));
    EXPECT_TRUE(toCmyk);
    DS::copy(cmyk, rgb, toCmyk.get(), rgb.rect(), PointT<int>(0, 0));
    const std::uint8_t opaque = 255;
    cmyk.channelReadWrite(DS::Alpha)->fillRect(cmyk.rect(), &opaque);
    return cmyk;
}

// The engine prepared as the main window does before a start: both steps' Preprocess (which
// reset the options), then the options of its controls.
void prepareSteps(Session& s, int alphaBlur = 2, int resultContrast = 0)
{
    MattecoreStep1::Preprocess(&s.du);
    MattecoreStep2::Preprocess(&s.du);
    MattecoreStep1::Options.alphaBlur = alphaBlur;
    MattecoreStep2::Options.resultBlur = 2;
    MattecoreStep2::Options.resultContrast = resultContrast;
}

struct Fixture {
    explicit Fixture(const DS::PixelPlane& plane, const DiscScene& scene, bool withStrokes = true)
        : session(plane), thread(&session.du), receiver(thread)
    {
        if (withStrokes)
            session.paintStrokes(scene.strokes, RectT<int>(0, 0, scene.width, scene.height));
    }
    Session session;
    CalcThread thread;
    Receiver receiver;
};

std::vector<std::uint8_t> maskOf(const Session& s)
{
    return bytesOf(*s.foreground().Mask());
}

TEST(MaskingRun, cuts_the_disc_out_in_one_history_step)
{
    Watchdog watchdog("masking run");
    const DiscScene scene(W, H);
    Fixture f(discPlane(scene), scene);
    prepareSteps(f.session);
    const std::vector<std::string> before = f.session.historyTexts();
    const std::vector<std::uint8_t> maskBefore = maskOf(f.session);

    ASSERT_TRUE(runAndWait(f.thread));
    EXPECT_FALSE(f.thread.isCancel());
    EXPECT_TRUE(f.receiver.messages.empty());
    std::vector<std::string> expected = before;
    expected.push_back("Process Mattecore");
    EXPECT_EQ(f.session.historyTexts(), expected);
    EXPECT_FALSE(f.session.ws.InTransaction());
    EXPECT_EQ(f.thread.progress.isolationDepth(), 0);
    // The step's state is gone after the run.
    EXPECT_EQ(MattecoreStep1::WorkingState(), nullptr);
    EXPECT_EQ(MattecoreStep2::calcThread, nullptr);

    const std::vector<std::uint8_t> mask = maskOf(f.session);
    EXPECT_GE(scene.hardIoU(mask), 0.98);
    // A soft edge: some values between 0 and 255 along it.
    EXPECT_TRUE(std::any_of(mask.begin(), mask.end(), [](std::uint8_t v) { return v > 10 && v < 245; }));

    f.session.ws.Undo();
    EXPECT_EQ(maskOf(f.session), maskBefore);
}

// The run gives the Foreground the source colours again and, at the edge, estimated ones. The
// shown picture (the one an image save writes) must take them up also when the mask was the
// channel being edited, as in the mask view modes, not keep the colours the layer had before.
TEST(MaskingRun, the_shown_picture_takes_the_runs_colours_whichever_channels_are_edited)
{
    Watchdog watchdog("masking run");
    const DiscScene scene(W, H);
    struct Case {
        const char* what;
        bool maskEdited;
    };
    const Case cases[] = {{"colours edited", false}, {"mask edited", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(discPlane(scene), scene);
        prepareSteps(f.session);
        Doc::WorkSpace& ws = f.session.ws;
        const unsigned fg = f.session.layers.foregroundId;
        const DS::ChannelSet colours = ws.GetDocument()->GetChannelSet();
        // A combiner as a reader gives the layer, and colours of an earlier edit.
        ws.BeginTransaction(QStringLiteral("Recolour"), QString(), Doc::bmEdit);
        ws.SetLayerCombiner(fg, Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
        DS::PixelPlane* plane = ws.rwRasterLayerPlane(fg, -1);
        const std::uint8_t grey = 7;
        for (int ch : plane->channelSet(DS::CF_Color))
            plane->channelReadWrite(ch)->fillRect(plane->rect(), &grey);
        ws.InvalidateLayer(fg, plane->channelSet(DS::CF_Color), true);
        ws.Commit();
        if (c.maskEdited)
            ws.SetWorkingChannels(DS::ChannelSet(1, DS::Mask));

        ASSERT_TRUE(runAndWait(f.thread));
        ws.SetWorkingChannels(colours);
        // Inside the disc, where the mask is opaque: the picture is the Foreground's colours.
        const RectT<int> centre(int(scene.cx), int(scene.cy), int(scene.cx) + 1, int(scene.cy) + 1);
        const DS::PixelFormat rgb8(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8);
        std::uint8_t layer[3] = {}, shown[3] = {};
        DS::getData(f.session.foreground().RasterPlane(), centre, layer, 3, rgb8);
        DS::getData(DS::PixelPlane(ws.SG_DataPyramid()), centre, shown, 3, rgb8);
        ASSERT_NE(int(layer[0]), int(grey)) << "the run gave the layer no colours of its own";
        EXPECT_EQ(std::vector<int>(shown, shown + 3), std::vector<int>(layer, layer + 3));
    }
}

// The views keep drawing the strokes on the GUI thread while a run goes on: their reads of the
// stroke pyramid's coarser levels and the run's reads of the strokes must not meet.
TEST(MaskingRun, the_views_drawing_the_strokes_meanwhile_leave_the_cut_as_it_is)
{
    Watchdog watchdog("strokes drawn meanwhile");
    const DiscScene scene(W, H);
    std::vector<std::uint8_t> alone;
    {
        Fixture f(discPlane(scene), scene);
        prepareSteps(f.session);
        ASSERT_TRUE(runAndWait(f.thread));
        alone = maskOf(f.session);
    }
    Fixture f(discPlane(scene), scene);
    prepareSteps(f.session);
    const DS::DataPyramid& strokes = f.session.du.strokesPyramid;
    ASSERT_GT(strokes.levelCount(), strokes.baseLevel() + 1);
    f.thread.mode = 1;
    f.thread.progress.reset();
    f.thread.start();
    int draws = 0;
    while (!f.thread.isFinished()) {
        for (int i = strokes.baseLevel() + 1; i < strokes.levelCount(); ++i) {
            const DS::PyramidLevel& level = strokes.level(i);
            if (level.channelReadOnly(level.rect(), DS::Indexed))
                ++draws;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    f.thread.wait();
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.thread.result.load(std::memory_order_acquire));
    EXPECT_GT(draws, 0);
    EXPECT_EQ(maskOf(f.session), alone);
}

struct SourceCase {
    const char* what;
    std::function<DS::PixelPlane(const DiscScene&)> make;
};

class KnownPixels : public ::testing::TestWithParam<SourceCase> {};

TEST_P(KnownPixels, keep_the_exact_source_values_in_the_foreground)
{
    Watchdog watchdog("known pixels");
    const DiscScene scene(W, H);
    Fixture f(GetParam().make(scene), scene);
    prepareSteps(f.session);
    ASSERT_TRUE(runAndWait(f.thread)) << GetParam().what << ": "
                                      << (f.receiver.messages.empty() ? std::string()
                                                                      : f.receiver.messages.front().text.toStdString());
    EXPECT_GE(scene.hardIoU(maskOf(f.session)), 0.98) << GetParam().what;

    const DS::PixelPlane& original = f.session.layer(f.session.layers.originalId).RasterPlane();
    const DS::PixelPlane& foreground = f.session.foreground().RasterPlane();
    const DS::ChannelSet channels = original.channelSet(DS::CF_Color | DS::CF_AlphaMask);
    ASSERT_EQ(foreground.channelSet(DS::CF_Color | DS::CF_AlphaMask), channels);
    long long far = 0, nearChanged = 0;
    std::vector<std::uint8_t> changed(std::size_t(W) * H, 0);
    for (int c : channels) {
        const std::vector<std::uint8_t> o = bytesOf(*original.channelReadOnly(c));
        const std::vector<std::uint8_t> g = bytesOf(*foreground.channelReadOnly(c));
        const std::size_t e = original.channelReadOnly(c)->elementSize();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::size_t at = (std::size_t(y) * W + x) * e;
                const bool same = std::equal(o.begin() + at, o.begin() + at + e, g.begin() + at);
                if (scene.farFromEdge(x, y, 10)) {
                    ++far;
                    ASSERT_TRUE(same) << GetParam().what << " channel " << c << " at " << x << "," << y;
                } else if (!same) {
                    ++nearChanged;
                    changed[std::size_t(y) * W + x] = 1;
                }
            }
    }
    EXPECT_GT(far, 0);
    // The mixed pixels along the edge did get estimated colours.
    EXPECT_GT(nearChanged, 0) << GetParam().what;
    // All round the disc, in every tile the edge crosses: a half-and-half blend of orange and
    // green is never its own foreground estimate.
    long long blends = 0, estimated = 0;
    for (std::size_t i = 0; i < changed.size(); ++i)
        if (scene.alpha[i] >= 0.25 && scene.alpha[i] <= 0.75) {
            ++blends;
            estimated += changed[i];
        }
    ASSERT_GT(blends, 100);
    EXPECT_GE(double(estimated), 0.95 * double(blends)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, KnownPixels,
    ::testing::Values(SourceCase{"RGB 8-bit", [](const DiscScene& s) { return discPlane(s); }},
                      SourceCase{"RGB 16-bit", [](const DiscScene& s) { return discPlane(s, DS::CT_UInt16); }},
                      SourceCase{"RGB float", [](const DiscScene& s) { return discPlane(s, DS::CT_Float); }},
                      SourceCase{"CMYK 8-bit", [](const DiscScene& s) { return cmykPlane(s); }}),
    [](const ::testing::TestParamInfo<SourceCase>& info) {
        std::string name = info.param.what;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// The disc scene as float samples of a colour space (with an opaque Alpha), converted from its
// 8-bit RGB pixels as an open would.
DS::PixelPlane floatPlane(const DiscScene& scene, DS::ColorSpace space)
{
    const DS::PixelPlane rgb = discPlane(scene);
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(space, true), DS::CT_Float, rgb.size());
    DS::copy(plane, rgb, rgb.rect(), PointT<int>(0, 0));
    const float opaque = 1.0f;
    plane.channelReadWrite(DS::Alpha)->fillRect(plane.rect(), &opaque);
    return plane;
}

// Writes value v into the colour channels (all, or only the first) of a pixel.
void putSample(DS::PixelPlane& plane, int x, int y, float v, bool firstOnly)
{
    for (int c : plane.channelSet(DS::CF_Color)) {
        DS::setData(*plane.channelReadWrite(c), RectT<int>(x, y, x + 1, y + 1), &v, 4);
        if (firstOnly)
            break;
    }
}

class NonFiniteSamples : public ::testing::TestWithParam<DS::ColorSpace> {};

// A float file may hold NaN and infinities. On the disc's soft edge, where step 2 estimates,
// they must count as the ends of the range (NaN and minus infinity 0, plus infinity 1), as the
// colour conversions take them, instead of spreading through the solve.
TEST_P(NonFiniteSamples, on_the_edge_give_the_run_of_the_range_ends_they_stand_for)
{
    Watchdog watchdog("non-finite samples");
    application(); // the conversions of floatPlane need colour management
    const DiscScene scene(W, H);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Special {
        int x, y;
        float value, standsFor;
        bool firstOnly;
    };
    const int cx = int(scene.cx), cy = int(scene.cy), r = int(scene.radius);
    const Special specials[] = {{cx + r, cy, nan, 0.0f, false},
                                {cx, cy - r, inf, 1.0f, false},
                                {cx - r, cy, -inf, 0.0f, false},
                                {cx, cy + r, nan, 0.0f, true}};
    std::vector<std::uint8_t> masks[2];
    std::vector<std::vector<float>> colours[2];
    for (int k = 0; k < 2; ++k) {
        DS::PixelPlane plane = floatPlane(scene, GetParam());
        for (const Special& p : specials)
            putSample(plane, p.x, p.y, k == 0 ? p.value : p.standsFor, p.firstOnly);
        Fixture f(plane, scene);
        prepareSteps(f.session);
        ASSERT_TRUE(runAndWait(f.thread));
        masks[k] = maskOf(f.session);
        const DS::PixelPlane& fg = f.session.foreground().RasterPlane();
        for (int c : fg.channelSet(DS::CF_Color)) {
            std::vector<float> v(std::size_t(W) * H);
            DS::getData(*fg.channelReadOnly(c), RectT<int>(0, 0, W, H), v.data(), W * 4);
            for (const Special& p : specials)
                v[std::size_t(p.y) * W + p.x] = 0.0f; // a source sample the run may keep as it is
            colours[k].push_back(std::move(v));
        }
    }
    EXPECT_GE(scene.hardIoU(masks[1]), 0.98);
    long long maskDiffering = 0;
    for (std::size_t i = 0; i < masks[0].size(); ++i)
        maskDiffering += masks[0][i] != masks[1][i];
    EXPECT_EQ(maskDiffering, 0);
    long long colourDiffering = 0, nonFinite = 0;
    for (std::size_t c = 0; c < colours[0].size(); ++c)
        for (std::size_t i = 0; i < colours[0][c].size(); ++i) {
            nonFinite += !std::isfinite(colours[0][c][i]);
            colourDiffering += !(colours[0][c][i] == colours[1][c][i]);
        }
    EXPECT_EQ(nonFinite, 0);
    EXPECT_EQ(colourDiffering, 0);
}

std::string spaceName(const ::testing::TestParamInfo<DS::ColorSpace>& info)
{
    static const char* const names[] = {"none", "Gray", "RGB", "CMYK", "Lab"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Spaces, NonFiniteSamples, ::testing::Values(DS::CS_RGB, DS::CS_Lab, DS::CS_CMYK, DS::CS_Gray),
                         spaceName);

// Every stage boundary of the run, the commit included.
const char* const kStages[] = {
    "run.transaction",   "step1.copy",        "step1.denoise",     "step1.segmentation", "step1.split",
    "step1.edges",       "step1.plateaus",    "step1.energy",      "step1.persistent",  "step1.solve",
    "step1.search",      "step1.copyback",    "step1.holes",       "step1.draw",        "step1.colours",
    "step2.problem",     "step2.lab",         "step2.solve",       "step2.sensitivity", "step2.background",
    "step2.foreground",  "step2.result",      "step2.write",       "step2.restore",     "step2.mask",
    "step2.smooth",      "step2.invalidate",  "run.close",
};

TEST(MaskingRun, passes_every_stage_in_order)
{
    Watchdog watchdog("stages");
    const DiscScene scene(W, H);
    Fixture f(discPlane(scene), scene);
    prepareSteps(f.session);
    StageProbe probe;
    ASSERT_TRUE(runAndWait(f.thread));
    std::vector<std::string> expected(std::begin(kStages), std::end(kStages));
    expected.push_back("run.end");
    EXPECT_EQ(probe.stages, expected);
}

class CancelAt : public ::testing::TestWithParam<const char*> {};

TEST_P(CancelAt, leaves_the_document_as_it_was_without_a_message)
{
    Watchdog watchdog("cancel");
    const DiscScene scene(W, H);
    Fixture f(discPlane(scene), scene);
    prepareSteps(f.session);
    const DocumentPicture before(f.session);
    const std::string stage = GetParam();
    CalcThread* thread = &f.thread;
    StageProbe probe([thread, stage](const std::string& name) {
        if (name == stage)
            thread->progress.cancel();
    });
    EXPECT_FALSE(runAndWait(f.thread));
    EXPECT_TRUE(f.thread.isCancel());
    EXPECT_TRUE(std::find(probe.stages.begin(), probe.stages.end(), stage) != probe.stages.end());
    EXPECT_TRUE(DocumentPicture(f.session) == before) << stage;
    EXPECT_FALSE(f.session.ws.InTransaction());
    EXPECT_EQ(f.thread.progress.isolationDepth(), 0);
    for (const Receiver::Message& m : f.receiver.messages)
        ADD_FAILURE() << stage << ": message " << m.text.toStdString();
}

std::string stageName(const char* stage)
{
    std::string name = stage;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Stages, CancelAt, ::testing::ValuesIn(kStages),
                         [](const ::testing::TestParamInfo<const char*>& info) { return stageName(info.param); });

// A cancel from the GUI side while a stage runs its tiles, rows or blocks on the task
// scheduler's threads: the stage begins, another thread sets the flag once the stage has
// passed on some of its work (or, for a stage that reports none before it ends, once a later
// one has begun; the run closes its transaction only after the flag is set).
class CancelDuring : public ::testing::TestWithParam<const char*> {};

TEST_P(CancelDuring, ends_the_run_and_leaves_the_document_as_it_was)
{
    Watchdog watchdog("cancel during");
    Tavno::Tasks::ScopedThreadCount threads(16);
    const DiscScene scene(W * 2, H * 2);
    Fixture f(discPlane(scene), scene);
    prepareSteps(f.session);
    const DocumentPicture before(f.session);
    const std::string stage = GetParam();
    CalcThread* thread = &f.thread;
    std::thread canceller;
    std::atomic<bool> later{false};
    StageProbe probe([&canceller, &later, thread, stage](const std::string& name) {
        if (name == stage) {
            const double begun = thread->progress.done();
            canceller = std::thread([thread, &later, begun] {
                TestSupport::waitWithoutEvents([&] { return thread->progress.done() > begun || later.load(); });
                thread->progress.cancel();
            });
        } else if (canceller.joinable()) {
            later = true;
        }
        if (name == "run.close" && canceller.joinable())
            canceller.join();
    });
    EXPECT_FALSE(runAndWait(f.thread));
    later = true;
    if (canceller.joinable())
        canceller.join();
    EXPECT_TRUE(f.thread.isCancel());
    EXPECT_TRUE(DocumentPicture(f.session) == before) << stage;
    EXPECT_FALSE(f.session.ws.InTransaction());
    EXPECT_EQ(f.thread.progress.isolationDepth(), 0);
    for (const Receiver::Message& m : f.receiver.messages)
        ADD_FAILURE() << stage << ": message " << m.text.toStdString();
}

// The stages that run in parallel.
const char* const kParallelStages[] = {"step1.denoise",    "step1.segmentation", "step1.energy",
                                       "step1.persistent", "step1.plateaus",     "step1.holes",
                                       "step1.draw",       "step2.problem",      "step2.solve",
                                       "step2.background", "step2.foreground",   "step2.result",
                                       "step2.smooth"};

INSTANTIATE_TEST_SUITE_P(Stages, CancelDuring, ::testing::ValuesIn(kParallelStages),
                         [](const ::testing::TestParamInfo<const char*>& info) { return stageName(info.param); });

// The masking run of a photographic composite: the same mask and colours, to the byte, on one
// thread and on sixteen; and a mask close to the alpha the picture was made with.
TEST(MaskingRun, a_photographic_composite_gives_the_same_bytes_on_one_and_sixteen_threads)
{
    Watchdog watchdog("composite on threads");
    const TestSupport::PhotoComposite c = TestSupport::makePhotoComposite(720, 540);
    ASSERT_TRUE(c.valid()) << "python3-skimage's sample photographs are missing";
    Image image(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            image.at(x, y) = c.image.pixel(x, y);
    const DS::PixelPlane plane = planeOf(image);
    struct Result {
        std::vector<std::uint8_t> mask;
        std::vector<std::vector<std::uint8_t>> colours;
    };
    std::vector<Result> results;
    for (const int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        Session session(plane);
        CalcThread thread(&session.du);
        Receiver receiver(thread);
        session.paintStrokes(c.codes, RectT<int>(0, 0, c.width, c.height));
        prepareSteps(session);
        ASSERT_TRUE(runAndWait(thread)) << threads;
        Result r{maskOf(session), {}};
        const DS::PixelPlane& colours = session.foreground().RasterPlane();
        for (int ch : colours.channelSet(DS::CF_Color | DS::CF_AlphaMask))
            r.colours.push_back(bytesOf(*colours.channelReadOnly(ch)));
        results.push_back(std::move(r));
    }
    EXPECT_TRUE(results[0].mask == results[1].mask);
    ASSERT_EQ(results[0].colours.size(), results[1].colours.size());
    for (std::size_t ch = 0; ch < results[0].colours.size(); ++ch)
        EXPECT_TRUE(results[0].colours[ch] == results[1].colours[ch]) << "channel " << ch;

    // Quality: the mean absolute alpha error over the picture stays small, and the hard parts
    // of the known alpha are found.
    double error = 0.0;
    long long hardWrong = 0, hard = 0;
    for (std::size_t i = 0; i < c.alpha.size(); ++i) {
        const double a = results[0].mask[i] / 255.0;
        error += std::abs(a - double(c.alpha[i]));
        if (c.alpha[i] == 0.0f || c.alpha[i] == 1.0f) {
            ++hard;
            hardWrong += (a >= 0.5) != (c.alpha[i] == 1.0f);
        }
    }
    std::printf("[ composite ] mean absolute alpha error %.5f, hard pixels wrong %.5f\n",
                error / double(c.alpha.size()), double(hardWrong) / double(hard));
    EXPECT_LT(error / double(c.alpha.size()), 0.05);
    EXPECT_LT(double(hardWrong) / double(hard), 0.03);
}

// One step of the engine alone on another thread, inside a transaction of its own that is then
// committed or rolled back, while this thread processes events. False when the wait ran out;
// the step's own result goes to ok.
bool stepOnWorker(Fixture& f, bool (*step)(Tavno::DataUtils*, Tavno::ICalcThread*), bool commit, bool& ok)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        f.session.ws.BeginTransaction(QStringLiteral("Process Mattecore"), QString(), Doc::bmComputation);
        ok = step(&f.session.du, &f.thread);
        if (commit)
            f.session.ws.Commit();
        else
            f.session.ws.Rollback();
        done.store(true, std::memory_order_release);
    });
    const bool finished = processEventsUntil([&] { return done.load(std::memory_order_acquire); });
    worker.join();
    return finished;
}

// Step 1 committed; its working state stays until the caller cleans it up.
bool stepOne(Fixture& f)
{
    bool ok = false;
    return stepOnWorker(f, &MattecoreStep1::Run, true, ok) && ok;
}

// The first run of step 1 fits the colour models while it makes the regions. A second run on
// the same working state, after the strokes changed, must fit them to its own strokes: drop and
// keep swapped give the cut of a fresh run with the swapped strokes.
TEST(MaskingRun, a_second_step_one_run_fits_its_models_to_the_changed_strokes)
{
    Watchdog watchdog("second step 1 run");
    for (const int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        const DiscScene scene(W, H);
        std::vector<std::uint8_t> swapped = scene.strokes;
        for (std::uint8_t& v : swapped)
            if (v == 1 || v == 2)
                v = std::uint8_t(3 - v);
        const RectT<int> all(0, 0, W, H);

        std::vector<std::uint8_t> fresh;
        {
            Fixture f(discPlane(scene), scene, false);
            f.session.paintStrokes(swapped, all);
            prepareSteps(f.session);
            ASSERT_TRUE(stepOne(f)) << threads;
            fresh = maskOf(f.session);
            MattecoreStep1::Cleanup();
        }
        Fixture f(discPlane(scene), scene);
        prepareSteps(f.session);
        ASSERT_TRUE(stepOne(f)) << threads;
        const std::vector<std::uint8_t> first = maskOf(f.session);
        f.session.paintStrokes(swapped, all);
        ASSERT_TRUE(stepOne(f)) << threads;
        const std::vector<std::uint8_t> second = maskOf(f.session);
        MattecoreStep1::Cleanup();
        EXPECT_TRUE(second == fresh) << threads << " threads";
        // The swap matters: the disc is dropped now.
        const std::size_t centre = std::size_t(H / 2) * W + W / 2;
        EXPECT_EQ(first[centre], 255) << threads;
        EXPECT_EQ(second[centre], 0) << threads;
    }
}

// Translates every text of every context, so that an untranslated text shows.
class EverythingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return QStringLiteral("[%1] %2").arg(QString::fromLatin1(context), QString::fromUtf8(source));
    }
    bool isEmpty() const override { return false; }
};

// A fault other than running out of memory, thrown as a logic error (not the tile store's) or
// as any other exception; the message said for it, none after both steps.
struct ThrowCase {
    const char* stage;
    const char* message;
    bool logicError;
};

class ExceptionAt : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(ExceptionAt, is_shown_untranslated_and_rolls_back)
{
    Watchdog watchdog("exception");
    const DiscScene scene(W, H);
    Fixture f(discPlane(scene), scene);
    prepareSteps(f.session);
    EverythingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    const DocumentPicture before(f.session);
    const std::string stage = GetParam().stage;
    const bool logicError = GetParam().logicError;
    StageProbe probe([stage, logicError](const std::string& name) {
        if (name != stage)
            return;
        if (logicError)
            throw std::logic_error("injected");
        throw std::runtime_error("injected");
    });
    EXPECT_FALSE(runAndWait(f.thread));
    QCoreApplication::removeTranslator(&translator);

    if (*GetParam().message) {
        ASSERT_EQ(f.receiver.messages.size(), 1u);
        const Receiver::Message& m = f.receiver.messages[0];
        EXPECT_EQ(m.text, QString::fromLatin1(GetParam().message));
        // An empty title: the receiver shows "Error".
        EXPECT_TRUE(m.title.isEmpty());
        EXPECT_FALSE(m.waitReply);
        EXPECT_FALSE(m.isAsk);
    } else {
        EXPECT_TRUE(f.receiver.messages.empty()) << f.receiver.messages[0].text.toStdString();
    }
    EXPECT_TRUE(DocumentPicture(f.session) == before);
    EXPECT_FALSE(f.session.ws.InTransaction());
    EXPECT_EQ(f.thread.progress.isolationDepth(), 0);
    EXPECT_EQ(MattecoreStep1::WorkingState(), nullptr);
    EXPECT_EQ(MattecoreStep1::RunningThread(), nullptr);
    EXPECT_EQ(MattecoreStep2::calcThread, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Steps, ExceptionAt,
                         ::testing::Values(ThrowCase{"step1.copy", "Step1::Run() exception throwed", false},
                                           ThrowCase{"step1.segmentation", "Step1::Run() exception throwed", false},
                                           ThrowCase{"step1.segmentation", "Step1::Run() exception throwed", true},
                                           ThrowCase{"step1.colours", "Step1::Run() exception throwed", false},
                                           ThrowCase{"step2.solve", "Step2::Run() exception throwed", false},
                                           ThrowCase{"step2.solve", "Step2::Run() exception throwed", true},
                                           ThrowCase{"step2.restore", "Step2::Run() exception throwed", false},
                                           ThrowCase{"step2.smooth", "Step2::Run() exception throwed", false},
                                           // After both steps, before the commit: rolled back, nothing said.
                                           ThrowCase{"run.close", "", false},
                                           ThrowCase{"run.close", "", true}),
                         [](const ::testing::TestParamInfo<ThrowCase>& info) {
                             return stageName(info.param.stage) + (info.param.logicError ? "_logic" : "_other");
                         });

// Memory that runs out in a step, as the C++ library or the tile store says it: the run ends
// with the translated out-of-memory message (not the untranslated one of other exceptions)
// and the document is as it was.
struct OutOfMemoryCase {
    const char* stage;
    bool fromTileStore;
};

class OutOfMemoryAt : public ::testing::TestWithParam<OutOfMemoryCase> {};

TEST_P(OutOfMemoryAt, ends_the_run_with_a_message_and_rolls_back)
{
    Watchdog watchdog("out of memory");
    const DiscScene scene(W, H);
    Fixture f(discPlane(scene), scene);
    prepareSteps(f.session);
    EverythingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    const DocumentPicture before(f.session);
    const std::string stage = GetParam().stage;
    const bool fromTileStore = GetParam().fromTileStore;
    StageProbe probe([stage, fromTileStore](const std::string& name) {
        if (name != stage)
            return;
        if (fromTileStore)
            throw std::logic_error("findPrey() failed");
        throw std::bad_alloc();
    });
    EXPECT_FALSE(runAndWait(f.thread));
    QCoreApplication::removeTranslator(&translator);

    ASSERT_EQ(f.receiver.messages.size(), 1u);
    EXPECT_TRUE(f.receiver.messages[0].text.startsWith(QStringLiteral("[MaskingRun] There was not enough memory")))
        << f.receiver.messages[0].text.toStdString();
    EXPECT_TRUE(DocumentPicture(f.session) == before);
    EXPECT_FALSE(f.session.ws.InTransaction());
    EXPECT_EQ(f.thread.progress.isolationDepth(), 0);
    EXPECT_EQ(MattecoreStep1::WorkingState(), nullptr);
    // The budget's reservation for the run has ended with it.
    EXPECT_EQ(DS::MemoryBudget::reserved(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Steps, OutOfMemoryAt,
                         ::testing::Values(OutOfMemoryCase{"step1.segmentation", false},
                                           OutOfMemoryCase{"step1.solve", true},
                                           OutOfMemoryCase{"step2.solve", false},
                                           OutOfMemoryCase{"step2.foreground", true},
                                           // After both steps, before the commit.
                                           OutOfMemoryCase{"run.close", false},
                                           OutOfMemoryCase{"run.close", true}),
                         [](const ::testing::TestParamInfo<OutOfMemoryCase>& info) {
                             return stageName(info.param.stage) + (info.param.fromTileStore ? "_tiles" : "_heap");
                         });

TEST(MaskingRun, a_run_that_cannot_fit_the_budget_is_refused_before_it_starts)
{
    Watchdog watchdog("refused");
    // Two megapixels: 61 MB of the engine's buffers and 86 MiB of tiles it cannot do without,
    // in a budget of 64 MiB.
    const DiscScene scene(1600, 1200);
    Fixture f(discPlane(scene), scene);
    prepareSteps(f.session);
    DS::MemoryBudget::setTotal(64 << 20);
    const DocumentPicture before(f.session);
    std::vector<std::string> stages;
    StageProbe probe([&stages](const std::string& name) { stages.push_back(name); });
    EXPECT_FALSE(runAndWait(f.thread));
    ASSERT_EQ(f.receiver.messages.size(), 1u);
    const QString text = f.receiver.messages[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("needs about"))) << text.toStdString();
    EXPECT_TRUE(text.contains(Tavno::RunMemory::sizeText(64 << 20))) << text.toStdString();
    // Nothing of the run happened: no transaction, no stage.
    EXPECT_TRUE(stages.empty());
    EXPECT_TRUE(DocumentPicture(f.session) == before);
    EXPECT_FALSE(f.session.ws.InTransaction());
}

// The check before a run: the run's tiles beyond what tile memory can hold go to the swap file,
// and tile memory holds no more than the tile store's cap, whatever the budget, nor what the open
// documents fill of it already.
TEST(MaskingRun, the_swap_a_run_needs_counts_the_tile_stores_cap_and_the_tiles_already_held)
{
    DS::MemoryBudget::setTotal(std::uint64_t(24) << 30);
    const std::uint64_t cap = std::uint64_t(DS::TileDataAllocator::kMaxChunks) * DS::MemoryBudget::kMiB;
    for (const std::uint64_t pixels : {std::uint64_t(54'000'000), std::uint64_t(200'000'000)}) {
        const std::uint64_t tiles = Tavno::RunMemory::tileBytes(pixels);
        EXPECT_GE(Tavno::RunMemory::swapBytes(pixels), tiles > cap ? tiles - cap : 0) << pixels;
    }
    // 2000 MiB of tiles: beyond the cap, and more by every MiB the store holds.
    const std::uint64_t pixels = (std::uint64_t(2000) << 20) / Tavno::RunMemory::kTileBytesPerPixel;
    const std::uint64_t before = Tavno::RunMemory::swapBytes(pixels);
    ASSERT_GT(before, 0u);
    const unsigned heldBefore = DS::TileDataAllocator::chunkCount();
    DS::DataChannel held(SizeT<int>(4096, 4096), DS::CT_UInt8);
    const std::uint8_t grey = 7;
    for (int t = 0; t < held.tileCount(); ++t) {
        DS::DataChannel::TileReadWrite tile(&held, t);
        std::memset(tile.data(), grey + t % 200, 4096);
    }
    const std::uint64_t heldMore = std::uint64_t(DS::TileDataAllocator::chunkCount() - heldBefore) * DS::MemoryBudget::kMiB;
    ASSERT_GE(heldMore, std::uint64_t(8) << 20);
    EXPECT_EQ(Tavno::RunMemory::swapBytes(pixels), before + heldMore);
}

// With the temporary folder on a 256 MiB disk and a budget of 1.6 GiB, a 40-megapixel run (whose
// tiles beyond its buffers go to the swap file) is refused before it starts, with the free-disk
// message; a small one passes the check. Other programs leave the run the whole budget, whatever
// the machine running the test has free.
TEST(MaskingRun, a_run_whose_swap_the_temporary_folder_cannot_hold_is_refused_before_it_starts)
{
    if (!FileTest::runsOnSmallDisk(256 * 1024, true))
        return;
    const QString folder = FileTest::smallDiskFolder();
    EXPECT_EQ(DS::TileDataAllocator::swapFile().folder(), folder);
    const std::string room = QFile::encodeName(folder).toStdString() + "/room";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(room)));
    {
        std::FILE* meminfo = std::fopen((room + "/meminfo").c_str(), "w");
        ASSERT_NE(meminfo, nullptr);
        std::fputs("MemTotal:       1073741824 kB\nMemAvailable:   1073741824 kB\n", meminfo);
        std::fclose(meminfo);
    }
    DS::MemoryBudget::setRoomFiles(room, room + "/none", room + "/meminfo");
    DS::MemoryBudget::setTotal(std::uint64_t(1638) << 20);
    const std::uint64_t pixels = 40'000'000;
    ASSERT_LE(Tavno::RunMemory::engineBytes(pixels) + Tavno::RunMemory::tileMinimum(pixels),
              DS::MemoryBudget::budgetNow());
    ASSERT_GT(Tavno::RunMemory::swapBytes(pixels), std::uint64_t(256) << 20);
    const QString text = Tavno::RunMemory::refusal(pixels, folder);
    EXPECT_TRUE(text.contains(QStringLiteral("of free disk space in %1 for its temporary data").arg(folder)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(Tavno::RunMemory::sizeText(Tavno::RunMemory::swapBytes(pixels)))) << text.toStdString();
    EXPECT_EQ(Tavno::RunMemory::refusal(2'000'000, folder), QString());
}

// A swap file that cannot grow (its disk filled meanwhile) ends the run with the disk's reason and
// the folder, in one translated sentence; the document is as it was, the disk space the swap file
// took goes back.
TEST(MaskingRun, a_swap_file_that_cannot_grow_ends_the_run_with_the_disks_reason)
{
    if (!FileTest::runsOnSmallDisk(64 * 1024, true))
        return;
    Watchdog watchdog("swap full");
    const QString folder = FileTest::smallDiskFolder();
    const DiscScene scene(W, H);
    Fixture f(discPlane(scene), scene);
    prepareSteps(f.session);
    EverythingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    const DocumentPicture before(f.session);
    DS::SwapFile& swap = DS::TileDataAllocator::swapFile();
    StageProbe probe([&](const std::string& name) {
        if (name != "step1.segmentation")
            return;
        // Another program fills the disk; the tiles the store then evicts cannot be written.
        ASSERT_TRUE(FileTest::fillDisk(folder + QStringLiteral("/filler")));
        const std::vector<std::uint8_t> tile(4 * 4096, 1);
        EXPECT_EQ(swap.saveToSwap(tile.data(), unsigned(tile.size())), 0);
        throw std::logic_error("findPrey() failed");
    });
    EXPECT_FALSE(runAndWait(f.thread));
    QCoreApplication::removeTranslator(&translator);

    ASSERT_EQ(f.receiver.messages.size(), 1u);
    EXPECT_EQ(f.receiver.messages[0].text,
              QStringLiteral("[MaskingRun] The masking run stopped because its temporary data could not be written "
                             "to %1: %2. The image and its strokes are as they were.")
                  .arg(folder, QStringLiteral("[FileFormat] No space left on device")));
    EXPECT_TRUE(DocumentPicture(f.session) == before);
    EXPECT_FALSE(f.session.ws.InTransaction());
    Tavno::Tasks::waitForReleases();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(swap.fileName()).constData(), &st), 0);
    EXPECT_LE(std::int64_t(st.st_blocks) * 512,
              std::int64_t(swap.tableSize() - 1 - swap.freeBlockCount()) * DS::SwapFile::kBlockSize);
}

TEST(MaskingRun, missing_drop_strokes_are_reported_and_roll_back)
{
    Watchdog watchdog("missing strokes");
    const DiscScene scene(W, H);
    Fixture f(discPlane(scene), scene, false);
    std::vector<std::uint8_t> keepOnly = scene.strokes;
    for (std::uint8_t& s : keepOnly)
        if (s == 1)
            s = 0;
    f.session.paintStrokes(keepOnly, RectT<int>(0, 0, W, H));
    prepareSteps(f.session);
    const DocumentPicture before(f.session);
    EXPECT_FALSE(runAndWait(f.thread));
    ASSERT_EQ(f.receiver.messages.size(), 1u);
    EXPECT_EQ(f.receiver.messages[0].text, QStringLiteral("Please, define excluded(red) strokes"));
    EXPECT_TRUE(DocumentPicture(f.session) == before);
}

TEST(MaskingRun, a_hard_mask_leaves_nothing_unknown_and_the_colours_as_they_were)
{
    Watchdog watchdog("hard mask");
    const DiscScene scene(W, H);
    Fixture f(discPlane(scene), scene);
    prepareSteps(f.session, 0);
    ASSERT_TRUE(runAndWait(f.thread));
    const std::vector<std::uint8_t> mask = maskOf(f.session);
    const std::set<std::uint8_t> values(mask.begin(), mask.end());
    EXPECT_EQ(values, (std::set<std::uint8_t>{0, 255}));
    EXPECT_GE(scene.hardIoU(mask), 0.97);
    const DS::PixelPlane& original = f.session.layer(f.session.layers.originalId).RasterPlane();
    const DS::PixelPlane& foreground = f.session.foreground().RasterPlane();
    for (int c : original.channelSet(DS::CF_Color))
        EXPECT_EQ(bytesOf(*foreground.channelReadOnly(c)), bytesOf(*original.channelReadOnly(c)));
}

TEST(MaskingRun, full_contrast_makes_the_result_mask_hard)
{
    Watchdog watchdog("contrast");
    const DiscScene scene(W, H);
    Fixture f(discPlane(scene), scene);
    prepareSteps(f.session, 2, 100);
    ASSERT_TRUE(runAndWait(f.thread));
    const std::vector<std::uint8_t> mask = maskOf(f.session);
    const std::set<std::uint8_t> values(mask.begin(), mask.end());
    EXPECT_EQ(values, (std::set<std::uint8_t>{0, 255}));
    EXPECT_GE(scene.hardIoU(mask), 0.98);
}

struct MissingCase {
    const char* what;
    RectT<int> zero; // the part of the Foreground mask set to 0, the rest 128
    const char* message;
};

class StepTwoMissing : public ::testing::TestWithParam<MissingCase> {};

// Step 2 alone on another thread, with the mask step 1 might have left: a side without any
// pixel is asked for, in step 2's translation context, through the thread's handshake.
TEST_P(StepTwoMissing, asks_for_the_missing_side_in_its_own_context)
{
    Watchdog watchdog("step 2 messages");
    const DiscScene scene(W, H);
    Fixture f(discPlane(scene), scene, false);
    f.session.ws.BeginTransaction(QStringLiteral("Mask"), QString(), Doc::bmEdit);
    DS::DataChannel* mask = f.session.ws.rwLayerMask(f.session.layers.foregroundId);
    const std::uint8_t half = 128, none = 0;
    mask->fillRect(mask->rect(), &half);
    mask->fillRect(GetParam().zero, &none);
    f.session.ws.Commit();
    prepareSteps(f.session);
    const DocumentPicture before(f.session);
    EverythingTranslator translator;
    QCoreApplication::installTranslator(&translator);

    bool ok = true;
    const bool finished = stepOnWorker(f, &MattecoreStep2::Run, false, ok);
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(finished);
    EXPECT_FALSE(ok);
    ASSERT_EQ(f.receiver.messages.size(), 1u) << GetParam().what;
    EXPECT_EQ(f.receiver.messages[0].text, QStringLiteral("[STEP2] ") + QString::fromLatin1(GetParam().message));
    EXPECT_TRUE(f.receiver.messages[0].title.isEmpty());
    EXPECT_EQ(MattecoreStep2::calcThread, nullptr);
    EXPECT_EQ(f.thread.progress.isolationDepth(), 0);
    EXPECT_TRUE(DocumentPicture(f.session) == before);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, StepTwoMissing,
    ::testing::Values(MissingCase{"no 0 and no 255", RectT<int>(), "Please, define excluded(red) strokes"},
                      MissingCase{"0 but no 255", RectT<int>(0, 0, 50, H), "Please, define included(blue) strokes"}));

class OtherModes : public ::testing::TestWithParam<int> {};

TEST_P(OtherModes, open_no_transaction_and_leave_the_result_false)
{
    Watchdog watchdog("modes");
    const DiscScene scene(64, 64);
    Fixture f(discPlane(scene), scene);
    prepareSteps(f.session);
    const DocumentPicture before(f.session);
    StageProbe probe;
    EXPECT_FALSE(runAndWait(f.thread, GetParam()));
    EXPECT_TRUE(probe.stages.empty());
    EXPECT_TRUE(DocumentPicture(f.session) == before);
}

INSTANTIATE_TEST_SUITE_P(Modes, OtherModes, ::testing::Values(0, 3, -1));

TEST(MaskingRun, mode_two_makes_the_lab_working_plane_from_the_source_pyramid)
{
    Watchdog watchdog("lab mode");
    const DiscScene scene(100, 70);
    Fixture f(discPlane(scene), scene);
    ASSERT_TRUE(runAndWait(f.thread, 2));
    EXPECT_EQ(f.session.du.srcLab.size(), (SizeT<int>{100, 70}));
    EXPECT_EQ(f.session.du.srcLab.channelSet(DS::CF_Color), DS::ChannelSet(3, DS::L, DS::A, DS::B));
    EXPECT_EQ(f.session.du.srcLab.dataType(), DS::CT_UInt8);
    EXPECT_EQ(f.session.du.srcLab.profile().get(), nullptr);
}

TEST(MaskingRun, closing_the_window_while_the_worker_waits_for_an_answer_ends_the_run)
{
    Watchdog watchdog("close while waiting");
    const DiscScene scene(W, H);
    Fixture f(discPlane(scene), scene, false);
    prepareSteps(f.session);
    f.receiver.answer = false;
    const DocumentPicture before(f.session);
    f.thread.mode = 1;
    f.thread.progress.reset();
    f.thread.start();
    // No strokes at all: step 1 asks for them and waits for an answer that never comes.
    ASSERT_TRUE(processEventsUntil([&] { return !f.receiver.messages.empty(); }));
    f.thread.cancelAndWait();
    EXPECT_TRUE(f.thread.isFinished());
    EXPECT_FALSE(f.thread.result.load(std::memory_order_acquire));
    EXPECT_TRUE(DocumentPicture(f.session) == before);
}

} // namespace
