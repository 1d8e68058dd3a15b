/*
 * Shows a small picture of the image that a bound MultiViewport displays, with a frame around the
 * part visible there, a shade over the rest, and a field, slider and buttons for its zoom. User
 * input goes out through the setters of m_SyncViewport; its signals come back to OnSyncImageZoomed
 * and OnSyncVRect, which refresh the controls with their signals blocked, so that an answer does
 * not become a new request. m_SyncScale links the pixels of the two images and is recomputed
 * before the frame is placed. Signals redraw the frame only once OnFitImage has fitted the small
 * image and set m_Fitted.
 */
#include "view/window/Navigator.h"

#include "app/base/AppVars.h"
#include "app/base/ImageScale.h"
#include "app/base/ShellServices.h"
#include "document/workspace/WorkSpaceView.h"
#include "app/style/SkinHelpers.h"
#include "view/gpu/FastViewport.h"
#include "view/window/MultiViewport.h"
#include "widgets/ButtonIcons.h"
#include "widgets/TavnoSlider.h"
#include "widgets/WheelNotchFilter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;
using GPU::FastViewport;

namespace {

// The slider's whole range stands for positions 0 to 1 of ImageScale, so one step is 1/160000 of
// it. SliderValue and SliderZoom convert by these two limits and must change together with them.
constexpr int kSliderMin = 0;
constexpr int kSliderMax = 160000;
// The id of the frame's one area. UpdateDecoration addresses the area by it, so construction and
// update must use the same id.
constexpr int kFrameId = -1;

// Sets a widget's value with its signals blocked, leaving the blocking state as it was.
template <typename F>
void quietly(QObject* object, F f)
{
    const bool was = object->blockSignals(true);
    f();
    object->blockSignals(was);
}

// The field's design width fits the widest zoom of the ladder ("1600%") in a narrow font only;
// where the font is wider, the field grows by what that text lacks in its edit part.
int zoomFieldWidth(const QComboBox* field, const QLineEdit* line, int designWidth)
{
    // The style is asked for the edit part of a field of the design width, because the field
    // itself has not been laid out yet. With an edit part of 48 pixels and no margins the room is
    // 44; a text of 50 pixels then makes a design width of 70 into 76.
    QStyleOptionComboBox option;
    option.initFrom(field);
    option.editable = true;
    option.frame = true;
    option.rect = QRect(0, 0, designWidth, field->sizeHint().height());
    const QRect edit = field->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, field);
    const QMargins margins = line->textMargins();
    // A line edit keeps two pixels free on either side of its text.
    const int room = edit.width() - margins.left() - margins.right() - 4;
    const int needed = line->fontMetrics().horizontalAdvance(Navigator::ZoomText(ImageScale::MaxZoomIn().value()));
    // A text narrower than the room gives a negative difference, which max turns into 0, so the
    // field does not shrink below its design width.
    return designWidth + std::max(0, needed - room);
}

// The field's design height (its skin's) holds a zoom's glyphs in a small font only; where the
// font is larger, the field grows until its edit part holds them. A line edit sets its line in
// the middle of its room, so a line taller than the room first loses the empty space above and
// below the glyphs.
int zoomFieldHeight(const QComboBox* field, const QLineEdit* line)
{
    QStyleOptionComboBox option;
    option.initFrom(field);
    option.editable = true;
    option.frame = true;
    const int design = field->sizeHint().height();
    // Reads the width that setFixedWidth has stored, so the width must be set on the field before
    // this function is called.
    option.rect = QRect(0, 0, field->minimumWidth(), design);
    const QRect edit = field->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, field);
    const QMargins margins = line->textMargins();
    int room = edit.height() - margins.top() - margins.bottom();
    // What the style and the margins take from the height. It is taken as constant while the room
    // grows, and added back at the end.
    const int around = design - room;
    const QFontMetrics fm = line->fontMetrics();
    const QRect ink = fm.tightBoundingRect(QStringLiteral("0123456789%"));
    // Tells whether the glyphs fit a line centred in this height; ink.top() is negative, counted
    // from the baseline. Example with line height 18, ascent 14 and ink from -10 to 1: height 14
    // puts the baseline at 13 and the ink's bottom at 14, past the last row 13; height 15 keeps
    // the baseline at 13, and row 14 is just enough.
    const auto holds = [&](int height) {
        const int baseline = (height - fm.height() + 1) / 2 + fm.ascent();
        return baseline + ink.top() >= 0 && baseline + ink.bottom() <= height - 1;
    };
    // The limit of two line heights ends the loop even for a font whose glyphs no height would
    // satisfy.
    for (const int most = 2 * fm.height(); room < most && !holds(room);)
        ++room;
    return std::max(design, room + around);
}

} // namespace

