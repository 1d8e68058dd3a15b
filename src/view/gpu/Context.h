#pragma once

// The OpenGL context of one GPU widget, the process-wide stack of current contexts, and the
// short-lived context of the capability probe. GUI thread only.
//
// On X11 a context is carried by a private QOpenGLWidget child that covers its widget (the
// surface): it renders into the surface's framebuffer object, and Qt composes that into the
// window. Making a context current binds the surface's framebuffer; the surface's paint runs
// the widget's paint cycle. Buffer swaps are Qt's, so EndScene and SwapBuffers swap nothing.

#include "view/gpu/GPUTypes.h"
#include "view/gpu/MonotoneCache.h"

#include <QRect>
#include <QSurfaceFormat>

#include <vector>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLWidget;
class QSurface;

namespace Tavno::GPU {

class GPUWidget;

namespace OGL {

class cGLSurface;

// Red, green and blue sizes of a framebuffer with the colour and alpha bits: (colour - alpha)
// / 3, truncated.
int ColourComponentBits(int colourBits, int alphaBits);

class cContext {
public:
    // Copies the mode; nothing is created yet.
    cContext(const sDisplayMode& mode, GPUWidget* widget);
    // Gives up its levels on the stack and destroys the surface.
    ~cContext();
    cContext(const cContext&) = delete;
    cContext& operator=(const cContext&) = delete;

    // Makes the surface and its context; the previous context is not used (no sharing).
    // On success the display mode holds the sizes the framebuffer really has.
    bool Create(cContext* previous);
    // The surface format for the display mode: colour bits raised to 16, depth and stencil
    // settled (CheckDepthStencil), a compatibility profile.
    QSurfaceFormat chooseVisual();

    // Pushes this context on the stack; always true.
    bool MakeCurrent();
    // Pops one level, only when this context is the active one.
    void DoneCurrent();
    // Makes the surface's context current (binding its framebuffer) and re-attaches when
    // marked.
    void DoCurrentContext();
    // Releases the surface's context when it is current, except inside the surface's own
    // paint or resize, whose context must stay current when it returns.
    void DoDefaultContext();

    // Records where the surface lies in its window and clears the re-attachment mark.
    void updatePaintDevice();
    // Marks the context for re-attachment when the widget moved within its window.
    void TestForUpdateRC();
    void ChangeBackBufferSize(int width, int height);

    bool BeginScene();
    void EndScene();
    void SwapBuffers() const;
    void ClearDrawable();
    // Without keep, empties the monotone cache (its textures are released).
    void OnCleanupGPU(bool keep);

    // The surface exists and has a valid context.
    bool HasContext() const;
    bool NeedsAttach() const { return m_NeedsAttach; }
    void SetNeedsAttach(bool mark) { m_NeedsAttach = mark; }
    QRect ViewRect() const { return m_ViewRect; }
    // 2: the widget has not run its GL initialisation in this context yet; 0: done.
    int InitState() const { return m_InitState; }
    void SetInitState(int state) { m_InitState = state; }
    const sDisplayMode& DisplayMode() const { return m_DisplayMode; }
    GPUWidget* Widget() const { return m_Widget; }
    bool InScene() const { return m_InScene; }
    cMonotoneCache& MonotoneCache() { return m_MonotoneCache; }

    QOpenGLWidget* Surface() const;
    QOpenGLContext* GLContext() const;
    // Moves the surface over the widget (at least 1 x 1); true when its size changed, in
    // which case a visible surface has repainted itself.
    bool SyncSurfaceGeometry();
    // Set while the surface runs its paint or resize.
    bool InSurfaceCallback() const { return m_InSurfaceCallback > 0; }

private:
    friend class cGLSurface;

    QRect WidgetRectInWindow() const;

    cGLSurface* m_Surface = nullptr;
    bool m_NeedsAttach = false;
    QRect m_ViewRect;
    int m_InitState = 2;
    sDisplayMode m_DisplayMode;
    GPUWidget* m_Widget;
    bool m_InScene = false;
    cMonotoneCache m_MonotoneCache;
    bool m_Creating = false;
    int m_InSurfaceCallback = 0;
};

// One entry of the context stack.
struct sContextInfo {
    cContext* context = nullptr;
    int count = 1;
};

// Pushing the active context again nests it; pushing another one makes the active one give
// up a level first. Popping the last level of an entry removes it and makes the next one
// current again.
void PushContext(cContext* context);
void PopContext();
// The top of the stack, null when it is empty.
cContext* GetActiveContext();
// The stack as it stands (for inspection).
const std::vector<sContextInfo>& ContextStack();

// A context that lives only while the capabilities are probed: current from construction to
// destruction, outside the stack. The destructor makes current again what was current before.
class cTempContext {
public:
    explicit cTempContext(int screen);
    ~cTempContext();
    cTempContext(const cTempContext&) = delete;
    cTempContext& operator=(const cTempContext&) = delete;

    bool IsValid() const { return m_Context != nullptr; }

private:
    QOpenGLContext* m_Context = nullptr;
    QOffscreenSurface* m_Surface = nullptr;
    int m_Screen;
    QOpenGLContext* m_Previous = nullptr;
    QSurface* m_PreviousSurface = nullptr;
};

} // namespace OGL
} // namespace Tavno::GPU
