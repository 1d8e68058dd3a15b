/*
 * Decodes the handle part of a transform's mode word and converts points between screen, image and
 * contents coordinates. The viewport supplies the step between screen and image, the document
 * transform the step between image and contents, and the longer mappings chain the two.
 */
#include "view/window/XFormRecords.h"

#include "view/gpu/FastViewport.h"

namespace Tavno::Document::XFormUtils {

using Tavno::Detail::PointT;
using Tavno::Detail::SizeT;

// Each entry but the last joins a column bit and a row bit: 0x900 is left 0x100 plus top 0x800,
// and 0x1400 is right 0x400 plus middle 0x1000.
const int kHandleBits[9] = {0x900, 0xa00, 0xc00, 0x1400, 0x2400, 0x2200, 0x2100, 0x1100, 0x4000};

int HandleOfMode(int modeWord)
{
    int bits = modeWord & kHandleMask;
    // The first pass looks for an exact match, the second for the edge handle put in place of a
    // lone bit. For 0x104 the mask leaves 0x100, which becomes 0x1100 and is found as handle 7.
    for (int pass = 0; pass < 2; ++pass) {
        for (int h = 0; h < 9; ++h)
            if (kHandleBits[h] == bits)
                return h;
        // A lone column or row bit means its edge's centre handle.
        switch (bits) {
        case xfbLeft:
            bits = kHandleBits[7];
            break;
        case xfbRight:
            bits = kHandleBits[3];
            break;
        case xfbTop:
            bits = kHandleBits[1];
            break;
        case xfbBottom:
            bits = kHandleBits[5];
            break;
        default:
            return kPivotHandle;
        }
    }
    return kPivotHandle;
}

void sXFromState::Set(const sXFromState& other)
{
    *this = other;
}

void sXFromState::Set(const GPU::FastViewport* v, const sDocXForm& transform)
{
    sDocXForm::Set(transform);
    viewport = v;
}

void sXFromState::Set(const sDocXForm& transform)
{
    // The base name is required: a plain Set(transform) would pick this same overload and recurse
    // without end.
    sDocXForm::Set(transform);
}

void sXFromState::Set(const GPU::FastViewport* v, const PointT<int>& position, const SizeT<int>& size)
{
    sDocXForm::Set(position, size);
    viewport = v;
}

bool sXFromState::operator==(const sXFromState& other) const
{
    return viewport == other.viewport && sDocXForm::operator==(other);
}

PointT<double> sXFromState::ScreenToImage(const PointT<double>& p) const
{
    return viewport->Viewport2Image(p);
}

PointT<int> sXFromState::ScreenToImage(const PointT<int>& p) const
{
    return viewport->Viewport2Image(p);
}

PointT<double> sXFromState::ImageToScreen(const PointT<double>& p) const
{
    return viewport->Image2Viewport(p);
}

PointT<int> sXFromState::ImageToScreen(const PointT<int>& p) const
{
    return viewport->Image2Viewport(p);
}

PointT<double> sXFromState::ScreenToContents(const PointT<double>& p) const
{
    return ImageToContents(ScreenToImage(p));
}

PointT<int> sXFromState::ScreenToContents(const PointT<int>& p) const
{
    return ImageToContents(ScreenToImage(p));
}

PointT<double> sXFromState::ContentsToScreen(const PointT<double>& p) const
{
    return ImageToScreen(ContentsToImage(p));
}

PointT<int> sXFromState::ContentsToScreen(const PointT<int>& p) const
{
    // Both steps yield whole numbers, so going to contents and back need not return the starting
    // point.
    return ImageToScreen(ContentsToImage(p));
}

} // namespace Tavno::Document::XFormUtils
