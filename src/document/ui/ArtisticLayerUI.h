#pragma once

#include "core/pixel/PixelPlane.h"
#include "document/ArtisticLayer.h"

#include <QWidget>

class Ui_ArtisticLayerUIClass;

namespace Tavno::Document {

class WorkSpace;

// The property panel of an artistic layer: edits its background live inside one work-space
// edit, which accept commits (when something really changed) or rolls back.
class ArtisticLayerUI : public QWidget {
    Q_OBJECT

public:
    // The layer must have its description.
    ArtisticLayerUI(const ArtisticLayer* layer, QWidget* parent);
    ~ArtisticLayerUI() override;

    Ui_ArtisticLayerUIClass* form() const { return ui_; }

public slots:
    void start(Tavno::Document::WorkSpace* workSpace);
    void accept(bool apply);

protected slots:
    void parameterChanged();

private:
    Ui_ArtisticLayerUIClass* ui_;
    unsigned layerId_;
    ArtisticLayer::sDataHolder* holder_ = nullptr;
    WorkSpace* workSpace_ = nullptr;
    Tavno::DataStorage::PixelPlane work_;
    bool changed_ = false;
    std::uint32_t flags_;
    float textureScale_;
    float textureDepth_;
    float opacity_;
    Tavno::DataStorage::ColorExchange color1_;
    Tavno::DataStorage::ColorExchange color2_;
    float transition_;
};

} // namespace Tavno::Document
