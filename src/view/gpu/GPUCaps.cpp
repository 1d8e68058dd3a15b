/*
 * Answers what the OpenGL implementation can do by asking it through a replaceable probe. Get
 * hands out a record keyed by the primary screen's number, and Init fills it: a temporary context
 * is opened, strings, limits, extensions and formats are read in it, and it is closed on every way
 * out. The rest is the error report, which names the video card once a record is filled, and the
 * texture format table, which the default probe also reads to test formats.
 */
#include "view/gpu/GPUCaps.h"

#include "core/base/SmartPtr.h"
#include "view/gpu/Context.h"
#include "view/gpu/GLExtensions.h"
#include "view/gpu/ProcessWide.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGlobal>

#include <GL/gl.h>
#include <GL/glext.h>

#include <map>

namespace Tavno::GPU {

namespace {

using CapsMap = std::map<int, Tavno::SmartPtr<GPUCaps>>;
std::atomic<CapsMap*> g_Caps{nullptr};

// Null means the built-in probe answers. Not owned, so whoever sets it must keep it alive while
// Init runs.
cCapsProbe* g_Probe = nullptr;

cCapsProbe& Probe()
{
    static cCapsProbe standard;
    return g_Probe ? *g_Probe : standard;
}

int ScreenCount()
{
    // The cast gives null both without an application and with a non-GUI one, so either case
    // counts as no screens and the callers skip the screen queries.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::screens().size() : 0;
}

int PrimaryScreenNumber()
{
    if (ScreenCount() == 0)
        return 0;
    const int n = QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen());
    return n < 0 ? 0 : n;
}

// Every screen is served by the primary screen; an invalid number says so first.
void CheckScreen(int screen)
{
    // Only logs; the caller carries on with the primary screen. With two screens 0, 1 and -1 pass
    // silently, while 2 and -2 are reported.
    if (screen != -1 && (screen < 0 || screen >= ScreenCount()))
        qCritical("Invalid screen index: %d, switch to parimary screen\n", screen);
}

} // namespace

template <class F, class I>
tGPUCaps<F, I>::tGPUCaps(int s) : screen(s)
{
}

template <class F, class I>
tGPUCaps<F, I>::~tGPUCaps() = default;

template <class F, class I>
tGPUCaps<F, I>* tGPUCaps<F, I>::Get(int s)
{
    CheckScreen(s);
    const int primary = PrimaryScreenNumber();
    CapsMap& map = Private::ProcessWide(g_Caps);
    // The lookup inserts an empty pointer for a new key, so the reference is both the test and the
    // slot to fill. Should the primary screen's number change, the next call makes a second record
    // that has not been probed.
    Tavno::SmartPtr<GPUCaps>& record = map[primary];
    if (!record)
        record = new GPUCaps(primary);
    return record.get();
}

template <class F, class I>
sDisplayMode tGPUCaps<F, I>::VideoMode(int s)
{
    CheckScreen(s);
    sDisplayMode mode;
    QScreen* primary = ScreenCount() > 0 ? QGuiApplication::primaryScreen() : nullptr;
    if (!primary)
        return mode;
    const QRect geometry = primary->geometry();
    mode.width = geometry.width();
    mode.height = geometry.height();
    // The depth is kept even when the split below does not know it: 30 gives colorBits 30 with all
    // four component sizes 0.
    mode.colorBits = primary->depth();
    switch (mode.colorBits) {
    case 32: mode.redBits = mode.greenBits = mode.blueBits = mode.alphaBits = 8; break;
    case 24:
        mode.redBits = mode.greenBits = mode.blueBits = 8;
        mode.alphaBits = 0;
        break;
    case 16:
        mode.redBits = 5;
        mode.greenBits = 6;
        mode.blueBits = 5;
        mode.alphaBits = 0;
        break;
    default: mode.redBits = mode.greenBits = mode.blueBits = mode.alphaBits = 0; break;
    }
    return mode;
}

