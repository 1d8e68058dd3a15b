/*
 * Posts thumbnail jobs from the test thread, lets a worker thread make the images, and checks what
 * a receiver object is handed back. The thread tests share one order: start the context with its
 * third argument false, post, then call SetEnableJobContext(true), so the jobs are already queued
 * when the worker starts on them. Results come in through a slot that copies what it needs, and
 * the test waits until enough copies are there. The last two tests use no thread: they call
 * PlaneToThumbnail directly and compare its image with computed levels or with the pixel storage's
 * own thumbnail.
 */
#include "scenegraph_support.h"

#include "document/Selection.h"
#include "document/thumbnails/ThumbnailImage.h"
#include "document/thumbnails/ThumbnailThread.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/qimage/Thumbnails.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QObject>

using namespace SGTest;
using namespace std::chrono_literals;
using Tavno::Document::Detail::ThumbnailThread;

namespace {

// Stands in for the work space: keeps what each delivery carried.
class Receiver : public QObject {
    Q_OBJECT

public:
    // Holds its own values, so a test can read it after the job is gone. The object is kept as a
    // bare address, only to be compared and never followed.
    struct Delivery {
        int type;
        const void* object;
        QImage image;
        bool live;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Delivery> deliveries;

public slots:
    // kSlot names this slot and its argument types as text, so a change to the signature still
    // compiles and shows only when the connection is made at run time.
    void SignalFromThumbnailThread(int, const void* data)
    {
        const auto* job = static_cast<const ThumbnailThread::sJob*>(data);
        // QImage::copy() makes a deep copy, so the record does not depend on pixels the job may
        // share. IsLive() is asked here, at delivery, not later when the test looks.
        deliveries.push_back({int(job->type), job->object.data(), job->image.copy(), job->IsLive(),
                              std::chrono::steady_clock::now()});
    }
};

// A thumbnail maker whose worker can be held inside a job.
class HeldThumbnails : public ThumbnailThread {
public:
    // The worker calls the overrides below and touches the three atomics, so it has to stop while
    // this part of the object still exists; in the base destructor it would be too late. The gate
    // opens first, because a worker held in wait() could not come to an end.
    ~HeldThumbnails() override
    {
        if (Gate* g = gate.load())
            g->open();
        StopJobContext();
    }

    void post(Tavno::Document::eThumbnailType type, const DocumentData* doc, const Tavno::Document::Scriptable* object,
              const DS::PixelPlane& plane)
    {
        // The job lives in this stack frame, so FillJobData has to take over whatever it needs
        // before it returns.
        sJob job;
        job.type = type;
        job.document = doc;
        job.object = object;
        job.plane = plane;
        FillJobData(&job);
    }

    // Set by the test thread and read by the worker. Null means that jobs run straight through.
    // The gate itself has to outlive this object, since the destructor may still open it.
    std::atomic<Gate*> gate{nullptr};
    // Set at a gate and never cleared, so it tells that some job has reached one, not that one is
    // held now.
    std::atomic<bool> entered{false};
    // Times the worker found its queue empty: it sleeps next, until a post wakes it.
    std::atomic<int> emptied{0};

protected:
    // The base class does the work and its answer is passed on unchanged. A count above zero, seen
    // after a delivery, lets a test say that no further job was waiting.
    bool PrepareJobData() override
    {
        const bool any = ThumbnailThread::PrepareJobData();
        if (!any)
            ++emptied;
        return any;
    }

