#pragma once

// The keep and drop eyedropper: a colour ring around the pointer shows the pixel under it, the
// colour picked last, six neighbours, averages over six growing squares and a lightness scale;
// a left click picks the colour under the pointer, and while Control is held the ring stays
// where it is so that a colour can be clicked on it. Picks are announced with colorSelected.
// The master view samples the composite, the slave view the unedited source. GUI thread only.

#include "colour/ColorExchange.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "tools/MyAbstractTool.h"
#include "view/gpu/Decoration.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPointer>

#include <vector>

namespace Tavno {

class DataUtils;

class EyeDropperTool : public MyAbstractTool {
    Q_OBJECT

public:
    using ColorExchange = DataStorage::ColorExchange;

    explicit EyeDropperTool(QObject* parent);
    EyeDropperTool(bool useSlaveViewport, QObject* parent);
    ~EyeDropperTool() override;

    void setDataProv(DataUtils* prov) { dataProv = prov; }
    // Both views of a split window.
    DataView::SplitIndexFlags SupportedViewports() const override;

    virtual void CreateCursor();
    // Takes the colours around an image pixel and redraws the ring.
    virtual void MakeCursor(const Detail::PointT<int>& imagePoint);
    virtual void DrawCursor();
    // pointColor = the ring colour under the viewport point (alpha 0 where there is none).
    virtual void SelectColorByPos(const Detail::PointT<int>& p);
    virtual void SelectColor(const ColorExchange& c);
    virtual void SetCursorPos(const Detail::PointT<int>& p);

    // The sampler for one element type (8-bit /255, 16-bit /65535, float and double as is).
    // squares: the six clipped squares, the 101-pixel one last; pixels cover that one.
    template <typename T>
    void makeColors(const T* pixels, const DataStorage::PixelFormat& format, const Detail::RectT<int>* squares,
                    Detail::PointT<int> point);

    void OnConnectImageWindow(DataView::ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnEnterEvent(const Detail::PointT<int>& pos) override;
    void OnLeaveEvent(const Detail::PointT<int>& pos) override;
    void OnMousePress(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool& handled, unsigned long timeMs, const TabletInfo* tablet) override;
    void OnMouseDblClick(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         Qt::MouseButton button, bool& handled, unsigned long timeMs,
                         const TabletInfo* tablet) override;
    void OnMouseRelease(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                        Qt::MouseButton button, bool& handled, unsigned long timeMs,
                        const TabletInfo* tablet) override;
    void OnMouseMove(const Detail::PointT<int>& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     bool& handled, unsigned long timeMs, const TabletInfo* tablet) override;
    void OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                    unsigned long timeMs) override;
    void OnKeyRelease(unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                      unsigned long timeMs) override;

    // ---- what the ring shows ----
    static bool IsColor(const ColorExchange& c);
    static float AlphaOf(const ColorExchange& c);
    const ColorExchange& PointColor() const { return pointColor; }
    const ColorExchange& BaseColor() const { return baseColor; }
    const ColorExchange& SelectedColor() const { return selectedColor; }
    const ColorExchange& AverageColor(int i) const { return averageColors[i]; }
    const ColorExchange& NeighbourColor(int i) const { return neighbourColors[i]; }
    const Detail::PointT<int>& SamplePos() const { return samplePos; }
    bool Frozen() const { return frozen; }
    const GPU::Decoration& Cursor() const { return cursor; }
    // The last ring image (125 x 125, centre pixel (62, 62)).
    QImage RingImage() const;
    const QCursor& PickCursor() const { return pickCursor; }

signals:
    void colorSelected(QColor);

private:
    // The lightness-scale colour at angle a (radians); truncate: components truncated to
    // 0..255 instead of rounded.
    static QColor LightnessScale(const QColor& base, float a, bool truncate);
    QColor Display(const ColorExchange& c) const;
    void ClearColors();
    void Detach();
    DataView::ImageWindow* Window() const { return imageWindow; }

    QCursor pickCursor;
    DataUtils* dataProv = nullptr;
    Detail::PointT<int> samplePos{0, 0};
    bool pressed = false;
    bool frozen = false;
    bool outsideShown = false;
    ColorExchange pointColor;
    ColorExchange baseColor;
    ColorExchange selectedColor;
    ColorExchange averageColors[6];
    ColorExchange neighbourColors[6];
    GPU::Decoration cursor;
    QPointer<GPU::FastViewport> viewport;
    std::vector<unsigned char> pixelBuffer;
};

} // namespace Tavno
