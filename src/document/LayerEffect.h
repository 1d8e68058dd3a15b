#pragma once

#include "document/BufferMgr.h"
#include "document/ScriptablePtr.h"
#include "document/Scriptable.h"

#include <QString>

class QMenu;

namespace Tavno::Detail {
template <typename T>
struct RectT;
}

namespace Tavno::DataStorage {
class ChannelSet;
class ChannelsDirty;
class PixelPlane;
}

namespace Tavno::Document {

class Layer;
class LayerCombiner;

// Abstract base of the layer effects. Layers keep an ordered list of them, shared between
// states and copied on write through Clone. The compositor asks an enabled effect how far a
// change spreads (EvalLayerDirty), lets it draw a level (Apply) and lays the output down
// through its result combiner at the place its priority class names.
class LayerEffect : public Scriptable {
    Q_OBJECT

public:
    // Where the compositor lays an effect's output: under the layer, on it, over it.
    // PR_All is accepted by Layer::EffectsCount as every class.
    enum ePriority : int {
        PR_Under = 0,
        PR_OnLayer = 1,
        PR_Over = 2,
        PR_All = 3,
    };

    // The kinds, as GetLayerEffectType numbers them (also their stored numbers).
    enum eType : int {
        ET_Emboss = 0,
        ET_ColorOverlay = 1,
        ET_DropShadow = 2,
        ET_InnerShadow = 3,
        ET_Satin = 4,
        ET_OuterGlow = 5,
        ET_InnerGlow = 6,
        ET_ColorStroke = 7,
        ET_Bevel = 8,
        ET_Scarf = 9,
        ET_PerspectiveShadow = 10,
        ET_Count = 11,
    };

    // What an effect panel is built from.
    struct DataPointers {
        const Layer* layer = nullptr;
        int index = 0;
    };

    using BufferMgr = Scriptable::tBufferMgr<Tavno::DataStorage::PixelPlane>;

    LayerEffect();
    LayerEffect(const LayerEffect& other);
    ~LayerEffect() override;

    virtual ePriority Priority() const = 0;
    // Exact comparison of the records; the disabled flags are not compared.
    virtual bool IsEqualParameters(const LayerEffect* other) const;
    // Lengths follow a scale factor (1 / 2^level), rounded half away from zero and clamped.
    virtual void RescaleParameters(float k);
    // Adds to dirty the area a change of the layer reaches through this effect.
    virtual void EvalLayerDirty(const Detail::RectT<int>& bounds, const Tavno::DataStorage::ChannelSet& channels,
                                Tavno::DataStorage::ChannelsDirty& dirty) const;
    // Draws the effect's output of one level where dirty says; the base draws nothing.
    virtual void Apply(const Tavno::DataStorage::ChannelsDirty& dirty, const Tavno::DataStorage::PixelPlane& source,
                       float scale, Tavno::DataStorage::PixelPlane& output, Detail::RectT<int>& bounds,
                       const volatile bool& stop, BufferMgr& buffers) const;
    virtual shared_ptr<LayerCombiner> ResultCombiner() const = 0;
    virtual shared_ptr<LayerCombiner>& rwResultCombiner() = 0;
    virtual int GetLayerEffectType() const = 0;

    bool IsDisabled() const { return disabled_; }
    void SetDisabled(bool disabled) { disabled_ = disabled; }
    // Exchanges the disabled flags; the kinds' swap exchanges their records first.
    void swap(LayerEffect& other);

    // The class's "EffectName", translated in the context "LayerEffects".
    QString Name() const;
    // The class's "EffectIcon", or a null string.
    QString IconName() const;

    // The menu of kinds, each action's data its type, in groups between separators.
    static void Fill(QMenu* menu);
    // Re-translates the texts of a menu Fill made, after a change of language.
    static void Retranslate(QMenu* menu);
    // The translated name of a kind; null outside 0..10.
    static QString EffectTypeName(int type);

    // The panel of the effect entry a DataPointers record (the context) names, made by the
    // factory the panels' library registers; null until then.
    QWidget* MakePropertyUI(const void* context) const override;
    using PanelFactory = QWidget* (*)(const DataPointers& pointers);
    static void SetPanelFactory(PanelFactory factory);

private:
    bool disabled_ = false;
};

} // namespace Tavno::Document
