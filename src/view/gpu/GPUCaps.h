#pragma once

// What the OpenGL implementation of a screen can do: one record for all screens, filled by a
// probe in a short-lived context, and the common error report of the OpenGL layer.

#include "core/base/RefCounted.h"
#include "view/gpu/GPUTypes.h"

#include <QString>

namespace Tavno::GPU {

namespace OGL {
class cTempContext;
}

// The capabilities of the OpenGL implementation. Records live in a process-wide map from
// screen number to record and stay there until the process ends. GUI thread only.
template <class TFlags, class TInt>
class tGPUCaps : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
public:
    using flags_t = TFlags;

    explicit tGPUCaps(int screen);
    ~tGPUCaps() override;

    // The record of a screen (every screen shares the primary screen's record; -1 is the
    // primary screen), created empty on first request and owned by the map.
    static tGPUCaps* Get(int screen);
    // The primary screen's width, height, colour bits and component sizes; the other fields
    // are left at their defaults.
    static sDisplayMode VideoMode(int screen);

    // Probes the implementation in a temporary context and fills the record; false when no
    // context could be made or the extension string could not be read.
    bool Init(flags_t wanted);

    QString InitsErrorText() const { return initErrorText; }
    void SetInitsErrorText(const QString& text, int state);

    // 0 not probed, -1 probe under way or failed, 1 probed.
    int initState = 0;
    int screen = 0;
    QString version;
    QString vendor;
    QString renderer;
    TInt maxTextureSize = -1;
    TInt textureUnits = -1;
    TInt maxAnisotropy = -1;
    // One per eTexFormat 0 to 7: a texture of that format can be made.
    bool formatSupported[8] = {};
    float lineWidthRange[2] = {0.0f, 0.0f};
    float lineWidthGranularity = 0.0f;
    float pixelOffset[2] = {0.0f, 0.0f};
    // The wanted extensions that were found (plus wanted bits no step tests).
    flags_t extensions;
    QString initErrorText;
};

using GPUCaps = tGPUCaps<OGL::Extensions, int>;
extern template class tGPUCaps<OGL::Extensions, int>;

// Where the probe gets its answers: by default a temporary context of the screen and the
// OpenGL queries in it. Tests replace single answers by deriving from it.
class cCapsProbe {
public:
    cCapsProbe();
    virtual ~cCapsProbe();
    cCapsProbe(const cCapsProbe&) = delete;
    cCapsProbe& operator=(const cCapsProbe&) = delete;

    // Makes a temporary context current; false when there is none.
    virtual bool Begin(int screen);
    // Destroys the temporary context (also after a failed Begin).
    virtual void End();
    virtual const char* String(unsigned name);
    virtual int Integer(unsigned name);
    // Two values for ranges, one otherwise.
    virtual void Floats(unsigned name, float* values);
    // A 16 x 16 proxy texture of the format's triple has a non-zero width.
    virtual bool FormatSupported(eTexFormat format);
    // Runs the initialiser of one extension bit.
    virtual bool InitExtension(unsigned bit, const char* extensions, bool silent);

private:
    OGL::cTempContext* m_Context = nullptr;
};

// Replaces the probe every Init uses (null restores the default); returns the previous one,
// which the caller owns again. The probe is not owned.
cCapsProbe* SetCapsProbe(cCapsProbe* probe);

namespace OGL {

// Logs "ERROR: <text><suffix>\n" (suffix "[ 0x<code> ]" of a pending OpenGL error unless
// skipped); for a probed record (state above 0) the message names the video card and becomes
// the record's error text.
void SetAndPrintError(GPUCaps* caps, const QString& text, bool skipGLError);

// The OpenGL internal format, pixel format, pixel type and bytes per pixel of a texture
// format. A value above 7 is fatal.
void glGetColorFormat(eTexFormat format, unsigned& internalFormat, unsigned& pixelFormat, unsigned& pixelType,
                      int& bytesPerPixel);

} // namespace OGL

} // namespace Tavno::GPU
