/*
 * Runs a widget whose picture OpenGL draws into a surface composed over it. The context is made
 * when the widget is shown, rebuilt when the display mode changes and, if so configured, destroyed
 * on hiding. Painting only asks the surface for a frame; inside the surface's own paint, UpdateGPU
 * makes the context current, runs a pending initialisation, calls OnPaintGPU and releases the
 * context again. Without a valid context the widget paints the probe's error text through Qt
 * instead. The OpenGL hooks expect the context to be current when they are called.
 */
#include "view/gpu/GPUWidget.h"

#include "view/gpu/Context.h"
#include "view/gpu/GLEntryPoints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <algorithm>

namespace Tavno::GPU {

using OGL::cContext;

// The widget's context, owned. Replacing it keeps the caller's current-context nesting.
class GPUWidgetPrivate {
public:
    explicit GPUWidgetPrivate(GPUWidget* widget) : q(widget) {}
    ~GPUWidgetPrivate() = default;

    // Takes ownership of fresh, which must not be null, and deletes the old context on both
    // outcomes. Afterwards the widget holds either a created context or none, and in the latter
    // case paintEvent shows the error text.
    void SetContext(cContext* fresh)
    {
        cContext* old = context;
        bool wasActive = false;
        if (old) {
            // If the old context is the active one, it is popped here and the new one pushed in
            // its place below, so the caller's later release still matches. Otherwise it is made
            // current just for the cleanup.
            if (OGL::GetActiveContext() == old) {
                // Has to run before the member is replaced, because OnCleanupGPU forwards to
                // whatever context the member holds.
                q->OnCleanupGPU(false);
                OGL::PopContext();
                wasActive = true;
            } else {
                old->MakeCurrent();
                q->OnCleanupGPU(false);
                old->DoneCurrent();
            }
        }
        context = fresh;
        // The old context is passed to Create and therefore deleted only after it returns.
        if (fresh->Create(old)) {
            delete old;
            if (wasActive)
                OGL::PushContext(fresh);
        } else {
            delete fresh;
            context = nullptr;
            delete old;
        }
    }

    void DestroyContext()
    {
        delete context;
        context = nullptr;
    }

    GPUWidget* q;
    cContext* context = nullptr;
};

GPUWidget::GPUWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), d(new GPUWidgetPrivate(this))
{
    SetPaintAttributeGPU();
    // paintEvent fills with the background role, so a widget without a context shows its message
    // in white on blue.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    QPalette p = palette();
    p.setBrush(QPalette::All, QPalette::Highlight, QBrush(Qt::blue));
    p.setBrush(QPalette::All, QPalette::HighlightedText, QBrush(Qt::white));
    setPalette(p);
    setFont(QFont(QStringLiteral("Arial"), 10));
}

GPUWidget::~GPUWidget()
{
    // OnCleanupGPU is not run here; the part of a derived widget is already gone at this point.
    d->DestroyContext();
    if (m_CurrentContext && !OGL::GetActiveContext())
        m_CurrentContext = nullptr;
}

OGL::cContext* GPUWidget::Context() const
{
    return d->context;
}

bool GPUWidget::MakeCurrentGPU()
{
    // An OpenGL context is current per thread, so a call from another thread is refused before any
    // member is touched.
    if (QThread::currentThread() != thread()) {
        qCritical("Attempt call GPU function from other thread\n");
        return false;
    }
    if (d->context && d->context->MakeCurrent()) {
        m_CurrentContext = d->context;
        m_CurrentCaps = getGPUCaps();
        return true;
    }
    // After a failure neither member keeps pointing at a context that is not current.
    m_CurrentContext = nullptr;
    m_CurrentCaps = nullptr;
    return false;
}

// Releasing a context can make an outer one active again, as when one widget's painting makes
// another's context current. The member then takes that outer context. The caps may stay, since
// all screens share the primary screen's record; they are dropped only when nothing is active.
void GPUWidget::FollowStack()
{
    m_CurrentContext = OGL::GetActiveContext();
    if (!m_CurrentContext)
        m_CurrentCaps = nullptr;
}

void GPUWidget::DoneCurrentGPU()
{
    if (!d->context)
        return;
    d->context->DoneCurrent();
    FollowStack();
}

bool GPUWidget::BeginScene()
{
    return d->context && d->context->BeginScene();
}

