/*
 * Edits an artistic layer's background flag, opacity, two colours and transition live, inside one
 * work-space transaction. The constructor copies the layer's values into the widgets and keeps
 * them as the reference for a later comparison. start must follow, because parameterChanged does
 * nothing until the transaction is begun and the writable description fetched. Each control change
 * then rewrites that description from the widgets and redraws the raster, and accept ends the edit
 * with a commit or a rollback.
 */
#include "document/ui/ArtisticLayerUI.h"

#include "document/workspace/WorkSpace.h"

#include "ui_ArtisticLayerUI.h"

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;

ArtisticLayerUI::ArtisticLayerUI(const ArtisticLayer* layer, QWidget* parent)
    : QWidget(parent), ui_(new Ui_ArtisticLayerUIClass), layerId_(layer->Id())
{
    ui_->setupUi(this);
    ui_->colorOpacity->setRange(1, 100, 0.01, 1.0);
    ui_->colorTrans->setRange(0, 100, -1.0, 1.0);
    const ArtisticLayer::sDataHolder& h = *layer->DataHolder();
    work_ = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, h.plane.size());
    flags_ = h.flags;
    textureScale_ = h.textureScale;
    textureDepth_ = h.textureDepth;
    opacity_ = h.opacity;
    color1_ = h.color1;
    color2_ = h.color2;
    transition_ = h.transition;
    ui_->grpBackground->setChecked(flags_ & ArtisticLayer::sDataHolder::F_Background);
    ui_->colorOpacity->setDoubleValue(opacity_);
    ui_->btnColor1->SetButtonColor(color1_.GetQColor({}));
    ui_->btnColor2->SetButtonColor(color2_.GetQColor({}));
    ui_->colorTrans->setDoubleValue(transition_);
    // Connected only after the widgets hold their first values, so filling them does not reach the
    // slot.
    connect(ui_->grpBackground, &QGroupBox::toggled, this, &ArtisticLayerUI::parameterChanged);
    connect(ui_->colorOpacity, qOverload<int>(&TavnoParam::valueChanged), this, &ArtisticLayerUI::parameterChanged);
    connect(ui_->btnColor1, &colorButton::valueChanged, this, &ArtisticLayerUI::parameterChanged);
    connect(ui_->btnColor2, &colorButton::valueChanged, this, &ArtisticLayerUI::parameterChanged);
    connect(ui_->colorTrans, qOverload<int>(&TavnoParam::valueChanged), this, &ArtisticLayerUI::parameterChanged);
}

ArtisticLayerUI::~ArtisticLayerUI()
{
    delete ui_;
}

void ArtisticLayerUI::start(WorkSpace* workSpace)
{
    workSpace_ = workSpace;
    if (!workSpace_)
        return;
    workSpace_->BeginTransaction(QStringLiteral("Artistic Layer Property"), QString(), 18);
    holder_ = workSpace_->rwArtisticLayerDataHolder(layerId_, 0);
}

// Writes all five controls together, whichever one sent the signal. sender() is null on a direct
// call, which therefore writes nothing.
void ArtisticLayerUI::parameterChanged()
{
    QObject* from = sender();
    if (!holder_ || !workSpace_ || !from)
        return;
    if (from != ui_->grpBackground && from != ui_->colorOpacity && from != ui_->btnColor1 && from != ui_->btnColor2 &&
        from != ui_->colorTrans)
        return;
    if (ui_->grpBackground->isChecked())
        holder_->flags |= ArtisticLayer::sDataHolder::F_Background;
    else
        holder_->flags &= ~std::uint32_t(ArtisticLayer::sDataHolder::F_Background);
    holder_->opacity = float(ui_->colorOpacity->doubleValue());
    holder_->color1 = DS::ColorExchange(ui_->btnColor1->GetButtonColor());
    holder_->color2 = DS::ColorExchange(ui_->btnColor2->GetButtonColor());
    holder_->transition = float(ui_->colorTrans->doubleValue());
    changed_ = true;
    holder_->UpdateRasterPlane(work_.rect(), &work_);
    workSpace_->InvalidateLayer(layerId_, true);
}

void ArtisticLayerUI::accept(bool apply)
{
    if (!workSpace_)
        return;
    // Compared with the values taken at construction, so a control moved away and back ends in a
    // rollback. The texture fields have no control here but are compared too.
    if (changed_ && holder_) {
        changed_ = holder_->flags != flags_ || holder_->textureScale != textureScale_ ||
                   holder_->textureDepth != textureDepth_ || holder_->opacity != opacity_ ||
                   holder_->transition != transition_ || !holder_->color1.IsEqual(color1_, true) ||
                   !holder_->color2.IsEqual(color2_, true);
    }
    if (apply && changed_)
        workSpace_->Commit();
    else
        workSpace_->Rollback();
    // The description was fetched for this transaction; with the pointer dropped, later control
    // signals are ignored.
    holder_ = nullptr;
}

} // namespace Tavno::Document
