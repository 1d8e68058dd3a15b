// The system clipboard on the X display: another program (xclip) reads our copy as PNG, and a
// PNG it offers pastes as a new layer; what it offers under Qt's own image type or in a format
// whose header does not tell the picture's size is measured before anything is decoded. An
// owner of our own making offers several types, or answers nothing.
#include "EventWaits.h"
#include "FakeSelectionOwner.h"
#include "LargestAllocation.h"
#include "WorkSpaceBindingSupport.h"

#include "document/commands/PasteCommands.h"
#include "document/workspace/ClipboardMimeData.h"
#include "document/workspace/DocumentServices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QBuffer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zlib.h>

using namespace BindingTest;
namespace UC = Tavno::Document::UserCommands;

namespace {

// Serves the clipboard (this thread's events) until the program has ended.
bool waitProcess(QProcess& p)
{
    return TestSupport::waitUntil([&] { return p.state() == QProcess::NotRunning; });
}

void put32(QByteArray& out, quint32 v, bool bigEndian)
{
    for (int k = 0; k < 4; ++k)
        out.append(char((bigEndian ? v >> (24 - 8 * k) : v >> (8 * k)) & 0xff));
}

void putChunk(QByteArray& png, const char* type, const QByteArray& body)
{
    put32(png, quint32(body.size()), true);
    const QByteArray typed = QByteArray(type) + body;
    png.append(typed);
    put32(png, quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))), true);
}

// An 8-bit grey PNG whose header claims the size and whose data holds its first row only: a
// few hundred bytes that a decoder takes for width x height bytes of picture.
QByteArray greyPngClaiming(quint32 width, quint32 height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    put32(header, width, true);
    put32(header, height, true);
    header.append("\x08\x00\x00\x00\x00", 5);
    putChunk(png, "IHDR", header);
    const QByteArray row(int(width) + 1, '\0');
    QByteArray packed(int(compressBound(uLong(row.size()))), '\0');
    uLongf packedSize = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(row.constData()),
             uLong(row.size()));
    packed.resize(int(packedSize));
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", QByteArray());
    return png;
}

// An icon file of one picture stored as PNG; its directory gives 256 x 256 whatever the PNG holds.
QByteArray iconOf(const QByteArray& png)
{
    QByteArray ico("\0\0\1\0\1\0", 6);
    ico.append("\0\0\0\0\1\0\x20\0", 8);
    put32(ico, quint32(png.size()), false);
    put32(ico, 22, false);
    return ico + png;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

using SystemClipboard = WindowFixture;

TEST_F(SystemClipboard, another_program_reads_our_copy_as_png_and_its_png_pastes_as_a_layer)
{
    const QString xclip = QStandardPaths::findExecutable("xclip");
    ASSERT_FALSE(xclip.isEmpty()) << "xclip is a test package (scripts/setup.sh)";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
#if !defined(TAVNO_SLOW_SANITIZER)
    ASSERT_TRUE(LargestAllocation::tracking());
#endif
    Doc::DocumentServices::setInstance(nullptr); // Qt's clipboard
    Bound b(240, 160, false, false);
    EXPECT_TRUE(WaitValid(*b.ws));
    Doc::ActiveLayers active;
    active.SetSingleActiveLayer(b.layers.originalId);
    b.ws->SetActiveLayers(active);
    b.ws->SetWorkingChannels(b.ws->GetDocument()->GetChannelSet());
    const DS::PixelPlane& original = b.ws->GetDocument()->GetLayer(b.layers.originalId)->RasterPlane();
    UC::CopyToClipboard(b.ws.get());

    QProcess reader;
    reader.start(xclip, {"-selection", "clipboard", "-t", "image/png", "-o"});
    ASSERT_TRUE(waitProcess(reader));
    const QImage read = QImage::fromData(reader.readAllStandardOutput(), "PNG");
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(240, 160));
    for (auto [x, y] : {std::pair{30, 20}, std::pair{200, 30}, std::pair{30, 140}, std::pair{200, 140}}) {
        unsigned char v[4] = {};
        DS::getData(original, RectT<int>(x, y, x + 1, y + 1), v, 4,
                    DS::PixelFormat(DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt8));
        EXPECT_EQ(QColor(read.pixel(x, y)), QColor(v[0], v[1], v[2])) << x << "," << y;
    }

    QTemporaryDir dir;
    const QString file = dir.filePath("in.png");
    QImage given(16, 8, QImage::Format_RGB32);
    given.fill(QColor(20, 40, 60));
    ASSERT_TRUE(given.save(file, "PNG"));
    QProcess writer;
    writer.start(xclip, {"-selection", "clipboard", "-t", "image/png", "-i", file});
    ASSERT_TRUE(waitProcess(writer));
    // xclip owns the clipboard once its offer has reached us.
    ASSERT_TRUE(TestSupport::waitUntil(
        [] { return !qobject_cast<const Doc::ClipboardMimeData*>(QGuiApplication::clipboard()->mimeData()); }));
    const std::size_t before = b.ws->GetDocument()->GetRootGroup()->Children().size();
    UC::PasteFromClipboard(b.ws.get(), QString());
    ASSERT_EQ(b.ws->GetDocument()->GetRootGroup()->Children().size(), before + 1);
    const unsigned id = b.ws->GetActiveLayers().SingleLayer();
    const auto& layer = *b.ws->GetDocument()->GetLayer(id);
    // Centred on the document (no selection; the work space shows in no window).
    EXPECT_EQ(layer.OpacityBounds().translated(layer.Offset()), RectT<int>(120 - 8, 80 - 4, 120 + 8, 80 + 4));
    unsigned char v[4] = {};
    DS::getData(layer.RasterPlane(), RectT<int>(115 - layer.Offset().x, 78 - layer.Offset().y, 116 - layer.Offset().x,
                                                79 - layer.Offset().y),
                v, 4, DS::PixelFormat(DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt8));
    EXPECT_EQ((std::array<int, 4>{v[0], v[1], v[2], v[3]}), (std::array<int, 4>{20, 40, 60, 255}));
    // Taking the clipboard back ends xclip's service.
    QGuiApplication::clipboard()->setText(QStringLiteral("done"));
    QCoreApplication::processEvents();
}