void GPUWidget::EndScene()
{
    if (d->context)
        d->context->EndScene();
}

// Loads into whichever matrix mode is selected. That is the model matrix because OnInitializeGPU
// leaves GL_MODELVIEW selected, so code that changes the mode must put it back. The test does not
// make the context current; the caller must have done so. The same goes for the push and pop
// below.
void GPUWidget::LoadModelMatrix(const float_ns::matrix4_t& matrix)
{
    if (d->context)
        glLoadMatrixf(matrix.m);
}

void GPUWidget::PushModelMatrix()
{
    // Uses OpenGL's own stack, whose depth is limited, so each push needs its pop.
    if (d->context)
        glPushMatrix();
}

void GPUWidget::PopModelMatrix()
{
    if (d->context)
        glPopMatrix();
}

bool GPUWidget::IsValidGPU() const
{
    return d->context && d->context->HasContext();
}

void GPUWidget::Invalidate()
{
    update();
    if (IsValidGPU())
        d->context->Surface()->update();
}

GPUCaps* GPUWidget::getGPUCaps()
{
    return GPUCaps::Get(ScreenId());
}

const GPUCaps* GPUWidget::getGPUCaps() const
{
    return GPUCaps::Get(ScreenId());
}

int GPUWidget::ScreenId() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // An unlisted primary screen, or no screen at all, gives -1 from the search and so 0 here.
    const int primary = std::max(0, int(screens.indexOf(QGuiApplication::primaryScreen())));
    if (screens.size() <= 1)
        return primary;
    const int n = screens.indexOf(screen());
    return n < 0 ? primary : n;
}

int GPUWidget::WindowPixelBits() const
{
    int bits = 0;
    // There is no handle until the native window exists; the sum then stays 0 and the screen's
    // depth is used.
    if (const QWindow* handle = window()->windowHandle()) {
        const QSurfaceFormat format = handle->format();
        for (int size : {format.redBufferSize(), format.greenBufferSize(), format.blueBufferSize(),
                         format.alphaBufferSize()})
            bits += std::max(0, size);
    }
    if (bits > 0)
        return bits;
    const QScreen* s = screen();
    return s ? s->depth() : kLeastSurfaceWindowBits;
}

const sDisplayMode& GPUWidget::DisplayModeGPU() const
{
    return d->context ? d->context->DisplayMode() : m_DisplayMode;
}

void GPUWidget::SetDisplayModeGPU(const sDisplayMode& mode)
{
    // The component sizes are not compared, so a mode differing only in those changes nothing. The
    // stored mode is the settled one: asking again with a width of -1 differs from the stored
    // width and rebuilds the context.
    const sDisplayMode& m = m_DisplayMode;
    if (mode.width == m.width && mode.height == m.height && mode.colorBits == m.colorBits &&
        mode.windowed == m.windowed && mode.doubleBuffer == m.doubleBuffer && mode.verticalSync == m.verticalSync &&
        mode.depthBits == m.depthBits && mode.stencilBits == m.stencilBits)
        return;
    m_DisplayMode = mode;
    // One missing value replaces all three: 800 by -1 on a 1920 by 1080 screen becomes 1920 by
    // 1080.
    if (m_DisplayMode.width < 0 || m_DisplayMode.height < 0 || m_DisplayMode.colorBits < 0) {
        const sDisplayMode screen = GPUCaps::VideoMode(ScreenId());
        m_DisplayMode.width = screen.width;
        m_DisplayMode.height = screen.height;
        m_DisplayMode.colorBits = screen.colorBits;
        m_DisplayMode.redBits = screen.redBits;
        m_DisplayMode.greenBits = screen.greenBits;
        m_DisplayMode.blueBits = screen.blueBits;
        m_DisplayMode.alphaBits = screen.alphaBits;
    }
    // Comes after the screen's values, because a windowed mode takes its size from the widget and
    // only the colour sizes from the screen.
    if (m_DisplayMode.windowed) {
        m_DisplayMode.width = width();
        m_DisplayMode.height = height();
    }
    // Without a context the mode is only stored; MakeContext uses it at the next show.
    if (d->context)
        d->SetContext(new cContext(m_DisplayMode, this));
}

void GPUWidget::SetDestroyContextOnHide(bool destroy)
{
    m_DestroyContextOnHide = destroy;
}

