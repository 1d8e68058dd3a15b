#pragma once

// The OpenGL widget through which every image is seen. It owns no image data: callers connect
// image pyramids (each with an offset, a draw effect and an opacity) and decorations, which it
// keeps in draw order. It maps between image and viewport pixels through a pivot and a scale,
// zooms and fits, announces its transform, and repaints on request, partially where it can:
// items report what changed, the depth buffer limits drawing to it, and the surface keeps the
// last frame for the rest. GUI thread only.

#include "colour/Profile.h"
#include "core/channels/ChannelSet.h"
#include "core/geometry/AffineTransform.h"
#include "core/geometry/Line.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "core/geometry/Size.h"
#include "document/scenegraph/ImageViewport.h"
#include "view/gpu/ClipperItem.h"
#include "view/gpu/Decoration.h"
#include "view/gpu/GPUWidget.h"
#include "view/gpu/Texture2D.h"
#include "view/gpu/TextureGrid.h"
#include "view/gpu/ViewportTypes.h"

#include <QColor>
#include <QCursor>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace Tavno::DataStorage {
class DataPyramid;
}

namespace Tavno::GPU {

class DrawItemGPU;
class DrawItemWO;

class FastViewport : public GPUWidget, public Tavno::Document::ImageViewport {
    Q_OBJECT

public:
    using DataPyramid = Tavno::DataStorage::DataPyramid;

    // The extensions the viewport asks the probe for. The Apple storage hint (0x2000000) is
    // not asked for on X11, where Mesa refuses its enumerant.
    static constexpr unsigned kRequestedExtensions = 0x18681;
    // The settings key of the maker's support address named in the failure text.
    static const char* const kSupportAddressKey;
    // When set, the image may be scrolled until its edge reaches the viewport centre.
    static bool UseOuterBounds;

    // One entry of a paint list.
    struct sDrawItem {
        DrawItemGPU* item = nullptr;
        Tavno::GPU::ClipperItem* clipper = nullptr;
        Detail::RectT<int> clip;
    };

    // The clipper that limits a partial redraw to the dirty region: inclusive, and keeping
    // the mask of a preceding partial mask.
    class sPartialDrawMask : public Tavno::GPU::ClipperItem {
    public:
        sPartialDrawMask();
        void Init(const Detail::tRegion<int>& region);
        void GetDirtyBackground(Detail::RectT<int>& rect, const Detail::RectT<int>& viewRect) override;
        void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) override;
        const Detail::tRegion<int>& Region() const { return m_Region; }

    private:
        Detail::tRegion<int> m_Region;
    };

    // Milliseconds of a steady clock (the animation clock reads it).
    using Clock = qint64 (*)();

