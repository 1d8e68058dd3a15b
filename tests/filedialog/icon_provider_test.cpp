// The thumbnail icon engine painted into images, and the icon provider loading thumbnails of
// real files on its worker: sizes, painting, cancelling when the folder changes.

#include "filedialog/FileIconEngine.h"
#include "filedialog/FileIconProvider.h"

#include "FileDialogTestSupport.h"

#include <QFileIconProvider>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace FileDialogTest;
namespace FF = Tavno::Document::FileFormat;

namespace {

// Paints icons into small in-memory images and compares single pixels, first with an icon engine
// whose thumbnails are put in by hand, then with a provider that loads them from files on a
// worker. In the engine tests the icon and the test share one property record, so a pixmap stored
// in the record shows at the next paint. The provider tests ask for icons, hand over paths with
// OnGetPaths and wait for UpdateThumbnail. Job counts and missing updates are read after the
// worker has gone idle, because an earlier look could miss work still to come.
QPixmap solid(int w, int h, const QColor& colour)
{
    QPixmap p(w, h);
    p.fill(colour);
    return p;
}

// The icon painted into an opaque black square of `side` pixels.
QImage painted(const QIcon& icon, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, side, side));
    painter.end();
    return image;
}

// Building a QColor from a QRgb ignores the alpha byte, so the result is opaque and compares equal
// to the opaque constants below, whatever the image format holds in that byte.
QColor pixel(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// The same grey is expected of the one-pixel frame and of the even squares of the checkerboard, so
// a grey pixel at the border does not tell the two apart.
const QColor kFrame(0xC0, 0xC0, 0xC0);
const QColor kWhite(0xFF, 0xFF, 0xFF);

// Bases are constructed before members, so what ApplicationFirst sets up in its constructor is in
// place before record_ makes a QPixmap, which needs a GUI application.
class IconEngineTest : public ::testing::Test, private ApplicationFirst {
protected:
    FF::PIconPropertyes record_{QIcon(solid(64, 64, Qt::magenta))};
    // Declared after record_ because members are initialised in that order and the engine is built
    // from the record. The QIcon takes ownership of the engine, so nothing deletes it here.
    QIcon icon_{new FF::FileIconEngine(record_)};
};

TEST_F(IconEngineTest, below_96_pixels_only_the_platform_icon_is_painted)
{
    // A thumbnail is there on purpose: the size of 80 has to be what keeps it out, not an empty
    // record.
    record_->pixmaps[128] = solid(128, 96, Qt::red);
    const QImage image = painted(icon_, 80);
    // Scaled into the whole square: no frame, no thumbnail.
    for (const QPoint p : {QPoint(0, 0), QPoint(79, 79), QPoint(40, 40), QPoint(79, 0)})
        EXPECT_EQ(pixel(image, p.x(), p.y()), QColor(Qt::magenta)) << p.x() << "," << p.y();
}

TEST_F(IconEngineTest, without_thumbnails_the_platform_icon_sits_centred_in_a_light_grey_frame)
{
    const QImage image = painted(icon_, 100);
    EXPECT_EQ(pixel(image, 0, 0), kFrame);
    EXPECT_EQ(pixel(image, 99, 50), kFrame);
    EXPECT_EQ(pixel(image, 50, 99), kFrame);
    // 64 pixels at their own size: from 18 to 81.
    EXPECT_EQ(pixel(image, 18, 18), QColor(Qt::magenta));
    EXPECT_EQ(pixel(image, 81, 81), QColor(Qt::magenta));
    // Between icon and frame the black of painted() remains, so the engine leaves that area
    // unpainted. The icon starts at (100 - 64) / 2 = 18, which makes 17 the last black column on
    // its left and 82 the first on its right.
    EXPECT_EQ(pixel(image, 17, 50), QColor(Qt::black));
    EXPECT_EQ(pixel(image, 82, 50), QColor(Qt::black));
}

TEST_F(IconEngineTest, the_smallest_thumbnail_of_at_least_the_size_is_reduced_else_the_largest_is_centred)
{
    record_->pixmaps[128] = solid(128, 96, Qt::red);
    record_->pixmaps[256] = solid(256, 192, Qt::blue);

    // 160: the 256 one fitted to 160 × 120, from row 20 to 139.
    const QImage at160 = painted(icon_, 160);
    EXPECT_EQ(pixel(at160, 80, 80), QColor(Qt::blue));
    EXPECT_EQ(pixel(at160, 80, 21), QColor(Qt::blue));
    EXPECT_EQ(pixel(at160, 80, 138), QColor(Qt::blue));
    EXPECT_EQ(pixel(at160, 80, 10), QColor(Qt::black));
    EXPECT_EQ(pixel(at160, 80, 150), QColor(Qt::black));
    // The fitted thumbnail is 160 wide and reaches column 0, yet the frame's grey is expected
    // there: the frame has to be painted over the thumbnail, not under it.
    EXPECT_EQ(pixel(at160, 0, 80), kFrame);

    // 300: the 256 one at its own size, from (22, 54) to (277, 245).
    const QImage at300 = painted(icon_, 300);
    EXPECT_EQ(pixel(at300, 22, 54), QColor(Qt::blue));
    EXPECT_EQ(pixel(at300, 277, 245), QColor(Qt::blue));
    EXPECT_EQ(pixel(at300, 21, 150), QColor(Qt::black));
    EXPECT_EQ(pixel(at300, 278, 150), QColor(Qt::black));
    EXPECT_EQ(pixel(at300, 150, 53), QColor(Qt::black));
    EXPECT_EQ(pixel(at300, 150, 0), kFrame);

    // Exactly 128: the 128 one.
    const QImage at128 = painted(icon_, 128);
    // The limit case of "at least the size": if a thumbnail of exactly the asked size were passed
    // over, the 256 one would be taken and the centre would be blue.
    EXPECT_EQ(pixel(at128, 64, 64), QColor(Qt::red));
}

TEST_F(IconEngineTest, transparent_parts_of_a_thumbnail_show_the_checkerboard)
{
    QPixmap clear(96, 96);
    clear.fill(Qt::transparent);
    record_->pixmaps[96] = clear;
    const QImage image = painted(icon_, 96);
    // 2 × 2 squares: light grey where (x / 2 + y / 2) is even, white where it is odd.
    for (int y = 1; y < 95; ++y)
        for (int x = 1; x < 95; ++x)
            ASSERT_EQ(pixel(image, x, y), ((x / 2 + y / 2) % 2 == 0) ? kFrame : kWhite) << x << "," << y;
}

// On a screen scaled by two (a painter whose device has two pixels for one of the rect) the
// thumbnail is chosen and drawn at the device's pixels: one-pixel stripes of a 192 thumbnail stay
// apart in a rect of 96, where a thumbnail reduced to 96 and enlarged blends them.
TEST_F(IconEngineTest, on_a_device_of_twice_the_pixels_the_thumbnail_keeps_the_devices_resolution)
{
    QImage stripes(192, 144, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, x % 2 ? qRgb(0, 0, 200) : qRgb(200, 0, 0));
    // A decoy for a choice made by the rect's own size: 96 or 128 would both settle for this green
    // one. Counted in device pixels both cases need 192 (96 × 2.0 and 128 × 1.5), which leads to
    // the stripes.
    record_->pixmaps[128] = solid(128, 96, Qt::green);
    record_->pixmaps[192] = QPixmap::fromImage(stripes);
    struct RatioCase {
        qreal ratio;
        int side;
    };
    for (const RatioCase c : {RatioCase{2.0, 96}, RatioCase{1.5, 128}}) {
        const int device = int(c.side * c.ratio);
        QImage image(device, device, QImage::Format_RGB32);
        // Set before the painter is opened, so that the painter works in units of the ratio and a
        // rect of c.side covers all 192 device pixels. image.pixel() below still counts device
        // pixels.
        image.setDevicePixelRatio(c.ratio);
        image.fill(Qt::black);
        QPainter painter(&image);
        icon_.paint(&painter, QRect(0, 0, c.side, c.side));
        painter.end();
        // The 192 one at the device's pixels, centred: columns from 0, device rows from 24.
        for (int x = 2; x < 190; ++x)
            ASSERT_EQ(image.pixel(x, 96), stripes.pixel(x, 0)) << c.ratio << ": " << x;
        EXPECT_EQ(pixel(image, 96, 10), QColor(Qt::black)) << c.ratio;
    }
}

class IconProviderTest : public ::testing::Test, private ApplicationFirst {
protected:
    IconProviderTest() : watchdog_(::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        application();
        EXPECT_TRUE(dir_.isValid());
    }
    ~IconProviderTest() override
    {
        gate_.open();
        // Reset by hand because members are destroyed in reverse order: updates_ is declared after
        // provider_ and would go first, while the connected lambda could still append to it.
        provider_.reset();
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    void makeProvider()
    {
        provider_ = std::make_unique<Drained<FF::FileIconProvider>>(&host_);
        // With no context object the lambda runs directly in the thread that emits the signal. The
        // connection ends with the provider, so each new provider needs its own.
        QObject::connect(provider_.get(), &FF::FileIconProvider::UpdateThumbnail,
                         [this](const QString& p) { updates_.append(p); });
    }

    // The worker is asleep with its queue empty, and has done what was posted.
    bool idle()
    {
        // Delivering the posted events may queue new work, so the worker's state is asked for
        // again afterwards. If it is busy by then the result is false; there is no second wait.
        return waitFor([&] { return provider_->drained(); }) && (drainPostedEvents(), provider_->drained());
    }

    TestSupport::Watchdog watchdog_;
    QTemporaryDir dir_;
    FakeHost host_;
    Gate gate_;
    // Holds a pointer to host_, so it is declared after it and goes before it.
    std::unique_ptr<Drained<FF::FileIconProvider>> provider_;
    QStringList updates_;
};

TEST_F(IconProviderTest, folders_get_the_platform_icon_and_no_request)
{
    makeProvider();
    const QFileInfo folder(dir_.path());
    const QIcon icon = provider_->icon(folder);
    const QIcon platform = QFileIconProvider().icon(folder);
    EXPECT_EQ(painted(icon, 32), painted(platform, 32));
    provider_->OnGetPaths({folder.absoluteFilePath()});
    ASSERT_TRUE(idle());
    // An empty log says something only after idle(): before that, a request could still be waiting
    // for the worker.
    EXPECT_TRUE(host_.log().isEmpty());
    EXPECT_TRUE(updates_.isEmpty());
}

TEST_F(IconProviderTest, a_small_image_gets_its_own_size_only_and_shows_it_at_any_larger_size)
{
    const QString png = path(QStringLiteral("small.png"));
    writeQtImage(png, 64, 48, QColor(0, 200, 0), "PNG");
    makeProvider();
    host_.size = 256;
    const QIcon icon = provider_->icon(QFileInfo(png));
    provider_->OnGetPaths({png});
    ASSERT_TRUE(waitFor([&] { return updates_.contains(png); }));
    // The update alone does not end the test's wait, since a second job for 256 would start after
    // the first one's update and be missed by the count below.
    ASSERT_TRUE(idle());
    // One job: the sizes were all below 256, so no 256 was wanted.
    EXPECT_EQ(host_.jobsFor(png), 1);
    const QImage image = painted(icon, 300);
    EXPECT_EQ(pixel(image, 150, 150), QColor(0, 200, 0));
    // 64 × 48 centred: from (118, 126).
    EXPECT_EQ(pixel(image, 118, 126), QColor(0, 200, 0));
    EXPECT_EQ(pixel(image, 117, 150), QColor(Qt::black));
    EXPECT_EQ(pixel(image, 150, 125), QColor(Qt::black));
}

TEST_F(IconProviderTest, a_large_image_is_loaded_at_256_over_jpeg_png_and_tiff)
{
    struct Case {
        const char* name;
        QColor colour;
    };
    const Case cases[] = {{"big.jpg", QColor(220, 30, 30)}, {"big.png", QColor(30, 30, 220)}, {"big.tif", QColor(30, 160, 30)}};
    writeQtImage(path("big.jpg"), 600, 400, cases[0].colour, "JPG");
    writeQtImage(path("big.png"), 600, 400, cases[1].colour, "PNG");
    writeTiff(path("big.tif"), 600, 400, cases[2].colour);
    makeProvider();
    std::vector<QIcon> icons;
    QStringList paths;
    for (const Case& c : cases) {
        paths << path(QString::fromLatin1(c.name));
        // The icons are kept in a vector until they are painted. A request whose icon has gone is
        // dropped from the queue, so letting them go here would leave files unloaded.
        icons.push_back(provider_->icon(QFileInfo(paths.last())));
    }
    provider_->OnGetPaths(paths);
    ASSERT_TRUE(waitFor([&] { return updates_.size() == 3; }));
    ASSERT_TRUE(idle());
    for (std::size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(host_.jobsFor(paths[int(i)]), 1) << cases[i].name;
        // 256 × 171 centred in 256: rows from 42.
        const QImage image = painted(icons[i], 256);
        // 600 × 400 fitted to 256 gives 256 × 170.7, rounded to 171, with 42 free rows above. The
        // colours may differ by 6 because JPEG does not keep them exactly.
        const QColor centre = pixel(image, 128, 128);
        EXPECT_NEAR(centre.red(), cases[i].colour.red(), 6) << cases[i].name;
        EXPECT_NEAR(centre.green(), cases[i].colour.green(), 6) << cases[i].name;
        EXPECT_NEAR(centre.blue(), cases[i].colour.blue(), 6) << cases[i].name;
        EXPECT_EQ(pixel(image, 128, 30), QColor(Qt::black)) << cases[i].name;
    }
}

TEST_F(IconProviderTest, a_transparent_png_shows_the_checkerboard)
{
    const QString png = path(QStringLiteral("clear.png"));
    writeQtImage(png, 120, 120, QColor(0, 0, 0, 0), "PNG");
    makeProvider();
    host_.size = 120;
    const QIcon icon = provider_->icon(QFileInfo(png));
    provider_->OnGetPaths({png});
    ASSERT_TRUE(waitFor([&] { return updates_.contains(png); }));
    const QImage image = painted(icon, 120);
    // Leaving out two pixels at each side skips the frame and keeps the 2 × 2 squares whole: 116 ×
    // 116 pixels are 58 × 58 squares, 1682 of each colour, so both counts come to 6728.
    int grey = 0;
    int white = 0;
    for (int y = 2; y < 118; ++y) {
        for (int x = 2; x < 118; ++x) {
            const QColor c = pixel(image, x, y);
            const QColor expected = ((x / 2 + y / 2) % 2 == 0) ? kFrame : kWhite;
            ASSERT_EQ(c, expected) << x << "," << y;
            (c == kFrame ? grey : white)++;
        }
    }
    EXPECT_EQ(grey, white);
}

TEST_F(IconProviderTest, leaving_the_folder_cancels_the_running_load_which_is_queued_again)
{
    struct Case {
        const char* what;
        bool elsewhere;
        int jobs;
    };
    const Case cases[] = {{"another folder", true, 2}, {"the file's own folder", false, 1}};
    for (const Case& c : cases) {
        const QString png = path(QStringLiteral("held%1.png").arg(c.jobs));
        writeQtImage(png, 400, 300, QColor(10, 10, 200), "PNG");
        host_.onJob = {};
        makeProvider();
        auto gate = std::make_shared<Gate>();
        std::atomic<int> started{0};
        host_.onJob = [gate, &started](const QString&) {
            // Only the first job is held. The repeated load after a cancel must run through, or
            // the wait for its update would never end.
            if (started.fetch_add(1) == 0)
                gate->wait();
        };
        // The host and its log live on through both rounds, so the jobs of this round are counted
        // from here.
        const int before = host_.log().size();
        updates_.clear();
        const QIcon icon = provider_->icon(QFileInfo(png));
        provider_->OnGetPaths({png});
        // The folder is changed after the job has started and before the gate opens, so the change
        // meets a running load and not one still in the queue.
        ASSERT_TRUE(host_.waitJobs(before + 1));
        provider_->OnChangePath(c.elsewhere ? QDir::tempPath() + QStringLiteral("/elsewhere") : dir_.path());
        gate->open();
        ASSERT_TRUE(waitFor([&] { return updates_.contains(png); })) << c.what;
        ASSERT_TRUE(idle());
        EXPECT_EQ(host_.jobsFor(png), c.jobs) << c.what;
        EXPECT_EQ(updates_.count(png), 1) << c.what;
        // The provider must be gone before this round ends, because the job callback refers to
        // `started`, which lives in the loop body.
        provider_.reset();
        host_.onJob = {};
    }
}

TEST_F(IconProviderTest, a_dropped_icon_leaves_the_queue_unloaded)
{
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths << path(QStringLiteral("d%1.png").arg(i));
        writeQtImage(paths.last(), 20, 20, QColor(100, 0, 0), "PNG");
    }
    makeProvider();
    std::vector<QIcon> kept;
    for (int i = 0; i < 3; ++i) {
        QIcon icon = provider_->icon(QFileInfo(paths[i]));
        if (i != 0)
            kept.push_back(icon);
    }
    // The first met is d0, whose icon is gone: it is dropped and the walk ends there.
    provider_->OnGetPaths({paths[2]});
    ASSERT_TRUE(waitFor([&] { return updates_.size() == 2; }));
    ASSERT_TRUE(idle());
    EXPECT_EQ(host_.jobsFor(paths[0]), 0);
    // d2 was the path handed over and still comes after d1: the walk stopped at the dropped d0
    // before it could move d2 forward.
    EXPECT_EQ(updates_, (QStringList{paths[1], paths[2]}));
}

TEST_F(IconProviderTest, the_painted_items_come_first)
{
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        paths << path(QStringLiteral("o%1.png").arg(i));
        writeQtImage(paths.last(), 20, 20, QColor(0, 0, 100), "PNG");
    }
    makeProvider();
    std::vector<QIcon> kept;
    for (const QString& p : paths)
        kept.push_back(provider_->icon(QFileInfo(p)));
    provider_->OnChangePath(dir_.path());
    // The path listed last ends at the front.
    provider_->OnGetPaths({paths[3], paths[1]});
    ASSERT_TRUE(waitFor([&] { return updates_.size() == 4; }));
    // The listed paths 3 and 1 come out as 1, 3; the unlisted 0 and 2 follow in the order in which
    // their icons were asked for.
    EXPECT_EQ(updates_, (QStringList{paths[1], paths[3], paths[0], paths[2]}));
}

} // namespace
