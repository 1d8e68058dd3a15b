#pragma once

// The Qt widget on which every OpenGL viewport is built. It owns one context, made when the
// widget is first shown and its subclass's capability test passes, makes it current around
// all GL work, turns Qt's paint, resize, show and hide into six virtual operations, and shows
// the capability record's error text, white on blue, when OpenGL cannot be used. GL work
// happens only on the widget's own (GUI) thread.

#include "view/gpu/GPUCaps.h"
#include "view/gpu/GPUMath.h"
#include "view/gpu/GPUTypes.h"

#include <QWidget>

#include <memory>

namespace Tavno::GPU {

namespace OGL {
class cContext;
class cGLSurface;
} // namespace OGL

class GPUWidgetPrivate;

class GPUWidget : public QWidget {
    Q_OBJECT

public:
    explicit GPUWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // Deletes the context without calling OnCleanupGPU: subclasses release their GL objects
    // in their own destructors, with the context current.
    ~GPUWidget() override;

    // Pushes the widget's context; false without one, or from another thread ("Attempt call
    // GPU function from other thread\n").
    bool MakeCurrentGPU();
    // The context gives up a level; current context and capabilities follow the stack.
    void DoneCurrentGPU();
    bool BeginScene();
    void EndScene();
    void LoadModelMatrix(const float_ns::matrix4_t& matrix);
    void PushModelMatrix();
    void PopModelMatrix();
    // There is a context and it has its OpenGL context.
    bool IsValidGPU() const;
    // Schedules a repaint.
    void Invalidate();
    GPUCaps* getGPUCaps();
    const GPUCaps* getGPUCaps() const;
    // The primary screen's number with one screen, else the number of the widget's screen.
    int ScreenId() const;
    // The bits of a pixel of the widget's window (its visual), else the depth of its screen.
    int WindowPixelBits() const;
    // Qt shows the surfaces through holes it leaves in the image it paints the window in; only
    // windows of this many bits and more get an image with alpha for them, in fewer bits the
    // image is opaque and covers them.
    static constexpr int kLeastSurfaceWindowBits = 24;
    // The context's mode when there is a context, else the widget's own.
    const sDisplayMode& DisplayModeGPU() const;
    // Stores the mode (screen values for negative sizes, the widget's size when windowed);
    // with a context, replaces it by one made for the new mode. A mode that differs only in
    // the component sizes changes nothing.
    void SetDisplayModeGPU(const sDisplayMode& mode);
    void SetDestroyContextOnHide(bool destroy);
    bool DestroyContextOnHide() const { return m_DestroyContextOnHide; }
    void RefreshContextCliping(bool mark);
    void SetPaintAttributeGPU();
    void SetPaintAttributeGUI();
    // Whether the GL paint attributes are in force.
    bool PaintAttributeGPU() const { return m_PaintAttributeGPU; }
    // None: Qt never paints over the OpenGL surface.
    QPaintEngine* paintEngine() const override;

    // The widget's own context (null while it has none).
    OGL::cContext* Context() const;
    // The stack's active context as the widget last left it, and the capabilities then.
    OGL::cContext* CurrentContext() const { return m_CurrentContext; }
    GPUCaps* CurrentCaps() const { return m_CurrentCaps; }

    // The paint cycle. Called outside a paint it repaints the widget's surface at once.
    virtual void UpdateGPU();
    // Whether the hardware can be used: asked on the first show before a context is made.
    virtual bool DoTestDrawCaps() = 0;
    // GL initialisation in a fresh context (resets the fixed-function state).
    virtual void OnInitializeGPU(bool flag);
    // Releases GL objects; subclasses release their own first, then call this.
    virtual void OnCleanupGPU(bool keep);
    virtual void OnResizeGPU(int width, int height);
    virtual void OnPaintGPU();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class GPUWidgetPrivate;
    friend class OGL::cGLSurface;

    void RunPendingInit();
    void FollowStack();
    void MakeContext();

    bool m_DestroyContextOnHide = true;
    sDisplayMode m_DisplayMode;
    OGL::cContext* m_CurrentContext = nullptr;
    GPUCaps* m_CurrentCaps = nullptr;
    bool m_PaintAttributeGPU = false;
    std::unique_ptr<GPUWidgetPrivate> d;
};

} // namespace Tavno::GPU