// Builds the controls, then the decorations, and connects the controls' signals last, so that the
// values set on the way do not reach the handlers. With nothing bound yet, the navigator ends up
// disabled and showing 100%.
Navigator::Navigator(QWidget* parent) : QFrame(parent)
{
    m_Viewport = new FastViewport(this);
    m_Viewport->setObjectName(QStringLiteral("NavigatorViewport"));
    setObjectName(QStringLiteral("Navigator"));
    if (Tavno::ShellServices* shell = Tavno::ShellServices::instance())
        connect(shell, &Tavno::ShellServices::languageChanged, this, &Navigator::Retranslate);
    setMinimumSize(155, 155);

    m_Caption = new QLabel(this);
    m_Caption->setObjectName(QStringLiteral("Caption"));
    QFont captionFont = m_Caption->font();
    captionFont.setPointSize(10);
    captionFont.setWeight(87);
    m_Caption->setFont(captionFont);
    m_Caption->setAlignment(Qt::AlignCenter);
    m_Caption->setFrameShape(QFrame::NoFrame);
    m_Caption->setLineWidth(0);
    m_Caption->setMinimumSize(0, 18);
    m_Caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    // The zoom field.
    m_ZoomEdit = new QComboBox(this);
    m_ZoomEdit->setObjectName(QStringLiteral("ZoomEdit"));
    auto* line = new QLineEdit(m_ZoomEdit);
    line->setAlignment(Qt::AlignRight);
    QFont fieldFont = line->font();
    fieldFont.setPointSize(10);
    fieldFont.setWeight(50);
    line->setFont(fieldFont);
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ZoomEdit->setEditable(true);
    // The field takes ownership of this line edit, which replaces the one that setEditable made.
    m_ZoomEdit->setLineEdit(line);
    m_ZoomEdit->setFocusPolicy(Qt::ClickFocus);
    m_FitText = QCoreApplication::translate("Tavno::DataView::Navigator", "Fit image");
    m_ZoomEdit->addItems({m_FitText, QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("100%"),
                          QStringLiteral("150%"), QStringLiteral("200%"), QStringLiteral("300%"),
                          QStringLiteral("400%")});
    // The separator takes index 1, so the fit entry stays at 0 and the percentages start at 2.
    m_ZoomEdit->insertSeparator(1);
    m_ZoomEdit->view()->setTextElideMode(Qt::ElideNone);
    // The list would otherwise be as narrow as the field, and without eliding the fit text would
    // be cut off.
    m_ZoomEdit->view()->setMinimumWidth(QFontMetrics(m_ZoomEdit->view()->font()).horizontalAdvance(m_FitText) + 6);
    m_ZoomEdit->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The width comes before the height, since zoomFieldHeight measures with the minimum width set
    // here.
    m_ZoomEdit->setFixedWidth(zoomFieldWidth(m_ZoomEdit, line, 70));
    m_ZoomEdit->setMinimumHeight(std::max(line->minimumHeight(), zoomFieldHeight(m_ZoomEdit, line)));
    m_ZoomEdit->setMaximumHeight(line->maximumHeight());
    m_ZoomEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A zoom typed by the user is applied but does not become an entry of the list.
    m_ZoomEdit->setInsertPolicy(QComboBox::NoInsert);

    // The zoom buttons.
    m_ZoomButtonOut = new QToolButton(this);
    m_ZoomButtonOut->setObjectName(QStringLiteral("ZoomButtonOut"));
    m_ZoomButtonIn = new QToolButton(this);
    m_ZoomButtonIn->setObjectName(QStringLiteral("ZoomButtonIn"));
    for (QToolButton* b : {m_ZoomButtonOut, m_ZoomButtonIn}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    if (Tavno::AppVars::usingTavnoStyle) {
        Tavno::Style::setStyleIcon(m_ZoomButtonOut, "skin/palette-button-minus", nullptr);
        Tavno::Style::setStyleIcon(m_ZoomButtonIn, "skin/palette-button-plus", nullptr);
    } else {
        m_ZoomButtonOut->setIcon(Tavno::GUI::iconByPrefix(QStringLiteral("minus")));
        m_ZoomButtonIn->setIcon(Tavno::GUI::iconByPrefix(QStringLiteral("plus")));
        for (QToolButton* b : {m_ZoomButtonOut, m_ZoomButtonIn}) {
            b->setStyle(&m_ButtonStyle);
            b->setFixedSize(16, 16);
        }
    }

    // The zoom slider.
    m_ZoomSlider = new TavnoSlider(this);
    m_ZoomSlider->setObjectName(QStringLiteral("ZoomSlider"));
    m_ZoomSlider->setOrientation(Qt::Horizontal);
    m_ZoomSlider->setMouseTracking(true);
    m_ZoomSlider->setFocusPolicy(Qt::NoFocus);
    // The range is set before the value, because a slider clamps its value to the range it has at
    // that moment. The start value 80000 is the middle, and a page step of 8000 is a twentieth of
    // the range, the same distance as the ticks below.
    m_ZoomSlider->setRange(kSliderMin, kSliderMax);
    m_ZoomSlider->setSingleStep(100);
    m_ZoomSlider->setPageStep(8000);
    m_ZoomSlider->setValue(80000);
    m_ZoomSlider->setMaximumWidth(133);
    m_ZoomSlider->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (Tavno::AppVars::usingTavnoStyle) {
        m_ZoomSlider->setTickPosition(QSlider::TicksAbove);
        m_ZoomSlider->setTickInterval(8000);
    } else {
        m_ZoomSlider->setMinimumHeight(18);
        m_ZoomSlider->setMaximumHeight(21);
    }

    // Layouts.
    auto* info = new QHBoxLayout();
    info->setObjectName(QStringLiteral("InfoBarLayout"));
    info->addWidget(m_ZoomEdit);
    info->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    info->addWidget(m_ZoomButtonOut);
    info->addWidget(m_ZoomSlider);
    info->addWidget(m_ZoomButtonIn);
    auto* main = new QVBoxLayout(this);
    main->setObjectName(QStringLiteral("mainLayout"));
    main->setSpacing(0);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(m_Caption);
    if (Tavno::AppVars::usingTavnoStyle) {
        info->setContentsMargins(0, 4, 0, 0);
        info->setSpacing(6);
        main->setContentsMargins(6, 0, 6, 0);
        auto* panel = new QFrame(this);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        auto* panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the panel the viewport's parent here; in the other style the navigator
        // stays the parent.
        panelLayout->addWidget(m_Viewport);
        main->addWidget(panel);
    } else {
        info->setContentsMargins(4, 4, 4, 4);
        info->setSpacing(4);
        main->addWidget(m_Viewport);
    }
    main->addLayout(info);

    // Needs the caption and all zoom controls to exist, as it sets their texts and tool tips.
    retranslateUi(this);
    setFocusProxy(m_Viewport);
    // The viewport receives the mouse events over the picture; eventFilter turns them into moves
    // of the bound window's view.
    m_Viewport->installEventFilter(this);
    // The field would take a preset for each of a touchpad's small deltas.
    Tavno::GUI::WheelNotchFilter::install(m_ZoomEdit);
    setFocusPolicy(Qt::WheelFocus);
    // Sends a MouseTrackingChange event, with which event() passes the setting on to the viewport.
    // The viewport must therefore exist by now.
    setMouseTracking(true);

    SpecialScheme scheme;
    // The scheme is read first so that only its size changes and its other fields are kept.
    // OnSyncViewportEffectSchemeChanged sets the same size when it copies a scheme from the
    // master.
    m_Viewport->GetSchemeTransparent(scheme);
    scheme.size = 4;
    m_Viewport->SetSchemeTransparent(scheme);
    m_Viewport->GetSchemeProtect(scheme);
    scheme.size = 4;
    m_Viewport->SetSchemeProtect(scheme);

    m_Frame.BeginConstruct(deOverlay, 1.0f, false, GPU::Decoration::ePriorityCursor);
    m_Frame.DrawArea(0, 0, -1, -1, false, true, kFrameId);
    m_Frame.EndConstruct();
    m_Shade.BeginConstruct(deOverlay, 1.0f, false, GPU::Decoration::ePriorityCursor);
    // Taking one rectangle out of another leaves at most four rectangles, hence four areas. They
    // are made empty here, and UpdateDecoration gives them their shape.
    for (int id = 1; id <= 4; ++id)
        m_Shade.DrawArea(0, 0, -1, -1, true, false, id);
    m_Shade.EndConstruct();
    // The frame is drawn over the shade.
    m_Viewport->Connect(&m_Shade, GPU::eInsertAfter, nullptr);
    m_Viewport->Connect(&m_Frame, GPU::eInsertAfter, nullptr);

    // Nothing is bound yet, so this disables the controls, hides the decorations and writes 100%
    // into field and slider.
    OnSyncImageZoomed(1.0);
    // A new picture and a new size of the viewport both change the fit, and with it the place of
    // the frame.
    connect(m_Viewport, &FastViewport::SetBaseImage, this, &Navigator::OnFitImage);
    connect(m_Viewport, &FastViewport::ViewportSized, this, &Navigator::OnFitImage);
    // Comes with Enter and also when the field loses the focus, so a typed zoom is applied on
    // leaving. OnZoomEdit drops a value equal to the present zoom, so a repeated signal does no
    // harm.
    connect(line, &QLineEdit::editingFinished, this, &Navigator::OnZoomEdit);
    // Queued, because OnZoomEdit ignores a call made while the list is still visible; the call
    // comes after the handling of the click has finished.
    connect(m_ZoomEdit, QOverload<int>::of(&QComboBox::activated), this, &Navigator::OnZoomEdit,
            Qt::QueuedConnection);
    connect(m_ZoomSlider, &QSlider::valueChanged, this, &Navigator::OnZoomSlider);
    // The zoom itself has already gone out with valueChanged. These two signals only ask for the
    // deferred update.
    connect(m_ZoomSlider, &TavnoSlider::calculateNowSignal, this, &Navigator::OnDefferedEndDrag);
    connect(m_ZoomSlider, &QSlider::sliderReleased, this, &Navigator::OnDefferedEndDrag);
    connect(m_ZoomButtonOut, &QToolButton::clicked, this, &Navigator::OnZoomButtonOut);
    connect(m_ZoomButtonIn, &QToolButton::clicked, this, &Navigator::OnZoomButtonIn);
}

Navigator::~Navigator()
{
    // A work space still bound lets the navigator go first.
    Tavno::Document::WorkSpaceView::ObjectGoing(this);
    // The decorations are members and outlive the viewport, which is deleted below; they are
    // detached while both sides still exist.
    if (m_Viewport && m_Viewport->IsConnected(&m_Frame)) {
        m_Viewport->Disconnect(&m_Frame);
        m_Viewport->Disconnect(&m_Shade);
    }
    // Must come before the pointer is cleared, as DisconnectSync does nothing with a null pointer.
    DisconnectSync();
    m_SyncViewport = nullptr;
    m_Viewport->removeEventFilter(this);
    // Deleted here and not left to the parent widget, whose children go only after the navigator's
    // own members are destroyed.
    delete m_Viewport;
    m_Viewport = nullptr;
}

// ---- binding --------------------------------------------------------------------------------

void Navigator::DisconnectSync()
{
    if (!m_SyncViewport)
        return;
    // Drops all connections from the bound window to this object and leaves those to other
    // receivers alone.
    disconnect(m_SyncViewport.data(), nullptr, this, nullptr);
}

void Navigator::HideDecorations()
{
    m_Frame.SetVisible(false);
    m_Shade.SetVisible(false);
}

void Navigator::SetSyncViewport(MultiViewport* m)
{
    // Binding the same window again would connect each signal a second time.
    if (m == m_SyncViewport.data())
        return;
    if (m_SyncViewport) {
        DisconnectSync();
        m_SyncViewport = nullptr;
        // A drag started on the old window must not go on to move the view of the new one.
        m_Dragging = false;
        HideDecorations();
    }
    m_SyncViewport = m;
    if (!m || !m->BaseImageExist())
        HideDecorations();
    if (!m) {
        // Without a window this resets field and slider to 100% and disables the controls.
        OnSyncImageZoomed(1.0);
        return;
    }
    connect(m, &MultiViewport::SetBaseImage, this, &Navigator::OnSetBaseImage);
    connect(m, &MultiViewport::ImageZoomed, this, &Navigator::OnSyncImageZoomed);
    // OnSyncVRect takes no argument and reads the present state from the window itself, so one
    // slot serves both the size and the pivot signal.
    connect(m, &MultiViewport::ViewportSized, this, &Navigator::OnSyncVRect);
    connect(m, &MultiViewport::ViewportMoved, this, &Navigator::OnSyncVRect);
    connect(m, &MultiViewport::EffectSchemeChanged, this, &Navigator::OnSyncViewportEffectSchemeChanged);
    // The background colour stays the navigator's own.
    for (int effect : {3, 4, 2, 1})
        OnSyncViewportEffectSchemeChanged(effect);
    OnSyncImageZoomed(m->ImageZoom());
    // The calls above may run outside any signal, where sender() is null and OnSyncVRect leaves
    // the frame alone. The first frame is therefore drawn explicitly.
    if (m->BaseImageExist())
        UpdateDecoration();
}

MultiViewport* Navigator::SyncViewport() const
{
    return m_SyncViewport.data();
}

bool Navigator::SyncBaseImageExist() const
{
    // True also means that m_SyncViewport is not null, so callers use the pointer without a test
    // of their own.
    return m_SyncViewport && m_SyncViewport->BaseImageExist();
}

void Navigator::EmitDefferedUpdate(bool clickOperation)
{
    if (m_SyncViewport)
        m_SyncViewport->EmitDefferedUpdate(clickOperation);
}

// ---- zoom controls --------------------------------------------------------------------------

int Navigator::SliderValue(double zoom)
{
    // Cuts to a whole step: position 0.5 gives 80000. The way back through SliderZoom is thus not
    // exact, which is one reason why the slider is set with its signals blocked.
    return kSliderMin + int(std::trunc(double(kSliderMax - kSliderMin) * Tavno::ImageScale(zoom).AsPos()));
}

double Navigator::SliderZoom(int value)
{
    Tavno::ImageScale s(1.0);
    s.SetByPos(double(value - kSliderMin) / double(kSliderMax - kSliderMin));
    return s.value();
}

QString Navigator::ZoomText(double zoom)
{
    // Rounds to a tenth of a percent, and the 'g' format drops trailing zeros: 0.33333 becomes
    // 333, then "33.3%", and 1.0 becomes "100%". The decimal sign is a full stop in every locale.
    return QStringLiteral("%1%").arg(QString::number(std::round(zoom * 1000.0) / 10.0, 'g', -1));
}

void Navigator::OnSyncImageZoomed(double imageZoom)
{
    // Comes first, so that the scale and the enabled state are up to date before the controls get
    // their values.
    OnSyncVRect();
    // Without an image only the neutral 1.0 is shown; any other zoom is ignored.
    if (!SyncBaseImageExist() && imageZoom != 1.0)
        return;
    const QString text = ZoomText(imageZoom);
    const int value = SliderValue(imageZoom);
    quietly(m_ZoomEdit, [&] { m_ZoomEdit->setEditText(text); });
    // An unblocked valueChanged would send the zoom back to the window, changed by the cut to a
    // whole slider step.
    quietly(m_ZoomSlider, [&] { m_ZoomSlider->setValue(value); });
}

void Navigator::OnZoomEdit()
{
    // While the list is open the text is not yet a decision; the call that follows the choice
    // applies it.
    if (!SyncBaseImageExist() || m_ZoomEdit->view()->isVisible())
        return;
    QString text = m_ZoomEdit->currentText();
    if (text == m_FitText) {
        m_SyncViewport->Fit2Viewport(false);
        // Writes the resulting percentage over the words "Fit image" directly, without relying on
        // a signal of the window.
        OnSyncImageZoomed(m_SyncViewport->ImageZoom());
        EmitDefferedUpdate(true);
        return;
    }
    const int percent = text.indexOf(QLatin1Char('%'));
    if (percent >= 0)
        text.truncate(percent);
    bool ok = false;
    double value = text.toDouble(&ok);
    // The field writes a full stop, but where the decimal sign is a comma a user types one.
    if (!ok)
        value = locale().toDouble(text.trimmed(), &ok);
    // toDouble reads "nan" and "inf": those are no zoom either.
    if (!ok || !std::isfinite(value))
        return;
    // Compares in tenths of a percent, the precision the field shows. A fitted zoom of 0.33333 is
    // shown as 33.3%; leaving the field gives 333 on both sides and returns, so the exact zoom is
    // not replaced by 0.333.
    const double r = std::round(value * 10.0);
    if (r == std::round(m_SyncViewport->ImageZoom() * 1000.0))
        return;
    // Turns tenths of a percent back into a factor: "125.5" gives 1255 and so 1.255.
    m_SyncViewport->SetImageZoom(r / 10.0 / 100.0, true);
    EmitDefferedUpdate(true);
}

void Navigator::OnZoomSlider(int value)
{
    if (SyncBaseImageExist())
        m_SyncViewport->SetImageZoom(SliderZoom(value), true);
}

void Navigator::OnDefferedEndDrag()
{
    EmitDefferedUpdate(false);
}

void Navigator::OnZoomButtonOut()
{
    if (!SyncBaseImageExist())
        return;
    const double z = m_SyncViewport->ImageZoom();
    const double zoomed = Tavno::ImageScale(z).Step(false).value();
    // A step that changes nothing, as at the end of the ladder, sends neither a zoom nor a
    // deferred update.
    if (zoomed == z)
        return;
    m_SyncViewport->SetImageZoom(zoomed, true);
    EmitDefferedUpdate(true);
}

void Navigator::OnZoomButtonIn()
{
    if (!SyncBaseImageExist())
        return;
    const double z = m_SyncViewport->ImageZoom();
    const double zoomed = Tavno::ImageScale(z).Step(true).value();
    if (zoomed == z)
        return;
    m_SyncViewport->SetImageZoom(zoomed, true);
    EmitDefferedUpdate(true);
}

// ---- frame and shade ------------------------------------------------------------------------

void Navigator::CalcSyncViewportScale()
{
    // Starts from 1 so that FrameRect, which divides by the scale, has no zero to meet. An image
    // of 4000 x 3000 with a small picture of 400 x 300 gives 10 for both axes; the axes are kept
    // apart because rounded sizes can differ, as 1001 x 500 against 100 x 50 gives 10.01 and 10.
    m_SyncScale = {1.0, 1.0};
    if (!SyncBaseImageExist())
        return;
    const Detail::SizeT<int> s = m_SyncViewport->BaseImageSize();
    const Detail::SizeT<int> n = m_Viewport->BaseImageSize();
    if (s == n)
        return;
    // The window may count as showing an image that its shown view lacks (one in a hidden
    // second view): no scale from an empty size.
    if (n.width >= 1 && n.height >= 1 && s.width >= 1 && s.height >= 1)
        m_SyncScale = {double(s.width) / n.width, double(s.height) / n.height};
}

void Navigator::SetControlsEnabled(bool enabled)
{
    m_ZoomEdit->setEnabled(enabled);
    m_ZoomSlider->setEnabled(enabled);
    m_ZoomButtonOut->setEnabled(enabled);
    m_ZoomButtonIn->setEnabled(enabled);
}

void Navigator::OnSyncVRect()
{
    CalcSyncViewportScale();
    if (!SyncBaseImageExist()) {
        // The field's state stands for all four controls, since SetControlsEnabled switches them
        // together.
        if (m_ZoomEdit->isEnabled())
            SetControlsEnabled(false);
        m_Dragging = false;
        HideDecorations();
        return;
    }
    if (!m_ZoomEdit->isEnabled())
        SetControlsEnabled(true);
    // Direct calls outside a signal have no sender and leave the drawing to their caller. Before
    // the first fit the small picture has no valid place in the viewport, so there is nowhere to
    // put a frame.
    if (sender() && m_Fitted)
        UpdateDecoration();
}

RectT<double> Navigator::FrameRect() const
{
    // Goes from the window's image to the small image and on to the navigator's pixels; needs a
    // bound window and a current m_SyncScale. With scale 10, a visible part from 1000 to 3000
    // becomes 100 to 300, and at a small zoom of 0.5 with the picture starting at 0 it becomes 50
    // to 150. The pixel added on each side, here 49 to 151, keeps the line outside the visible
    // part.
    RectT<double> r = m_SyncViewport->ImageViewRect(true);
    r = {r.left / m_SyncScale.x, r.top / m_SyncScale.y, r.right / m_SyncScale.x, r.bottom / m_SyncScale.y};
    r = m_Viewport->Image2Viewport(r);
    return {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

void Navigator::UpdateDecoration()
{
    if (!m_SyncViewport)
        return;
    // Nothing shown in the window's shown view: no part of it to frame.
    const Detail::SizeT<int> shown = m_SyncViewport->BaseImageSize();
    if (shown.width < 1 || shown.height < 1) {
        HideDecorations();
        return;
    }
    const RectT<double> f = FrameRect();

    m_Frame.BeginUpdate();
    m_Frame.UpdateLineColor(kFrameId, m_Dragging ? m_PressedFrameColor : m_FrameColor);
    // The area starts at 0, 0 and the transform moves it into place. Its last pixel is inclusive,
    // hence the 1 taken off: 49 to 151 gives 0 to 101.
    m_Frame.UpdateArea(kFrameId, 0, 0, f.right - f.left - 1, f.bottom - f.top - 1, false);
    m_Frame.SetTransform(DAffineTransform::translation(f.left, f.top));
    // Also brings back a frame that a press outside it has hidden.
    m_Frame.SetVisible(true);
    m_Frame.EndUpdate();

    m_Shade.BeginUpdate();
    const int alpha = m_OutFrameColor.alpha();
    // A nearly transparent shade would hardly show and a nearly opaque one would hide the picture,
    // so outside 10 to 240 there is none.
    if (alpha < 10 || alpha > 240) {
        m_Shade.SetVisible(false);
    } else {
        const Detail::SizeT<int> size = m_Viewport->BaseImageSize();
        RectT<double> img = m_Viewport->Image2Viewport(RectT<double>(0, 0, size.width, size.height));
        if (!img.isEmpty()) {
            // Only the part of the picture inside the viewport is shaded.
            img.left = std::max(img.left, 0.0);
            img.top = std::max(img.top, 0.0);
            img.right = std::min(img.right, double(m_Viewport->width()));
            img.bottom = std::min(img.bottom, double(m_Viewport->height()));
        }
        // Both rectangles are rounded to whole pixels before the subtraction, so the bands meet
        // the frame without gaps or overlaps from fractions.
        const RectT<int> image(int(std::round(img.left)), int(std::round(img.top)), int(std::round(img.right)),
                               int(std::round(img.bottom)));
        const RectT<int> frame(int(std::round(f.left)), int(std::round(f.top)), int(std::round(f.right)),
                               int(std::round(f.bottom)));
        RectT<int> bands[4];
        // A frame in the middle of the picture leaves four bands, one touching an edge leaves
        // fewer, and one covering the picture leaves none.
        const int n = image.subtract(frame, bands);
        for (int i = 1; i <= 4; ++i) {
            if (i <= n) {
                const RectT<int>& p = bands[i - 1];
                m_Shade.UpdateLineColor(i, m_OutFrameColor);
                // The bands exclude their right and bottom edge while the area includes it, hence
                // the 1 taken off.
                m_Shade.UpdateArea(i, p.left, p.top, p.right - 1, p.bottom - 1, true);
                m_Shade.UpdateVisible(i, true);
            } else {
                // An unused area still has the shape of an earlier update, so it must be hidden.
                m_Shade.UpdateVisible(i, false);
            }
        }
        m_Shade.SetVisible(true);
    }
    m_Shade.EndUpdate();
}

// ---- input ----------------------------------------------------------------------------------

PointT<double> Navigator::SyncImagePoint(const PointT<double>& pos) const
{
    // The way back from FrameRect, without its border: with scale 10, a small zoom of 0.5 and the
    // picture starting at 0, pixel 150 is point 300 of the small image and 3000 of the window's
    // image.
    const PointT<double> p = m_Viewport->Viewport2Image(pos);
    return {p.x * m_SyncScale.x, p.y * m_SyncScale.y};
}

bool Navigator::eventFilter(QObject* watched, QEvent* e)
{
    // Every path of this filter returns false, so the viewport still receives the events handled
    // here.
    if (watched != m_Viewport || !SyncBaseImageExist() || !isEnabled())
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton)
            break;
        const PointT<double> pos(me->localPos().x(), me->localPos().y());
        m_Dragging = true;
        if (!m_Frame.HitTest(pos, GPU::Decoration::eHitInside).empty()) {
            const RectT<double> b = m_Frame.ScreenBounds();
            // Keeps the distance from the pointer to the frame's centre, so that the frame does
            // not jump when it is seized off centre. With the centre at 100 and a press at 120 the
            // offset is -20, and a move to 130 puts the pivot at 110.
            m_DragOffset = {(b.left + b.right) / 2.0 - pos.x, (b.top + b.bottom) / 2.0 - pos.y};
            UpdateDecoration();
        } else {
            // Outside the frame the view goes straight to the point pressed, and a drag continues
            // from there with no offset. The frame at its old place is hidden until the next
            // UpdateDecoration, at the latest on release.
            m_DragOffset = {0.0, 0.0};
            m_Frame.SetVisible(false);
            m_SyncViewport->SetImagePivot(SyncImagePoint(pos), true);
        }
        break;
    }
    case QEvent::MouseMove: {
        if (!m_Dragging)
            break;
        auto* me = static_cast<QMouseEvent*>(e);
        if (!(me->buttons() & Qt::LeftButton)) {
            // The release went where the navigator never heard of it (a modal window took
            // it): the drag ends where it was, instead of the view following the hover.
            m_Dragging = false;
            UpdateDecoration();
            EmitDefferedUpdate(false);
            break;
        }
        const PointT<double> pos(me->localPos().x() + m_DragOffset.x, me->localPos().y() + m_DragOffset.y);
        m_SyncViewport->SetImagePivot(SyncImagePoint(pos), true);
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton || !m_Dragging)
            break;
        // Cleared before the redraw, because the colour of the frame depends on it.
        m_Dragging = false;
        UpdateDecoration();
        EmitDefferedUpdate(false);
        break;
    }
    default:
        break;
    }
    return false;
}

