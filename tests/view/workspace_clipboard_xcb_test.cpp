// The system clipboard on the X display: another program (xclip) reads our copy as PNG, and a
// PNG it offers pastes as a new layer.
#include "EventWaits.h"
#include "WorkSpaceBindingSupport.h"

#include "document/commands/PasteCommands.h"
#include "document/workspace/ClipboardMimeData.h"
#include "document/workspace/DocumentServices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace BindingTest;
namespace UC = Tavno::Document::UserCommands;

namespace {

// Serves the clipboard (this thread's events) until the program has ended.
bool waitProcess(QProcess& p)
{
    return TestSupport::waitUntil([&] { return p.state() == QProcess::NotRunning; });
}

} // namespace

using SystemClipboard = WindowFixture;

TEST_F(SystemClipboard, another_program_reads_our_copy_as_png_and_its_png_pastes_as_a_layer)
{
    const QString xclip = QStandardPaths::findExecutable("xclip");
    ASSERT_FALSE(xclip.isEmpty()) << "xclip is a test package (scripts/setup.sh)";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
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