// What xclip offers under Qt's own image type, or as an icon, would be decoded by the platform's
// clipboard before the paste could look at it: 20,000 x 20,000 pixels claimed by a few hundred
// bytes took 400 MB at once and was refused only then.
TEST_F(SystemClipboard, another_programs_image_is_measured_before_it_is_decoded_whatever_its_type)
{
    const QString xclip = QStandardPaths::findExecutable("xclip");
    ASSERT_FALSE(xclip.isEmpty()) << "xclip is a test package (scripts/setup.sh)";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
#if !defined(TAVNO_SLOW_SANITIZER)
    ASSERT_TRUE(LargestAllocation::tracking());
#endif
    Doc::DocumentServices::setInstance(nullptr); // Qt's clipboard
    Bound b(240, 160, false, false);
    EXPECT_TRUE(WaitValid(*b.ws));
    QImage small(16, 8, QImage::Format_RGB32);
    small.fill(QColor(20, 40, 60));
    struct Case {
        const char* what;
        const char* target;
        QByteArray bytes;
        bool pasted;
    };
    const Case cases[] = {
        {"a PNG under Qt's image type", "application/x-qt-image", pngOf(small), true},
        {"a huge PNG under Qt's image type", "application/x-qt-image", greyPngClaiming(20000, 20000), false},
        {"an icon", "image/vnd.microsoft.icon", iconOf(pngOf(small)), true},
        {"an icon whose PNG is huge", "image/vnd.microsoft.icon", iconOf(greyPngClaiming(20000, 20000)), false},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.filePath(QString::number(++n));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        // Each case's offer is told from the last one's (of the same type) by its change.
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        QProcess writer;
        writer.start(xclip, {"-selection", "clipboard", "-t", c.target, "-i", file});
        ASSERT_TRUE(waitProcess(writer));
        // xclip owns the clipboard once its offer has reached us.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
            return !changed.isEmpty() && !QGuiApplication::clipboard()->ownsClipboard() && offered &&
                   offered->formats().contains(QLatin1String(c.target));
        }));
        const std::size_t before = b.ws->GetDocument()->GetRootGroup()->Children().size();
        const LargestAllocation::Cost cost =
            LargestAllocation::costOf([&] { UC::PasteFromClipboard(b.ws.get(), QString()); });
        EXPECT_EQ(b.ws->GetDocument()->GetRootGroup()->Children().size(), before + (c.pasted ? 1 : 0));
        // Under a sanitizer, which owns the allocator, only what was pasted is checked.
        if (LargestAllocation::tracking())
            EXPECT_LT(cost.largestRequest, std::size_t(64) << 20);
        // Taking the clipboard back ends xclip's service.
        QGuiApplication::clipboard()->setText(QStringLiteral("done"));
        ASSERT_TRUE(TestSupport::waitUntil([] { return QGuiApplication::clipboard()->ownsClipboard(); }));
    }
}

