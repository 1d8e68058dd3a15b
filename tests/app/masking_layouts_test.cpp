// The masking run on the layers a file may hold, through the program's own paths: a native file
// is written, opened by the load thread, given its working layers as the window does, stroked,
// run through both steps on the calculation thread, and its mask and saved cut-out checked
// against the strokes, against the picture and against a run with another thread count.
#include "RunQueued.h"
#include "native/TavnoTestSupport.h"

#include "app/FileLoadThread.h"
#include "app/progressObject.h"
#include "core/tasks/TaskScheduler.h"
#include "document/LayerGroup.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"
#include "engine/CalcThread.h"
#include "engine/DataUtils.h"
#include "engine/WorkingLayers.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step2/MattecoreStep2.h"

#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace TavnoTest;
using Tavno::Detail::PointT;

namespace {

constexpr int W = 48;
constexpr int H = 32;

// A warm disc on a cool, slightly textured ground; 8-bit RGBA per pixel.
struct Rgba {
    std::uint8_t r, g, b, a;
};
Rgba scene(int x, int y, int w, int h)
{
    const double dx = x - w * 0.3, dy = y - h * 0.5;
    const bool inside = dx * dx + dy * dy <= (h * 0.3) * (h * 0.3);
    const int t = (x * 7 + y * 13) % 9;
    if (inside)
        return {std::uint8_t(200 + t), std::uint8_t(150 + t), std::uint8_t(40 + t), 255};
    return {std::uint8_t(30 + t), std::uint8_t(60 + t), std::uint8_t(170 + t), 255};
}

// Stroke codes over the document: keep in the disc's middle, drop along the right edge.
std::vector<std::uint8_t> discStrokes(int w, int h)
{
    std::vector<std::uint8_t> s(std::size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x - w * 0.3, dy = y - h * 0.5;
            if (dx * dx + dy * dy <= (h * 0.12) * (h * 0.12))
                s[std::size_t(y) * w + x] = 2;
            else if (x >= w - 4)
                s[std::size_t(y) * w + x] = 1;
        }
    return s;
}

// Answers the calculation thread's messages and keeps them.
class Receiver : public QObject {
public:
    explicit Receiver(CalcThread& thread)
    {
        QObject::connect(
            &thread, &CalcThread::errorMsg, this,
            [this](CalcThread* t, QString text, QString, bool, bool) {
                messages.push_back(text.toStdString());
                t->errorReply(0x4000);
            },
            Qt::QueuedConnection);
    }
    std::vector<std::string> messages;
};

// What an open and a run gave.
struct Outcome {
    std::string failure;                 // the load's or the run's message, when one failed
    std::vector<std::uint8_t> mask;      // the Foreground's mask over the document
    QImage cutOut;                       // the saved composite as Qt's PNG reader reads it
    SizeT<int> size;                     // the document's
};

// Opens the file as the window does, paints the strokes (document coordinates), runs both
// steps and reads the Foreground's mask in document coordinates.
Outcome openAndRun(const QString& file, const std::function<std::vector<std::uint8_t>(int, int)>& strokes)
{
    Outcome out;
    // The window's image registry: native, raw and the common formats.
    FF::FileFormatManager formats(true, false, true, true, false);
    formats.SetSilentMode(true);
    Doc::WorkSpace ws;
    ws.SetGenerateThumbnail(false);
    Tavno::DataUtils du(&ws);
    QObject window;
    progressObject progress(&window);
    FileLoadThread loader(&window);
    loader.fileName = file;
    loader.manager = &formats;
    loader.dataUtils = &du;
    loader.progress = &progress;
    if (!TestSupport::runQueued(loader)) {
        out.failure = "the load did not end";
        return out;
    }
    if (!loader.labReady) {
        out.failure = "load: " + loader.errorText.toStdString();
        return out;
    }
    Doc::snapshots_t& states = loader.snapshots;
    Doc::shared_ptr<Doc::DocumentData>& state = states.snapshots.back().document;
    Tavno::WorkingLayers layers;
    if (!Tavno::MakeWorkingLayers(state, layers)) {
        out.failure = "no working layers";
        return out;
    }
    du.idOriginal = layers.originalId;
    du.idForeground = layers.foregroundId;
    du.idBackground = layers.backgroundId;
    du.srcPyramid = state->GetLayer(layers.originalId)->RasterPlane();
    du.srcPyramid.setProfile(state->GetProfile());
    ws.SetDocuments(states, QStringLiteral("test"), true);
    out.size = ws.GetDocument()->GetSize();
    du.Resize(out.size);
    du.RestoreStrokesFromMeta();

    const RectT<int> all(0, 0, out.size.width, out.size.height);
    const std::vector<std::uint8_t> codes = strokes(out.size.width, out.size.height);
    DS::setData(*du.strokesPyramid.channelReadWrite(DS::Indexed), all, codes.data(), unsigned(out.size.width));
    ws.BeginTransaction(QStringLiteral("Stroke"), QString(), Doc::bmToolEdit);
    du.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(all));
    ws.Commit();