void GPUWidget::RefreshContextCliping(bool mark)
{
    if (d->context)
        d->context->SetNeedsAttach(mark);
}

// On X11 the widget stays in Qt's composition: painting on screen would give it a native
// window of its own, under which the surface (a composed child) could not be seen. The GL
// state is the background left unpainted.
void GPUWidget::SetPaintAttributeGPU()
{
    // The flag mirrors the attribute, so repeated calls from paintEvent cost nothing. paintEvent
    // also reads it to learn whether Qt has filled the background.
    if (m_PaintAttributeGPU)
        return;
    m_PaintAttributeGPU = true;
    setAttribute(Qt::WA_NoSystemBackground, true);
}

void GPUWidget::SetPaintAttributeGUI()
{
    if (!m_PaintAttributeGPU)
        return;
    m_PaintAttributeGPU = false;
    setAttribute(Qt::WA_NoSystemBackground, false);
}

// Qt never paints over the surface. Without a context the widget paints through Qt's backing
// store, which does not ask the widget for an engine either (Qt 5's own answer is null too).
QPaintEngine* GPUWidget::paintEngine() const
{
    return nullptr;
}

void GPUWidget::MakeContext()
{
    // The mode may never have been set and still hold its -1 defaults, so it is settled here by
    // the same steps as in SetDisplayModeGPU.
    if (m_DisplayMode.width < 0 || m_DisplayMode.height < 0 || m_DisplayMode.colorBits < 0) {
        const sDisplayMode screen = GPUCaps::VideoMode(ScreenId());
        m_DisplayMode.width = screen.width;
        m_DisplayMode.height = screen.height;
        m_DisplayMode.colorBits = screen.colorBits;
        m_DisplayMode.redBits = screen.redBits;
        m_DisplayMode.greenBits = screen.greenBits;
        m_DisplayMode.blueBits = screen.blueBits;
        m_DisplayMode.alphaBits = screen.alphaBits;
    }
    if (m_DisplayMode.windowed) {
        m_DisplayMode.width = width();
        m_DisplayMode.height = height();
    }
    d->SetContext(new cContext(m_DisplayMode, this));
    // Asked for whether or not the context could be created: the next paint shows either a frame
    // or the error text.
    Invalidate();
}

bool GPUWidget::event(QEvent* e)
{
    if (!d->context) {
        // A failed attempt leaves no context, so the next show tries again.
        if (e->type() == QEvent::Show && DoTestDrawCaps())
            MakeContext();
    } else if (e->type() == QEvent::Hide && m_DestroyContextOnHide) {
        // Cleanup needs the context alive and current, so it comes before the destruction.
        if (MakeCurrentGPU()) {
            OnCleanupGPU(false);
            DoneCurrentGPU();
        }
        d->DestroyContext();
        // Keeps m_CurrentContext from pointing at the context just deleted.
        FollowStack();
    }
    return QWidget::event(e);
}

void GPUWidget::paintEvent(QPaintEvent* e)
{
    if (IsValidGPU()) {
        SetPaintAttributeGPU();
        d->context->TestForUpdateRC();
        // The surface draws the frame; Qt composes it over this widget.
        d->context->Surface()->update();
        return;
    }
    // Qt fills the background before this call, from the attributes a widget with a context
    // has: none for the first paint after the context failed. Where nothing repaints a window
    // unasked (Wayland) the view stayed blank, without its message; the fill is made here.
    const bool unfilled = m_PaintAttributeGPU;
    SetPaintAttributeGUI();
    QWidget::paintEvent(e);
    QPainter painter(this);
    if (unfilled)
        painter.fillRect(e->rect(), palette().brush(backgroundRole()));
    // The view with this name gets the background but no message.
    if (objectName() == QLatin1String("NavigatorViewport"))
        return;
    painter.setFont(font());
    painter.setPen(Qt::white);
    painter.drawText(QRect(QPoint(1, 1), QPoint(width(), height())), Qt::AlignLeft | Qt::TextWordWrap,
                     getGPUCaps()->InitsErrorText());
}