    void EvalJob() override
    {
        // The pointer is read once into a local, so the test may set the member to null while the
        // worker waits on the gate it already has. The flag goes up before the wait: the test
        // opens the gate only after seeing it, so the other order would leave both threads
        // waiting.
        if (Gate* g = gate.load()) {
            entered = true;
            g->wait();
        }
        ThumbnailThread::EvalJob();
    }
};

// A pointer: in a debug build SLOT() names its place in the source through a call, not a literal.
const char* const kSlot = SLOT(SignalFromThumbnailThread(int, const void*));

// The filled rectangle covers the whole plane, so each pixel has the colour and a test may probe
// anywhere.
DS::PixelPlane solid(Rgba c, SizeT<int> size = {64, 48})
{
    return *solidPlane(size, RectT<int>(0, 0, size.width, size.height), c);
}

// A layer and the document it belongs to, as jobs name them.
struct Target {
    // Jobs get raw pointers to these two. Each thread test declares its Target before the maker,
    // so it is destroyed after the maker has stopped the worker.
    shared_ptr<DocumentData> doc = document({64, 48}, {});
    shared_ptr<RasterLayer> layer = rasterLayer(1, solidPlane({64, 48}, RectT<int>(0, 0, 64, 48), {}));
};

} // namespace

// All three posts name the same type, document and object, which makes them one job. Red, green
// and blue tell which post's pixels were used: only blue, the last, may arrive.
TEST(ThumbnailThread, repeated_posts_before_the_worker_runs_leave_one_job_with_the_last_pixels)
{
    JobsTest::Watchdog watchdog("repeated posts");
    JobsTest::application();
    Receiver receiver;
    Target t;
    HeldThumbnails maker;
    maker.InitJobContext(&receiver, kSlot, false, QThread::LowPriority);
    maker.post(Tavno::Document::TT_Layer, t.doc.get(), t.layer.get(), solid({255, 0, 0, 255}));
    maker.post(Tavno::Document::TT_Layer, t.doc.get(), t.layer.get(), solid({0, 255, 0, 255}));
    maker.post(Tavno::Document::TT_Layer, t.doc.get(), t.layer.get(), solid({0, 0, 255, 255}));
    maker.SetEnableJobContext(true);
    // One delivery alone would not prove that there is no second. The worker must also have found
    // its queue empty, and draining the posted events then brings in anything still on its way to
    // this thread.
    ASSERT_TRUE(waitFor([&] { return !receiver.deliveries.empty() && maker.emptied.load() > 0; }));
    TestSupport::drainPostedEvents();
    ASSERT_EQ(receiver.deliveries.size(), 1u);
    const QImage& image = receiver.deliveries[0].image;
    EXPECT_EQ(image.size(), QSize(64, 48));
    EXPECT_EQ(image.pixel(10, 10), qRgba(0, 0, 255, 255));
    EXPECT_TRUE(receiver.deliveries[0].live);
}

// A plane without pixels still gives a picture, 256 x 256 whatever the size of the layer:
// transparent white for a layer, opaque black for a mask and for a selection.
TEST(ThumbnailThread, empty_planes_give_a_filler_for_their_kind)
{
    JobsTest::Watchdog watchdog("fillers");
    JobsTest::application();
    Receiver receiver;
    Target t;
    auto mask = rasterLayer(2, solidPlane({8, 8}, RectT<int>(0, 0, 8, 8), {}));
    shared_ptr<Tavno::Document::Selection> selection(new Tavno::Document::Selection);
    HeldThumbnails maker;
    maker.InitJobContext(&receiver, kSlot, false, QThread::LowPriority);
    maker.post(Tavno::Document::TT_Layer, t.doc.get(), t.layer.get(), DS::PixelPlane());
    maker.post(Tavno::Document::TT_Mask, t.doc.get(), mask.get(), DS::PixelPlane());
    maker.post(Tavno::Document::TT_Selection, t.doc.get(), selection.get(), DS::PixelPlane());
    maker.SetEnableJobContext(true);
    ASSERT_TRUE(waitFor([&] { return receiver.deliveries.size() == 3; }));
    // Indexed by the order of the posts. The loop also compares each type with its index, so it
    // relies on TT_Layer, TT_Mask and TT_Selection being 0, 1 and 2 and on jobs being delivered in
    // the order posted.
    const QRgb expected[3] = {qRgba(255, 255, 255, 0), qRgba(0, 0, 0, 255), qRgba(0, 0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        const QImage& image = receiver.deliveries[std::size_t(i)].image;
        EXPECT_EQ(receiver.deliveries[std::size_t(i)].type, i);
        // This format is not premultiplied, so white with alpha 0 keeps its 255s. In a
        // premultiplied format the same pixel would read back as 0 in all channels.
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), QSize(256, 256));
        EXPECT_EQ(image.pixel(0, 0), expected[i]) << i;
        EXPECT_EQ(image.pixel(255, 255), expected[i]) << i;
    }
}

