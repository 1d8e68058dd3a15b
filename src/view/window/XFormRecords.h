#pragma once

// The records of the free transform: the mode word's operations and handle bits, a document
// transform bound to the viewport that shows it (sXFromState) with its mappings between screen,
// image and contents coordinates, and the parameters of a transform command (sXFromLParam).
// GUI thread only (the mappings read the viewport).

#include "core/geometry/Point.h"
#include "core/geometry/Size.h"
#include "document/DocXForm.h"

namespace Tavno::GPU {
class FastViewport;
}

namespace Tavno::Document::XFormUtils {

// The low byte of the mode word: what a drag or a command does.
enum eXFormMode : int {
    xfmNone = 0,
    xfmMove = 1, // the contents, or the pivot with xfbPivot
    xfmRotate = 2,
    xfmScale = 4,
    xfmSkew = 8,
};

// The higher bits of the mode word: which handle is meant.
enum eXFormHandleBits : int {
    xfbLeft = 0x100,
    xfbCentre = 0x200,
    xfbRight = 0x400,
    xfbTop = 0x800,
    xfbMiddle = 0x1000,
    xfbBottom = 0x2000,
    xfbPivot = 0x4000,
    xfbCut = 0x8000, // the concrete transform's cut mode applies
};

constexpr int kOperationMask = 0xff;
constexpr int kHandleMask = 0x7f00;
constexpr int kHandleCount = 8;
constexpr int kPivotHandle = 8;

// The bits of handles 0 … 8: clockwise from the top-left corner, then the pivot.
extern const int kHandleBits[9];

// The handle whose bits equal the mode word's handle bits; a lone column or row bit stands for
// its edge handle; anything else is the pivot handle 8.
int HandleOfMode(int modeWord);

// A document transform and the viewport in which its "screen" coordinates are taken. The
// screen mappings need a viewport.
struct sXFromState : sDocXForm {
    const GPU::FastViewport* viewport = nullptr;

    sXFromState() = default;
    void Set(const sXFromState& other);
    void Set(const GPU::FastViewport* v, const sDocXForm& transform);
    // The viewport stays.
    void Set(const sDocXForm& transform);
    void Set(const GPU::FastViewport* v, const Tavno::Detail::PointT<int>& position, const Tavno::Detail::SizeT<int>& size);
    // The same viewport object and equal document transforms.
    bool operator==(const sXFromState& other) const;
    bool operator!=(const sXFromState& other) const { return !(*this == other); }

    // Through the viewport's main image; the integer forms round as the viewport does.
    Tavno::Detail::PointT<double> ScreenToImage(const Tavno::Detail::PointT<double>& p) const;
    Tavno::Detail::PointT<int> ScreenToImage(const Tavno::Detail::PointT<int>& p) const;
    Tavno::Detail::PointT<double> ImageToScreen(const Tavno::Detail::PointT<double>& p) const;
    Tavno::Detail::PointT<int> ImageToScreen(const Tavno::Detail::PointT<int>& p) const;
    // Then the inverse matrix; the integer form maps an integer image point and truncates.
    Tavno::Detail::PointT<double> ScreenToContents(const Tavno::Detail::PointT<double>& p) const;
    Tavno::Detail::PointT<int> ScreenToContents(const Tavno::Detail::PointT<int>& p) const;
    // The forward matrix, then the viewport; the integer form truncates the image point first.
    Tavno::Detail::PointT<double> ContentsToScreen(const Tavno::Detail::PointT<double>& p) const;
    Tavno::Detail::PointT<int> ContentsToScreen(const Tavno::Detail::PointT<int>& p) const;
};

// The parameters of a transform command, or of a free transform's start.
struct sXFromLParam {
    // The command's operation; at a free transform's start its restrict mode.
    eXFormMode mode = xfmNone;
    // Move: (dx, dy) in image units; rotate: degrees in x; scale: factors (a 0 factor mirrors);
    // skew: degrees x and y.
    Tavno::Detail::PointT<double> value{0.0, 0.0};
    // Kept for the concrete transform; the base reads them nowhere.
    bool flag1 = false;
    int number = 2;
    bool flag2 = false;
};

} // namespace Tavno::Document::XFormUtils
