#pragma once

#include "core/geometry/Region.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocXForm.h"
#include "document/Layer.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>

class QTextDocument;

namespace Tavno::Document {

// The text, its settings and the rendered plane, shared between states and copied on the
// first write.
class TextDataHolder : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
public:
    using ptr_t = Tavno::SharedPtr<TextDataHolder, Tavno::CloneViaCopyConstructor<TextDataHolder>>;
    static constexpr int kMaxSide = 16000;

    TextDataHolder();
    // Clones the text document (laid out on the copy's own paint device); shares the plane.
    TextDataHolder(const TextDataHolder& other);
    TextDataHolder& operator=(const TextDataHolder&) = delete;
    ~TextDataHolder() override;
    void swap(TextDataHolder& other);

    // The box when both sides are positive, else the laid-out size (each side at most 16000).
    Detail::SizeT<int> BoundsSize() const;
    // The laid-out size, limited by the box where both are set.
    Detail::SizeT<int> ContentSize() const;
    // The text box at the point with its rotation, scale and shear, pivot in its middle.
    sDocXForm GetXForm(const Detail::PointT<int>& at) const;
    void Clear(const Detail::tRegion<int>& region);
    void ClearAll();
    // Font style strategy 192 with antialiasing, 320 without, for the default font and the
    // whole text.
    void UpdateAntialias();
    // Stores the resolution and lays the text out for it.
    void SetDPI(const Detail::PointT<double>& dpi);
    // Renders the update region (text image coordinates; empty: everything) into the plane.
    // out, when given, receives the plane area that changed.
    void UpdateRasterPlane(const Detail::tRegion<int>& update, const Detail::SizeT<int>& size,
                           const QAbstractTextDocumentLayout::PaintContext& context,
                           Detail::tRegion<int>* out = nullptr);

    bool flag = true;
    bool antialias = true;
    Detail::SizeT<int> box{0, 0};
    float rotation = 0.0f;
    Detail::PointT<double> scale{1, 1};
    Detail::PointT<double> shear{0, 0};
    Detail::PointT<double> dpi{0, 0};
    QImage device;
    QTextDocument* document = nullptr;
    Tavno::DataStorage::PixelPlane plane;
};

// A layer that shows formatted text: a Qt rich-text document with its layout settings and its
// transform, and a rendered copy in a plane that the compositor composes like a raster.
class TextLayer : public Layer {
    Q_OBJECT

public:
    // Named at namespace level so that the work space can declare it ahead.
    using sDataHolder = TextDataHolder;
    using HolderPtr = sDataHolder::ptr_t;

    TextLayer();
    TextLayer(const TextLayer& other);
    ~TextLayer() override;

    Scriptable* Clone() const override;
    void swap(TextLayer& other);

    const HolderPtr& DataHolder() const { return holder_; }
    void SetDataHolder(const HolderPtr& holder);
    HolderPtr& rwDataHolder();

    eLayerType LayerType() const override { return LT_Text; }
    unsigned LayerCaps() const override { return LC_Bit2 | LC_Rasterizable; }
    const Tavno::DataStorage::PixelPlane& RasterPlane() const override;
    void DoOpacityBounds(const Detail::RectT<int>* changed) const override;
    sDocXForm GetXForm(bool withOffset) const override;
    // Lays the text out again under the combined transform; no resampling.
    void Transform(const Layer* source, const sDocXForm& xform, const Detail::SizeT<int>& documentSize,
                   XFormStrategies strategy, Tavno::DataStorage::ProgressData* progress) override;
    void Accept(LayerVisitor* visitor) const override;
    void InitValidation(const DocumentData* document) const override;

private:
    HolderPtr holder_;
};

// The calling thread's scratch image for text rendering: grown to the request (each side kept
// within 256..2048), never shrunk; ARGB32, not premultiplied. With clear it is filled with 0.
QImage& GetTextPaintStorage(const Detail::SizeT<int>& size, bool clear);

} // namespace Tavno::Document
