/*
 * Shows a layer's blend settings and writes each change into a writable layer that is fetched only
 * on the first real edit. The constructor fills the mode, opacity and range controls; start adds
 * the channel boxes and opens the transaction the slots require. Each slot compares the new value
 * with the current one, obtains what it must write through the Alloc methods, and then tells the
 * work space what to redraw. The given layer stays the reference that accept compares with before
 * it commits or rolls back.
 */
#include "document/ui/CombinerUI.h"

#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "document/workspace/WorkSpace.h"

#include "ui_CombinerUI.h"

#include <QColor>

#include <cmath>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;

namespace {

constexpr unsigned kBusyBlend = 18;

// Turns a slider position in 0..1 into a byte, rounding halves up: 0.5 gives 127.5 and so 128. The
// mask wraps instead of clamping, so the position must be in range.
std::uint8_t byteOf(float position)
{
    return std::uint8_t(int(std::lround(double(position) * 255.0)) & 0xFF);
}

// The table is indexed by channel id, so its order must follow the ids; an id outside 1..11 gives
// an empty text.
const char* channelText(int id)
{
    static const char* const texts[] = {"", "Gray", "R", "G", "B", "C", "M", "Y", "K", "L", "A", "B"};
    return id >= 1 && id <= 11 ? texts[id] : "";
}

} // namespace

CombinerUI::CombinerUI(const Layer* layer, QWidget* parent)
    : QWidget(parent), ui_(new Ui_CombinerUIClass), layer_(layer), current_(layer),
      combiner_(layer->Combiner().get()), filter_(layer->CombinerFilter().get())
{
    ui_->setupUi(this);
    const float opacity = combiner_ ? combiner_->OpacityCoeff() : 1.0f;
    LayerCombiner::ModesToComboBox(ui_->cbBlendMode, isGroup(), LayerCombiner::eMode(shownMode()));
    connect(ui_->cbBlendMode, SIGNAL(currentIndexChanged(int)), this, SLOT(OnBlendModeChanged(int)));

    ui_->slOpacity->setUsedDefferedValueChanged(true);
    ui_->slOpacity->setRange(0, 100);
    ui_->slOpacity->setValue(int(std::lround(double(opacity) * ui_->slOpacity->maximum())));
    connect(ui_->slOpacity, SIGNAL(defferedValueChanged(int)), this, SLOT(OnOpacityChanged(int)));

    const LayerCombinerFilter neutral;
    const LayerCombinerFilter& f = filter_ ? *filter_ : neutral;
    const struct {
        Tavno::GUI::RangeGradientSlider* slider;
        QLabel* low;
        QLabel* high;
        LayerCombinerFilter::sParam range;
    } sliders[] = {{ui_->slThisLayer, ui_->vThisLayerMin, ui_->vThisLayerMax, f.ThisLayer()},
                   {ui_->slUnderLayer, ui_->vUnderLayerMin, ui_->vUnderLayerMax, f.UnderlyingLayer()}};
    for (const auto& s : sliders) {
        s.slider->setGlueMode(true);
        s.slider->setUsedDefferedValueChanged(true);
        // byteOf reverses this division exactly: 51 becomes 0.2 and comes back as 51, so an
        // untouched point never looks edited.
        s.slider->setPointList({s.range.a / 255.0f, s.range.b / 255.0f, s.range.c / 255.0f, s.range.d / 255.0f});
        s.slider->setColors(0, QColor(Qt::white), QColor(Qt::black));
        s.slider->setColors(1, QColor(Qt::white), QColor(Qt::black));
        s.slider->setColors(2, QColor(Qt::darkGray), QColor(Qt::black));
        s.slider->setColors(3, QColor(Qt::darkGray), QColor(Qt::black));
        OutputCombinerFilterValues(s.low, s.high, s.range);
        connect(s.slider, SIGNAL(defferedValueChanged()), this, SLOT(OnCombinerFilterChanged()));
    }
}

CombinerUI::~CombinerUI()
{
    delete ui_;
}

bool CombinerUI::open() const
{
    return workSpace_ && workSpace_->InTransaction();
}

bool CombinerUI::isGroup() const
{
    return layer_->LayerType() == LT_Group;
}

// Without a combiner a group counts as PassThrough and another layer as Normal. AllocCombinerRW
// creates its combiner with the same defaults, so creating one does not alter the mode shown.
int CombinerUI::shownMode() const
{
    if (combiner_)
        return combiner_->Mode();
    return isGroup() ? LayerCombiner::PassThrough : LayerCombiner::Normal;
}

