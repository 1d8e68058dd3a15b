#include "workspace_support.h"

#include "colour/ProcessingCMM.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/AdjustLayer.h"
#include "document/commands/PasteCommands.h"
#include "document/commands/SelectionCommands.h"
#include "document/workspace/ClipboardMimeData.h"
#include "document/workspace/DocumentServices.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

// The clipboard of these tests: owns what it is given.
class TestServices : public DocumentServices {
public:
    TestServices() { DocumentServices::setInstance(this); }
    ~TestServices() override { DocumentServices::setInstance(nullptr); }
    const QMimeData* ClipboardMimeData() const override { return data.get(); }
    void SetClipboardMimeData(QMimeData* d) const override { data.reset(d); }
    mutable std::unique_ptr<QMimeData> data;
};

Doc docSized(SizeT<int> size, std::initializer_list<shared_ptr<Layer>> layers)
{
    Doc d = document(size, layers);
    d->SetProfile(DefaultDocumentProfile(DS::CS_RGB));
    d->SetMetaData(shared_ptr<MetaData>(new MetaData));
    return d;
}

shared_ptr<Selection> boxSelection(unsigned id, SizeT<int> size, RectT<int> box, std::uint8_t value = 255)
{
    shared_ptr<Selection> s(new Selection);
    s->SetId(id);
    s->SetName(QStringLiteral("Selection %1").arg(id));
    Selection::ChannelPtr raster(new DS::DataChannel(size, DS::CT_UInt8));
    const std::uint8_t zero = 0;
    raster->fillRect(raster->rect(), &zero);
    raster->fillRect(box, &value);
    s->SetRaster(raster);
    return s;
}

void addSelection(const Doc& d, shared_ptr<Selection> s)
{
    d->AddSelection(s, 0, IM_Above);
}

// A layer's pixel at a document point (validation may re-place its plane on the tile grid).
Rgba docPixel(const Layer& layer, int x, int y)
{
    return pixelOf(layer.RasterPlane(), x - layer.Offset().x, y - layer.Offset().y);
}

std::size_t steps(const WorkSpace& ws)
{
    return historyTexts(ws).size();
}

// ---- clipboard data -----------------------------------------------------------------------------

TEST(ClipboardData, large_images_are_divided_by_the_size_ratio)
{
    struct SizeCase {
        SizeT<int> size;
        int bytes;
        SizeT<int> expected;
    };
    // 10,240 x 5,120 x 4 is exactly 200 MiB. 20,000 x 10,000 x 4: ratio 3.8147; 20,000 / 3.8147
    // = 5,242.88 -> 5,243; 5,243 / 2 = 2,621.5 -> 2,622.
    const SizeCase cases[] = {
        {{10240, 5120}, 4, {10240, 5120}},
        {{20000, 10000}, 4, {5243, 2622}},
        {{10000, 20000}, 4, {2622, 5243}},
        {{100, 100}, 16, {100, 100}},
        {{0, 0}, 4, {0, 0}},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(ClipboardMimeData::ImageSize(c.size, c.bytes), c.expected) << c.size.width << "x" << c.size.height;
}

TEST(ClipboardData, formats_and_the_image_made_once_from_the_state_at_copy_time)
{
    JobsTest::application();
    TestServices services;
    Doc d = documentOf({solid(1, "Layer 1", {200, 100, 50, 255})});
    d->rwActiveLayers().SetSingleActiveLayer(1);
    WorkSpace ws;
    open(ws, d);
    UserCommands::CopyToClipboard(&ws);
    ASSERT_TRUE(services.data);
    EXPECT_EQ(steps(ws), 1u) << "a copy adds no step";
    const QStringList formats = services.data->formats();
    ASSERT_GE(formats.size(), 2);
    EXPECT_EQ(formats.mid(formats.size() - 2),
              (QStringList{"application/x-qt-image", "application/tavno-document-clipboard"}));
    EXPECT_FALSE(services.data->data("application/tavno-document-clipboard").size() > 0);

    // An edit after the copy is not seen.
    ws.BeginTransaction("paint", QString(), bmEdit);
    paint(*ws.rwRasterLayerPlane(1, -1), kWhole, {1, 2, 3, 255});
    ws.Commit();

    const QImage first = qvariant_cast<QImage>(services.data->imageData());
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(128, 96));
    EXPECT_EQ(QColor(first.pixel(5, 5)), QColor(200, 100, 50));
    const QImage second = qvariant_cast<QImage>(services.data->imageData());
    EXPECT_EQ(second.cacheKey(), first.cacheKey()) << "the stored image is served again";
}

