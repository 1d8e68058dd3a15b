#pragma once

#include "colour/ColorExchange.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "document/Layer.h"

namespace Tavno::Document {

// A painted layer rendered from a description: paint colours with a height per pixel that
// gives the strokes relief, an optional canvas texture embossed into everything, and an
// optional background of one colour or a noisy diagonal transition between two. The rendered
// plane is composed like a raster layer's.
class ArtisticLayer : public Layer {
    Q_OBJECT

public:
    // Everything the layer paints, shared between states and copied on the first write.
    class sDataHolder : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
    public:
        using ptr_t = Tavno::SharedPtr<sDataHolder, Tavno::CloneViaCopyConstructor<sDataHolder>>;
        using ChannelPtr = Tavno::DataStorage::DataChannel::shared_ptr_t;
        using PlanePtr = Tavno::DataStorage::PixelPlane::ptr_t;

        enum eFlags : std::uint32_t {
            F_Texture = 1,
            F_Background = 2,
        };

        sDataHolder();
        // Shares planes, channels and the texture; copies the settings.
        sDataHolder(const sDataHolder& other);
        sDataHolder& operator=(const sDataHolder&) = delete;
        ~sDataHolder() override;
        void swap(sDataHolder& other);

        // Re-renders rect (layer pixels) of the rendered plane from the description. work: an
        // optional 8-bit RGBA working plane of the layer's size kept by the caller.
        void UpdateRasterPlane(const Detail::RectT<int>& rect, Tavno::DataStorage::PixelPlane* work);
        // Moves the paint data to a canvas of the new size: rect of the old data lands at offset.
        void UpdateInternal(const Detail::SizeT<int>& size, const Detail::RectT<int>& rect,
                            const Detail::PointT<int>& offset);
        // Transforms the source's paint data into a canvas of the new size over rect;
        // method 0 nearest, 1 bilinear, 2 bicubic. False when cancelled.
        bool UpdateInternal(const sDataHolder& source, const Detail::SizeT<int>& size, const Detail::RectT<int>& rect,
                            const tAffineTransform<double>& transform, int method,
                            Tavno::DataStorage::ProgressData* progress);
        // Zero paint, heights and third channel over their whole size.
        void ClearPaint();

        Tavno::DataStorage::PixelPlane plane;
        std::uint32_t flags = 0;
        float textureScale = 1.0f;
        float textureDepth = 0.0f;
        ChannelPtr texture;
        float opacity = 1.0f;
        Tavno::DataStorage::ColorExchange color1;
        Tavno::DataStorage::ColorExchange color2;
        float transition = 0.5f;
        // 8-bit red, green, blue and alpha; alpha 0 means no paint.
        PlanePtr paint;
        // Float, one height per pixel.
        ChannelPtr heights;
        // Kept in step with the paint, not rendered.
        ChannelPtr third;
    };
    using HolderPtr = sDataHolder::ptr_t;

    ArtisticLayer();
    // Shares the holder.
    ArtisticLayer(const ArtisticLayer& other);
    ~ArtisticLayer() override;

    Scriptable* Clone() const override;
    void swap(ArtisticLayer& other);

    const HolderPtr& DataHolder() const { return holder_; }
    // Marks the bounds out of date.
    void SetDataHolder(const HolderPtr& holder);
    // Marks the bounds out of date; the caller makes the holder exclusive.
    HolderPtr& rwDataHolder();

    QWidget* MakePropertyUI(const void* context) const override;
    eLayerType LayerType() const override { return LT_Artistic; }
    unsigned LayerCaps() const override { return LC_Bit2 | LC_Rasterizable; }
    void Translate(const Detail::PointT<int>& delta, const Detail::SizeT<int>& documentSize,
                   XFormStrategies strategy) override;
    // Fast: the rendered plane is resampled; otherwise the paint data is transformed and
    // rendered again.
    void Transform(const Layer* source, const sDocXForm& xform, const Detail::SizeT<int>& documentSize,
                   XFormStrategies strategy, Tavno::DataStorage::ProgressData* progress) override;
    void DoOpacityBounds(const Detail::RectT<int>* changed) const override;
    const Tavno::DataStorage::PixelPlane& RasterPlane() const override;
    void Accept(LayerVisitor* visitor) const override;
    void InitValidation(const DocumentData* document) const override;

    // The panel factory (registered by the panels' library; null until then).
    using PanelFactory = QWidget* (*)(const ArtisticLayer* layer);
    static void SetPanelFactory(PanelFactory factory);

private:
    HolderPtr holder_;
};

} // namespace Tavno::Document