template <class F, class I>
bool tGPUCaps<F, I>::Init(F wanted)
{
    // Marked as failed first, so each early return leaves that state behind; only the end of the
    // method sets 1. The card's strings go too, so a failed second probe cannot show the earlier
    // ones.
    initState = -1;
    version.clear();
    vendor.clear();
    renderer.clear();
    initErrorText.clear();
    for (bool& f : formatSupported)
        f = false;

    cCapsProbe& probe = Probe();
    // Calls End on every return, also after a failed Begin, when the probe may still hold an
    // invalid context object.
    struct EndGuard {
        cCapsProbe& p;
        ~EndGuard() { p.End(); }
    } guard{probe};
    if (!probe.Begin(screen))
        return false;

    const char* ext = probe.String(GL_EXTENSIONS);
    if (!ext) {
        qCritical("Problems getting GL extension string using glGetString\n");
        return false;
    }
    // A missing string becomes an empty one. Only the extension string is required, since every
    // extension test below searches it.
    auto text = [&probe](unsigned name) {
        const char* s = probe.String(name);
        return s ? QString::fromLatin1(s) : QString();
    };
    version = text(GL_VERSION);
    vendor = text(GL_VENDOR);
    renderer = text(GL_RENDERER);

    // Starts as the wanted set and only loses bits: wanted 0x3 with 0x2 missing ends as 0x1. A bit
    // that was not wanted is never initialised.
    F found = wanted;
    auto test = [&](unsigned bit, bool silent) {
        if (!(found & OGL::eExtensions(bit)))
            return false;
        if (probe.InitExtension(bit, ext, silent))
            return true;
        found &= ~bit;
        return false;
    };

    for (unsigned bit : {0x1u, 0x2u, 0x4u, 0x8u, 0x10u, 0x20u, 0x40u})
        test(bit, false);

    maxTextureSize = probe.Integer(GL_MAX_TEXTURE_SIZE);
    // One unit is the answer unless multitexturing was both wanted and found; the limit is queried
    // only then. Anisotropy below works the same way.
    textureUnits = 1;
    if (test(OGL::eExt_ARB_multitexture, false))
        textureUnits = probe.Integer(GL_MAX_TEXTURE_UNITS_ARB);

    for (unsigned bit : {0x100u, 0x200u, 0x400u})
        test(bit, false);
    maxAnisotropy = 1;
    if (test(OGL::eExt_EXT_texture_filter_anisotropic, false))
        maxAnisotropy = probe.Integer(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);

    const bool wantArb = wanted & OGL::eExt_ARB_texture_env_combine;
    const bool wantExt = wanted & OGL::eExt_EXT_texture_env_combine;
    if (wantArb || wantExt) {
        // Either of the two will do: asked together, neither reports its own absence.
        const bool silent = wantArb && wantExt;
        // Both tests run before the results are combined, so each missing bit is cleared. Wanted
        // 0x18000 with only the ARB one present leaves 0x8000 and logs nothing here.
        const bool ext1 = test(OGL::eExt_EXT_texture_env_combine, silent);
        const bool ext2 = test(OGL::eExt_ARB_texture_env_combine, silent);
        if (silent && !ext1 && !ext2)
            qCritical("OGL extention XXX_texture_env_combine not found\n");
    }

    for (unsigned bit : {0x1000u, 0x2000u, 0x4000u, 0x20000u, 0x40000u, 0x80000u})
        test(bit, false);

    probe.Floats(GL_LINE_WIDTH_RANGE, lineWidthRange);
    probe.Floats(GL_LINE_WIDTH_GRANULARITY, &lineWidthGranularity);
    pixelOffset[0] = 0.375f;
    pixelOffset[1] = 0.0f;

    // Format 6 shares its OpenGL triple with format 7, so the probe could not tell them apart; it
    // is refused without asking.
    for (int f = 0; f < 8; ++f)
        formatSupported[f] = f != eTexFmt_X8R8G8B8 && probe.FormatSupported(eTexFormat(f));
    // Overrides three answers of the loop above, so it has to come after it.
    if (renderer.compare(QLatin1String("Generic"), Qt::CaseInsensitive) == 0)
        formatSupported[0] = formatSupported[1] = formatSupported[2] = false;

    // Set last: a state above 0 tells SetAndPrintError that the card's strings can be used.
    initState = 1;
    extensions = found;
    return true;
}

template <class F, class I>
void tGPUCaps<F, I>::SetInitsErrorText(const QString& text, int state)
{
    initErrorText = text;
    initState = state;
}

// The template bodies are in this source file, so the code the header declares as extern is
// generated here. Another pair of arguments would need its own line.
template class tGPUCaps<OGL::Extensions, int>;

// ---- probe ----------------------------------------------------------------------------------

cCapsProbe::cCapsProbe() = default;

cCapsProbe::~cCapsProbe()
{
    delete m_Context;
}

bool cCapsProbe::Begin(int screen)
{
    delete m_Context;
    m_Context = new OGL::cTempContext(screen);
    // An invalid context object stays in the member until End or the next Begin deletes it.
    return m_Context->IsValid();
}

void cCapsProbe::End()
{
    delete m_Context;
    m_Context = nullptr;
}

const char* cCapsProbe::String(unsigned name)
{
    return reinterpret_cast<const char*>(glGetString(name));
}