    CalcThread thread(&du);
    Receiver receiver(thread);
    MattecoreStep1::Preprocess(&du);
    MattecoreStep2::Preprocess(&du);
    thread.mode = 1;
    thread.progress.reset();
    const bool ended = TestSupport::runQueued(thread);
    QCoreApplication::processEvents();
    if (!ended || !thread.result.load()) {
        out.failure = receiver.messages.empty() ? std::string("the run failed") : receiver.messages.front();
        return out;
    }
    // The mask in document coordinates: what lies outside the layer's mask is transparent.
    const Doc::Layer& fg = *ws.GetDocument()->GetLayer(layers.foregroundId);
    DS::DataChannel doc(out.size, DS::CT_UInt8);
    const std::uint8_t zero = 0;
    doc.fillRect(doc.rect(), &zero);
    const PointT<int> at = fg.MaskOffset();
    doc.copy(*fg.Mask(), fg.Mask()->rect(), at);
    out.mask = bytesOf(doc);

    // The cut-out as the window saves it: the scene graph's composite, here as PNG.
    QEventLoop idle;
    for (int turns = 0; turns < 100000 && !(ws.SceneGraph().State() == 4 && ws.DeferredViewWork() == 0); ++turns)
        idle.processEvents(QEventLoop::WaitForMoreEvents, 50);
    const DS::PixelPlane composite(ws.SG_DataPyramid());
    const QString target = file + QStringLiteral(".cut.png");
    FF::FileSaveOptionsBase::ptr_t options = formats.GetNativeSaveOptions(target, composite, state->GetMetaData());
    if (!options || !formats.Save(options, nullptr)) {
        out.failure = "save: " + formats.LastError().toStdString();
        return out;
    }
    out.cutOut = QImage(target).convertToFormat(QImage::Format_ARGB32);
    return out;
}

// Strokes disobeyed: "keep at (x, y) is 40" for the first few.
std::string disobeyed(const Outcome& o, const std::vector<std::uint8_t>& codes)
{
    std::string text;
    int n = 0;
    for (std::size_t i = 0; i < codes.size() && i < o.mask.size(); ++i) {
        const bool bad = (codes[i] == 2 && o.mask[i] < 128) || (codes[i] == 1 && o.mask[i] > 127);
        if (bad && n++ < 4)
            text += std::string(codes[i] == 2 ? "keep" : "drop") + " at (" + std::to_string(int(i) % o.size.width) +
                    ", " + std::to_string(int(i) / o.size.width) + ") is " + std::to_string(o.mask[i]) + "; ";
    }
    return n ? std::to_string(n) + " disobeyed: " + text : std::string();
}

