/*
 * Keeps the image sources and decorations of an OpenGL widget in drawing order and requests
 * repaints when they change. Sources are held in owned items sorted by draw order class;
 * decorations belong to their callers and are sorted by priority, or wrapped in a proxy to stand
 * among the sources. Connecting an object lists it and hooks up its signals, which then mark
 * cached content dirty; callers must disconnect a pyramid before destroying it. Changes to what is
 * visible set m_FullRedraw before Repaint, and GPU resources are released only with the context
 * current.
 */
#include "view/gpu/FastViewport.h"

#include "document/workspace/WorkSpaceView.h"

#include "app/base/AppVars.h"
#include "app/base/ShellServices.h"
#include "colour/ManagerCMM_Profile.h"
#include "core/base/StoredSetting.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "document/workspace/WorkSpaceView.h"
#include "view/gpu/DecorationProxyDI.h"
#include "view/gpu/SelectionDI.h"
#include "view/gpu/VirtualImage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>

#include <GL/gl.h>

#include <algorithm>

namespace Tavno::GPU {

const char* const FastViewport::kSupportAddressKey = "SupportAddress";
bool FastViewport::UseOuterBounds = false;

namespace {

// Must stay equal to the context literal in the QT_TRANSLATE_NOOP calls below. The translation
// tools read only literals there, while the lookup at run time uses this constant, so a mismatch
// would leave the texts untranslated.
const char* const kContext = "Tavno::GPU::FastViewport";

QString Translated(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

// One line in both texts: the English one for the log and the translated one for the user.
struct sTexts {
    QString english;
    QString translated;

    // Appends the same line to both texts, so they stay in step. A null argument means the text
    // has no placeholder and is taken as it stands; an empty but non-null one is still
    // substituted.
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

// The address built from the maker's domain is only the default: when shell services exist, a
// stored setting under kSupportAddressKey can replace it. The result is already translated, so
// callers append it to the user's text and leave it out of the log.
QString FastViewport::SendLogRequest()
{
    QString address = QStringLiteral("support@") + Tavno::AppVars::makerDomain();
    if (Tavno::ShellServices* shell = Tavno::ShellServices::instance())
        address = Tavno::StoredSetting::text(shell->settings(), QLatin1String(kSupportAddressKey), address, 320);
    return Translated(QT_TRANSLATE_NOOP("Tavno::GPU::FastViewport", "\nPlease send us the log file \"%1\" to %2\n"))
        .arg(QStringLiteral("TAVNO.log"), address);
}

// Initialises the GPU capabilities and tells whether this viewport can run on them. On failure it
// composes a translated explanation for the user, stored with the capabilities, and an English one
// for the log.
bool FastViewport::DoTestDrawCaps()
{
    GPUCaps* caps = getGPUCaps();
    // Zero means not tested yet. Any other value is an earlier result, positive for usable, and is
    // returned without testing or logging again.
    if (caps->initState != 0)
        return caps->initState > 0;
    const OGL::Extensions wanted = OGL::Extensions(int(kRequestedExtensions));
    const bool ok = caps->Init(wanted);
    // An empty version string serves as the sign that no OpenGL implementation answered at all,
    // which selects a different message below.
    const QString description = caps->version.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" %1 ( %2 : %3 ) ").arg(caps->vendor, caps->renderer, caps->version);
    sTexts texts;
    if (!ok) {
        if (caps->version.isEmpty()) {
            texts.add(QT_TRANSLATE_NOOP("Tavno::GPU::FastViewport", "No graphic 3d accelerator has been found.\n"));
        } else {
            texts.add(QT_TRANSLATE_NOOP("Tavno::GPU::FastViewport", "Can't initialize hardware accelerator:\n"));
            texts.english += description;
            texts.translated += description;
        }
        texts.translated += SendLogRequest();
    } else {
        // The heading is added before it is known whether anything is missing. On success the
        // texts are simply dropped, and if only the window format fails they are started afresh.
        texts.add(QT_TRANSLATE_NOOP("Tavno::GPU::FastViewport", "Videocard <%1> not supported required caps:\n"),
                  description);
        bool missing = false;
        // Each failed requirement adds its own line and the checks go on, so the user sees every
        // shortfall at once. QString::arg replaces both %1 marks: a limit of 64 reads "64x64".
        if (caps->maxTextureSize < 128) {
            texts.add(QT_TRANSLATE_NOOP("Tavno::GPU::FastViewport", " Too small texture size: %1x%1\n"),
                      QString::number(caps->maxTextureSize));
            missing = true;
        }
        if (caps->textureUnits < 2) {
            texts.add(QT_TRANSLATE_NOOP("Tavno::GPU::FastViewport", " Not enough blend stages: %1\n"),
                      QString::number(caps->textureUnits));
            missing = true;
        }
        if (!caps->formatSupported[eTexFmt_A8R8G8B8]) {
            texts.add(QT_TRANSLATE_NOOP("Tavno::GPU::FastViewport", " Not supported texture format: %1\n"),
                      QStringLiteral("32BGRA"));
            missing = true;
        }
        if (!(caps->extensions & OGL::eExt_ARB_multitexture)) {
            texts.add(QT_TRANSLATE_NOOP("Tavno::GPU::FastViewport", " ARB_multitexture\n"));
            missing = true;
        }
        // Either the ARB or the EXT variant is enough, so this is reported only when both bits are
        // absent.
        if (!(caps->extensions & (OGL::eExt_ARB_texture_env_combine | OGL::eExt_EXT_texture_env_combine))) {
            texts.add(QT_TRANSLATE_NOOP("Tavno::GPU::FastViewport", " XXX_texture_env_combine\n"));
            missing = true;
        }
        if (!missing) {
            // Asked only once the hardware has passed, since it concerns the window and not the
            // card. This is the one path on which a fresh test returns true.
            const int bits = WindowPixelBits();
            if (bits >= kLeastSurfaceWindowBits)
                return true;
            // The window would cover every frame: the view would stay black.
            texts = sTexts();
            texts.add(QT_TRANSLATE_NOOP("Tavno::GPU::FastViewport", "Can't initialize hardware accelerator:\n"));
            texts.english += description;
            texts.translated += description;
            texts.english += QStringLiteral("\nOpenGL cannot be seen in a window of %1 bits a pixel\n").arg(bits);
            texts.translated += SendLogRequest();
        } else if (unsigned(caps->extensions) != kRequestedExtensions) {
            // Hardware that has everything asked for but falls short in numbers is no fault to report.
            texts.translated += SendLogRequest();
        }
    }
    caps->SetInitsErrorText(texts.translated, -1);
    // Passed through "%s" so that a percent sign in a driver's name or version isn't taken as a
    // format directive.
    qCritical("%s", texts.english.toLocal8Bit().constData());
    return false;
}


// ---- construction ---------------------------------------------------------------------------

namespace {

// Registers by name the value types that the viewport's signals carry, which Qt needs to copy them
// into queued connections. The static local makes the registration run once, however many
// viewports are created.
void RegisterViewportTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<DPoint>("DPoint");
        qRegisterMetaType<ISize>("ISize");
        qRegisterMetaType<DAffineTransform>("DAffineTransform");
        return true;
    }();
    (void)registered;
}

} // namespace

// Sets the display mode, default schemes and hidden title, then fetches the profile of the
// monitor. No GL call is made directly here; GL state is set in OnInitializeGPU and OnResizeGPU.
FastViewport::FastViewport(QWidget* parent, Qt::WindowFlags flags) : GPUWidget(parent, flags)
{
    RegisterViewportTypes();
    sDisplayMode mode;
    mode.depthBits = 24;
    mode.windowed = true;
    mode.doubleBuffer = true;
    mode.verticalSync = true;
    SetDisplayModeGPU(mode);
    setObjectName(QStringLiteral("FastViewport"));

    m_TitleScheme = DefaultTitleScheme();
    m_Ants.scheme = {QColor(Qt::white), QColor(Qt::black), 4};
    m_Protect.scheme = {QColor(240, 240, 200), QColor(15, 15, 15), 4};
    m_Transparent.scheme = {QColor(214, 214, 214), QColor(Qt::white), 8};
    RestartClock();

    // Built hidden: a title shows it.
    m_TitleDecoration.BeginConstruct(DataView::deOverlay, 1.0f, false, Decoration::ePriorityTitle);
    m_TitleDecoration.DrawImage(DataStorage::PixelPlane(), Detail::RectT<int>(), Detail::PointT<double>(), true, 1);
    m_TitleDecoration.EndConstruct();

    // Without a profile manager the monitor profile stays unset and no change signal is connected.
    // With one, the current profile must be stored, because MonitorProfileChanged ignores a change
    // whose old profile isn't the one held here.
    if (DataStorage::cManagerCMM_Profile* profiles = DataStorage::ManagerCMM_Profile()) {
        m_MonitorProfile = profiles->Get(this);
        connect(profiles, &DataStorage::cManagerCMM_Profile::ProfileChanged, this,
                &FastViewport::MonitorProfileChanged);
    }
}

// The order matters: the work space lets go first, then the timer stops, then GPU resources are
// released while the items holding them still exist and the context is current. Sources are owned
// and deleted here; decorations are only dropped from the list.
FastViewport::~FastViewport()
{
    // A work space still bound lets the viewport go first.
    Tavno::Document::WorkSpaceView::ObjectGoing(static_cast<QObject*>(this));
    StopAnimationTimer();
    if (MakeCurrentGPU()) {
        OnCleanupGPU(false);
        DoneCurrentGPU();
    }
    // The title is a member, so it is destroyed after this body has run. Its signals are cut now,
    // otherwise its destroyed signal would reach a viewport that is already partly torn down.
    const int title = FindDecoration(&m_TitleDecoration);
    if (title >= 0) {
        m_Decorations.erase(m_Decorations.begin() + title);
        QObject::disconnect(&m_TitleDecoration, nullptr, this, nullptr);
        m_TitleDecoration.SetConnected(false);
    }
    for (DrawItemWO* item : m_Sources)
        delete item;
    m_Sources.clear();
    m_Decorations.clear();
}

// ---- GL life cycle --------------------------------------------------------------------------

void FastViewport::OnInitializeGPU(bool flag)
{
    GPUWidget::OnInitializeGPU(flag);
    m_FullRedraw = true;
    // Where alpha testing is enabled, fragments with alpha 0 are discarded and so write neither
    // colour nor depth.
    glAlphaFunc(GL_GREATER, 0.0f);
}

// The viewport is set from DeviceSize while the projection uses the width and height passed in, so
// drawing code works in the widget's own units whatever the pixel ratio of the screen.
void FastViewport::OnResizeGPU(int width, int height)
{
    m_FullRedraw = true;
    GPUWidget::OnResizeGPU(width, height);
    const Detail::SizeT<int> device = DeviceSize();
    glViewport(0, 0, device.width, device.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // y grows downward; z = 0 lies at depth 0 and z = -1 at depth 1 (the clipping relies on it).
    glOrtho(0.0, double(width), double(height), 0.0, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    // The window may have moved to a screen with another profile.
    if (DataStorage::cManagerCMM_Profile* profiles = DataStorage::ManagerCMM_Profile())
        MonitorProfileChanged(profiles->Get(this), m_MonitorProfile);
    AlignTitleDecoration();
    // State 1 means the base image has been announced. In state -1 the announcement is still
    // waiting for the Show event, so a resize before then emits nothing.
    if (m_BaseImageState == 1) {
        RefreshImageTransform();
        emit ViewportSized(ISize(this->width(), this->height()));
    }
}

void FastViewport::OnCleanupGPU(bool keep)
{
    // With keep set, the items' resources survive and only the base class does its part. Otherwise
    // all holders must let go now, before the base class cleans up.
    if (!keep) {
        for (DrawItemWO* item : m_Sources)
            item->CleanupGPU(this);
        for (Decoration* d : m_Decorations)
            d->CleanupGPU(this);
        // The title can hold resources while it isn't listed, so it is handled separately here;
        // the check avoids cleaning it twice.
        if (FindDecoration(&m_TitleDecoration) < 0)
            m_TitleDecoration.CleanupGPU(this);
        for (sPattern* p : {&m_Ants, &m_Protect, &m_Transparent}) {
            // The valid flag falls together with the texture, so no pattern is taken as ready
            // after its texture has been released.
            p->texture.Release();
            p->valid = false;
        }
    }
    GPUWidget::OnCleanupGPU(keep);
}

bool FastViewport::event(QEvent* e)
{
    // Handled before the base class sees the event, so that a full redraw requested here already
    // applies to this very paint.
    if (e->type() == QEvent::Paint) {
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (screens.size() >= 2) {
            const QRect global(mapToGlobal(QPoint(0, 0)), size());
            if (global.topLeft() != m_LastScreenPosition) {
                m_LastScreenPosition = global.topLeft();
                int count = 0;
                for (const QScreen* screen : screens)
                    count += screen->geometry().intersects(global) ? 1 : 0;
                // A window lying across screens is redrawn in full after each move, and once more
                // when it is back on one. For example, counts 1, 2, 2, 1 on successive moves,
                // starting from a stored 1, give no, yes, yes, yes.
                if (count > 1 || count != m_ScreenCount) {
                    m_ScreenCount = count;
                    m_FullRedraw = true;
                }
            }
        }
    }
    // The screen change, Hide and Show parts below run after the base class, so they see the
    // widget in its new state.
    const bool result = GPUWidget::event(e);
    if (e->type() == QEvent::ScreenChangeInternal) {
        // On a screen of another ratio the level of the screen's pixels changes: the compositor
        // must compose it, as after a zoom.
        const double ratio = std::max(1.0, devicePixelRatioF());
        if (ratio != m_LevelRatio) {
            m_LevelRatio = ratio;
            m_FullRedraw = true;
            if (m_BaseImageState == 1) {
                emit ImageZoomed(m_ImageScale.x);
                Repaint(1);
            }
        }
    }
    if (e->type() == QEvent::Hide) {
        StopAnimationTimer();
    } else if (e->type() == QEvent::Show) {
        m_FullRedraw = true;
        // Taken over on Show so that a later screen change event compares with the ratio of the
        // screen the widget appeared on.
        m_LevelRatio = std::max(1.0, devicePixelRatioF());
        // Shown on a screen of another ratio than the title was rendered for.
        if (!m_Title.isNull() && m_TitleRatio != std::max(1.0, devicePixelRatioF())) {
            UpdateTitleDecoration();
            AlignTitleDecoration();
        }
        // A base image set while the widget was hidden is announced now. The transform is
        // refreshed first, so receivers of SetBaseImage find it matching the shown size.
        if (m_BaseImageState == -1) {
            m_BaseImageState = 1;
            RefreshImageTransform();
            emit SetBaseImage();
        }
        Repaint(1);
    }
    return result;
}

// ---- sources --------------------------------------------------------------------------------

int FastViewport::FindSource(const QObject* object) const
{
    // Null is never a match, even for items whose own Object() is null.
    if (!object)
        return -1;
    for (std::size_t i = 0; i < m_Sources.size(); ++i)
        if (m_Sources[i]->Object() == object)
            return int(i);
    return -1;
}

DrawItemWO* FastViewport::SourceOf(const DataPyramid* pyramid) const
{
    const int i = FindSource(pyramid);
    return i < 0 ? nullptr : m_Sources[std::size_t(i)];
}

// Returns the index that keeps m_Sources ascending by draw order class. The reference decides the
// place only within its own class; otherwise the new item goes to the edge of its class nearest
// the reference.
int FastViewport::SourcePosition(int drawClass, eInsertMode mode, const DataPyramid* reference) const
{
    const int r = FindSource(reference);
    if (r >= 0) {
        const int referenceClass = DataView::DrawOrderClass(m_Sources[std::size_t(r)]->DrawEffect());
        if (drawClass == referenceClass)
            return mode == eInsertBefore ? r : r + 1;
        // With classes 0, 0, 2, 2 and a reference in class 0, a new item of class 2 turns to
        // eInsertBefore and the scan returns 2, the start of its class and so the slot nearest the
        // reference.
        mode = drawClass < referenceClass ? eInsertAfter : eInsertBefore;
    }
    for (std::size_t i = 0; i < m_Sources.size(); ++i) {
        const int c = DataView::DrawOrderClass(m_Sources[i]->DrawEffect());
        if (mode == eInsertAfter ? c > drawClass : c >= drawClass)
            return int(i);
    }
    return int(m_Sources.size());
}

// At most one deMainPlane source is meant to be visible at a time; Connect, SetVisible and
// SetDrawEffect hide or show others to keep it so. The except item is passed over, and -1 means
// there is none.
int FastViewport::FirstVisibleBase(const DrawItemWO* except) const
{
    for (std::size_t i = 0; i < m_Sources.size(); ++i) {
        const DrawItemWO* s = m_Sources[i];
        if (s != except && s->DrawEffect() == DataView::deMainPlane && s->IsVisible())
            return int(i);
    }
    return -1;
}

// Unlike FirstVisibleBase this also finds hidden planes. It picks the successor when the visible
// base is hidden or changes its effect.
int FastViewport::FirstBase(const DrawItemWO* except) const
{
    for (std::size_t i = 0; i < m_Sources.size(); ++i) {
        const DrawItemWO* s = m_Sources[i];
        if (s != except && s->DrawEffect() == DataView::deMainPlane)
            return int(i);
    }
    return -1;
}

// Selections have an item class of their own that takes neither effect nor opacity. That is why
// SetDrawEffect has to build a new item when a source turns into a selection or back.
DrawItemWO* FastViewport::MakeSourceItem(const DataPyramid* pyramid, const Detail::PointT<double>& offset,
                                         DataView::DrawEffect effect, float opacity)
{
    DataPyramid* p = const_cast<DataPyramid*>(pyramid);
    if (effect == DataView::deSelection)
        return new SelectionDI(this, p, offset);
    return new VirtualImage(this, p, offset, effect, opacity);
}

void FastViewport::ConnectSourceSignals(const DataPyramid* pyramid)
{
    connect(pyramid, &DataPyramid::Updated, this, &FastViewport::SourceUpdated);
    connect(pyramid, &DataPyramid::Recreated, this, &FastViewport::SourceRecreated);
    connect(pyramid, &DataPyramid::PaletteChanged, this, &FastViewport::SourceFullRepaint);
    connect(pyramid, &DataPyramid::ProfileChanged, this, &FastViewport::SourceFullRepaint);
    // SourceDestroyed ends the program if the pyramid is still listed, so Disconnect must run
    // before the pyramid is deleted.
    connect(pyramid, &QObject::destroyed, this, &FastViewport::SourceDestroyed);
}

// Releases one item's GPU resources, making the context current only when the first item needs it.
// Callers start with both flags false, may pass them through many calls, and must call
// DoneCurrentGPU if made ends up true.
void FastViewport::ReleaseItem(DrawItemGPU* item, bool& tried, bool& made)
{
    if (!item->IsResourcesGPU())
        return;
    if (!tried) {
        tried = true;
        made = MakeCurrentGPU();
    }
    if (made)
        item->CleanupGPU(this);
}

void FastViewport::Connect(const DataPyramid* pyramid, const Detail::PointT<double>& offset,
                           DataView::DrawEffect effect, float opacity, eInsertMode mode, const DataPyramid* reference)
{
    // A pyramid can be listed only once. Connecting it again changes nothing, not even its offset,
    // effect or opacity.
    if (!pyramid || FindSource(pyramid) >= 0)
        return;
    DrawItemWO* item = MakeSourceItem(pyramid, offset, effect, opacity);
    bool becomesBase = false;
    // A second main plane is listed hidden, so the base image on show doesn't change. It can be
    // brought up later through SetVisible.
    if (effect == DataView::deMainPlane) {
        if (FirstVisibleBase() >= 0)
            item->SetVisible(false);
        else
            becomesBase = true;
    }
    const int at = SourcePosition(DataView::DrawOrderClass(effect), mode, reference);
    m_Sources.insert(m_Sources.begin() + at, item);
    ConnectSourceSignals(pyramid);
    // Emitted after the item is listed, so receivers that ask the viewport about the new base
    // already find it.
    if (becomesBase)
        EmitBaseImage();
    if (item->IsVisible()) {
        m_FullRedraw = true;
        Repaint(1);
    }
}

// Takes the item off the list and releases its GPU resources before the base image is announced,
// so receivers no longer find it. The item itself is deleted only after its visibility and effect
// have been read.
void FastViewport::Disconnect(const DataPyramid* pyramid)
{
    const int i = FindSource(pyramid);
    if (i < 0)
        return;
    DrawItemWO* item = m_Sources[std::size_t(i)];
    QObject::disconnect(pyramid, nullptr, this, nullptr);
    m_Sources.erase(m_Sources.begin() + i);
    bool tried = false, made = false;
    ReleaseItem(item, tried, made);
    if (made)
        DoneCurrentGPU();
    const bool visible = item->IsVisible();
    if (visible && item->DrawEffect() == DataView::deMainPlane)
        EmitBaseImage();
    delete item;
    if (visible) {
        m_FullRedraw = true;
        Repaint(1);
    }
}

// Main planes swap: hiding the visible one brings up the first other one, and showing one hides
// the one on show. With repaint false, neither the base image signal nor the repaint is issued,
// only the full redraw is noted for the next one.
void FastViewport::SetVisible(const DataPyramid* pyramid, bool visible, bool repaint)
{
    DrawItemWO* item = SourceOf(pyramid);
    if (!item)
        return;
    bool changed = false, baseChanged = false;
    const bool base = item->DrawEffect() == DataView::deMainPlane;
    if (!visible && item->IsVisible()) {
        item->SetVisible(false);
        changed = true;
        if (base) {
            // The item is excluded from the search because it is itself still listed as a main
            // plane. If it is the only one, no base remains visible.
            const int other = FirstBase(item);
            if (other >= 0)
                m_Sources[std::size_t(other)]->SetVisible(true);
            baseChanged = true;
        }
    } else if (visible && !item->IsVisible()) {
        if (base) {
            const int shown = FirstVisibleBase();
            if (shown >= 0)
                m_Sources[std::size_t(shown)]->SetVisible(false);
            baseChanged = true;
        }
        item->SetVisible(true);
        changed = true;
    }
    if (changed)
        m_FullRedraw = true;
    if (repaint) {
        if (baseChanged)
            EmitBaseImage();
        Repaint(1);
    }
}

// Changes the effect in place when the draw order class stays the same. Otherwise the item is
// taken out, the main planes are sorted out without it, and it is inserted again at the end of its
// new class.
void FastViewport::SetDrawEffect(const DataPyramid* pyramid, DataView::DrawEffect effect, bool repaint)
{
    const int i = FindSource(pyramid);
    if (i < 0)
        return;
    DrawItemWO* item = m_Sources[std::size_t(i)];
    const DataView::DrawEffect old = item->DrawEffect();
    if (old == effect)
        return;
    const bool wasVisible = item->IsVisible();
    bool baseMayChange = false;
    if (DataView::DrawOrderClass(old) == DataView::DrawOrderClass(effect)) {
        item->SetDrawEffect(effect);
    } else {
        m_Sources.erase(m_Sources.begin() + i);
        if (old == DataView::deMainPlane && wasVisible) {
            // The item is already off the list, so the search can't return it and nothing needs
            // excluding.
            const int other = FirstBase(nullptr);
            if (other >= 0)
                m_Sources[std::size_t(other)]->SetVisible(true);
            baseMayChange = true;
        }
        // Must be asked while the item is out of the list and after a successor may have been
        // shown. The answer decides below whether the item may be visible as a main plane.
        const bool otherBaseVisible = FirstVisibleBase() >= 0;
        // True only when exactly one of the two effects is deSelection, which calls for another
        // item class. Offset, visibility and, for images, opacity carry over to the rebuilt item;
        // its GPU resources do not.
        if ((old == DataView::deSelection) != (effect == DataView::deSelection)) {
            bool tried = false, made = false;
            ReleaseItem(item, tried, made);
            if (made)
                DoneCurrentGPU();
            DrawItemWO* rebuilt = MakeSourceItem(pyramid, item->BaseOffset(), effect, item->Opacity());
            rebuilt->SetVisible(item->IsVisible());
            delete item;
            item = rebuilt;
        } else {
            item->SetDrawEffect(effect);
        }
        if (effect == DataView::deMainPlane) {
            if (otherBaseVisible)
                item->SetVisible(false);
            else
                baseMayChange = true;
        }
        const int at = SourcePosition(DataView::DrawOrderClass(effect), eInsertAfter, nullptr);
        m_Sources.insert(m_Sources.begin() + at, item);
    }
    if (baseMayChange)
        EmitBaseImage();
    // Looks at the visibility before and after, because a visible item that has just been hidden
    // must also vanish from the screen.
    if (wasVisible || item->IsVisible()) {
        m_FullRedraw = true;
        if (repaint)
            Repaint(1);
    }
}

void FastViewport::SetOpacity(const DataPyramid* pyramid, float opacity, bool repaint)
{
    DrawItemWO* item = SourceOf(pyramid);
    if (!item)
        return;
    // Only these three effects take an opacity set here; for the others the call is ignored and
    // the stored value stays.
    const int e = item->DrawEffect();
    if (e != DataView::deProtected && e != DataView::deOverlay && e != DataView::deOverlayTop)
        return;
    if (item->Opacity() == opacity)
        return;
    item->SetOpacity(opacity);
    if (item->IsVisible()) {
        m_FullRedraw = true;
        if (repaint)
            Repaint(1);
    }
}

void FastViewport::SetBaseOffset(const DataPyramid* pyramid, const Detail::PointT<double>& offset, bool repaint)
{
    DrawItemWO* item = SourceOf(pyramid);
    if (!item || item->BaseOffset() == offset)
        return;
    item->SetBaseOffset(offset);
    if (item->IsVisible()) {
        m_FullRedraw = true;
        if (repaint)
            Repaint(1);
    }
}

void FastViewport::SetChannelsFilter(const DataPyramid* pyramid, const DataStorage::ChannelSet& channels, bool repaint)
{
    DrawItemWO* item = SourceOf(pyramid);
    // The item test comes first: a null pyramid yields no item, so the pointer isn't followed. A
    // pyramid without levels keeps its old filter.
    if (!item || pyramid->levelCount() == 0 || item->ChannelsFilter() == channels)
        return;
    item->SetChannelsFilter(channels);
    // The content cached so far was made with the old channels, so all of it is marked under a
    // fresh notification number, even while the item is hidden.
    item->MarkFullDirty(int(DataPyramid::nextNotification()));
    if (item->IsVisible()) {
        m_FullRedraw = true;
        if (repaint)
            Repaint(1);
    }
}

bool FastViewport::IsConnected(const DataPyramid* pyramid) const
{
    return FindSource(pyramid) >= 0;
}

bool FastViewport::IsVisible(const DataPyramid* pyramid) const
{
    const DrawItemWO* item = SourceOf(pyramid);
    return item && item->IsVisible();
}

// A pyramid that isn't connected gives deMainPlane, the same answer as a real main plane. Use
// IsConnected to tell them apart; the getters below have defaults of the same kind.
DataView::DrawEffect FastViewport::DrawEffect(const DataPyramid* pyramid) const
{
    const DrawItemWO* item = SourceOf(pyramid);
    return item ? item->DrawEffect() : DataView::deMainPlane;
}

float FastViewport::Opacity(const DataPyramid* pyramid) const
{
    const DrawItemWO* item = SourceOf(pyramid);
    return item ? item->Opacity() : 1.0f;
}

Detail::PointT<double> FastViewport::BaseOffset(const DataPyramid* pyramid) const
{
    const DrawItemWO* item = SourceOf(pyramid);
    return item ? item->BaseOffset() : Detail::PointT<double>(0.0, 0.0);
}

DataStorage::ChannelSet FastViewport::ChannelsFilter(const DataPyramid* pyramid) const
{
    const DrawItemWO* item = SourceOf(pyramid);
    return item ? item->ChannelsFilter() : DataStorage::ChannelSet();
}

// By the time destroyed is emitted the object is no longer a DataPyramid, so it is only compared
// by address. An item still pointing to it could not go on, hence the fatal error.
void FastViewport::SourceDestroyed(QObject* pObject)
{
    if (FindSource(pObject) >= 0)
        qFatal("Data source destroyed before disconnect from viewport\n");
}

void FastViewport::SourceUpdated(int transaction)
{
    // The pyramid is known only through sender(), so this slot and the two below work only when
    // called by a signal; a direct call finds no item and does nothing.
    DrawItemWO* item = SourceOf(qobject_cast<const DataPyramid*>(sender()));
    if (!item)
        return;
    // The pyramid's pending rectangles exist only while it delivers this signal.
    item->MarkPartialDirty(transaction);
    // m_FullRedraw is left alone, because only the marked parts changed. The viewport named
    // NavigatorViewport passes 500 to Repaint instead of 1.
    if (item->IsVisible())
        Repaint(objectName() == QLatin1String("NavigatorViewport") ? 500 : 1);
}

void FastViewport::SourceRecreated(int transaction)
{
    DrawItemWO* item = SourceOf(qobject_cast<const DataPyramid*>(sender()));
    if (!item)
        return;
    item->MarkFullDirty(transaction);
    if (item->IsVisible()) {
        m_FullRedraw = true;
        // A recreated pyramid may differ in more than its pixels, so a visible main plane is
        // announced again as the base image. SourceFullRepaint handles palette and profile changes
        // without that.
        if (item->DrawEffect() == DataView::deMainPlane)
            EmitBaseImage();
        Repaint(1);
    }
}

void FastViewport::SourceFullRepaint(int transaction)
{
    DrawItemWO* item = SourceOf(qobject_cast<const DataPyramid*>(sender()));
    if (!item)
        return;
    item->MarkFullDirty(transaction);
    if (item->IsVisible()) {
        m_FullRedraw = true;
        Repaint(1);
    }
}

// Arrives under the colour-management lock: only stores and marks.
void FastViewport::MonitorProfileChanged(Tavno::CMM::cProfile::ptr_t rNewProfile,
                                         Tavno::CMM::cProfile::ptr_t rOldProfile)
{
    // Profiles are compared by pointer. A change from a profile other than the one held doesn't
    // concern this viewport, and a change to the same profile needs no work. OnResizeGPU passes
    // the held profile as the old one, so there only the second test matters.
    if (m_MonitorProfile.get() != rOldProfile.get() || rOldProfile.get() == rNewProfile.get())
        return;
    m_MonitorProfile = rNewProfile;
    int count = 0;
    // One number is drawn for the whole pass, so all sources marked here share the same stamp.
    const int stamp = int(DataPyramid::nextNotification());
    for (DrawItemWO* item : m_Sources)
        if (!item->DirectCopy()) {
            // Items that copy directly are passed over. Hidden ones are marked too, so they are
            // not stale when shown later, but only visible ones count towards a repaint.
            item->MarkFullDirty(stamp);
            if (item->IsVisible())
                ++count;
        }
    for (Decoration* d : m_Decorations)
        if (d->MarkFullDirty() && d->IsActuallyVisible())
            ++count;
    // In the loop above MarkFullDirty stands first in the condition, so hidden decorations are
    // marked as well. When nothing visible was affected no repaint is requested.
    if (count != 0) {
        m_FullRedraw = true;
        Repaint(1);
    }
}

// ---- decorations ----------------------------------------------------------------------------

int FastViewport::FindDecoration(const QObject* object) const
{
    if (!object)
        return -1;
    // Pointers are compared as QObject because that is all the destroyed signal supplies. Nothing
    // is called on the decoration, so the search also works for one that is being destroyed.
    for (std::size_t i = 0; i < m_Decorations.size(); ++i)
        if (static_cast<const QObject*>(m_Decorations[i]) == object)
            return int(i);
    return -1;
}

// Finds a decoration that was connected with a draw effect and therefore sits in m_Sources behind
// a proxy. The result is an index into m_Sources, not m_Decorations.
int FastViewport::FindProxy(const QObject* object) const
{
    if (!object)
        return -1;
    for (std::size_t i = 0; i < m_Sources.size(); ++i)
        if (const auto* proxy = dynamic_cast<const DecorationProxyDI*>(m_Sources[i]))
            if (static_cast<const QObject*>(proxy->WrappedDecoration()) == object)
                return int(i);
    return -1;
}

// Keeps m_Decorations ascending by priority. The reference is honoured if the decoration now at
// the wanted slot has the same priority; otherwise the edge of the priority group nearest that
// slot is used.
int FastViewport::DecorationPosition(int priority, eInsertMode mode, const Decoration* reference) const
{
    const int r = FindDecoration(reference);
    if (r >= 0) {
        const int candidate = mode == eInsertBefore ? r : r + 1;
        if (candidate < int(m_Decorations.size())) {
            const int there = m_Decorations[std::size_t(candidate)]->Priority();
            if (there == priority)
                return candidate;
            // With priorities 1, 5, 5, 9 and a new 5 after index 2, the slot is 3 and holds 9.
            // Since 5 is below 9 the mode becomes eInsertAfter and the scan returns 3, right
            // behind the other fives.
            mode = priority < there ? eInsertAfter : eInsertBefore;
        }
    }
    for (std::size_t i = 0; i < m_Decorations.size(); ++i) {
        const int p = m_Decorations[i]->Priority();
        if (mode == eInsertAfter ? p > priority : p >= priority)
            return int(i);
    }
    return int(m_Decorations.size());
}

void FastViewport::ConnectDecorationSignals(const Decoration* decoration)
{
    // Unique connections let Connect run this again for a decoration that is already listed
    // without its signals arriving twice.
    connect(decoration, &QObject::destroyed, this, &FastViewport::DecorationDestroyed, Qt::UniqueConnection);
    connect(decoration, &Decoration::Repaint, this, &FastViewport::DecorationUpdated, Qt::UniqueConnection);
}

// Only the pointer is stored, so the decoration stays the caller's and should be disconnected
// before it is destroyed.
void FastViewport::Connect(const Decoration* decoration, eInsertMode mode, const Decoration* reference)
{
    if (!decoration)
        return;
    Decoration* d = const_cast<Decoration*>(decoration);
    if (FindDecoration(d) >= 0 || FindProxy(d) >= 0) {
        // Listed already; a rebuild cleared its flag, which connecting again restores.
        if (!d->IsConnectedFlag()) {
            ConnectDecorationSignals(d);
            d->SetConnected(true);
            if (d->IsActuallyVisible()) {
                m_FullRedraw = true;
                Repaint(1);
            }
        }
        return;
    }
    const int at = DecorationPosition(d->Priority(), mode, reference);
    m_Decorations.insert(m_Decorations.begin() + at, d);
    ConnectDecorationSignals(d);
    d->SetConnected(true);
    if (d->IsActuallyVisible()) {
        m_FullRedraw = true;
        Repaint(1);
    }
}

// Places the decoration among the images by draw order class instead of above them by priority.
// Only the proxy belongs to the viewport. HitTest doesn't look at decorations connected this way.
void FastViewport::Connect(const Decoration* decoration, DataView::DrawEffect effect, const DataPyramid* reference,
                           eInsertMode mode)
{
    if (!decoration)
        return;
    Decoration* d = const_cast<Decoration*>(decoration);
    if (FindDecoration(d) >= 0 || FindProxy(d) >= 0) {
        if (!d->IsConnectedFlag()) {
            ConnectDecorationSignals(d);
            d->SetConnected(true);
            if (d->IsActuallyVisible()) {
                m_FullRedraw = true;
                Repaint(1);
            }
        }
        return;
    }
    const int at = SourcePosition(DataView::DrawOrderClass(effect), mode, reference);
    m_Sources.insert(m_Sources.begin() + at, new DecorationProxyDI(d, effect));
    ConnectDecorationSignals(d);
    d->SetConnected(true);
    if (d->IsActuallyVisible()) {
        m_FullRedraw = true;
        Repaint(1);
    }
}

void FastViewport::Disconnect(const Decoration* decoration)
{
    Decoration* d = const_cast<Decoration*>(decoration);
    // A null or unknown decoration is found in neither list and the call ends without effect. For
    // a wrapped one only the proxy is deleted.
    const int listed = FindDecoration(d);
    if (listed >= 0) {
        m_Decorations.erase(m_Decorations.begin() + listed);
    } else {
        const int wrapped = FindProxy(d);
        if (wrapped < 0)
            return;
        delete m_Sources[std::size_t(wrapped)];
        m_Sources.erase(m_Sources.begin() + wrapped);
    }
    QObject::disconnect(d, nullptr, this, nullptr);
    bool tried = false, made = false;
    ReleaseItem(d, tried, made);
    if (made)
        DoneCurrentGPU();
    // Read before the connected flag is cleared, so the decision to repaint reflects the
    // decoration as it was on screen.
    const bool visible = d->IsActuallyVisible();
    d->SetConnected(false);
    if (visible) {
        m_FullRedraw = true;
        Repaint(1);
    }
}

bool FastViewport::IsConnected(const Decoration* decoration) const
{
    // Being listed isn't enough: a rebuild can clear the flag while the decoration keeps its
    // place, and until it is connected again it counts as not connected.
    if (!decoration || !decoration->IsConnectedFlag())
        return false;
    return FindDecoration(decoration) >= 0 || FindProxy(decoration) >= 0;
}

// Results follow the list, so hits come in ascending priority and the last entry is the one with
// the highest. Decorations that are not actually visible or report no ids are left out.
std::vector<sHitTestResult> FastViewport::HitTest(const Detail::PointT<double>& point,
                                                  Decoration::eHitTestType type) const
{
    std::vector<sHitTestResult> out;
    for (const Decoration* d : m_Decorations) {
        if (!d->IsActuallyVisible())
            continue;
        std::vector<int> ids = d->HitTest(point, type);
        if (!ids.empty())
            out.push_back({d, std::move(ids)});
    }
    return out;
}

// A decoration its owner destroyed while it was still listed: dropped by address, without
// calling into the object that is going.
void FastViewport::DecorationDestroyed(QObject* pObject)
{
    bool found = false;
    const int listed = FindDecoration(pObject);
    if (listed >= 0) {
        m_Decorations.erase(m_Decorations.begin() + listed);
        found = true;
    } else {
        const int wrapped = FindProxy(pObject);
        if (wrapped >= 0) {
            delete m_Sources[std::size_t(wrapped)];
            m_Sources.erase(m_Sources.begin() + wrapped);
            found = true;
        }
    }
    if (!found)
        return;
    qCritical("Decoration destroyed before disconnect from viewport\n");
    m_FullRedraw = true;
    Repaint(1);
}

void FastViewport::DecorationUpdated(bool fullRepaint)
{
    // A partial update leaves the flag as it is, so a full redraw already requested by someone
    // else isn't lost.
    if (fullRepaint)
        m_FullRedraw = true;
    Repaint(1);
}

// Empties both lists but keeps a listed title. One MakeCurrentGPU serves all items through the
// shared flags, and the base image is announced last, when the lists are consistent again.
void FastViewport::DisconnectAll()
{
    bool tried = false, made = false;
    // Must be asked before the sources go, as afterwards there is no base image left to find.
    const bool baseRemoved = VisibleBaseImage() != nullptr;
    for (DrawItemWO* item : m_Sources) {
        if (QObject* object = item->Object())
            QObject::disconnect(object, nullptr, this, nullptr);
        ReleaseItem(item, tried, made);
        if (auto* proxy = dynamic_cast<DecorationProxyDI*>(item))
            proxy->WrappedDecoration()->SetConnected(false);
        delete item;
    }
    m_Sources.clear();
    bool titleListed = false;
    for (Decoration* d : m_Decorations) {
        // The title gives up its GPU resources like the rest, but skips the disconnection below,
        // so its signals and connected flag stay intact.
        ReleaseItem(d, tried, made);
        if (d == &m_TitleDecoration) {
            titleListed = true;
            continue;
        }
        QObject::disconnect(d, nullptr, this, nullptr);
        d->SetConnected(false);
    }
    m_Decorations.clear();
    if (made)
        DoneCurrentGPU();
    // The title stays: listed, connected, as visible as it was.
    if (titleListed)
        m_Decorations.push_back(&m_TitleDecoration);
    m_FullRedraw = true;
    Repaint(1);
    if (baseRemoved)
        EmitBaseImage();
}

// ---- schemes --------------------------------------------------------------------------------

// A scheme changed: repaint everything while shown, and tell which one.
void FastViewport::SchemeChanged(int code)
{
    // A hidden viewport needs no request, since the Show event asks for a full redraw anyway. The
    // signal is emitted in both cases, with code 0 for background, 1 for transparent, 2 for
    // protect, 3 for mask colour and 4 for ants.
    if (isVisible()) {
        m_FullRedraw = true;
        Repaint(1);
    }
    emit EffectSchemeChanged(code);
}

void FastViewport::SetBgrColor(const QColor& colour)
{
    if (colour == m_BackgroundColour)
        return;
    m_BackgroundColour = colour;
    SchemeChanged(0);
}

void FastViewport::SetSchemeTransparent(const DataView::SpecialScheme& scheme)
{
    if (scheme == m_Transparent.scheme)
        return;
    m_Transparent.scheme = scheme;
    // The pattern texture was made from the old scheme, so it is declared invalid before
    // SchemeChanged requests a repaint. The same holds for the protect and ants schemes; the two
    // plain colours have no pattern to invalidate.
    m_Transparent.valid = false;
    SchemeChanged(1);
}

void FastViewport::SetSchemeProtect(const DataView::SpecialScheme& scheme)
{
    if (scheme == m_Protect.scheme)
        return;
    m_Protect.scheme = scheme;
    m_Protect.valid = false;
    SchemeChanged(2);
}

void FastViewport::SetSchemeMaskColor(const QColor& colour)
{
    if (colour == m_MaskColour)
        return;
    m_MaskColour = colour;
    SchemeChanged(3);
}

void FastViewport::SetSchemeAnts(const DataView::SpecialScheme& scheme)
{
    if (scheme == m_Ants.scheme)
        return;
    m_Ants.scheme = scheme;
    m_Ants.valid = false;
    SchemeChanged(4);
}

// ---- partial-redraw mask --------------------------------------------------------------------

FastViewport::sPartialDrawMask::sPartialDrawMask()
{
    SetState(kInclusive | kKeepMask);
}

// The region itself is kept for painting, and its bounding box serves as the bounds. For an
// L-shaped region the box also covers the notch, so the bounds alone don't describe what is drawn.
void FastViewport::sPartialDrawMask::Init(const Detail::tRegion<int>& region)
{
    m_Region = region;
    const Detail::RectT<int> box = region.BoundsBox();
    const Detail::RectT<double> bounds(box.left, box.top, box.right, box.bottom);
    SetBounds(bounds, bounds);
}

// Deliberately empty: the mask contributes no dirty background and leaves the rectangle as passed.
void FastViewport::sPartialDrawMask::GetDirtyBackground(Detail::RectT<int>&, const Detail::RectT<int>&) {}

// Draws the region given to Init and ignores the one passed in, so Init must come before painting.
void FastViewport::sPartialDrawMask::PaintGPU(FastViewport* viewport, const Detail::tRegion<int>&)
{
    viewport->Draw_Clipper(m_Region);
}

} // namespace Tavno::GPU