// Runs the initialisation a context still waits for, once, since the state is reset to 0
// afterwards. The context must be current, so both callers make it so first. Only state 1 is
// passed on as true. OnResizeGPU follows so that the size is known before the first frame.
void GPUWidget::RunPendingInit()
{
    cContext* c = d->context;
    if (!c || c->InitState() == 0)
        return;
    OnInitializeGPU(c->InitState() == 1);
    c->SetInitState(0);
    OnResizeGPU(width(), height());
}

void GPUWidget::UpdateGPU()
{
    if (testAttribute(Qt::WA_UpdatesDisabled) || !IsValidGPU())
        return;
    cContext* c = d->context;
    // A call from outside only triggers the surface's paint and returns; a call made during that
    // paint goes on and draws.
    if (!c->InSurfaceCallback()) {
        // Frames are drawn inside the surface's paint, into its framebuffer.
        c->Surface()->repaint();
        return;
    }
    // Checked here as well as in resizeEvent, so the back buffer has the widget's size before the
    // frame is drawn.
    if (m_DisplayMode.windowed && (m_DisplayMode.width != width() || m_DisplayMode.height != height())) {
        m_DisplayMode.width = width();
        m_DisplayMode.height = height();
        c->ChangeBackBufferSize(width(), height());
    }
    if (MakeCurrentGPU()) {
        RunPendingInit();
        OnPaintGPU();
    }
    // Tested again because OnPaintGPU may have replaced or removed the context, for instance
    // through SetDisplayModeGPU; the local pointer could then refer to a deleted one.
    if (d->context) {
        d->context->DoneCurrent();
        FollowStack();
    }
}

void GPUWidget::resizeEvent(QResizeEvent*)
{
    bool changed = false;
    if (m_DisplayMode.windowed && (m_DisplayMode.width != width() || m_DisplayMode.height != height())) {
        m_DisplayMode.width = width();
        m_DisplayMode.height = height();
        changed = true;
    }
    cContext* c = d->context;
    if (!c)
        return;
    if (changed)
        c->ChangeBackBufferSize(width(), height());
    if (!isWindow())
        c->SetNeedsAttach(true);
    if (MakeCurrentGPU()) {
        RunPendingInit();
        // When an initialisation was pending, RunPendingInit has already made this call, so
        // overrides must accept the same size twice in a row.
        OnResizeGPU(width(), height());
        if (!isWindow())
            c->SetNeedsAttach(true);
    }
    if (d->context) {
        d->context->DoneCurrent();
        FollowStack();
    }
    // The surface follows the widget; a resized visible surface repaints itself at once.
    const bool repainted = d->context && d->context->SyncSurfaceGeometry() && d->context->Surface()->isVisible();
    // Draws only if the size changed and the surface did not already repaint itself, which spares
    // a second frame.
    if (changed && !repainted)
        UpdateGPU();
}

// Puts the fixed-function pipeline into a known state. The functions are set even where their test
// is switched off, so code that enables blending or the alpha test later starts from defined
// values. The argument is ignored here.
void GPUWidget::OnInitializeGPU(bool)
{
    glClearDepth(1.0);
    glClearStencil(0);
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_FLAT);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    // While this is off, glClear leaves the depth buffer unchanged too, so depth users must switch
    // it on before clearing.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDepthRange(0.0, 1.0);
    glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GL_ALWAYS, 0.0f);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    const GPUCaps* caps = getGPUCaps();
    // An unprobed record holds -1 units, which counts as one.
    const int units = caps && caps->textureUnits > 0 ? caps->textureUnits : 1;
    for (int unit = 0; unit < units; ++unit) {
        // Texture state belongs to the active unit, so it is reset for each in turn. Without this
        // entry point only unit 0 can be reached: four reported units then give one pass.
        if (OGL::glActiveTextureARB)
            OGL::glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
        else if (unit > 0)
            break;
        glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
    }
    // Later texture calls expect unit 0, not the last one the loop selected.
    if (OGL::glActiveTextureARB)
        OGL::glActiveTextureARB(GL_TEXTURE0_ARB);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The loop leaves the texture matrix selected; LoadModelMatrix relies on this one.
    glMatrixMode(GL_MODELVIEW);
}

void GPUWidget::OnCleanupGPU(bool keep)
{
    if (d->context)
        d->context->OnCleanupGPU(keep);
}

void GPUWidget::OnResizeGPU(int, int) {}

void GPUWidget::OnPaintGPU() {}

} // namespace Tavno::GPU