int cCapsProbe::Integer(unsigned name)
{
    // OpenGL leaves the output untouched when a query fails, so the answer is then 0.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

void cCapsProbe::Floats(unsigned name, float* values)
{
    glGetFloatv(name, values);
}

bool cCapsProbe::FormatSupported(eTexFormat format)
{
    unsigned internal = 0, pixelFormat = 0, type = 0;
    int bytes = 0;
    OGL::glGetColorFormat(format, internal, pixelFormat, type, bytes);
    // The proxy target allocates no image; OpenGL only checks whether it could, and reports a
    // width of 0 if not.
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GLint(internal), 16, 16, 0, pixelFormat, type, nullptr);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    // Takes the error a refused format may have raised, so that a later error report does not
    // print it.
    glGetError();
    return width != 0;
}

bool cCapsProbe::InitExtension(unsigned bit, const char* extensions, bool silent)
{
    const OGL::ExtensionInit init = OGL::ExtensionInitFor(bit);
    // A bit without an initialiser counts as not found.
    return init && init(extensions, silent);
}

// Returns null when the default was in use, so handing the result back later restores the earlier
// situation in either case.
cCapsProbe* SetCapsProbe(cCapsProbe* probe)
{
    cCapsProbe* previous = g_Probe;
    g_Probe = probe;
    return previous;
}

// ---- error report and format table ----------------------------------------------------------

namespace OGL {

void SetAndPrintError(GPUCaps* caps, const QString& text, bool skipGLError)
{
    QString suffix;
    if (!skipGLError) {
        // Reading the code also clears it in OpenGL. A pending 0x502 gives the suffix "[ 0x502 ]".
        const GLenum code = glGetError();
        if (code != GL_NO_ERROR)
            suffix = QStringLiteral("[ 0x%1 ]").arg(code, 0, 16);
    }
    QString message;
    if (caps && caps->initState > 0) {
        // Filling all places in one call keeps a "%3" inside the text from being replaced as well.
        message = QStringLiteral("ERROR: %1%2\nVideocard: %3 ( %4 : %5 )\n")
                      .arg(text, suffix, caps->vendor, caps->renderer, caps->version);
        caps->initErrorText = message;
    } else {
        message = QStringLiteral("ERROR: %1%2\n").arg(text, suffix);
    }
    qCritical("%s", message.toLocal8Bit().constData());
}

void glGetColorFormat(eTexFormat format, unsigned& internalFormat, unsigned& pixelFormat, unsigned& pixelType,
                      int& bytesPerPixel)
{
    struct sRow {
        unsigned internal, format, type;
        int bytes;
    };
    // The enum value is the index, so the rows must stay in the order of eTexFormat, and the byte
    // counts must agree with TexPixelSize.
    static const sRow rows[8] = {
        {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, 1},
        {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1},
        {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2},
        {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2},
        {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2},
        {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2},
        {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4},
        {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4},
    };
    // The cast turns a negative value into a huge one, so one comparison catches both ends;
    // eTexFmt_None (8) is caught too. qFatal does not return, which keeps the index below in
    // range.
    if (unsigned(format) > 7u)
        qFatal("unknown the texture format: %d\n", int(format));
    const sRow& r = rows[format];
    internalFormat = r.internal;
    pixelFormat = r.format;
    pixelType = r.type;
    bytesPerPixel = r.bytes;
}

} // namespace OGL

// ---- plain helpers of GPUTypes.h ------------------------------------------------------------

int TexPixelSize(eTexFormat format)
{
    switch (format) {
    case eTexFmt_A8:
    case eTexFmt_L8: return 1;
    case eTexFmt_A8L8:
    case eTexFmt_R5G6B5:
    case eTexFmt_A1R5G5B5:
    case eTexFmt_A4R4G4B4: return 2;
    case eTexFmt_X8R8G8B8:
    case eTexFmt_A8R8G8B8: return 4;
    default: return 0;
    }
}

bool HasTextureAlpha(eTexFormat format)
{
    return format == eTexFmt_A8 || format == eTexFmt_A8L8 || format == eTexFmt_A1R5G5B5 ||
           format == eTexFmt_A4R4G4B4 || format == eTexFmt_A8R8G8B8;
}

void CheckDepthStencil(sDisplayMode& mode)
{
    // The -1 values are settled before the limits are applied. With 32 colour bits, -1 and -1
    // become 24 and 0.
    if (mode.depthBits == -1)
        mode.depthBits = mode.colorBits < 24 ? 16 : 24;
    if (mode.stencilBits == -1)
        mode.stencilBits = 0;
    // Colour bits should be known by now: a -1 left there counts as less than 24 and lowers a
    // depth of 24 to 16.
    if (mode.depthBits >= 17 && mode.colorBits < 24) {
        qCritical("Change Z-Buffer from %d to %d depth\n", mode.depthBits, 16);
        mode.depthBits = 16;
    }
    if (mode.stencilBits >= 9) {
        qCritical("Change S-Buffer from %d to %d depth\n", mode.stencilBits, 8);
        mode.stencilBits = 8;
    }
}

} // namespace Tavno::GPU