TEST(ClipboardData, cut_clears_the_selection_and_the_clipboard_keeps_the_old_pixels)
{
    JobsTest::application();
    TestServices services;
    Doc d = documentOf({solid(1, "Layer 1", {200, 100, 50, 255})});
    addSelection(d, boxSelection(1, kSize, RectT<int>(10, 10, 30, 20)));
    d->SetActiveSelection(1);
    d->rwActiveLayers().SetSingleActiveLayer(1);
    WorkSpace ws;
    open(ws, d);
    UserCommands::CutToClipboard(&ws);
    EXPECT_EQ(historyTexts(ws).back(), "Cut");
    EXPECT_EQ(pixelOf(ws.GetDocument()->GetLayer(1)->RasterPlane(), 15, 15).a, 0);
    const QImage image = qvariant_cast<QImage>(services.data->imageData());
    ASSERT_EQ(image.size(), QSize(20, 10)) << "cut to the selection's bounds";
    EXPECT_EQ(QColor::fromRgba(image.pixel(5, 5)), QColor(200, 100, 50, 255));
}

TEST(ClipboardData, a_source_work_space_that_goes_is_forgotten_and_the_data_still_pastes)
{
    JobsTest::application();
    TestServices services;
    {
        auto source = std::make_unique<WorkSpace>();
        Doc d = documentOf({solid(1, "Layer 1", {7, 8, 9, 255})});
        d->rwActiveLayers().SetSingleActiveLayer(1);
        open(*source, d);
        UserCommands::CopyMergedToClipboard(source.get());
        auto* data = qobject_cast<ClipboardMimeData*>(services.data.get());
        ASSERT_TRUE(data);
        EXPECT_EQ(data->Cursor().workspace, source.get());
    }
    auto* data = qobject_cast<ClipboardMimeData*>(services.data.get());
    EXPECT_EQ(data->Cursor().workspace, nullptr);
    WorkSpace target;
    open(target, documentOf({solid(1, "Layer 1", {1, 1, 1, 255})}));
    UserCommands::PasteFromClipboard(&target, QString());
    EXPECT_EQ(historyTexts(target).back(), "Paste");
    const unsigned id = target.GetActiveLayers().SingleLayer();
    ASSERT_NE(id, 1u);
    EXPECT_EQ(pixelOf(target.GetDocument()->GetLayer(id)->RasterPlane(), 3, 3), (Rgba{7, 8, 9, 255}));
}

// ---- paste ----------------------------------------------------------------------------------------

// Closes the next message box, recording its title and text.
struct MessageWatch {
    QString title;
    QString text;
    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                arm();
                return;
            }
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
    }
};