    explicit FastViewport(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // Connected pyramids and decorations are not told: their owners disconnect them first.
    ~FastViewport() override;

    // ---- capability test and GL life cycle ----
    // True when the capability record of the widget's screen meets the viewport's needs;
    // probes once per record, later calls give the stored answer. On failure the record holds
    // the translated text shown in place of the image, and the English text is logged.
    bool DoTestDrawCaps() override;
    void OnInitializeGPU(bool flag) override;
    void OnCleanupGPU(bool keep) override;
    void OnResizeGPU(int width, int height) override;
    void OnPaintGPU() override;
    // The request to send the log file, translated, with the support address from settings.
    static QString SendLogRequest();

    // ---- image sources (found by their pyramid) ----
    void Connect(const DataPyramid* pyramid, const Detail::PointT<double>& offset, DataView::DrawEffect effect, float opacity,
                 eInsertMode mode = eInsertAfter, const DataPyramid* reference = nullptr);
    void Disconnect(const DataPyramid* pyramid);
    void SetVisible(const DataPyramid* pyramid, bool visible, bool repaint = true);
    void SetDrawEffect(const DataPyramid* pyramid, DataView::DrawEffect effect, bool repaint = true);
    void SetOpacity(const DataPyramid* pyramid, float opacity, bool repaint = true);
    void SetBaseOffset(const DataPyramid* pyramid, const Detail::PointT<double>& offset, bool repaint = true);
    void SetChannelsFilter(const DataPyramid* pyramid, const DataStorage::ChannelSet& channels, bool repaint = true);
    bool IsConnected(const DataPyramid* pyramid) const;
    bool IsVisible(const DataPyramid* pyramid) const;
    DataView::DrawEffect DrawEffect(const DataPyramid* pyramid) const;
    float Opacity(const DataPyramid* pyramid) const;
    Detail::PointT<double> BaseOffset(const DataPyramid* pyramid) const;
    DataStorage::ChannelSet ChannelsFilter(const DataPyramid* pyramid) const;

    // ---- decorations ----
    void Connect(const Decoration* decoration, eInsertMode mode = eInsertAfter, const Decoration* reference = nullptr);
    // Among the image sources, wrapped with the effect.
    void Connect(const Decoration* decoration, DataView::DrawEffect effect, const DataPyramid* reference,
                 eInsertMode mode = eInsertAfter);
    void Disconnect(const Decoration* decoration);
    bool IsConnected(const Decoration* decoration) const;
    std::vector<sHitTestResult> HitTest(const Detail::PointT<double>& point, Decoration::eHitTestType type) const;
    // Everything goes but the title, which stays connected.
    void DisconnectAll();

    // ---- coordinates (the pyramid may be null: then the base image's) ----
    Detail::PointT<double> Image2Viewport(const Detail::PointT<double>& p, const DataPyramid* s = nullptr) const;
    Detail::PointT<int> Image2Viewport(const Detail::PointT<int>& p, const DataPyramid* s = nullptr) const;
    Detail::RectT<double> Image2Viewport(const Detail::RectT<double>& r, const DataPyramid* s = nullptr) const;
    Detail::RectT<int> Image2Viewport(const Detail::RectT<int>& r, const DataPyramid* s = nullptr) const;
    Detail::LineT<double> Image2Viewport(const Detail::LineT<double>& l, const DataPyramid* s = nullptr) const;
    Detail::LineT<int> Image2Viewport(const Detail::LineT<int>& l, const DataPyramid* s = nullptr) const;
    Detail::SizeT<double> Image2Viewport(const Detail::SizeT<double>& size) const;
    Detail::SizeT<int> Image2Viewport(const Detail::SizeT<int>& size) const;
    Tavno::tAffineTransform<double> Image2Viewport(const DataPyramid* s) const;
    Detail::PointT<double> Viewport2Image(const Detail::PointT<double>& v, const DataPyramid* s = nullptr) const;
    Detail::PointT<int> Viewport2Image(const Detail::PointT<int>& v, const DataPyramid* s = nullptr) const;
    Detail::RectT<double> Viewport2Image(const Detail::RectT<double>& r, const DataPyramid* s = nullptr) const;
    Detail::RectT<int> Viewport2Image(const Detail::RectT<int>& r, const DataPyramid* s = nullptr) const;
    Detail::LineT<double> Viewport2Image(const Detail::LineT<double>& l, const DataPyramid* s = nullptr) const;
    Detail::LineT<int> Viewport2Image(const Detail::LineT<int>& l, const DataPyramid* s = nullptr) const;
    Detail::SizeT<double> Viewport2Image(const Detail::SizeT<double>& size) const;
    Detail::SizeT<int> Viewport2Image(const Detail::SizeT<int>& size) const;
    Tavno::tAffineTransform<double> Viewport2Image(const DataPyramid* s) const;

    // The horizontal scale.
    double ImageZoom() const override { return m_ImageScale.x; }
    // The horizontal scale in device pixels: the level of the image drawn and composed.
    double LevelZoom() const override;
    Detail::PointT<double> ImageScale() const { return m_ImageScale; }
    Detail::PointT<double> ImagePivot() const { return m_ImagePivot; }
    Detail::PointT<double> ViewTranslation() const { return m_ViewTranslation; }
    Detail::SizeT<int> BaseImageSize() const;
    Detail::SizeT<double> VirtImageSize() const;
    DrawItemWO* VisibleBaseImage() const;
    Detail::RectT<double> ImageViewRect(const DataPyramid* pyramid, bool clip) const;
    Detail::RectT<double> AntsBounds() const;
    // 0 none; 1 shown and announcing; -1 arrived while hidden.
    int BaseImageState() const { return m_BaseImageState; }

    // ---- transform ----
    void SetImagePivot(const Detail::PointT<double>& pivot, bool checkSame = false);
    void SetImagePivot(const Detail::PointT<int>& pivot, bool checkSame = false);
    void SetImagePivotScale(const Detail::PointT<double>& pivot, const Detail::PointT<double>& scale, bool snap);
    void SetImagePivotScale(const Detail::PointT<int>& pivot, const Detail::PointT<double>& scale, bool snap);
    void SetImageScale(const Detail::PointT<double>& scale, bool snap);
    void SetImagePivotZoom(const Detail::PointT<double>& pivot, double zoom, bool snap);
    void SetImagePivotZoom(const Detail::PointT<int>& pivot, double zoom, bool snap);
    void SetImageZoom(double zoom, bool snap);
    void FitRect2Viewport(const Detail::RectT<int>& rect, bool snap);
    void Fit2Viewport(bool snap);
    void FitWidth2Viewport(bool snap);
    void FitHeight2Viewport(bool snap);
    void Reset();
    void SetSpecialPivot(int special) { m_SpecialPivot = special; }
    int SpecialPivot() const { return m_SpecialPivot; }
    void SetDefferedImagePivot(const Detail::PointT<double>& pivot);
    void SetDefferedImageScale(const Detail::PointT<double>& scale);
    void SetDefferedImagePivotScale(const Detail::PointT<double>& pivot, const Detail::PointT<double>& scale);
    Detail::PointT<double> DefferedImagePivot() const { return m_DeferredPivot; }
    Detail::PointT<double> DefferedImageScale() const { return m_DeferredScale; }
    bool HasDefferedTransform() const;
    void RefreshImageTransform();
    void EmitBaseImage();

    // ---- schemes and colours ----
    void SetBgrColor(const QColor& colour);
    QColor BgrColor() const { return m_BackgroundColour; }
    void SetSchemeMaskColor(const QColor& colour);
    QColor SchemeMaskColor() const { return m_MaskColour; }
    void SetSchemeTransparent(const DataView::SpecialScheme& scheme);
    void SetSchemeProtect(const DataView::SpecialScheme& scheme);
    void SetSchemeAnts(const DataView::SpecialScheme& scheme);
    void GetSchemeTransparent(DataView::SpecialScheme& scheme) const { scheme = m_Transparent.scheme; }
    void GetSchemeProtect(DataView::SpecialScheme& scheme) const { scheme = m_Protect.scheme; }
    void GetSchemeAnts(DataView::SpecialScheme& scheme) const { scheme = m_Ants.scheme; }
    const Tavno::CMM::cProfile::ptr_t& MonitorProfile() const { return m_MonitorProfile; }

    // ---- title, cursors and repaint timing ----
    void SetTitle(const QString& title);
    QString Title() const { return m_Title; }
    void SetTitleScheme(const DataView::TitleScheme& scheme);
    void GetTitleScheme(DataView::TitleScheme& scheme) const { scheme = m_TitleScheme; }
    const Decoration& TitleDecoration() const { return m_TitleDecoration; }
    void UpdateTitleDecoration();
    void AlignTitleDecoration();
    // The title's image before it becomes a plane: the text over its blurred shadow, or a null
    // image when there is nothing to show. With a ratio above 1 it has that many pixels for each
    // of the widget's (a scaled screen's), the sizes and the shadow in widget pixels as without.
    static QImage RenderTitleImage(const QString& title, const DataView::TitleScheme& scheme, double ratio = 1.0);
    // One pixel of the text composited over the shadow (8-bit values; the shadow colour's
    // channel cs, the text's ct, the text alpha t, the blurred alpha s), in the 16-bit fixed
    // point the title uses. Writes the channel and returns the alpha.
    static int CompositeTitlePixel(int t, int s, const int ct[3], const int cs[3], int out[3]);
    static DataView::TitleScheme DefaultTitleScheme();

    void SetCursor(const QCursor& cursor);
    void RememberCursor();
    void RestoreCursor();
    void SetBlankCursor();
    bool IsBlankCursor() const;

    int StartAnimationTimer(int ms);
    void StopAnimationTimer();
    void SyncAnimationTicks() { m_AnimationRequests = 0; }
    void TestAndRunAnimations();
    int AnimationRequests() const { return m_AnimationRequests; }
    int AnimationInterval() const { return m_AnimationInterval; }
    int AnimationTimerId() const { return m_TimerId; }
    std::uint64_t AnimationTicks() const { return m_AnimationTicks; }
    bool TickFlag() const { return m_TickFlag; }
    // Replaces the animation clock (null restores the steady clock); returns the previous one.
    static Clock SetAnimationClock(Clock clock);

    // The next paint must redraw everything.
    bool FullRedraw() const { return m_FullRedraw; }
    void SetFullRedraw() { m_FullRedraw = true; }
    const std::vector<DrawItemWO*>& Sources() const { return m_Sources; }
    const std::vector<Decoration*>& Decorations() const { return m_Decorations; }
    float ClipDepth() const { return m_ClipDepth; }

    // ---- drawing modes (Begin false: draw nothing, skip the tiles and the end) ----
    // quad: tile corners top-left, top-right, bottom-right, bottom-left; origin: the viewport
    // position of the source's first tile corner; used: the part of the texture with pixels.
    bool Draw_MainPlane_Beg();
    void Draw_MainPlane(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                        const Detail::SizeT<int>& used, const cTexture2D& texture);
    void Draw_MainPlane_End();
    bool Draw_Protected_Beg(float opacity);
    void Draw_Protected(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                        const Detail::SizeT<int>& used, const cTexture2D& texture);
    void Draw_Protected_End();
    bool Draw_Overlay_Beg(float opacity, eTexFormat format);
    void Draw_Overlay(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                      const Detail::SizeT<int>& used, const cTexture2D& texture);
    void Draw_Overlay_End();
    bool Draw_Direct_Beg();
    void Draw_Direct(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                     const Detail::SizeT<int>& used, const cTexture2D& texture);
    void Draw_Direct_End();
    bool Draw_Direct3Map_Beg();
    void Draw_Direct3Map(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                         const Detail::SizeT<int>& used, const cTexture2D& texture);
    void Draw_Direct3Map_End();
    bool Draw_Mask_Beg(bool direct);
    void Draw_Mask(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                   const Detail::SizeT<int>& used, const cTexture2D& texture);
    void Draw_Mask_End();
    bool Draw_Contrast_Beg();
    void Draw_Contrast(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                       const Detail::SizeT<int>& used, const cTexture2D& texture);
    void Draw_Contrast_End();
    bool Draw_Ants_Beg();
    void Draw_Ants(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                   const Detail::SizeT<int>& used, const cTexture2D& texture);
    void Draw_Ants_End();

    // Draws the filled nodes of the grid that meet the region with the drawing mode of the
    // effect (8 as an inverted mask), marking them drawn; false when the effect draws nothing.
    bool DrawGrid(int effect, float opacity, cTextureGrid& grid, const Detail::tRegion<int>& region);

    // ---- primitives (viewport pixels; lines and dots hit pixel centres; line widths and dash
    // lengths in viewport pixels too) ----
    void Draw_LineOverlay(const Detail::PointT<float>* points, unsigned long count, bool strip, QColor colour,
                          DataView::LineStyle style, float width);
    void Draw_LineContrast(const Detail::PointT<float>* points, unsigned long count, bool strip,
                           DataView::LineStyle style, float width);
    void Draw_LineAnts(const Detail::PointT<float>* points, unsigned long count, bool strip, QColor colour);
    void Draw_DotsOverlay(const Detail::PointT<float>* points, unsigned long count, QColor colour, float size);
    void Draw_DotsContrast(const Detail::PointT<float>* points, unsigned long count, float size);
    void Draw_RectOverlay(const Detail::PointT<float>* quad, QColor colour);
    void Draw_PieOverlay(const Detail::PointT<float>& centre, const Detail::PointT<float>* rim, int count,
                         QColor colour);

    // ---- clipping through the depth buffer ----
    void Draw_Clipper_Beg(bool clear, float depth);
    void Draw_Clipper_End();
    void Clipper_Stop();
    void Draw_Clipper(const Detail::tRegion<int>& region);

signals:
    void SetBaseImage();
    void ImageZoomed(double imageZoom);
    void ViewportMoved(DPoint imagePivot);
    void ViewportSized(ISize viewportSize);
    void EffectSchemeChanged(int effect);

public slots:
    void Repaint(int deferMS);
    void Repaint();

private slots:
    void DecorationDestroyed(QObject* pObject);
    void SourceDestroyed(QObject* pObject);
    void SourceRecreated(int transaction);
    void SourceUpdated(int transaction);
    void SourceFullRepaint(int transaction);
    void MonitorProfileChanged(Tavno::CMM::cProfile::ptr_t rNewProfile, Tavno::CMM::cProfile::ptr_t rOldProfile);
    void DecorationUpdated(bool fullRepaint);

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    struct sPattern {
        DataView::SpecialScheme scheme;
        cTexture2D texture;
        bool valid = false;
    };

    // Sources.
    int FindSource(const QObject* object) const;
    DrawItemWO* SourceOf(const DataPyramid* pyramid) const;
    int SourcePosition(int drawClass, eInsertMode mode, const DataPyramid* reference) const;
    int FirstVisibleBase(const DrawItemWO* except = nullptr) const;
    int FirstBase(const DrawItemWO* except) const;
    void ConnectSourceSignals(const DataPyramid* pyramid);
    void ReleaseItem(DrawItemGPU* item, bool& contextTried, bool& contextMade);
    DrawItemWO* MakeSourceItem(const DataPyramid* pyramid, const Detail::PointT<double>& offset, DataView::DrawEffect effect,
                               float opacity);
    // Decorations.
    int FindDecoration(const QObject* object) const;
    int FindProxy(const QObject* object) const;
    int DecorationPosition(int priority, eInsertMode mode, const Decoration* reference) const;
    void ConnectDecorationSignals(const Decoration* decoration);
    // Transform.
    Detail::PointT<double> OffsetOf(const DataPyramid* s) const;
    void SchemeChanged(int code);
    // Painting.
    void RegeneratePatterns();
    void fillDrawItems(std::vector<sDrawItem>& list, DrawItemGPU* item, Detail::tRegion<int>& dirty,
                       const Detail::RectT<int>& viewRect);
    void paintDrawItems(std::vector<sDrawItem>& list, const Detail::tRegion<int>& region,
                        Tavno::GPU::ClipperItem*& currentClipper);
    // The surface's framebuffer in device pixels: the widget's size times the device pixel
    // ratio, rounded as Qt rounds it when it makes the framebuffer.
    Detail::SizeT<int> DeviceSize() const;
    // Device pixels per widget pixel for line widths and dash lengths, which OpenGL takes in
    // device pixels.
    float LineRatio() const;
    void ScissorRect(const Detail::RectT<int>& r) const;
    void PatternQuad(const Detail::PointT<float>* quad, const Detail::PointT<float>& origin,
                     const cTexture2D& pattern, const Detail::SizeT<int>& used, const cTexture2D& tile,
                     bool patternUnit);
    void TileQuad(const Detail::PointT<float>* quad, const Detail::SizeT<int>& used, const cTexture2D& tile);
    bool HasBlendSquare() const;
    // Timer.
    qint64 ClockElapsed() const;
    void RestartClock();

    int m_BaseImageState = 0;
    int m_AnimationRequests = 0;
    int m_AnimationInterval = 32;
    int m_TimerId = 0;
    qint64 m_ClockStart = 0;
    std::uint64_t m_AnimationTicks = 0;
    bool m_TickFlag = false;
    bool m_FullRedraw = true;
    QColor m_BackgroundColour{136, 136, 136};
    DataView::TitleScheme m_TitleScheme;
    QString m_Title;
    Decoration m_TitleDecoration;
    // Device pixels per widget pixel of the rendered title.
    double m_TitleRatio = 1.0;
    // The ratio the level of the screen's pixels was last announced for.
    double m_LevelRatio = 1.0;
    sPattern m_Ants;
    sPattern m_Protect;
    sPattern m_Transparent;
    QColor m_MaskColour{255, 0, 0, 128};
    int m_SpecialPivot = 0;
    Detail::PointT<double> m_ImagePivot{0.0, 0.0};
    Detail::PointT<double> m_LastEmittedPivot{-1.0, -1.0};
    Detail::PointT<double> m_DeferredPivot{0.0, 0.0};
    Detail::PointT<double> m_DeferredScale{1.0, 1.0};
    Detail::PointT<double> m_ImageScale{1.0, 1.0};
    Detail::PointT<double> m_ViewTranslation{0.0, 0.0};
    std::vector<DrawItemWO*> m_Sources;
    std::vector<Decoration*> m_Decorations;
    std::vector<sDrawItem> m_ImagePaintList;
    std::vector<sDrawItem> m_DecorationPaintList;
    float m_ClipDepth = 0.0f;
    Tavno::CMM::cProfile::ptr_t m_MonitorProfile;
    QPoint m_LastScreenPosition{0, 0};
    int m_ScreenCount = 0;
    int m_CursorNesting = 0;
    bool m_OwnCursor = false;
    QCursor m_RememberedCursor;
    // The partial-redraw masks of the image and the decoration list.
    sPartialDrawMask m_ImageMask;
    sPartialDrawMask m_DecorationMask;
    // The form of the mask mode between its begin and end: 0 coloured, 1 checkerboard.
    int m_MaskForm = 0;
};

} // namespace Tavno::GPU
