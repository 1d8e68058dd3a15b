#pragma once

namespace Tavno::Document {

// What the compositor asks of the view's image viewport: only its zoom, to choose the level
// it composes. The view's viewport implements it; the compositor keeps the pointer without
// owning it, and the owner clears it before the viewport goes.
class ImageViewport {
public:
    virtual ~ImageViewport();

    // The current zoom factor (1 = 100 %).
    virtual double ImageZoom() const = 0;
};

} // namespace Tavno::Document