TEST(Paste, each_refusal_in_order_shows_its_message_and_rolls_back)
{
    JobsTest::application();
    TestServices services;
    struct RefusalCase {
        const char* message;
        int working;    // the single working channel
        int locks;
        bool hidden;
        bool hiddenGroup;
        bool noGreenBlend;
        bool adjust;
    };
    const RefusalCase cases[] = {
        {"All layer data locked", DS::Green, LL_All | LL_Color, true, false, false, false},
        {"Layer inaccessible", DS::Green, LL_Color, true, false, false, false},
        {"Layer inaccessible", DS::Green, 0, false, true, false, false},
        {"Layer data has non-raster type", DS::Green, LL_Color, false, false, false, true},
        {"Layer color data locked", DS::Green, LL_Color, false, false, true, false},
        {"Color channel disabled in 'Blending Options'", DS::Green, 0, false, false, true, false},
        {"Layer alpha channel locked", DS::Alpha, LL_Alpha, false, false, false, false},
        {"Layer mask data locked", DS::Mask, LL_Mask, false, false, false, false},
    };
    Doc source = documentOf({solid(1, "Source", {90, 80, 70, 255})});
    for (const RefusalCase& c : cases) {
        shared_ptr<Layer> target;
        if (c.adjust) {
            shared_ptr<AdjustLayer> a(new AdjustLayer);
            a->SetId(5);
            a->SetBlendChannels(rgba());
            target = a;
        } else {
            shared_ptr<RasterLayer> r = solid(5, "Target", {1, 2, 3, 255});
            giveMask(*r, kSize, 40);
            if (c.noGreenBlend) {
                DS::ChannelSet blend = r->BlendChannels();
                blend.remove(DS::Green);
                r->SetBlendChannels(blend);
            }
            target = r;
        }
        target->SetLayerLocks(LayerLocks(c.locks));
        target->SetCommonVisible(!c.hidden);
        Doc d = documentOf({groupOf(9, "Group", {target}, !c.hiddenGroup), solid(2, "Other", {4, 4, 4, 255})});
        d->rwActiveLayers().SetSingleActiveLayer(5);
        WorkSpace ws;
        open(ws, d);
        ws.SetWorkingChannels(DS::ChannelSet(1, c.working));
        ASSERT_EQ(ws.WorkingChannels(), DS::ChannelSet(1, c.working)) << c.message;
        const DocumentData* before = ws.GetDocument().get();
        services.SetClipboardMimeData(new ClipboardMimeData(nullptr, source, 0, DS::ChannelSet(1, DS::Red), activeOf({1})));
        MessageWatch watch;
        watch.arm();
        UserCommands::PasteFromClipboard(&ws, QString());
        EXPECT_EQ(watch.text, c.message);
        EXPECT_EQ(watch.title, "Paste");
        EXPECT_EQ(ws.GetDocument().get(), before) << c.message;
        EXPECT_EQ(steps(ws), 1u) << c.message;
        EXPECT_FALSE(ws.InTransaction());
    }
}

TEST(Paste, a_locked_active_selection_refuses_a_paste_into_it)
{
    JobsTest::application();
    TestServices services;
    shared_ptr<Selection> s = boxSelection(1, kSize, RectT<int>(0, 0, 10, 10));
    s->SetLocked(true);
    Doc d = documentOf({solid(1, "Layer 1", {1, 2, 3, 255})});
    d->AddSelection(s, 0, IM_Above);
    d->SetActiveSelection(1);
    d->rwActiveLayers().SetSingleActiveLayer(1);
    WorkSpace ws;
    open(ws, d);
    ws.SetWorkingChannels(DS::ChannelSet(1, DS::Selection));
    services.SetClipboardMimeData(new ClipboardMimeData(nullptr, d, 0, DS::ChannelSet(1, DS::Red), activeOf({1})));
    MessageWatch watch;
    watch.arm();
    UserCommands::PasteFromClipboard(&ws, QString());
    EXPECT_EQ(watch.text, "Selection data locked");
    EXPECT_EQ(steps(ws), 1u);
}

