#pragma once

// The measuring aids of an image window's viewports: two rulers and their corner, a grid,
// guides, and snapping with a highlight of the line snapped to. It owns the rulers and the
// corner (Qt children of the window) and five decorations connected to the window's
// viewports: grid and guides for each viewport, and the snap highlight on the master. Snapping
// moves a dragged point, point set or rectangle onto the nearest target within 5 viewport
// pixels per axis: image edges, guides, grid lines, the selection bounds, layer rectangles and
// extra points, in that order at equal distance. A plain class of the GUI thread.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Size.h"
#include "view/gpu/Decoration.h"
#include "view/window/AssistantTypes.h"
#include "view/window/WindowTypes.h"

#include <vector>

namespace Tavno::GPU {
class FastViewport;
}

namespace Tavno::DataView {

class AbstractTool;
class CornerWidget;
class ImageWindow;
class Ruler;

// Viewport pixels that one unit covers (image pixels per unit with zoom 1 and the image's
// size): the rule the rulers, the grid and snapping share.
double GetZoom(double zoom, int units, double dpi, double extent);

// The grid's subdivision count for a major distance of length pixels: kept while each part is
// longer than minimum, else the largest divisor of count (from count / 2 down to 2) that is,
// else 1.
void SetSubdivisions(double length, double minimum, int& count);

// One candidate edge against the best x (y) so far: a strictly nearer edge (its distance taken
// in single precision) replaces the result and the highlight, an equally near one widens the
// highlight to both.
void SnapX_hl(const Detail::PointT<double>& point, Detail::PointT<double>& result, Detail::PointT<double>& best,
              Detail::PointT<int>& snapped, const SnapEdge& edge, SnapEdge& highlight);
void SnapY_hl(const Detail::PointT<double>& point, Detail::PointT<double>& result, Detail::PointT<double>& best,
              Detail::PointT<int>& snapped, const SnapEdge& edge, SnapEdge& highlight);
// The rectangle's left and right edges in x, top and bottom in y, then its centre lines.
void SnapRect_hl(const Detail::PointT<double>& point, Detail::PointT<double>& result, Detail::PointT<double>& best,
                 Detail::PointT<int>& snapped, SnapEdge& highlightX, SnapEdge& highlightY, Detail::RectT<double> rect,
                 bool centres, bool allowX, bool allowY);
// Per axis: a candidate strictly nearer than the best replaces it.
void distMin(Detail::PointT<double>& best, const Detail::PointT<double>& candidate,
             const Detail::PointT<double>& distance, Detail::PointT<double>& bestDistance);

class Assistant {
public:
    explicit Assistant(ImageWindow* window);
    // Disconnects the decorations still connected to the window's viewports.
    ~Assistant();
    Assistant(const Assistant&) = delete;
    Assistant& operator=(const Assistant&) = delete;

    // ---- layout ----
    // With the rulers on: places the corner and the rulers at the rectangle's top and left and
    // takes their band off it; with them off: hides them, the rectangle stays.
    void SetRulersGeometry(Detail::RectT<int>& r);
    int RulerSize() const { return 13; }
    void SetSplitMode(eSplitMode mode);
    void Update(bool rulers, bool grid, bool guides);
    void RedrawGrid(eSplitIndex index);
    void RedrawGuides(eSplitIndex index);
    void RefreshGuidelines();
    void RetranslateActions();
    // The pointer's global position; (0, 0) removes the markers.
    void SetMouse(const Detail::PointT<int>& globalPos);

    // ---- settings ----
    void SetRulersEnabled(bool enabled);
    bool RulersEnabled() const { return m_RulersEnabled; }
    void SetRulersUnits(Ruler::eRulerUnits units);
    void SetRulersDPI(const Detail::PointT<double>& dpi);
    Detail::PointT<double> GetRulersDPI() const { return m_Resolution; }
    void SetOrigin(const Detail::PointT<int>& origin);
    Detail::PointT<int> Origin() const { return m_Origin; }
    void SetGridEnabled(bool enabled);
    bool GridEnabled() const { return m_GridEnabled; }
    void SetSlicesEnabled(bool enabled);
    bool SlicesEnabled() const { return m_SlicesEnabled; }
    void SetGuidelinesEnabled(bool enabled);
    bool GuidelinesEnabled() const { return m_GuidesEnabled; }
    void SetGuidelinesLocked(bool locked) { m_GuidesLocked = locked; }
    bool GuidelinesLocked() const { return m_GuidesLocked; }
    void SetGuidelines(const std::vector<Guideline>& guides);
    const std::vector<Guideline>& GetGuidelines() const { return m_Guides; }
    // A caller that changes the list runs RefreshGuidelines.
    std::vector<Guideline>& GetGuidelinesRW() { return m_Guides; }
    Qt::Orientation GetGuideOrient() const { return m_GuideOrientation; }
    // The orientation of the ruler last pressed: the one a new guide gets.
    void SetGuideOrient(Qt::Orientation orientation) { m_GuideOrientation = orientation; }
    void SetGuideTool(AbstractTool* tool) { m_GuideTool = tool; }
    AbstractTool* GuideTool() const { return m_GuideTool; }
    void SetSnapEnabled(bool enabled);
    bool SnapEnabled() const { return m_SnapEnabled; }
    void SetSnapMode(SnapModeFlags mode) { m_SnapMode = mode; }
    SnapModeFlags GetSnapMode() const { return m_SnapMode; }
    void SetSnapPoints(const std::vector<Detail::PointT<double>>& points) { m_SnapPoints = points; }
    const std::vector<Detail::PointT<double>>& SnapPoints() const { return m_SnapPoints; }
    void SetSnapLayers(const std::vector<Detail::RectT<double>>& layers) { m_SnapLayers = layers; }
    const std::vector<Detail::RectT<double>>& SnapLayers() const { return m_SnapLayers; }
    // The schemes change nothing on screen until Update runs.
    void SetSchemeGrid(const GridScheme& scheme) { m_GridScheme = scheme; }
    GridScheme GetSchemeGrid() const { return m_GridScheme; }
    void SetSchemeGuidelines(const GuidelinesScheme& scheme) { m_GuidesScheme = scheme; }
    GuidelinesScheme GetSchemeGuidelines() const { return m_GuidesScheme; }
    void SetSchemeRulers(const RulersScheme& scheme) { m_RulersScheme = scheme; }
    RulersScheme GetSchemeRulers() const { return m_RulersScheme; }

