#pragma once

// The dab of a painting tool: a square grid of coverage values (65535 full, 0 none) with the
// geometry it was built from, and the placement of one dab at a sub-pixel position into a
// coverage buffer. Built with 16-bit coverage and the view's tool as owner.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Size.h"

#include <cstdint>
#include <vector>

namespace Tavno::Document::Tool {

template <typename T, typename Owner>
struct s_MaskBuild {
    // Spray dabs are filled when placed; no tool of the program sets the callback.
    using FillSpray = void (*)(Owner* owner, s_MaskBuild* mask, const Detail::SizeT<int>& size,
                               const Detail::PointT<float>& position);

    Owner* owner = nullptr;
    int maskType = 0; // 0 none, 1 pen, 2 brush, 3 spray
    bool rounded = true;
    float ratio = 1.0f;
    float angle = 0.0f;
    float hardRadius = 0.0f;
    float radius = 0.0f;
    int reseed = 0;
    int contentWidth = 0;
    int contentHeight = 0;
    int width = 0;
    int height = 0;
    std::vector<T> mask;
    int seed = 0;

    // Placement state of the last dab.
    Detail::PointT<float> position{0.0f, 0.0f};
    Detail::PointT<int> whole{0, 0};
    int stepX = 0;
    int stepY = 0;
    int w00 = 10000, w01 = 0, w10 = 0, w11 = 0;
    FillSpray fillSpray = nullptr;

    void buildMaskForPen(float r);
    void buildMaskForBrush(float hard, float r);
    void buildMaskForSpray(float r);

    // Lays the dab centred at c into buffer (the coverage of bufferRect, row stride its width),
    // over the box of the given size around c: coverage v joins cur as v + cur - v cur / 65535,
    // cells already at 65535 untouched. clipped receives the box within bufferRect. False when
    // the box misses the buffer.
    bool place(T* buffer, const Detail::RectT<int>& bufferRect, const Detail::PointT<float>& c,
               const Detail::SizeT<int>& box, Detail::RectT<int>* clipped = nullptr);

private:
    struct Geometry;
    Geometry shape(float r);
};

} // namespace Tavno::Document::Tool

namespace Tavno::DataView {
class AbstractTool;
}

namespace Tavno::Document::Tool {
extern template struct s_MaskBuild<unsigned short, Tavno::DataView::AbstractTool>;
}