TEST(Paste, one_channel_goes_into_green_weighted_by_alpha_at_the_layer_offset)
{
    JobsTest::application();
    TestServices services;
    // The source: a 20 x 10 block whose red is 100, half of it opaque, half at alpha 128.
    DS::PixelPlane::ptr_t sourcePlane = solidPlane(SizeT<int>(20, 10), RectT<int>(0, 0, 10, 10), {100, 0, 0, 255});
    paint(*sourcePlane, RectT<int>(10, 0, 20, 10), {100, 0, 0, 128});
    Doc source = docSized(SizeT<int>(20, 10), {rasterLayer(1, sourcePlane)});
    // The target: 300 x 300, its layer at (10, 20), a selection box centred on (110, 105).
    const SizeT<int> size(300, 300);
    shared_ptr<RasterLayer> layer =
        rasterLayer(5, solidPlane(size, RectT<int>(0, 0, 300, 300), {10, 40, 10, 255}), LayerCombiner::Normal, 1.0f,
                    PointT<int>(10, 20));
    Doc d = docSized(size, {layer});
    addSelection(d, boxSelection(1, size, RectT<int>(100, 100, 120, 110)));
    d->SetActiveSelection(1);
    d->rwActiveLayers().SetSingleActiveLayer(5);
    WorkSpace ws;
    open(ws, d);
    ws.SetWorkingChannels(DS::ChannelSet(1, DS::Green));
    services.SetClipboardMimeData(new ClipboardMimeData(nullptr, source, 0, DS::ChannelSet(1, DS::Red), activeOf({1})));
    UserCommands::PasteFromClipboard(&ws, QString());
    ASSERT_EQ(historyTexts(ws).back(), "Paste");
    const DS::PixelPlane& plane = ws.GetDocument()->GetLayer(5)->RasterPlane();
    // Document (100, 100) is layer point (90, 80).
    EXPECT_EQ(pixelOf(plane, 90, 80), (Rgba{10, 100, 10, 255}));
    EXPECT_EQ(pixelOf(plane, 99, 89), (Rgba{10, 100, 10, 255}));
    EXPECT_NEAR(pixelOf(plane, 100, 85).g, 40 + (100 - 40) * 128.0 / 255.0, 1.0);
    EXPECT_EQ(pixelOf(plane, 89, 80).g, 40);
    EXPECT_EQ(pixelOf(plane, 110, 80).g, 40);
    EXPECT_EQ(pixelOf(plane, 90, 90).g, 40);
    // The pasted area is now the selection: the block's alpha at (100, 100).
    const shared_ptr<Selection>& s = ws.GetDocument()->GetSelection(ws.ActiveSelection(), false);
    ASSERT_TRUE(s);
    EXPECT_EQ(selectionValue(*s, 105, 105), 255);
    EXPECT_EQ(selectionValue(*s, 115, 105), 128);
    EXPECT_EQ(selectionValue(*s, 99, 105), 0);
}

TEST(Paste, copied_layers_are_duplicated_without_a_selection_and_composed_with_one)
{
    JobsTest::application();
    TestServices services;
    const RectT<int> left(0, 0, 64, 96);
    Doc source = documentOf({rasterLayer(1, solidPlane(kSize, left, {250, 0, 0, 255})),
                             solid(2, "Layer 2", {0, 0, 250, 255}), solid(3, "Layer 3", {0, 250, 0, 255})});
    addSelection(source, boxSelection(1, kSize, RectT<int>(50, 10, 90, 30)));
    for (unsigned selection : {0u, 1u}) {
        WorkSpace ws;
        open(ws, documentOf({solid(7, "Base", {5, 5, 5, 255})}));
        services.SetClipboardMimeData(new ClipboardMimeData(nullptr, source, selection, rgba(), activeOf({1, 2})));
        UserCommands::PasteFromClipboard(&ws, QString());
        const auto& root = ws.GetDocument()->GetRootGroup()->Children();
        if (selection == 0) {
            ASSERT_EQ(root.size(), 3u) << "the two layers copied";
            EXPECT_EQ(ws.GetActiveLayers().layers.size(), 2u);
            // Same size documents: centre minus half the size is no shift.
            EXPECT_EQ(pixelOf(root[0]->RasterPlane(), 10, 10), (Rgba{250, 0, 0, 255}));
            EXPECT_EQ(root[0]->Offset(), PointT<int>(0, 0));
        } else {
            ASSERT_EQ(root.size(), 2u) << "one composed layer";
            // The 40 x 20 block of the selection, centred on (64, 48): document (44, 38)-(84, 58).
            const Layer& pasted = *root[0];
            EXPECT_EQ(pasted.OpacityBounds().translated(pasted.Offset()), RectT<int>(44, 38, 84, 58));
            EXPECT_EQ(docPixel(pasted, 44 + 2, 38 + 2), (Rgba{250, 0, 0, 255}));
            EXPECT_EQ(docPixel(pasted, 44 + 30, 38 + 2), (Rgba{0, 0, 250, 255}));
        }
    }
}

