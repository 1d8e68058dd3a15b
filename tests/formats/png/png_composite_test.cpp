// The picture a save writes is the composite the view shows: after an edit of a layer in a
// group whose effects read the layer's, the PNG holds a fresh composition of the document.
#include "PngTestSupport.h"

#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/scenegraph/SceneGraph.h"

#include <random>

using namespace PngTest;

namespace {

const SizeT<int> kSize{620, 420};

// Colour over the area (noisy alpha when noisy), transparent elsewhere.
DS::PixelPlane::ptr_t plane(RectT<int> area, std::uint8_t grey, bool noisy)
{
    DS::PixelPlane::ptr_t p(
        new DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, kSize));
    std::mt19937 rng(5);
    std::vector<std::uint8_t> row(std::size_t(area.width()) * 4u);
    for (int y = area.top; y < area.bottom; ++y) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = i % 4 == 3 ? (noisy ? std::uint8_t(rng()) : 255) : std::uint8_t(grey + (i % 4) * 40);
        DS::setData(*p, RectT<int>(area.left, y, area.right, y + 1), row.data(), unsigned(row.size()),
                    DS::PixelFormat(p->channelSet(DS::CF_Color | DS::CF_AlphaMask), DS::CT_UInt8));
    }
    return p;
}

template <class T>
Doc::shared_ptr<T> blended(T* layer, unsigned id, float opacity = 1.0f)
{
    layer->SetId(id);
    Doc::shared_ptr<Doc::LayerCombiner> c(new Doc::LayerCombiner);
    c->SetOpacityCoeff(opacity);
    layer->SetCombiner(c);
    layer->SetBlendChannels(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    return Doc::shared_ptr<T>(layer);
}

Doc::shared_ptr<Doc::RasterLayer> raster(unsigned id, const DS::PixelPlane::ptr_t& p)
{
    auto l = blended(new Doc::RasterLayer, id);
    l->SetPlane(p);
    return l;
}

// A group with a colour stroke over a child with a drop shadow, whose shape crosses the
// edges of the effects' 256-pixel blocks.
Doc::shared_ptr<Doc::DocumentData> document()
{
    auto child = raster(3, plane(RectT<int>(150, 120, 560, 330), 30, true));
    Doc::shared_ptr<Doc::DropShadow> shadow(new Doc::DropShadow);
    shadow->rwParams().Size = 9;
    shadow->rwParams().Distance = 14;
    child->AddEffect(shadow, 0);
    auto g = blended(new Doc::LayerGroup, 2, 0.9f);
    g->AddChild(child, 0, Doc::IM_Above);
    Doc::shared_ptr<Doc::ColorStroke> stroke(new Doc::ColorStroke);
    stroke->rwParams().Size = 6;
    g->AddEffect(stroke, 0);
    Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
    d->SetSize(kSize);
    d->rwRootGroup()->AddChild(raster(1, plane(RectT<int>(0, 0, 620, 420), 120, false)), 0, Doc::IM_Above);
    d->rwRootGroup()->AddChild(g, 1, Doc::IM_Above);
    return d;
}

// The composite as a save takes it: the view's pyramid, made valid first.
DS::PixelPlane composite(Doc::Detail::cSceneGraph& sg)
{
    sg.Validate(false);
    return DS::PixelPlane(sg.CompositePyramid());
}

class PngComposite : public FormatsTestBase {
protected:
    Files files;
};

} // namespace

TEST_F(PngComposite, a_png_saved_after_a_small_edit_in_a_group_with_effects_holds_a_fresh_composition)
{
    const Doc::shared_ptr<Doc::DocumentData> before = document();
    Doc::ActiveLayers active;
    active.SetSingleActiveLayer(3);
    Doc::Detail::cSceneGraph sg;
    sg.BuildTree(before, 0, active, Doc::Detail::SGBM_Rebuild);
    composite(sg);

    // A stroke inside the child's shape, far from the blocks' edges, in a state of its own.
    const RectT<int> stroke(160, 130, 180, 150);
    Doc::shared_ptr<Doc::DocumentData> after(new Doc::DocumentData(*before));
    Doc::shared_ptr<Doc::Layer>& slot = after->rwRootGroup()->rwGetChild(3);
    slot.ExclusiveData();
    auto& child = static_cast<Doc::RasterLayer&>(*slot);
    child.rwPlane().exclusiveData();
    std::vector<std::uint8_t> blue;
    for (int i = 0; i < stroke.width() * stroke.height(); ++i)
        blue.insert(blue.end(), {20, 40, 250, 255});
    DS::setData(*child.rwPlane(), stroke, blue.data(), unsigned(stroke.width() * 4),
                DS::PixelFormat(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8));
    for (unsigned id : {3u, 2u})
        sg.UpdateLayersPtr(id, after->GetLayer(id).get(), true, after, 0);
    sg.InvalidateLayer(3, DS::ChannelSet::standardChannels(DS::CS_RGB, true), stroke);

    const QString name = files.path(QStringLiteral("edited.png"));
    FF::FileFormatPNG format;
    const DS::PixelPlane shown = composite(sg);
    FF::FileSaveOptionsBase::ptr_t options = format.CreateNativeSaveOptions(
        DS::CS_RGB, DS::CT_UInt8, shown.size(), FF::BaseCapsFlags(FF::eCapSave | FF::eCapAlpha), {});
    options->plane = shown;
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    options->device = &file;
    ASSERT_TRUE(format.Save(options, nullptr)) << format.lastError.toStdString();
    file.close();

    Doc::Detail::cSceneGraph fresh;
    fresh.BuildTree(after, 0, active, Doc::Detail::SGBM_Rebuild);
    const std::vector<int> want = pixelsOf(composite(fresh));
    // Read back by libpng, the peer.
    const Reference saved = libpngRead(name, false);
    ASSERT_TRUE(saved.ok);
    ASSERT_EQ(saved.channels, 4);
    const std::vector<int>& got = saved.samples;
    ASSERT_EQ(got.size(), want.size());
    int bad = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && bad++ == 0)
            first = i;
    EXPECT_EQ(bad, 0) << "first at (" << first / 4 % 620 << ", " << first / 4 / 620 << "): " << got[first]
                      << " vs " << want[first];
}