TEST(ThumbnailThread, a_layer_deleted_before_its_job_runs_gets_no_delivery)
{
    JobsTest::Watchdog watchdog("deleted layer");
    JobsTest::application();
    Receiver receiver;
    Target t;
    HeldThumbnails maker;
    maker.InitJobContext(&receiver, kSlot, false, QThread::LowPriority);
    auto doomed = rasterLayer(9, solidPlane({8, 8}, RectT<int>(0, 0, 8, 8), {}));
    maker.post(Tavno::Document::TT_Layer, t.doc.get(), doomed.get(), solid({1, 2, 3, 255}));
    // The job for the layer that stays gives the test something to wait for: once it is delivered
    // and the queue is empty, the first job has been passed over and is not merely late.
    maker.post(Tavno::Document::TT_Layer, t.doc.get(), t.layer.get(), solid({4, 5, 6, 255}));
    // The worker is not enabled yet, so the layer is gone before its job can be looked at.
    doomed = nullptr;
    maker.SetEnableJobContext(true);
    ASSERT_TRUE(waitFor([&] { return !receiver.deliveries.empty() && maker.emptied.load() > 0; }));
    TestSupport::drainPostedEvents();
    ASSERT_EQ(receiver.deliveries.size(), 1u);
    EXPECT_EQ(receiver.deliveries[0].object, static_cast<const void*>(t.layer.get()));
}

