#pragma once

#include "document/LayerCombinerFilter.h"

#include <QWidget>

class QLabel;
class Ui_CombinerUIClass;

namespace Tavno::Document {

class Layer;
class LayerCombiner;
class WorkSpace;

// The blend panel of one layer: mode, opacity, contributing channels and the two Blend If
// ranges, written live into a writable copy of the layer inside one work-space edit, which
// accept commits when something really changed and rolls back otherwise.
class CombinerUI : public QWidget {
    Q_OBJECT

public:
    CombinerUI(const Layer* layer, QWidget* parent);
    ~CombinerUI() override;

    Ui_CombinerUIClass* form() const { return ui_; }
    static void OutputCombinerFilterValues(QLabel* low, QLabel* high, const LayerCombinerFilter::sParam& range);

public slots:
    void start(Tavno::Document::WorkSpace* workSpace);
    void accept(bool apply);

protected slots:
    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);
    void OnChannelsChanged();
    void OnCombinerFilterChanged();

protected:
    void AllocLayerRW();
    void AllocCombinerRW();
    void AllocCombinerFilterRW();

private:
    bool open() const;
    bool isGroup() const;
    int shownMode() const;

    Ui_CombinerUIClass* ui_;
    WorkSpace* workSpace_ = nullptr;
    const Layer* layer_;
    const Layer* current_;
    Layer* layerRW_ = nullptr;
    const LayerCombiner* combiner_;
    LayerCombiner* combinerRW_ = nullptr;
    const LayerCombinerFilter* filter_;
    LayerCombinerFilter* filterRW_ = nullptr;
};

} // namespace Tavno::Document