    // ---- snapping ----
    bool CanSnap(SnapModeFlags mode, const GPU::FastViewport* viewport) const;
    // The offset that moves the candidate onto a target; snapped tells the axes that snapped.
    Detail::PointT<double> SnapToGuides(const Detail::PointT<double>& point, Detail::PointT<int>& snapped) const;
    Detail::PointT<double> SnapToGuides(const Detail::PointT<double>& point, Detail::PointT<int>& snapped,
                                        SnapModeFlags mode) const;
    Detail::PointT<double> SnapToGuides(const std::vector<Detail::PointT<double>>& points,
                                        Detail::PointT<int>& snapped) const;
    Detail::PointT<double> SnapToGuides(const std::vector<Detail::PointT<double>>& points,
                                        Detail::PointT<int>& snapped, SnapModeFlags mode) const;
    Detail::PointT<double> SnapToGuides(const Detail::RectT<double>& rect, Detail::PointT<int>& snapped) const;
    Detail::PointT<double> SnapToGuides(const Detail::RectT<double>& rect, Detail::PointT<int>& snapped,
                                        SnapModeFlags mode) const;
    // The offset for one point without drawing: the highlight records of both axes are filled
    // and snapped is set (not reset) per axis; best receives the winning distances.
    Detail::PointT<double> SnapToGuides_hl(const Detail::PointT<double>& point, Detail::PointT<int>& snapped,
                                           SnapEdge& highlightX, SnapEdge& highlightY, SnapModeFlags mode,
                                           Detail::PointT<double>* best = nullptr) const;
    // Shows the records that won at the best distances: even ones as vertical lines, odd ones
    // as horizontal lines, short ones lengthened to about 100 viewport pixels.
    void DrawSnapHighlight(const Detail::PointT<double>& best, const SnapEdge* records, int count) const;
    void HideSnapHighlight() const;

    // ---- parts ----
    Ruler* HorizontalRuler() const { return m_HorzRuler; }
    Ruler* VerticalRuler() const { return m_VertRuler; }
    CornerWidget* Corner() const { return m_Corner; }
    const GPU::Decoration& GridDecoration(int index) const { return m_Grid[index & 1]; }
    const GPU::Decoration& GuideDecoration(int index) const { return m_GuidesDeco[index & 1]; }
    const GPU::Decoration& SnapHighlight() const { return m_Highlight; }
    bool SecondViewportConnected() const { return m_SecondConnected; }

private:
    GPU::FastViewport* ViewportOf(int index) const;
    // Image pixels between snapping grid lines along the axis (the scheme's own subdivisions);
    // 0 when the scheme gives no usable grid.
    double GridSnapStep(bool vertical, const Detail::SizeT<int>& image) const;

    Detail::PointT<int> m_Origin{0, 0};
    Detail::PointT<double> m_Resolution{72.0, 72.0};
    AbstractTool* m_GuideTool = nullptr;
    Qt::Orientation m_GuideOrientation = Qt::Horizontal;
    std::vector<Guideline> m_Guides;
    std::vector<Detail::PointT<double>> m_SnapPoints;
    std::vector<Detail::RectT<double>> m_SnapLayers;
    bool m_SnapEnabled = true;
    bool m_RulersEnabled = false;
    bool m_GridEnabled = false;
    bool m_GuidesEnabled = false;
    bool m_GuidesLocked = false;
    bool m_SlicesEnabled = false;
    bool m_SecondConnected = false;
    GridScheme m_GridScheme;
    GuidelinesScheme m_GuidesScheme;
    RulersScheme m_RulersScheme;
    Ruler* m_VertRuler = nullptr;
    Ruler* m_HorzRuler = nullptr;
    CornerWidget* m_Corner = nullptr;
    ImageWindow* m_ImageWindow = nullptr;
    SnapModeFlags m_SnapMode{QFlag(255)};
    GPU::Decoration m_Grid[2];
    GPU::Decoration m_GuidesDeco[2];
    // Hidden and shown by const snapping queries.
    mutable GPU::Decoration m_Highlight;
};

} // namespace Tavno::DataView
