#pragma once

#include "document/LayerEffect.h"
#include "colour/ColorExchange.h"
#include "document/LayerCombiner.h"

namespace Tavno::Document {

class LayerCombiner;

class ColorStroke : public LayerEffect {
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Color Stroke")

public:
    // The stroke's result combiner: a combiner of its own class, so that copies and reads keep
    // the stroke's own way of laying its output down.
    class StrokeCombiner : public LayerCombiner {
    public:
        StrokeCombiner();
        StrokeCombiner(const StrokeCombiner& other);
        ~StrokeCombiner() override;
        Scriptable* Clone() const override;
    };

    struct EffectParams {
        EffectParams();
        EffectParams(const EffectParams& other);
        EffectParams& operator=(const EffectParams&) = delete;
        ~EffectParams();
        void swap(EffectParams& other);

        shared_ptr<LayerCombiner> Combiner;
        Tavno::DataStorage::ColorExchange Color;
        int Size = 10;
        int Spare = 100;
        int Smooth = 0;
        int Border = 10;
        int Position = 1;
    };

    ColorStroke();
    ColorStroke(const ColorStroke& other);
    ~ColorStroke() override;

    Scriptable* Clone() const override;
    ePriority Priority() const override { return PR_OnLayer; }
    int GetLayerEffectType() const override { return 7; }
    bool IsEqualParameters(const LayerEffect* other) const override;
    void RescaleParameters(float k) override;
    static void RescaleParameters(float k, EffectParams& params);
    void EvalLayerDirty(const Detail::RectT<int>& bounds, const Tavno::DataStorage::ChannelSet& channels,
                        Tavno::DataStorage::ChannelsDirty& dirty) const override;
    shared_ptr<LayerCombiner> ResultCombiner() const override { return params_.Combiner; }
    shared_ptr<LayerCombiner>& rwResultCombiner() override { return params_.Combiner; }

    void swap(ColorStroke& other);

    const EffectParams& Params() const { return params_; }
    EffectParams& rwParams() { return params_; }

private:
    EffectParams params_;
};

} // namespace Tavno::Document