bool Navigator::event(QEvent* e)
{
    if (e->type() == QEvent::MouseTrackingChange) {
        if (m_Viewport)
            m_Viewport->setMouseTracking(hasMouseTracking());
        return true;
    }
    if (e->type() == QEvent::ContextMenu && static_cast<QContextMenuEvent*>(e)->reason() != QContextMenuEvent::Keyboard) {
        // Passed on to the parent.
        e->ignore();
        // An ignored event goes on to the parent widget even though true is returned here.
        return true;
    }
    return QFrame::event(e);
}

// ---- schemes, image and texts ---------------------------------------------------------------

void Navigator::OnSyncViewportEffectSchemeChanged(int effect)
{
    if (!m_SyncViewport)
        return;
    // The schemes come from the master even when the other viewport is the active one.
    FastViewport* master = m_SyncViewport->Viewport(SplitMaster);
    if (!master)
        return;
    SpecialScheme scheme;
    // The numbers are those carried by EffectSchemeChanged. Binding a window runs 1 to 4 only, so
    // the background is taken over only when a signal brings 0.
    switch (effect) {
    case 0:
        m_Viewport->SetBgrColor(master->BgrColor());
        break;
    case 1:
        master->GetSchemeTransparent(scheme);
        scheme.size = 4;
        m_Viewport->SetSchemeTransparent(scheme);
        break;
    case 2:
        master->GetSchemeProtect(scheme);
        scheme.size = 4;
        m_Viewport->SetSchemeProtect(scheme);
        break;
    case 3:
        m_Viewport->SetSchemeMaskColor(master->SchemeMaskColor());
        break;
    case 4:
        master->GetSchemeAnts(scheme);
        m_Viewport->SetSchemeAnts(scheme);
        break;
    default:
        break;
    }
}

