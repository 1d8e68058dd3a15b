#include "view/gpu/FastViewport.h"

#include "app/base/AppVars.h"
#include "app/base/ShellServices.h"

#include <QCoreApplication>

#include <GL/gl.h>

namespace Tavno::GPU {

const char* const FastViewport::kSupportAddressKey = "SupportAddress";

namespace {

const char* const kContext = "Tavno::GPU::FastViewport";

QString Translated(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

// One line in both texts: the English one for the log and the translated one for the user.
struct sTexts {
    QString english;
    QString translated;

    void add(const char* text, const QString& argument = QString())
    {
        if (argument.isNull()) {
            english += QLatin1String(text);
            translated += Translated(text);
        } else {
            english += QString::fromLatin1(text).arg(argument);
            translated += Translated(text).arg(argument);
        }
    }
};

} // namespace

FastViewport::FastViewport(QWidget* parent, Qt::WindowFlags flags) : GPUWidget(parent, flags)
{
    sDisplayMode mode;
    mode.depthBits = 24;
    mode.windowed = true;
    mode.doubleBuffer = true;
    mode.verticalSync = true;
    SetDisplayModeGPU(mode);
    setObjectName(QStringLiteral("FastViewport"));
}

FastViewport::~FastViewport()
{
    if (MakeCurrentGPU()) {
        OnCleanupGPU(false);
        DoneCurrentGPU();
    }
}

QString FastViewport::SendLogRequest()
{
    QString address = QStringLiteral("support@") + Tavno::AppVars::makerDomain();
    if (Tavno::ShellServices* shell = Tavno::ShellServices::instance())
        address = shell->settings().value(QLatin1String(kSupportAddressKey), address).toString();
    return Translated("\nPlease send us the log file \"%1\" to %2\n").arg(QStringLiteral("TAVNO.log"), address);
}

bool FastViewport::DoTestDrawCaps()
{
    GPUCaps* caps = getGPUCaps();
    if (caps->initState != 0)
        return caps->initState > 0;
    const OGL::Extensions wanted = OGL::Extensions(int(kRequestedExtensions));
    const bool ok = caps->Init(wanted);
    const QString description = caps->version.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" %1 ( %2 : %3 ) ").arg(caps->vendor, caps->renderer, caps->version);
    sTexts texts;
    if (!ok) {
        if (caps->version.isEmpty()) {
            texts.add("No graphic 3d accelerator has been found.\n");
        } else {
            texts.add("Can't initialize hardware accelerator:\n");
            texts.english += description;
            texts.translated += description;
        }
        texts.translated += SendLogRequest();
    } else {
        texts.add("Videocard <%1> not supported required caps:\n", description);
        bool missing = false;
        if (caps->maxTextureSize < 128) {
            texts.add(" Too small texture size: %1x%1\n", QString::number(caps->maxTextureSize));
            missing = true;
        }
        if (caps->textureUnits < 2) {
            texts.add(" Not enough blend stages: %1\n", QString::number(caps->textureUnits));
            missing = true;
        }
        if (!caps->formatSupported[eTexFmt_A8R8G8B8]) {
            texts.add(" Not supported texture format: %1\n", QStringLiteral("32BGRA"));
            missing = true;
        }
        if (!(caps->extensions & OGL::eExt_ARB_multitexture)) {
            texts.add(" ARB_multitexture\n");
            missing = true;
        }
        if (!(caps->extensions & (OGL::eExt_ARB_texture_env_combine | OGL::eExt_EXT_texture_env_combine))) {
            texts.add(" XXX_texture_env_combine\n");
            missing = true;
        }
        if (!missing)
            return true;
        // Hardware that has everything asked for but falls short in numbers is no fault to report.
        if (unsigned(caps->extensions) != kRequestedExtensions)
            texts.translated += SendLogRequest();
    }
    caps->SetInitsErrorText(texts.translated, -1);
    qCritical("%s", texts.english.toLocal8Bit().constData());
    return false;
}

void FastViewport::OnInitializeGPU(bool flag)
{
    GPUWidget::OnInitializeGPU(flag);
    m_FullRedraw = true;
    glAlphaFunc(GL_GREATER, 0.0f);
}

void FastViewport::OnResizeGPU(int width, int height)
{
    m_FullRedraw = true;
    GPUWidget::OnResizeGPU(width, height);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // y grows downward; z = 0 lies at depth 0 and z = -1 at depth 1.
    glOrtho(0.0, double(width), double(height), 0.0, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
}

void FastViewport::OnCleanupGPU(bool keep)
{
    GPUWidget::OnCleanupGPU(keep);
}

} // namespace Tavno::GPU