// The counterpart of the repeated posts: a post replaces a job that is still waiting, but not one
// the worker has already taken. Both are delivered, red first and then green.
TEST(ThumbnailThread, a_post_for_the_job_being_made_becomes_a_new_job)
{
    JobsTest::Watchdog watchdog("post during evaluation");
    JobsTest::application();
    Receiver receiver;
    Target t;
    Gate gate;
    HeldThumbnails maker;
    // Must be set before the worker is enabled, or the first job could run past without stopping.
    maker.gate = &gate;
    maker.InitJobContext(&receiver, kSlot, false, QThread::LowPriority);
    maker.post(Tavno::Document::TT_Layer, t.doc.get(), t.layer.get(), solid({255, 0, 0, 255}));
    maker.SetEnableJobContext(true);
    ASSERT_TRUE(waitFor([&] { return maker.entered.load(); }));
    // The worker holds the job: the same thumbnail with new pixels.
    maker.post(Tavno::Document::TT_Layer, t.doc.get(), t.layer.get(), solid({0, 255, 0, 255}));
    // The worker still waits on the pointer it read earlier, so this does not release it; open()
    // does. The second job then finds no gate and runs through.
    maker.gate = nullptr;
    gate.open();
    ASSERT_TRUE(waitFor([&] { return receiver.deliveries.size() == 2; }));
    EXPECT_EQ(receiver.deliveries[0].image.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(receiver.deliveries[1].image.pixel(0, 0), qRgba(0, 255, 0, 255));
}

TEST(ThumbnailThread, images_fit_the_thumbnail_size_and_show_masks_as_grey)
{
    JobsTest::Watchdog watchdog("sizes");
    JobsTest::application();
    Receiver receiver;
    Target t;
    HeldThumbnails maker;
    maker.InitJobContext(&receiver, kSlot, false, QThread::LowPriority);
    maker.post(Tavno::Document::TT_Layer, t.doc.get(), t.layer.get(), solid({10, 20, 30, 255}, {1024, 512}));
    DS::DataChannel mask({300, 600}, DS::CT_UInt8);
    const std::uint8_t v = 77;
    // The fill value is passed by address, one byte for this single 8-bit channel.
    mask.fillRect(mask.rect(), &v);
    auto masked = rasterLayer(2, solidPlane({8, 8}, RectT<int>(0, 0, 8, 8), {}));
    maker.post(Tavno::Document::TT_Mask, t.doc.get(), masked.get(), DS::PixelPlane(mask, DS::Mask));
    maker.SetEnableJobContext(true);
    ASSERT_TRUE(waitFor([&] { return receiver.deliveries.size() == 2; }));
    // The longer side becomes 256 and the other follows: 1024 x 512 is divided by 4 to 256 x 128,
    // and 300 x 600 gives 300 * 256 / 600 = 128 by 256.
    EXPECT_EQ(receiver.deliveries[0].image.size(), QSize(256, 128));
    EXPECT_EQ(receiver.deliveries[0].image.pixel(100, 60), qRgba(10, 20, 30, 255));
    EXPECT_EQ(receiver.deliveries[1].image.size(), QSize(128, 256));
    EXPECT_EQ(receiver.deliveries[1].image.pixel(60, 100), qRgba(77, 77, 77, 255));
    // A burst: the worker paused after the first delivery because another job waited. Only a
    // lower bound, which the pause itself gives however busy the machine is.
    EXPECT_GE(receiver.deliveries[1].at - receiver.deliveries[0].at, 95ms);
}

// Grey planes small enough to need no scaling show every pixel where it is, grey levels and
// alpha: also in the rows past the first band of 64 and in a last band that is not whole.
TEST(ThumbnailImage, grey_planes_show_every_pixel_in_its_place)
{
    // Steps of 7 along a row and 3 down a column, wrapped at 256, so a pixel taken from one place
    // to the side, or with x and y swapped, has another level: (1, 0) gives 7 and (0, 1) gives 3.
    const auto level = [](int x, int y) { return std::uint8_t((x * 7 + y * 3) & 255); };
    const auto opacity = [](int x, int y) { return std::uint8_t((x + y * 5 + 9) & 255); };
    // One row, exactly one band, a band and one row, two bands and 22 rows, and four whole bands
    // at the largest height that needs no scaling.
    for (const int h : {1, 64, 65, 150, 256}) {
        const int w = 90;
        // Each pixel in pairs takes two bytes, grey and then alpha, so a row there is 180 bytes
        // long against 90 in grey.
        std::vector<std::uint8_t> grey(std::size_t(w) * h), pairs(std::size_t(w) * h * 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                grey[std::size_t(y * w + x)] = level(x, y);
                pairs[std::size_t(2 * (y * w + x))] = level(x, y);
                pairs[std::size_t(2 * (y * w + x) + 1)] = opacity(x, y);
            }
        DS::DataChannel mask({w, h}, DS::CT_UInt8);
        DS::setData(mask, mask.rect(), grey.data(), unsigned(w));
        const DS::PixelFormat greyAlpha(DS::ChannelSet::standardChannels(DS::CS_Gray, true), DS::CT_UInt8);
        DS::PixelPlane withAlpha(greyAlpha, {w, h});
        DS::setData(withAlpha, withAlpha.rect(), pairs.data(), unsigned(2 * w), greyAlpha);

        QImage fromMask, fromGrey;
        ASSERT_TRUE(Tavno::Document::Detail::PlaneToThumbnail(fromMask, DS::PixelPlane(mask, DS::Mask), 256));
        ASSERT_TRUE(Tavno::Document::Detail::PlaneToThumbnail(fromGrey, withAlpha, 256));
        ASSERT_EQ(fromMask.size(), QSize(w, h));
        ASSERT_EQ(fromGrey.size(), QSize(w, h));
        // Differences are counted and checked once per height, so a broken conversion gives one
        // message instead of thousands. Both images add to the same count.
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int g = level(x, y);
                wrong += fromMask.pixel(x, y) != qRgba(g, g, g, 255);
                // The grey level has to survive even where alpha is 0. At (2, 49) the opacity is 2
                // + 245 + 9 = 256, which wraps to 0, while the level is 14 + 147 = 161, so a
                // premultiplied image would fail here.
                wrong += fromGrey.pixel(x, y) != qRgba(g, g, g, opacity(x, y));
            }
        EXPECT_EQ(wrong, 0) << "height " << h;
    }
}