namespace {

// Until the owner's offer has reached this program (its change, not a like one from before).
bool offerArrived(QSignalSpy& changed)
{
    return TestSupport::waitUntil(
        [&] { return !changed.isEmpty() && !QGuiApplication::clipboard()->ownsClipboard(); });
}

// Takes the clipboard back, which ends another owner's service.
bool takeBack()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("done"));
    return TestSupport::waitUntil([] { return QGuiApplication::clipboard()->ownsClipboard(); });
}

QImage solidImage(QImage::Format format, QColor colour)
{
    QImage image(16, 8, format);
    image.fill(colour);
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

std::array<int, 4> activeLayerCorner(Doc::WorkSpace& ws)
{
    const auto& layer = *ws.GetDocument()->GetLayer(ws.GetActiveLayers().SingleLayer());
    const RectT<int> r = layer.OpacityBounds();
    unsigned char v[4] = {};
    DS::getData(layer.RasterPlane(), RectT<int>(r.left, r.top, r.left + 1, r.top + 1), v, 4,
                DS::PixelFormat(DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt8));
    return {v[0], v[1], v[2], v[3]};
}

} // namespace

// Browsers, image editors and office suites offer an image under several types in an order of
// their own; a lossy JPEG or a BMP without alpha listed first was taken before the PNG beside it.
TEST_F(SystemClipboard, the_png_is_taken_before_the_types_listed_ahead_of_it)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    Doc::DocumentServices::setInstance(nullptr); // Qt's clipboard
    Bound b(240, 160, false, false);
    EXPECT_TRUE(WaitValid(*b.ws));
    const QByteArray png = encoded(solidImage(QImage::Format_ARGB32, QColor(250, 0, 0, 128)), "PNG");
    struct Case {
        const char* what;
        QList<QPair<QByteArray, QByteArray>> offers;
    };
    const Case cases[] = {
        {"JPEG listed first", {{"image/jpeg", encoded(solidImage(QImage::Format_RGB32, QColor(0, 250, 0)), "JPG")},
                               {"image/png", png}}},
        {"BMP listed first", {{"image/bmp", encoded(solidImage(QImage::Format_RGB32, QColor(0, 250, 0)), "BMP")},
                              {"image/png", png}}},
        {"HTML listed first", {{"text/html", QByteArray("<img src=\"a.png\">")}, {"image/png", png}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        FakeSelectionOwner owner(c.offers, FakeSelectionOwner::Answers);
        ASSERT_TRUE(owner.owning());
        ASSERT_TRUE(offerArrived(changed));
        const std::size_t before = b.ws->GetDocument()->GetRootGroup()->Children().size();
        UC::PasteFromClipboard(b.ws.get(), QString());
        ASSERT_EQ(b.ws->GetDocument()->GetRootGroup()->Children().size(), before + 1);
        EXPECT_EQ(activeLayerCorner(*b.ws), (std::array<int, 4>{250, 0, 0, 128}));
        EXPECT_EQ(owner.dataRequests(), 1);
        ASSERT_TRUE(takeBack());
    }
}

// Each request to an owner that does not answer holds the window for the platform's wait: a
// paste asked every image type it offered, then each again through Qt's image type and the
// image itself, and the list of types before each of them.
TEST_F(SystemClipboard, an_owner_that_does_not_answer_is_asked_once)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    Doc::DocumentServices::setInstance(nullptr); // Qt's clipboard
    Bound b(240, 160, false, false);
    EXPECT_TRUE(WaitValid(*b.ws));
    const QByteArray png = encoded(solidImage(QImage::Format_RGB32, QColor(20, 40, 60)), "PNG");
    const QList<QPair<QByteArray, QByteArray>> offers{
        {"image/png", png}, {"image/jpeg", png}, {"image/bmp", png}, {"image/x-icon", png}};
    struct Case {
        const char* what;
        FakeSelectionOwner::Behaviour behaviour;
    };
    for (const Case& c : {Case{"no data sent", FakeSelectionOwner::NeverAnswers},
                          Case{"not even the types listed", FakeSelectionOwner::Silent}}) {
        SCOPED_TRACE(c.what);
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        FakeSelectionOwner owner(offers, c.behaviour);
        ASSERT_TRUE(owner.owning());
        ASSERT_TRUE(offerArrived(changed));
        const Doc::DocumentData* before = b.ws->GetDocument().get();
        const int asked = owner.requests();
        UC::PasteFromClipboard(b.ws.get(), QString());
        EXPECT_EQ(b.ws->GetDocument().get(), before);
        // The list of types and one image type, or the list alone when that goes unanswered.
        EXPECT_EQ(owner.requests() - asked, c.behaviour == FakeSelectionOwner::Silent ? 1 : 2);
        ASSERT_TRUE(takeBack());
    }
}