void Navigator::OnSetBaseImage()
{
    OnSyncImageZoomed(m_SyncViewport ? m_SyncViewport->ImageZoom() : 1.0);
    m_Viewport->Repaint(1);
}

void Navigator::OnFitImage()
{
    const Detail::SizeT<int> size = m_Viewport->BaseImageSize();
    // An empty picture cannot be fitted; m_Fitted then keeps its value.
    if (size.width < 1 || size.height < 1)
        return;
    m_Fitted = true;
    m_Viewport->Fit2Viewport(false);
    // The fit has moved the small picture, so the scale and the frame are computed again. When a
    // signal of the viewport leads here, sender() is set and OnSyncVRect redraws the frame.
    if (m_SyncViewport)
        OnSyncImageZoomed(m_SyncViewport->ImageZoom());
}

void Navigator::SetCaption(const QString& text)
{
    m_Caption->setText(text);
}

void Navigator::setVisibleCaption(bool visible)
{
    m_Caption->setVisible(visible);
}

void Navigator::retranslateUi(QWidget* widget)
{
    widget->setStatusTip(QCoreApplication::translate("Tavno::DataView::Navigator", "NAVIGATOR_HINT"));
    m_Caption->setText(QCoreApplication::translate("Tavno::DataView::Navigator", "Navigator"));
    m_Caption->setToolTip(QCoreApplication::translate("Tavno::DataView::Navigator", "Navigator"));
    m_ZoomEdit->setToolTip(QCoreApplication::translate("Tavno::DataView::Navigator", "Scaling"));
    m_ZoomSlider->setToolTip(QCoreApplication::translate("Tavno::DataView::Navigator", "Scaling"));
    m_ZoomButtonOut->setToolTip(QCoreApplication::translate("Tavno::DataView::Navigator", "Reduce Scale"));
    m_ZoomButtonIn->setToolTip(QCoreApplication::translate("Tavno::DataView::Navigator", "Increase Scale"));
    // Changing the text of the current entry also changes the edit text, so the zoom shown is
    // saved here and written back at the end.
    const QString current = m_ZoomEdit->currentText();
    // Looks for the text in the old language, so it must run before m_FitText is replaced.
    // OnZoomEdit recognises the fit entry by comparing with m_FitText, so the entry and the member
    // change together.
    const int index = m_ZoomEdit->findText(m_FitText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        m_FitText = QCoreApplication::translate("Tavno::DataView::Navigator", "Fit image");
        m_ZoomEdit->setItemText(index, m_FitText);
        m_ZoomEdit->view()->setMinimumWidth(QFontMetrics(m_ZoomEdit->view()->font()).horizontalAdvance(m_FitText) +
                                            6);
        m_ZoomEdit->view()->updateGeometry();
    }
    quietly(m_ZoomEdit, [&] { m_ZoomEdit->setEditText(current); });
}

void Navigator::Retranslate()
{
    retranslateUi(this);
}

} // namespace Tavno::DataView