// Pixels of the document (inside the area) well inside the disc with a mask below 128, or well
// outside it with one above 127: a mask that does not follow the picture.
std::string misplaced(const Outcome& o, const RectT<int>& area)
{
    std::string text;
    int n = 0;
    for (int y = std::max(0, area.top); y < std::min(o.size.height, area.bottom); ++y)
        for (int x = std::max(0, area.left); x < std::min(o.size.width, area.right); ++x) {
            const double dx = x - o.size.width * 0.3, dy = y - o.size.height * 0.5;
            const double d = std::sqrt(dx * dx + dy * dy) - o.size.height * 0.3;
            const std::uint8_t m = o.mask[std::size_t(y) * o.size.width + x];
            if ((d < -3 && m < 128) || (d > 3 && m > 127))
                if (n++ < 4)
                    text += "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(m) + "; ";
        }
    return n ? std::to_string(n) + " off the picture: " + text : std::string();
}

// The saved cut-out against the strokes: opaque enough and of the picture's colour under keep,
// clear enough under drop.
std::string cutOutDisobeys(const Outcome& o, const std::vector<std::uint8_t>& codes)
{
    if (o.cutOut.size() != QSize(o.size.width, o.size.height))
        return "the cut-out reads back as " + std::to_string(o.cutOut.width()) + " x " +
               std::to_string(o.cutOut.height());
    int n = 0;
    std::string text;
    for (int y = 0; y < o.size.height; ++y)
        for (int x = 0; x < o.size.width; ++x) {
            const std::uint8_t code = codes[std::size_t(y) * o.size.width + x];
            const QRgb c = o.cutOut.pixel(x, y);
            const Rgba p = scene(x, y, o.size.width, o.size.height);
            const bool colour = std::abs(qRed(c) - p.r) <= 2 && std::abs(qGreen(c) - p.g) <= 2 &&
                                std::abs(qBlue(c) - p.b) <= 2;
            const int a = qAlpha(c);
            if (((code == 2 && (a < 128 || !colour)) || (code == 1 && a > 127)) && n++ < 4)
                text += "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + std::to_string(qRed(c)) + " " +
                        std::to_string(qGreen(c)) + " " + std::to_string(qBlue(c)) + " alpha " + std::to_string(a) +
                        "; ";
        }
    return n ? std::to_string(n) + " in the cut-out: " + text : std::string();
}

class MaskingLayouts : public FormatsFolderTest {};

// A plane of the scene as it lies under a layer at the offset (document coordinates).
DS::PixelPlane sceneAt(const RectT<int>& area)
{
    const DS::ChannelSet rgbaSet = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
    std::vector<std::uint8_t> samples(std::size_t(area.width()) * area.height() * 4);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const Rgba p = scene(x + area.left, y + area.top, W, H);
            std::uint8_t* q = &samples[(std::size_t(y) * area.width() + x) * 4];
            q[0] = p.r;
            q[1] = p.g;
            q[2] = p.b;
            q[3] = p.a;
        }
    return planeFrom(rgbaSet, DS::CT_UInt8, area.width(), area.height(), samples);
}