// Planes more than twice the thumbnail's size are reduced by nearest neighbour to twice its size
// and averaged four samples to one, as pixel storage's thumbnails are, never rendered whole: an
// RGB plane's thumbnail is pixel for pixel that of pixel storage, and a mask's is the same in grey.
TEST(ThumbnailImage, large_planes_are_reduced_as_pixel_storage_reduces_them)
{
    struct Case {
        int w, h;
    };
    // Twice the thumbnail size is 512. The first two planes are well over it, one wide and one
    // tall, 513 is just over, and 400 x 300 stays below.
    for (const Case& t : {Case{1500, 700}, Case{600, 1900}, Case{513, 513}, Case{400, 300}}) {
        // Fine stripes and a ramp: every pixel the reduction picks, and every average, shows.
        const auto value = [](int x, int y, int c) {
            // The slopes depend on the channel, so swapped colours show: (1, 0) gives 4, 5 and 6
            // for channels 0, 1 and 2.
            return std::uint8_t((x * (3 + c) + y * (7 - c) + (x ^ y)) & 255);
        };
        std::vector<std::uint8_t> rgb(std::size_t(t.w) * t.h * 3), grey(std::size_t(t.w) * t.h);
        for (int y = 0; y < t.h; ++y)
            for (int x = 0; x < t.w; ++x) {
                for (int c = 0; c < 3; ++c)
                    rgb[std::size_t((y * t.w + x) * 3 + c)] = value(x, y, c);
                grey[std::size_t(y * t.w + x)] = value(x, y, 1);
            }
        const DS::PixelFormat rgbFormat(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8);
        DS::PixelPlane colour(rgbFormat, {t.w, t.h});
        DS::setData(colour, colour.rect(), rgb.data(), unsigned(3 * t.w), rgbFormat);
        DS::DataChannel mask({t.w, t.h}, DS::CT_UInt8);
        DS::setData(mask, mask.rect(), grey.data(), unsigned(t.w));
        // The grey reference: the mask's levels in all three colours.
        std::vector<std::uint8_t> tripled(grey.size() * 3);
        // ThumbnailToQImage is given an RGB plane here too, so the reference for the mask goes
        // through the same reduction as the colours.
        for (std::size_t i = 0; i < grey.size(); ++i)
            tripled[3 * i] = tripled[3 * i + 1] = tripled[3 * i + 2] = grey[i];
        DS::PixelPlane levels(rgbFormat, {t.w, t.h});
        DS::setData(levels, levels.rect(), tripled.data(), unsigned(3 * t.w), rgbFormat);

        QImage ours, theirs, ourMask, greyReference;
        ASSERT_TRUE(Tavno::Document::Detail::PlaneToThumbnail(ours, colour, 256));
        ASSERT_TRUE(DS::ThumbnailToQImage(theirs, colour, 256));
        ASSERT_TRUE(Tavno::Document::Detail::PlaneToThumbnail(ourMask, DS::PixelPlane(mask, DS::Mask), 256));
        ASSERT_TRUE(DS::ThumbnailToQImage(greyReference, levels, 256));
        const std::string label = std::to_string(t.w) + " x " + std::to_string(t.h);
        // The loops below read both images at the same coordinates, so a difference in size has to
        // end the test first.
        ASSERT_EQ(ours.size(), theirs.size()) << label;
        ASSERT_EQ(ourMask.size(), greyReference.size()) << label;
        EXPECT_EQ(std::max(ours.width(), ours.height()), 256) << label;
        int wrong = 0;
        int wrongGrey = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                // Forces the reference's alpha to 255. Colours are compared exactly, and our own
                // pixel must be opaque by itself.
                wrong += ours.pixel(x, y) != (theirs.pixel(x, y) | 0xFF000000u);
                wrongGrey += ourMask.pixel(x, y) != (greyReference.pixel(x, y) | 0xFF000000u);
            }
        EXPECT_EQ(wrong, 0) << label;
        EXPECT_EQ(wrongGrey, 0) << label;
    }
}

#include "thumbnail_thread_test.moc"