// A joined pair shows one number, a split pair both: {0, 40, 255, 255} gives "0 / 40" and "255".
void CombinerUI::OutputCombinerFilterValues(QLabel* low, QLabel* high, const LayerCombinerFilter::sParam& r)
{
    low->setText(r.a == r.b ? QStringLiteral("%1").arg(r.a) : QStringLiteral("%1 / %2").arg(r.a).arg(r.b));
    high->setText(r.c == r.d ? QStringLiteral("%1").arg(r.c) : QStringLiteral("%1 / %2").arg(r.c).arg(r.d));
}

// Call it once per panel: a second call would connect the boxes again. Up to four colour channels
// get a box, which carries its channel id as a property for OnChannelsChanged; unused boxes are
// hidden.
void CombinerUI::start(WorkSpace* workSpace)
{
    workSpace_ = workSpace;
    if (!workSpace_ || !workSpace_->GetDocument())
        return;
    QCheckBox* boxes[] = {ui_->checkBoxCh1, ui_->checkBoxCh2, ui_->checkBoxCh3, ui_->checkBoxCh4};
    int k = 0;
    for (int id : workSpace_->GetDocument()->GetChannelSet()) {
        if (!DS::isColorChannel(id) || id == DS::Indexed || k >= 4)
            continue;
        QCheckBox* box = boxes[k++];
        box->setChecked(layer_->BlendChannels().contains(id));
        box->setText(QString::fromLatin1(channelText(id)));
        box->setProperty("channelType", id);
        connect(box, SIGNAL(stateChanged(int)), this, SLOT(OnChannelsChanged()));
    }
    for (; k < 4; ++k)
        boxes[k]->hide();
    workSpace_->BeginTransaction(QStringLiteral("Blend Property"), QString(), kBusyBlend);
}

// Leaves layer_ on the given layer and points current_ at the writable one. The two must be
// separate objects, or accept could find no difference; hence ExclusiveData before the pointer is
// taken. On an empty slot layerRW_ stays null and the callers give up.
void CombinerUI::AllocLayerRW()
{
    if (layerRW_)
        return;
    shared_ptr<DocumentData>& doc = workSpace_->rwDocument();
    shared_ptr<Layer>& slot = workSpace_->rwGetLayer(doc, layer_->Id(), 0);
    if (!slot)
        return;
    slot.ExclusiveData();
    layerRW_ = slot.get();
    current_ = layerRW_;
}

// The layer must be writable first, since a new combiner is attached to it. combiner_ is moved
// along so that later comparisons see the edited values.
void CombinerUI::AllocCombinerRW()
{
    if (combinerRW_)
        return;
    AllocLayerRW();
    if (!layerRW_)
        return;
    if (layerRW_->Combiner()) {
        // The layer is the writable one already, so the work space hands out its combiner.
        combinerRW_ = workSpace_->rwLayerCombiner(layer_->Id());
    } else {
        shared_ptr<LayerCombiner> combiner(new LayerCombiner);
        combiner->SetOpacityCoeff(1.0f);
        combiner->SetMode(LayerCombiner::eMode(isGroup() ? LayerCombiner::PassThrough : LayerCombiner::Normal));
        layerRW_->SetCombiner(combiner);
        combinerRW_ = combiner.get();
    }
    combiner_ = combinerRW_;
}

void CombinerUI::AllocCombinerFilterRW()
{
    if (filterRW_)
        return;
    AllocCombinerRW();
    if (!layerRW_)
        return;
    if (layerRW_->CombinerFilter()) {
        filterRW_ = workSpace_->rwLayerCombinerFilter(layer_->Id());
    } else {
        LayerCombinerFilter::ptr_t filter(new LayerCombinerFilter);
        layerRW_->SetCombinerFilter(filter);
        filterRW_ = filter.get();
    }
    filter_ = filterRW_;
}

void CombinerUI::OnBlendModeChanged(int index)
{
    if (!open() || index < 0)
        return;
    const int mode = ui_->cbBlendMode->itemData(index, Qt::UserRole).toInt();
    // Read before the write, since shownMode would report the new mode afterwards.
    const int old = shownMode();
    if (mode == old)
        return;
    AllocCombinerRW();
    if (!combinerRW_)
        return;
    combinerRW_->SetMode(LayerCombiner::eMode(mode));
    // A group that enters or leaves PassThrough takes this branch; a group going from Normal to
    // another ordinary mode takes the other.
    if (isGroup() && (mode == LayerCombiner::PassThrough || old == LayerCombiner::PassThrough)) {
        workSpace_->SendWorkSpaceChanges(0x100081);
    } else {
        workSpace_->InvalidateLayerEffects(layer_->Id(), -1);
        workSpace_->SendWorkSpaceChanges(0x80);
    }
}

