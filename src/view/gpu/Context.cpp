/*
 * Gives a GPU widget an OpenGL context carried by a child surface, and keeps the process-wide
 * stack that decides which context is current. Create makes the surface and reads back the sizes
 * it got; MakeCurrent and DoneCurrent then push and pop levels, and the stack binds and releases
 * through DoCurrentContext and DoDefaultContext. When the surface paints, it calls the widget's
 * UpdateGPU. A re-attachment mark, set by creation, resizing or movement, is worked off when the
 * context is next made current. The temporary context works beside the stack.
 */
#include "view/gpu/Context.h"

#include "view/gpu/GPUCaps.h"
#include "view/gpu/GPUWidget.h"
#include "view/gpu/ProcessWide.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QScreen>
#include <QtGlobal>

#include <GL/gl.h>

#include <algorithm>

namespace Tavno::GPU::OGL {

// The child that carries a widget's context. Its paint runs the widget's paint cycle; its own
// initialisation and resize hooks do nothing, because the widget drives both.
class cGLSurface : public QOpenGLWidget {
public:
    cGLSurface(cContext* owner, QWidget* parent) : QOpenGLWidget(parent), m_Owner(owner)
    {
        // Partial redraws draw over the last frame.
        setUpdateBehavior(QOpenGLWidget::PartialUpdate);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void initializeGL() override {}

    void resizeGL(int, int) override {}

    void paintGL() override
    {
        // Showing or grabbing the surface inside Create can already paint, before its validity is
        // checked; the widget must not draw then.
        if (m_Owner->m_Creating)
            return;
        // A count, not a flag, so that a nested paint does not end the protection of the outer
        // one. DoDefaultContext reads it to leave the context current.
        ++m_Owner->m_InSurfaceCallback;
        m_Owner->m_Widget->UpdateGPU();
        --m_Owner->m_InSurfaceCallback;
    }

private:
    cContext* m_Owner;
};

namespace {

std::atomic<std::vector<sContextInfo>*> g_Stack{nullptr};

std::vector<sContextInfo>& Stack()
{
    return Private::ProcessWide(g_Stack);
}

} // namespace

int ColourComponentBits(int colourBits, int alphaBits)
{
    // 32 colour bits with 8 of alpha give 8; 16 with none give 5, the remainder dropped.
    return (colourBits - alphaBits) / 3;
}

// ---- context --------------------------------------------------------------------------------

cContext::cContext(const sDisplayMode& mode, GPUWidget* widget) : m_DisplayMode(mode), m_Widget(widget) {}

cContext::~cContext()
{
    if (m_Surface) {
        if (!m_MonotoneCache.IsEmpty()) {
            qCritical("MonotoneCache has texture object\n");
            // The names die with the context; released in it, they leave no dangling entry.
            m_Surface->makeCurrent();
            m_MonotoneCache.Clear();
        }
        DoneCurrent();
    }
    // An entry of this context below the top would otherwise point at freed memory.
    std::vector<sContextInfo>& stack = Stack();
    // DoneCurrent gives up one level only. If this context was nested it is still on top here, and
    // the one below has to be made current by hand; if its last level went, PopContext has already
    // done that.
    const bool wasActive = !stack.empty() && stack.back().context == this;
    stack.erase(std::remove_if(stack.begin(), stack.end(), [this](const sContextInfo& e) { return e.context == this; }),
                stack.end());
    delete m_Surface;
    m_Surface = nullptr;
    if (wasActive && !stack.empty())
        stack.back().context->DoCurrentContext();
}

// The stored mode is adjusted too, not just the format. From 24 bits up the colours get 8 bits
// each, below that 5, 6 and 5. The swap interval is 1 only in full screen with vertical sync.
QSurfaceFormat cContext::chooseVisual()
{
    if (m_DisplayMode.colorBits < 16)
        m_DisplayMode.colorBits = 16;
    CheckDepthStencil(m_DisplayMode);
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    const int component = m_DisplayMode.colorBits >= 24 ? 8 : 5;
    format.setRedBufferSize(component);
    format.setGreenBufferSize(m_DisplayMode.colorBits >= 24 ? 8 : 6);
    format.setBlueBufferSize(component);
    format.setSwapBehavior(m_DisplayMode.doubleBuffer ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
    if (m_DisplayMode.stencilBits != 0)
        format.setStencilBufferSize(m_DisplayMode.stencilBits);
    if (m_DisplayMode.depthBits != 0)
        format.setDepthBufferSize(m_DisplayMode.depthBits);
    format.setSwapInterval(!m_DisplayMode.windowed && m_DisplayMode.verticalSync ? 1 : 0);
    return format;
}

bool cContext::Create(cContext* /*previous*/)
{
    const QSurfaceFormat format = chooseVisual();
    m_Creating = true;
    m_Surface = new cGLSurface(this, m_Widget);
    m_Surface->setFormat(format);
    SyncSurfaceGeometry();
    if (m_Widget->isVisible())
        m_Surface->show();
    else
        m_Surface->grabFramebuffer(); // initialises it while hidden, when the window exists
    m_Creating = false;
    // On failure the surface is deleted and the pointer cleared, so HasContext stays false and
    // DoCurrentContext finds nothing to bind.
    if (!m_Surface->isValid()) {
        delete m_Surface;
        m_Surface = nullptr;
        SetAndPrintError(m_Widget->getGPUCaps(), QStringLiteral("Can't OGL::CreateContext->CreateContext"), false);
        return false;
    }

    // The sizes the framebuffer really has.
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    // What was current is remembered because the queries need this surface's context. It is put
    // back below without going through the stack, whose entries stay as they were.
    QSurface* previousSurface = previous ? previous->surface() : nullptr;
    m_Surface->makeCurrent();
    GLint depth = 0, stencil = 0, red = 0, green = 0, blue = 0, alpha = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetError();
    m_DisplayMode.doubleBuffer = m_Surface->context()->format().swapBehavior() != QSurfaceFormat::SingleBuffer;
    m_DisplayMode.depthBits = depth;
    m_DisplayMode.colorBits = red + green + blue + alpha;
    m_DisplayMode.stencilBits = stencil;
    m_DisplayMode.alphaBits = alpha;
    const int component = ColourComponentBits(m_DisplayMode.colorBits, alpha);
    m_DisplayMode.redBits = m_DisplayMode.greenBits = m_DisplayMode.blueBits = component;
    if (previous && previousSurface)
        previous->makeCurrent(previousSurface);
    else
        m_Surface->doneCurrent();

    m_NeedsAttach = true;
    return true;
}

bool cContext::MakeCurrent()
{
    PushContext(this);
    return true;
}

void cContext::DoneCurrent()
{
    if (GetActiveContext() == this)
        PopContext();
}

void cContext::DoCurrentContext()
{
    if (!m_Surface)
        return;
    m_Surface->makeCurrent();
    if (m_NeedsAttach)
        updatePaintDevice();
}

void cContext::DoDefaultContext()
{
    if (!m_Surface || InSurfaceCallback())
        return;
    // Releasing a context that is not current would release the current one.
    if (QOpenGLContext::currentContext() == m_Surface->context())
        m_Surface->doneCurrent();
}

QRect cContext::WidgetRectInWindow() const
{
    const QWidget* window = m_Widget->window();
    const QPoint origin = m_Widget == window ? QPoint(0, 0) : m_Widget->mapTo(window, QPoint(0, 0));
    return QRect(origin, m_Widget->size());
}

void cContext::updatePaintDevice()
{
    // The mark stays set while the window is hidden, so a later DoCurrentContext tries again.
    if (!m_Widget->window()->isVisible())
        return;
    m_ViewRect = WidgetRectInWindow();
    m_NeedsAttach = false;
}

void cContext::TestForUpdateRC()
{
    // A window lies at (0, 0) in itself, so it cannot move there. For a child the comparison
    // includes the size, so a resize sets the mark as well.
    if (m_NeedsAttach || m_Widget->isWindow())
        return;
    if (WidgetRectInWindow() != m_ViewRect)
        m_NeedsAttach = true;
}

void cContext::ChangeBackBufferSize(int width, int height)
{
    m_DisplayMode.width = width;
    m_DisplayMode.height = height;
    m_NeedsAttach = true;
}

bool cContext::BeginScene()
{
    if (!HasContext())
        return false;
    m_InScene = true;
    return true;
}

void cContext::EndScene()
{
    // Qt composes the surface's framebuffer itself: nothing to swap.
    if (HasContext() && m_InScene)
        m_InScene = false;
}

void cContext::SwapBuffers() const {}

void cContext::ClearDrawable() {}

void cContext::OnCleanupGPU(bool keep)
{
    if (!keep)
        m_MonotoneCache.Clear();
}

bool cContext::HasContext() const
{
    return m_Surface && m_Surface->isValid();
}

QOpenGLWidget* cContext::Surface() const
{
    return m_Surface;
}

QOpenGLContext* cContext::GLContext() const
{
    return m_Surface ? m_Surface->context() : nullptr;
}

bool cContext::SyncSurfaceGeometry()
{
    if (!m_Surface)
        return false;
    // The surface is a child of the widget, hence the origin (0, 0). The result tells of a size
    // change only, not of a move.
    const QRect wanted(0, 0, std::max(1, m_Widget->width()), std::max(1, m_Widget->height()));
    if (m_Surface->geometry() == wanted)
        return false;
    const bool resized = m_Surface->size() != wanted.size();
    m_Surface->setGeometry(wanted);
    return resized;
}

// ---- stack ----------------------------------------------------------------------------------

void PushContext(cContext* context)
{
    std::vector<sContextInfo>& stack = Stack();
    if (!stack.empty()) {
        // Only the count grows, but the context is bound again, since code outside the stack may
        // have switched it.
        if (stack.back().context == context) {
            context->DoCurrentContext();
            ++stack.back().count;
            return;
        }
        // The active context gives up one level. With only A on the stack at count 2, pushing B
        // leaves A at 1 under B, and popping B brings A back. With A at 1 its entry goes, and
        // popping B leaves the stack empty.
        stack.back().context->DoneCurrent();
    }
    if (context) {
        context->DoCurrentContext();
        stack.push_back({context, 1});
    }
}

void PopContext()
{
    std::vector<sContextInfo>& stack = Stack();
    if (stack.empty())
        return;
    // The last level releases the context before its entry goes; a nested one only lowers the
    // count. Either way, whatever is on top afterwards is bound again.
    if (stack.back().count < 2) {
        stack.back().context->DoDefaultContext();
        stack.pop_back();
    } else {
        --stack.back().count;
    }
    if (!stack.empty())
        stack.back().context->DoCurrentContext();
}

cContext* GetActiveContext()
{
    const std::vector<sContextInfo>& stack = Stack();
    return stack.empty() ? nullptr : stack.back().context;
}

const std::vector<sContextInfo>& ContextStack()
{
    return Stack();
}

// ---- temporary context ----------------------------------------------------------------------

cTempContext::cTempContext(int screen) : m_Screen(screen)
{
    // Kept as plain pointers, so the previous context and its surface must outlive this object.
    m_Previous = QOpenGLContext::currentContext();
    m_PreviousSurface = m_Previous ? m_Previous->surface() : nullptr;
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    const QList<QScreen*> screens = QGuiApplication::screens();
    // An index out of range, a negative one included, falls back to the primary screen.
    QScreen* target = screen >= 0 && screen < screens.size() ? screens[screen] : QGuiApplication::primaryScreen();

    m_Surface = new QOffscreenSurface(target);
    m_Surface->setFormat(format);
    m_Surface->create();
    if (!m_Surface->isValid()) {
        delete m_Surface;
        m_Surface = nullptr;
        SetAndPrintError(GPUCaps::Get(screen), QStringLiteral("Can't OGL::TempContext->aglChoosePixelFormat"), false);
        return;
    }
    auto* context = new QOpenGLContext;
    context->setFormat(format);
    context->setScreen(target);
    // A failed context is deleted at once and m_Context stays null, which IsValid reports; the
    // surface stays until the destructor.
    if (!context->create() || !context->makeCurrent(m_Surface)) {
        delete context;
        SetAndPrintError(GPUCaps::Get(screen), QStringLiteral("Can't OGL::TempContext->aglCreateContext"), false);
        return;
    }
    m_Context = context;
}

cTempContext::~cTempContext()
{
    // The context is released and deleted before the surface it was current on. What was current
    // before is restored even when the probe failed.
    if (m_Context) {
        m_Context->doneCurrent();
        delete m_Context;
    }
    delete m_Surface;
    if (m_Previous && m_PreviousSurface)
        m_Previous->makeCurrent(m_PreviousSurface);
}

} // namespace Tavno::GPU::OGL
