/*
 * Supplies the neutral defaults of the effect base class: parameters compare equal, while
 * rescaling, spreading and drawing do nothing until a kind overrides them. Name and IconName read
 * class info through the meta-object, whereas EffectTypeName reads a table indexed by the kind
 * number. Fill stores that number in each action's data, and Retranslate uses it later to find the
 * text again. The property panel comes from a registered function, so SetPanelFactory has to run
 * before MakePropertyUI can return one.
 */
#include "document/LayerEffect.h"

#include <atomic>

#include "core/channels/ChannelSet.h"
#include "core/geometry/Rect.h"
#include "core/pyramid/ChannelsDirty.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMetaClassInfo>

#include <utility>

namespace Tavno::Document {

namespace {

struct EffectTypeEntry {
    int type;
    const char* name;
};

// EffectTypeName indexes this table by kind without searching, so the entry at position n must be
// kind n. QT_TRANSLATE_NOOP only marks a text for extraction; the translation happens at the
// lookup.
const EffectTypeEntry effectTypeNames[] = {
    {0, QT_TRANSLATE_NOOP("LayerEffects", "Emboss")},
    {1, QT_TRANSLATE_NOOP("LayerEffects", "Color Overlay")},
    {2, QT_TRANSLATE_NOOP("LayerEffects", "Drop Shadow")},
    {3, QT_TRANSLATE_NOOP("LayerEffects", "Inner Shadow")},
    {4, QT_TRANSLATE_NOOP("LayerEffects", "Satin")},
    {5, QT_TRANSLATE_NOOP("LayerEffects", "Outer Glow")},
    {6, QT_TRANSLATE_NOOP("LayerEffects", "Inner Glow")},
    {7, QT_TRANSLATE_NOOP("LayerEffects", "Color Stroke")},
    {8, QT_TRANSLATE_NOOP("LayerEffects", "Bevel")},
    {9, QT_TRANSLATE_NOOP("LayerEffects", "Scarf")},
    {10, QT_TRANSLATE_NOOP("LayerEffects", "Perspective Shadow")},
    {-1, nullptr},
};

// -1 stands for a separator.
const int menuSequence[] = {0, 8, 9, -1, 6, 5, -1, 1, -1, 2, 3, 10, -1, 4, 7};

} // namespace

LayerEffect::LayerEffect() = default;

LayerEffect::LayerEffect(const LayerEffect& other) : Scriptable(other), disabled_(other.disabled_) {}

LayerEffect::~LayerEffect() = default;

bool LayerEffect::IsEqualParameters(const LayerEffect*) const
{
    return true;
}

void LayerEffect::RescaleParameters(float) {}

void LayerEffect::EvalLayerDirty(const Detail::RectT<int>&, const Tavno::DataStorage::ChannelSet&,
                                 Tavno::DataStorage::ChannelsDirty&) const
{
}

void LayerEffect::Apply(const Tavno::DataStorage::ChannelsDirty&, const Tavno::DataStorage::PixelPlane&, float,
                        Tavno::DataStorage::PixelPlane&, Detail::RectT<int>&, const volatile bool&, BufferMgr&) const
{
}

void LayerEffect::swap(LayerEffect& other)
{
    std::swap(disabled_, other.disabled_);
}

QString LayerEffect::Name() const
{
    const QMetaObject* meta = metaObject();
    // metaObject() is virtual, so the lookup starts at the concrete class and goes on to its
    // bases. Without an entry the result is a null string.
    const int index = meta->indexOfClassInfo("EffectName");
    if (index < 0)
        return QString();
    return QCoreApplication::translate("LayerEffects", meta->classInfo(index).value());
}

QString LayerEffect::IconName() const
{
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfClassInfo("EffectIcon");
    if (index < 0)
        return QString();
    return QString::fromLatin1(meta->classInfo(index).value());
}

QString LayerEffect::EffectTypeName(int type)
{
    // The unsigned comparison covers both ends: -1 becomes a huge value and is refused just as 11
    // is.
    if (static_cast<unsigned>(type) >= static_cast<unsigned>(ET_Count))
        return QString();
    return QCoreApplication::translate("LayerEffects", effectTypeNames[type].name);
}

void LayerEffect::Fill(QMenu* menu)
{
    menu->clear();
    for (int t : menuSequence) {
        if (t < 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(EffectTypeName(t));
        action->setData(t);
    }
}

void LayerEffect::Retranslate(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // Only actions that carry a kind number; others in the menu keep their texts.
        bool ok = false;
        // An action without data holds an invalid QVariant, for which ok comes back false.
        const int t = action->data().toInt(&ok);
        if (ok && static_cast<unsigned>(t) < static_cast<unsigned>(ET_Count))
            action->setText(EffectTypeName(t));
    }
}

namespace {
std::atomic<LayerEffect::PanelFactory> g_effectPanelFactory{nullptr};
} // namespace

QWidget* LayerEffect::MakePropertyUI(const void* context) const
{
    // Loaded once, so the pointer tested is the pointer called even if SetPanelFactory runs in
    // between. The context must really point to a DataPointers, since the cast cannot check it.
    const PanelFactory factory = g_effectPanelFactory.load();
    return factory && context ? factory(*static_cast<const DataPointers*>(context)) : nullptr;
}

void LayerEffect::SetPanelFactory(PanelFactory factory)
{
    g_effectPanelFactory.store(factory);
}

} // namespace Tavno::Document