void CombinerUI::OnOpacityChanged(int value)
{
    if (!open())
        return;
    const float k = std::clamp(float(value) / float(ui_->slOpacity->maximum()), 0.0f, 1.0f);
    const float old = combiner_ ? combiner_->OpacityCoeff() : 1.0f;
    if (std::fabs(double(k) - double(old)) <= double(1e-6f))
        return;
    AllocCombinerRW();
    if (!combinerRW_)
        return;
    combinerRW_->SetOpacityCoeff(k);
    workSpace_->InvalidateLayerEffects(layer_->Id(), -1, DS::ChannelSet(1, DS::Alpha));
    workSpace_->SendWorkSpaceChanges(0x80);
}

void CombinerUI::OnChannelsChanged()
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!open() || !box)
        return;
    const int c = box->property("channelType").toInt();
    // Starts from current_, not layer_, so clicks add up: with R, G and B set, clearing R and then
    // G leaves B, whereas layer_ would bring R back.
    DS::ChannelSet set = current_->BlendChannels();
    const DS::ChannelSet old = set;
    if (box->checkState() == Qt::Checked)
        set.add(c);
    else
        set.remove(c);
    if (set == old)
        return;
    AllocCombinerRW();
    if (!layerRW_)
        return;
    layerRW_->SetBlendChannels(set);
    workSpace_->InvalidateLayerEffects(layer_->Id(), -1, DS::ChannelSet(1, c));
    workSpace_->SendWorkSpaceChanges(0xC0);
}

void CombinerUI::OnCombinerFilterChanged()
{
    auto* from = qobject_cast<Tavno::GUI::RangeGradientSlider*>(sender());
    if (!open() || !from)
        return;
    const bool mine = from == ui_->slThisLayer;
    QLabel* low = mine ? ui_->vThisLayerMin : ui_->vUnderLayerMin;
    QLabel* high = mine ? ui_->vThisLayerMax : ui_->vUnderLayerMax;
    const LayerCombinerFilter::sParam old =
        filter_ ? (mine ? filter_->ThisLayer() : filter_->UnderlyingLayer()) : LayerCombinerFilter::sParam();
    std::uint8_t v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = from->count() > i ? byteOf(from->getPos(i)) : (i < 2 ? 0 : 255);
    // Ordered from the top: a low pair dragged past the high pair follows it.
    if (v[2] > v[3])
        v[2] = v[3];
    // With {200, 210, 100, 255} the second value drops to 100 and then the first does too, giving
    // {100, 100, 100, 255}.
    if (v[1] > v[2])
        v[1] = v[2];
    if (v[0] > v[1])
        v[0] = v[1];
    const LayerCombinerFilter::sParam range{v[0], v[1], v[2], v[3]};
    OutputCombinerFilterValues(low, high, range);
    if (range == old)
        return;
    AllocCombinerFilterRW();
    if (!filterRW_)
        return;
    (mine ? filterRW_->rwThisLayer() : filterRW_->rwUnderlyingLayer()) = range;
    workSpace_->InvalidateLayerEffects(layer_->Id(), -1);
    workSpace_->SendWorkSpaceChanges(0x80);
}

void CombinerUI::accept(bool apply)
{
    if (!workSpace_)
        return;
    if (!layerRW_) {
        workSpace_->Rollback();
        return;
    }
    bool changed = layer_->BlendChannels() != layerRW_->BlendChannels();
    // A layer given without a combiner counts as changed once one has been made for it, even with
    // default values.
    if (!changed && combinerRW_)
        changed = !layer_->Combiner() || !layer_->Combiner()->IsEqualParameters(combinerRW_);
    // A neutral filter is taken off the layer again, so a commit stores none in its place.
    if (filterRW_ && filterRW_->IsDefault()) {
        filterRW_ = nullptr;
        layerRW_->SetCombinerFilter(LayerCombinerFilter::ptr_t());
    }
    if (!changed) {
        const LayerCombinerFilter* given = layer_->CombinerFilter().get();
        // A given neutral filter is worth the same as none, so only a filter that survived the
        // step above is a change.
        if (given && given->IsDefault())
            changed = filterRW_ != nullptr;
        else if (bool(given) != bool(filterRW_))
            changed = true;
        else if (given && filterRW_)
            changed = !given->IsEqualParameters(filterRW_);
    }
    if (apply && changed)
        workSpace_->Commit();
    else
        workSpace_->Rollback();
}

} // namespace Tavno::Document