// A gray document's pixels pasted into an RGB document of another depth: by its layer or by a
// selection, alone or composed with another layer, they come through the profiles alike, as the
// pixel bridge converts the gray plane.
TEST(Paste, a_gray_document_pasted_into_an_rgb_one_keeps_its_colours_by_every_route)
{
    JobsTest::application();
    Tavno::CMM::initPixelColourManagement();
    TestServices services;
    DS::ChannelSet grayAlpha(1, DS::Gray);
    grayAlpha.add(DS::Alpha);
    const auto grayLayer = [&](unsigned id, std::uint16_t value) {
        DS::PixelPlane::ptr_t plane(new DS::PixelPlane(grayAlpha, DS::CT_UInt16, kSize,
                                                       DefaultDocumentProfile(DS::CS_Gray)));
        const std::uint16_t full = 65535;
        plane->channelReadWrite(DS::Gray)->fillRect(kWhole, &value);
        plane->channelReadWrite(DS::Alpha)->fillRect(kWhole, &full);
        shared_ptr<RasterLayer> layer = rasterLayer(id, plane);
        layer->SetBlendChannels(grayAlpha);
        layer->SetName(QStringLiteral("Layer %1").arg(id));
        return layer;
    };
    constexpr std::uint16_t kGray = 19661; // 0.3 of full scale
    // What the pixel bridge makes of that gray in the RGB document's format.
    Rgba expected;
    {
        DS::PixelPlane gray(grayAlpha, DS::CT_UInt16, SizeT<int>(1, 1), DefaultDocumentProfile(DS::CS_Gray));
        const std::uint16_t v[2] = {kGray, 65535};
        DS::setData(gray, gray.rect(), v, 4, DS::PixelFormat(grayAlpha, DS::CT_UInt16));
        DS::PixelPlane rgb(rgba(), DS::CT_UInt8, SizeT<int>(1, 1), DefaultDocumentProfile(DS::CS_RGB));
        DS::copy(rgb, gray, gray.rect(), PointT<int>(0, 0));
        expected = pixelOf(rgb, 0, 0);
    }
    ASSERT_NE(expected.r, std::round(kGray * 255.0 / 65535.0)) << "the profiles must tell the routes apart";
    struct Route {
        const char* name;
        unsigned selection;
        std::vector<unsigned> active;
    };
    const Route routes[] = {{"layer", 0, {1}}, {"selection of the layer", 1, {1}}, {"selection of the composite", 1, {}}};
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        Doc source = document(kSize, {grayLayer(1, kGray), grayLayer(2, kGray)});
        source->SetChannelSet(grayAlpha);
        source->SetChannelType(DS::CT_UInt16);
        source->SetProfile(DefaultDocumentProfile(DS::CS_Gray));
        source->SetMetaData(shared_ptr<MetaData>(new MetaData));
        addSelection(source, boxSelection(1, kSize, RectT<int>(10, 10, 50, 40)));
        ActiveLayers active;
        active.layers = route.active;
        WorkSpace ws;
        open(ws, documentOf({solid(7, "Base", {5, 5, 5, 255})}));
        services.SetClipboardMimeData(new ClipboardMimeData(nullptr, source, route.selection, grayAlpha, active));
        UserCommands::PasteFromClipboard(&ws, QString());
        const auto& root = ws.GetDocument()->GetRootGroup()->Children();
        ASSERT_EQ(root.size(), 2u);
        const Layer& pasted = *root[0];
        EXPECT_EQ(pasted.RasterPlane().dataType(), DS::CT_UInt8);
        EXPECT_EQ(docPixel(pasted, 64, 48), expected);
    }
}

