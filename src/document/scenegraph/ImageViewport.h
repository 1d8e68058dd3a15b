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
    // The zoom in the screen's own pixels, by which the viewport picks the level it draws and
    // the compositor the one it composes, so that both agree: on a scaled screen the zoom
    // times the device pixel ratio. The zoom itself by default.
    virtual double LevelZoom() const;
};

} // namespace Tavno::Document