TEST_F(MaskingLayouts, a_single_layer_off_the_canvas_hidden_or_masked_is_cut_out_where_the_strokes_say)
{
    struct Case {
        const char* what;
        RectT<int> area;     // the layer's pixels in document coordinates
        bool hidden;
        bool masked;
        bool second;         // a second, opaque layer below
        PointT<int> maskAt = PointT<int>(0, 0);
        bool inHiddenGroup = false;
    };
    const Case cases[] = {
        {"a layer at the origin", RectT<int>(0, 0, W, H), false, false, false},
        {"a layer with an offset", RectT<int>(4, 3, W, H), false, false, false},
        {"a layer smaller than the canvas", RectT<int>(2, 2, W - 3, H - 2), false, false, false},
        {"a layer larger than the canvas", RectT<int>(-5, -4, W + 6, H + 5), false, false, false},
        {"a hidden layer", RectT<int>(0, 0, W, H), true, false, false},
        {"a layer with a mask", RectT<int>(0, 0, W, H), false, true, false},
        {"an offset layer over another", RectT<int>(4, 3, W, H), false, false, true},
        {"a layer in a hidden group", RectT<int>(0, 0, W, H), false, false, false, PointT<int>(0, 0), true},
        {"a layer with a mask at an offset", RectT<int>(0, 0, W, H), false, true, false, PointT<int>(5, 4)},
        {"an offset layer with a mask at an offset", RectT<int>(3, 2, W, H), false, true, false, PointT<int>(5, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc::shared_ptr<Doc::DocumentData> state = stateOf(SizeT<int>(W, H), {});
        std::vector<std::pair<QString, RectT<int>>> layers = {{QStringLiteral("top"), c.area}};
        if (c.second)
            layers.push_back({QStringLiteral("bottom"), RectT<int>(0, 0, W, H)});
        unsigned top = 0, parent = 0;
        if (c.inHiddenGroup) {
            Doc::shared_ptr<Doc::Layer> group(new Doc::LayerGroup);
            group->SetName(QStringLiteral("group"));
            group->SetBlendChannels(state->GetChannelSet());
            group->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
            group->SetCommonVisible(false);
            parent = state->internalAddLayer(group, 0, 0, Doc::IM_Above);
        }
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            Doc::shared_ptr<Doc::Layer> layer(new Doc::RasterLayer);
            auto* raster = static_cast<Doc::RasterLayer*>(layer.get());
            raster->SetName(it->first);
            raster->SetPlane(DS::PixelPlane::ptr_t(new DS::PixelPlane(sceneAt(it->second))));
            raster->SetBlendChannels(state->GetChannelSet());
            raster->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
            raster->SetOffset(PointT<int>(it->second.left, it->second.top));
            if (it == layers.rbegin() + (layers.size() - 1)) {
                raster->SetCommonVisible(!c.hidden);
                if (c.masked) {
                    // Opaque but for a band at the left edge, away from the strokes.
                    Doc::Layer::ChannelPtr mask(new DS::DataChannel(
                        channelOf(W, H, [](int x, int) { return std::uint8_t(x < 3 ? 0 : 255); })));
                    raster->SetMask(mask);
                    raster->SetMaskOffset(c.maskAt);
                }
            }
            top = state->internalAddLayer(layer, parent, 0, Doc::IM_Above);
        }
        state->rwActiveLayers().SetSingleActiveLayer(top);
        Doc::snapshots_t states = listOf({state});
        const QString file = path(QStringLiteral("layers.tavno"));
        QString error;
        ASSERT_TRUE(saveThroughRegistry(file, states, sceneAt(RectT<int>(0, 0, W, H)), &error)) << error.toStdString();

        // Keep in the disc, drop along the right edge of the layer's pixels on the canvas.
        const auto strokes = [&c](int w, int h) {
            std::vector<std::uint8_t> s = discStrokes(w, h);
            const int right = std::min(w, c.area.right);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    std::uint8_t& code = s[std::size_t(y) * w + x];
                    if (!c.area.contains(x, y))
                        code = 0;
                    else if (code != 2)
                        code = x >= right - 4 ? 1 : 0;
                }
            return s;
        };
        Outcome one, many;
        {
            Tavno::Tasks::ScopedThreadCount threads(1);
            one = openAndRun(file, strokes);
        }
        {
            Tavno::Tasks::ScopedThreadCount threads(16);
            many = openAndRun(file, strokes);
        }
        ASSERT_EQ(one.failure, std::string());
        EXPECT_EQ(one.size, SizeT<int>(W, H));
        EXPECT_EQ(disobeyed(one, strokes(one.size.width, one.size.height)), std::string());
        EXPECT_EQ(misplaced(one, c.area), std::string());
        EXPECT_EQ(cutOutDisobeys(one, strokes(one.size.width, one.size.height)), std::string());
        EXPECT_TRUE(one.mask == many.mask);
    }
}

} // namespace