TEST(Paste, a_foreign_image_becomes_an_opaque_centred_layer)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, documentOf({solid(1, "Layer 1", {1, 1, 1, 255})}));
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QMimeData data;
    data.setImageData(image);
    ws.BeginTransaction("Paste", QString(), bmEdit);
    ASSERT_TRUE(UserCommands::PasteFromMimeData(&ws, &data, true));
    ws.Commit();
    const unsigned id = ws.GetActiveLayers().SingleLayer();
    const Layer& layer = *ws.GetDocument()->GetLayer(id);
    EXPECT_EQ(layer.Name(), "Layer 2");
    EXPECT_EQ(layer.OpacityBounds().translated(layer.Offset()), RectT<int>(49, 38, 79, 58));
    EXPECT_EQ(docPixel(layer, 49 + 29, 38 + 19), (Rgba{10, 200, 30, 255}));
}

TEST(Paste, bad_input_is_refused_without_a_change)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, documentOf({solid(1, "Layer 1", {1, 1, 1, 255})}));
    QMimeData text;
    text.setText("not an image");
    QMimeData impostor;
    impostor.setData("application/tavno-document-clipboard", QByteArray("x"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    impostor.setImageData(image);
    QMimeData corrupt;
    corrupt.setData("image/png", QByteArray("\x89PNG\r\n\x1a\n garbage", 17));
    // A PNG header that claims 100,000 x 100,000 pixels: refused before decoding.
    QImage small(2, 2, QImage::Format_RGB32);
    small.fill(Qt::blue);
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        small.save(&b, "PNG");
    }
    auto be32 = [](QByteArray& a, int at, quint32 v) {
        for (int k = 0; k < 4; ++k)
            a[at + k] = char((v >> (24 - 8 * k)) & 0xff);
    };
    be32(png, 16, 100000);
    be32(png, 20, 100000);
    QMimeData huge;
    huge.setData("image/png", png);
    const DocumentData* before = ws.GetDocument().get();
    for (const QMimeData* data : {static_cast<const QMimeData*>(nullptr), static_cast<const QMimeData*>(&text),
                                  static_cast<const QMimeData*>(&impostor), static_cast<const QMimeData*>(&corrupt),
                                  static_cast<const QMimeData*>(&huge)}) {
        ws.BeginTransaction("Paste", QString(), bmEdit);
        EXPECT_FALSE(UserCommands::PasteFromMimeData(&ws, data, true));
        ws.Rollback();
    }
    EXPECT_EQ(ws.GetDocument().get(), before);
    EXPECT_EQ(ws.GetDocument()->GetRootGroup()->Children().size(), 1u);
}

TEST(Paste, new_layer_by_cut_keeps_the_old_pixels_in_the_new_layer)
{
    JobsTest::application();
    Doc d = documentOf({solid(1, "Layer 1", {200, 100, 50, 255})});
    addSelection(d, boxSelection(1, kSize, RectT<int>(10, 10, 30, 20)));
    d->SetActiveSelection(1);
    d->rwActiveLayers().SetSingleActiveLayer(1);
    d->rwRootGroup()->rwGetChild(1)->SetLayerLocks(LayerLocks());
    WorkSpace ws;
    open(ws, d);
    UserCommands::NewLayerByCut(&ws);
    EXPECT_EQ(historyTexts(ws).back(), "New Layer By Cut");
    EXPECT_EQ(pixelOf(ws.GetDocument()->GetLayer(1)->RasterPlane(), 15, 15).a, 0);
    const Layer& pasted = *ws.GetDocument()->GetLayer(ws.GetActiveLayers().SingleLayer());
    EXPECT_EQ(pasted.OpacityBounds().translated(pasted.Offset()), RectT<int>(10, 10, 30, 20));
    EXPECT_EQ(docPixel(pasted, 15, 15), (Rgba{200, 100, 50, 255}));
    EXPECT_EQ(steps(ws), 2u);
}

} // namespace
