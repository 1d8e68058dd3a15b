#pragma once

// The panel beside the image window that shows the whole image at a reduced scale in a
// viewport of its own, draws a frame around the part the window shows (and a shade over the
// rest), lets the user move that part by dragging the frame or pressing beside it, and carries
// the window's zoom controls: an editable zoom field with presets, a slider and two buttons.
// What its viewport shows is connected by the work space; the navigator draws only its two
// decorations. GUI thread only.

#include "core/geometry/Point.h"
#include "view/gpu/Decoration.h"
#include "view/gpu/ViewportTypes.h"
#include "widgets/TavnoToolButtonStyle.h"

#include <QColor>
#include <QFrame>
#include <QPointer>

class QComboBox;
class QLabel;
class QToolButton;
class TavnoSlider;

namespace Tavno::GPU {
class FastViewport;
}

namespace Tavno::DataView {

class MultiViewport;

class Navigator : public QFrame {
    Q_OBJECT

public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator's own viewport (object name "NavigatorViewport").
    GPU::FastViewport* Viewport() const { return m_Viewport; }
    // Binds to, rebinds or unbinds from (null) the image window's viewports.
    void SetSyncViewport(MultiViewport* viewports);
    MultiViewport* SyncViewport() const;

    // Recomputes frame and shade from the bound viewports' visible rectangle.
    void UpdateDecoration();
    void CalcSyncViewportScale();
    bool SyncBaseImageExist() const;
    void EmitDefferedUpdate(bool clickOperation);
    void SetFrameColor(const QColor& colour) { m_FrameColor = colour; }
    void SetPressedFrameColor(const QColor& colour) { m_PressedFrameColor = colour; }
    void SetOutFrameColor(const QColor& colour) { m_OutFrameColor = colour; }
    void SetCaption(const QString& text);
    void setVisibleCaption(bool visible);
    void retranslateUi(QWidget* widget);

    // ---- state, for the window, the work space and tests ----
    Detail::PointT<double> SyncScale() const { return m_SyncScale; }
    bool Fitted() const { return m_Fitted; }
    bool Dragging() const { return m_Dragging; }
    const QString& FitText() const { return m_FitText; }
    const GPU::Decoration& FrameDecoration() const { return m_Frame; }
    const GPU::Decoration& ShadeDecoration() const { return m_Shade; }
    QComboBox* ZoomEdit() const { return m_ZoomEdit; }
    TavnoSlider* ZoomSlider() const { return m_ZoomSlider; }
    QToolButton* ZoomButtonOut() const { return m_ZoomButtonOut; }
    QToolButton* ZoomButtonIn() const { return m_ZoomButtonIn; }

    // The slider's value of a zoom and the zoom of a slider value.
    static int SliderValue(double zoom);
    static double SliderZoom(int value);
    // The field's text of a zoom: "%1%" with the zoom in tenths of a percent.
    static QString ZoomText(double zoom);

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

public slots:
    void Retranslate();
    void OnSetBaseImage();
    void OnSyncVRect();
    void OnFitImage();
    void OnSyncImageZoomed(double imageZoom);
    void OnDefferedEndDrag();
    void OnSyncViewportEffectSchemeChanged(int effect);
    void OnZoomEdit();
    void OnZoomSlider(int value);
    void OnZoomButtonOut();
    void OnZoomButtonIn();

private:
    void DisconnectSync();
    void HideDecorations();
    void SetControlsEnabled(bool enabled);
    // The frame rectangle of the visible part in the navigator's viewport, grown by one pixel.
    Detail::RectT<double> FrameRect() const;
    // A navigator viewport position as a point of the bound viewports' image.
    Detail::PointT<double> SyncImagePoint(const Detail::PointT<double>& pos) const;

    GPU::FastViewport* m_Viewport = nullptr;
    // Guarded: viewports destroyed while bound leave no dangling pointer.
    QPointer<MultiViewport> m_SyncViewport;
    GPU::Decoration m_Frame;
    GPU::Decoration m_Shade;
    Detail::PointT<double> m_SyncScale{1.0, 1.0};
    bool m_Fitted = false;
    bool m_Dragging = false;
    Detail::PointT<double> m_DragOffset{0.0, 0.0};
    QColor m_FrameColor{190, 60, 60, 255};
    QColor m_PressedFrameColor{0, 255, 0, 255};
    QColor m_OutFrameColor{128, 128, 128, 90};
    QString m_FitText;
    QLabel* m_Caption = nullptr;
    QComboBox* m_ZoomEdit = nullptr;
    TavnoSlider* m_ZoomSlider = nullptr;
    QToolButton* m_ZoomButtonOut = nullptr;
    QToolButton* m_ZoomButtonIn = nullptr;
    TavnoToolButtonStyle m_ButtonStyle;
};

} // namespace Tavno::DataView
