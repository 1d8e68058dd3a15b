// BrushTool's parameters, parameter map and the two panels.
#include "tools/BrushTool.h"

#include "app/style/SkinHelpers.h"
#include "engine/DataUtils.h"
#include "widgets/ContextUiEvent.h"
#include "widgets/TavnoDualParam.h"
#include "widgets/TavnoParam.h"
#include "widgets/TavnoParamDouble.h"
#include "widgets/colorButton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Tavno {

namespace {

// Keeps the brush settings in params and mirrors them in two panels, one for the context menu
// window and one for the property area. Panel widgets, the parameter map, the defaults and a
// cancelled context panel all go through the same setters, which store a value and then push it to
// whichever panels exist. Storing before pushing ends the loop, because a widget that reports the
// value back finds it unchanged. The panels hold the rows of all four brushes, built once;
// showForId then shows those of the current tool id.
const char* const kGroupStyle = "QGroupBox { font-weight: bold; }QGroupBox * { font-weight: normal; }";

// The lowest strength is 1, not 0, as in the strength control's range.
int clampOpacity(int n)
{
    return std::max(1, std::min(n, 100));
}

// NaN comes out as 0.5, because both comparisons with it are false and std::max then returns its
// first argument.
double clampBlur(double n)
{
    return std::max(0.5, std::min(n, 15.0));
}

// Settings and project files reach the setters too: every value within its control's range.
int clampTo(int n, int lowest, int highest)
{
    return std::max(lowest, std::min(n, highest));
}

} // namespace

// ---- parameter slots ----

void BrushTool::setPenOpacity(int n)
{
    // Clamping comes before the comparison: with 100 stored, a request for 150 becomes 100 and
    // returns without touching the panels.
    n = clampOpacity(n);
    if (n == params.penOpacity)
        return;
    params.penOpacity = n;
    // Either panel may not have been built yet, in which case its pointers are null. The panel
    // that sent the change is set again too, which does no harm as the value is the same.
    for (Panel* w : {&ctx, &prop})
        if (w->strength)
            w->strength->setIntValue(n);
}

void BrushTool::setBlurRadius(double n)
{
    n = clampBlur(n);
    if (n == params.blurRadius)
        return;
    params.blurRadius = n;
    // The job thread reads this copy, in blurAlphaByMask for instance, so it must be stored along
    // with params.
    blurRadiusLive.store(n);
    for (Panel* w : {&ctx, &prop})
        if (w->blur)
            w->blur->setDoubleValue(n);
}

void BrushTool::setSampling(bool x)
{
    if (x == params.sampling)
        return;
    params.sampling = x;
    for (Panel* w : {&ctx, &prop})
        if (w->sampling)
            w->sampling->setChecked(x);
}

void BrushTool::setTolerance(int x)
{
    x = clampTo(x, 1, 100);
    if (x == params.tolerance)
        return;
    params.tolerance = x;
    for (Panel* w : {&ctx, &prop})
        if (w->tolerance)
            w->tolerance->setIntValue(x);
}

// The panels have no widget for this setting, so there is nothing to push. It changes through the
// parameter map, the defaults and a cancelled context panel.
void BrushTool::setEraseDecont(bool x)
{
    params.eraseDecont = x;
}

// The two values travel as a pair because one widget shows both and reports them together. A
// change in either one is enough to store and push both.
void BrushTool::setThresholds(int thresh, int trans)
{
    thresh = clampTo(thresh, 0, 100);
    trans = clampTo(trans, 0, 100);
    if (thresh == params.threshold && trans == params.transition)
        return;
    params.threshold = thresh;
    params.transition = trans;
    for (Panel* w : {&ctx, &prop})
        if (w->dual)
            w->dual->setValues(thresh, trans);
}

void BrushTool::setAlphaPower(int power)
{
    // Beyond 100 the ramp's exponent turns negative and a colour at the ramp's end gets an
    // infinite alpha.
    power = clampTo(power, -50, 50);
    if (power == params.alphaPower)
        return;
    params.alphaPower = power;
    for (Panel* w : {&ctx, &prop})
        if (w->sensitivity)
            w->sensitivity->setIntValue(power);
}

void BrushTool::setDecont(bool x)
{
    if (x == params.decont)
        return;
    params.decont = x;
    // updateColourModel passes this atomic on while a stroke runs; params belongs to the GUI
    // thread. Leaving it out would let the checkbox change without any effect on the stroke.
    decontLive.store(x);
    for (Panel* w : {&ctx, &prop})
        if (w->recoveryGroup)
            w->recoveryGroup->setChecked(x);
}

void BrushTool::setRecovery(int x)
{
    x = clampTo(x, 0, 100);
    if (x == params.recovery)
        return;
    params.recovery = x;
    for (Panel* w : {&ctx, &prop})
        if (w->recoveryStrength)
            w->recoveryStrength->setIntValue(x);
}

// Taken as it comes, without a clamp, unlike the numeric settings around it.
void BrushTool::setRecoveryColor(int x)
{
    if (x == params.recoveryColor)
        return;
    params.recoveryColor = x;
    for (Panel* w : {&ctx, &prop})
        if (w->colour)
            w->colour->setColor(x);
}

// The buttons are set even if the mode stays the same, so both panels agree after any call.
// setChecked does not emit clicked, so modeChanged is not entered again. Going from Clean to
// Repair, the exclusive group refuses to uncheck Clean at first and releases it when Repair is
// checked.
void BrushTool::setMode(eBrushMode mode)
{
    if (int(mode) != params.mode)
        params.mode = int(mode);
    for (Panel* w : {&ctx, &prop}) {
        if (w->clean)
            w->clean->setChecked(mode == Clean);
        if (w->calculate)
            w->calculate->setChecked(mode == Calculate);
        if (w->repair)
            w->repair->setChecked(mode == Repair);
    }
}

// Serves the three buttons of both panels and tells them apart by sender. A direct call has no
// sender and does nothing; since s is not null here, buttons of an unbuilt panel cannot match.
void BrushTool::modeChanged()
{
    QObject* s = sender();
    if (!s)
        return;
    if (s == ctx.clean || s == prop.clean)
        setMode(Clean);
    else if (s == ctx.calculate || s == prop.calculate)
        setMode(Calculate);
    else if (s == ctx.repair || s == prop.repair)
        setMode(Repair);
}

// ---- parameter map ----

void BrushTool::getToolParameters(ToolParameters& map) const
{
    ThreadTool::getToolParameters(map);
    switch (toolId) {
    case DataUtils::ToolMagicBrush:
        map["mode"] = params.mode;
        map["threshold"] = params.threshold;
        map["transition"] = params.transition;
        map["alphaPower"] = params.alphaPower;
        map["decont"] = params.decont;
        map["recovery"] = params.recovery;
        map["recoveryColor"] = params.recoveryColor;
        break;
    case DataUtils::ToolRestoreBrush:
        map["penOpacity"] = params.penOpacity;
        break;
    case DataUtils::ToolEraseOpacityBrush:
        map["penOpacity"] = params.penOpacity;
        map["sampling"] = params.sampling;
        map["tolerance"] = params.tolerance;
        // The key is all lower case, unlike the field name, and setToolParameters looks it up in
        // exactly this spelling.
        map["erasedecont"] = params.eraseDecont;
        break;
    case DataUtils::ToolBlurBrush:
        map["blurRadius"] = params.blurRadius;
        break;
    default:
        break;
    }
}

// Unlike the saving side, this does not look at toolId: any known key in the map is applied. A
// missing or unreadable value leaves its setting as it was, and the rest pass through the setters
// and their clamps.
void BrushTool::setToolParameters(const ToolParameters& map)
{
    ThreadTool::setToolParameters(map);
    auto find = [&map](const char* key) -> const QVariant* {
        const auto it = map.find(QString::fromLatin1(key));
        return it == map.end() || !it->second.isValid() ? nullptr : &it->second;
    };
    // A failed conversion may write 0 to out, so out counts only when the function returns true.
    auto toInt = [&](const char* key, int& out) {
        const QVariant* v = find(key);
        bool ok = false;
        if (v)
            out = v->toInt(&ok);
        return ok;
    };
    auto toBool = [&](const char* key, bool& out) {
        const QVariant* v = find(key);
        if (!v || !v->canConvert<bool>())
            return false;
        out = v->toBool();
        return true;
    };
    // Both variables are reused for one key after another; each is read only behind a successful
    // conversion.
    int i = 0;
    bool b = false;
    if (toInt("penOpacity", i))
        setPenOpacity(i);
    if (const QVariant* v = find("blurRadius")) {
        bool ok = false;
        const double d = v->toDouble(&ok);
        if (ok)
            setBlurRadius(d);
    }
    if (toBool("sampling", b))
        setSampling(b);
    if (toInt("tolerance", i))
        setTolerance(i);
    if (toBool("erasedecont", b))
        setEraseDecont(b);
    // A mode outside 0 to 3 is ignored, not clamped, since the nearest number would be an
    // unrelated mode.
    if (toInt("mode", i) && i >= None && i <= Calculate)
        setMode(eBrushMode(i));
    int thresh = 0, trans = 0;
    // Both keys have to be readable. A map with threshold 30 but no transition changes neither,
    // because setThresholds needs the pair.
    const bool hasThresh = toInt("threshold", thresh);
    if (toInt("transition", trans) && hasThresh)
        setThresholds(thresh, trans);
    if (toInt("alphaPower", i))
        setAlphaPower(i);
    if (toBool("decont", b))
        setDecont(b);
    if (toInt("recovery", i))
        setRecovery(i);
    if (toInt("recoveryColor", i))
        setRecoveryColor(i);
}

// Resets only what the current tool uses. Strength is shared by the restore brush and the eraser,
// so resetting it under one changes it for the other as well.
void BrushTool::setDefaults()
{
    const Parameters d;
    if (toolId == DataUtils::ToolRestoreBrush || toolId == DataUtils::ToolEraseOpacityBrush)
        setPenOpacity(d.penOpacity);
    if (toolId == DataUtils::ToolBlurBrush)
        setBlurRadius(d.blurRadius);
    if (toolId == DataUtils::ToolEraseOpacityBrush) {
        setSampling(false);
        setTolerance(20);
        setEraseDecont(false);
    }
    if (toolId == DataUtils::ToolMagicBrush) {
        setMode(Calculate);
        setThresholds(10, 90);
        setAlphaPower(0);
        setDecont(false);
        setRecovery(25);
        setRecoveryColor(0);
    }
    ThreadTool::setDefaults();
}

// The setters have already applied the edits while the panel was open, so accepting needs no
// copying. Cancelling puts back the values MakeContextUI put in saved, through the setters so that
// both panels and the live copies follow.
void BrushTool::AcceptContextUI(bool ok)
{
    if (!ok) {
        if (toolId == DataUtils::ToolRestoreBrush || toolId == DataUtils::ToolEraseOpacityBrush)
            setPenOpacity(saved.penOpacity);
        if (toolId == DataUtils::ToolBlurBrush)
            setBlurRadius(saved.blurRadius);
        if (toolId == DataUtils::ToolEraseOpacityBrush) {
            setSampling(saved.sampling);
            setTolerance(saved.tolerance);
            setEraseDecont(saved.eraseDecont);
        }
        if (toolId == DataUtils::ToolMagicBrush) {
            setThresholds(saved.threshold, saved.transition);
            setAlphaPower(saved.alphaPower);
            setMode(eBrushMode(saved.mode));
            setDecont(saved.decont);
            setRecovery(saved.recovery);
            setRecoveryColor(saved.recoveryColor);
        }
    }
    ThreadTool::AcceptContextUI(ok);
}

// ---- recovery colour ----

void BrushTool::getColor()
{
    // Meant for the context panel's colour button; any other sender, or a direct call, is ignored.
    if (!ctx.colour || sender() != ctx.colour)
        return;
    ctx.colour->showDialog();
    if (contextEvents)
        contextEvents->done = false;
    // show() brings the panel back if it was hidden while the dialog was open, and
    // activateWindow() gives it the focus again. The done flag is cleared before that.
    if (contextUI) {
        contextUI->show();
        contextUI->activateWindow();
    }
}

// Passes on which button was clicked, as both panels have one. Without a sender the cast gives
// null and nothing is emitted.
void BrushTool::emitPicker()
{
    if (auto* button = qobject_cast<QAbstractButton*>(sender()))
        emit pickerClicked(button);
}

// ---- panels ----

void BrushTool::buildPanel(QWidget* panel, Panel& w, bool context) const
{
    // The cast is unchecked: the base class's panel must have a QVBoxLayout.
    auto* box = static_cast<QVBoxLayout*>(panel->layout());
    // Inserting before the last item keeps that item at the bottom, with the rows above it in the
    // order of the calls.
    auto insert = [box](QWidget* widget) { box->insertWidget(box->count() - 1, widget); };
    // The panel makers are const, but the connections need a non-const receiver for the setter
    // slots.
    auto* self = const_cast<BrushTool*>(this);

    w.strength = new TavnoParam(panel);
    // Throughout this method a control gets its range and value before it is connected, so filling
    // it in does not call the setters.
    w.strength->setIntRange(1, 100);
    w.strength->setIntValue(params.penOpacity);
    connect(w.strength, qOverload<int>(&TavnoParam::valueChanged), self, &BrushTool::setPenOpacity);
    insert(w.strength);

    w.blur = new TavnoParamDouble(panel);
    // The limits 0.5 and 15.0 equal those in clampBlur. If one side changes alone, the control can
    // offer a value that the setter replaces.
    w.blur->setRange(5, 150, 0.5, 15.0);
    w.blur->setDoubleRange(0.5, 15.0, 1);
    w.blur->setDoubleValue(params.blurRadius);
    connect(w.blur, qOverload<double>(&TavnoParamDouble::valueChanged), self, &BrushTool::setBlurRadius);
    insert(w.blur);

    w.samplingRow = new QFrame(panel);
    w.samplingRow->setFrameShape(QFrame::NoFrame);
    w.samplingRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(w.samplingRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    w.sampling = new QCheckBox(w.samplingRow);
    w.sampling->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    w.sampling->setChecked(params.sampling);
    w.tolerance = new TavnoParam(w.samplingRow);
    w.tolerance->setIntRange(1, 100);
    w.tolerance->setIntValue(params.tolerance);
    w.tolerance->setEnabled(params.sampling);
    connect(w.sampling, &QCheckBox::toggled, self, &BrushTool::setSampling);
    // Follows toggled, not clicked, so the tolerance is also enabled when setSampling checks the
    // box from code. The call to setEnabled above covers the starting state, which emits nothing.
    connect(w.sampling, &QCheckBox::toggled, w.tolerance, &QWidget::setEnabled);
    connect(w.tolerance, qOverload<int>(&TavnoParam::valueChanged), self, &BrushTool::setTolerance);
    row->addWidget(w.sampling);
    row->addWidget(w.tolerance);
    insert(w.samplingRow);

    w.magicFrame = new QFrame(panel);
    w.magicFrame->setFrameShape(QFrame::NoFrame);
    w.magicFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* magic = new QVBoxLayout(w.magicFrame);
    magic->setContentsMargins(0, 0, 0, 0);
    magic->setSpacing(4);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(4);
    buttons->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Each panel has its own exclusive group; setMode keeps the two groups in step.
    auto* group = new QButtonGroup(w.magicFrame);
    group->setExclusive(true);
    // The button is taken by reference so that the new widget lands in the Panel field, where
    // modeChanged and setMode look for it.
    auto modeButton = [&](QToolButton*& b, const char* icon, bool checked) {
        b = new QToolButton(w.magicFrame);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setChecked(checked);
        Style::setStyleIcon(b, icon, "None");
        group->addButton(b);
        connect(b, &QToolButton::clicked, self, &BrushTool::modeChanged);
        buttons->addWidget(b);
    };
    modeButton(w.clean, "brush/magic_clear", params.mode == Clean);
    modeButton(w.calculate, "brush/magic_calc", params.mode == Calculate);
    modeButton(w.repair, "brush/magic_repair", params.mode == Repair);
    buttons->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    magic->addLayout(buttons);

    w.fineTuning = new QGroupBox(w.magicFrame);
    // The style makes the title bold and resets the children, which would otherwise inherit the
    // bold font.
    w.fineTuning->setStyleSheet(QLatin1String(kGroupStyle));
    auto* fine = new QVBoxLayout(w.fineTuning);
    fine->setContentsMargins(6, 2, 6, 2);
    w.dual = new TavnoDualParam(w.fineTuning);
    w.dual->setRange(0, 100, 0.0, 0.0);
    w.dual->setMaxInvert(true);
    w.dual->setValues(params.threshold, params.transition);
    // One signal delivers both values, in the order threshold, transition.
    connect(w.dual, &TavnoDualParam::valueChanged, self, &BrushTool::setThresholds);
    fine->addWidget(w.dual);
    w.sensitivity = new TavnoParam(w.fineTuning);
    w.sensitivity->setIntRange(-50, 50);
    w.sensitivity->setIntValue(params.alphaPower);
    connect(w.sensitivity, qOverload<int>(&TavnoParam::valueChanged), self, &BrushTool::setAlphaPower);
    fine->addWidget(w.sensitivity);
    magic->addWidget(w.fineTuning);

    w.recoveryGroup = new QGroupBox(w.magicFrame);
    // A checkable group box disables its children while unchecked, so colour and strength can be
    // edited only with recovery on.
    w.recoveryGroup->setCheckable(true);
    w.recoveryGroup->setChecked(params.decont);
    w.recoveryGroup->setStyleSheet(QLatin1String(kGroupStyle));
    connect(w.recoveryGroup, &QGroupBox::toggled, self, &BrushTool::setDecont);
    auto* rec = new QHBoxLayout(w.recoveryGroup);
    rec->setContentsMargins(6, 2, 6, 2);
    w.colour = new colorButton(w.recoveryGroup);
    w.colour->setMinimumSize(40, 28);
    w.colour->setEmptyAllowed(true);
    w.colour->setColor(params.recoveryColor);
    // In the context panel the button opens no dialog itself; a double click goes to getColor,
    // which restores the panel afterwards. In the property panel the button handles the double
    // click alone.
    w.colour->setDialogMode(context ? colorButton::NoDialog : colorButton::DialogOnDoubleClick);
    if (context)
        connect(w.colour, &colorButton::mouseDblClickEvent, self, &BrushTool::getColor);
    connect(w.colour, &colorButton::clicked, self, &BrushTool::emitPicker);
    connect(w.colour, &colorButton::valueChanged, self, &BrushTool::setRecoveryColor);
    rec->addWidget(w.colour);
    w.recoveryStrength = new TavnoParam(w.recoveryGroup);
    w.recoveryStrength->setIntRange(0, 100);
    w.recoveryStrength->setIntValue(params.recovery);
    connect(w.recoveryStrength, qOverload<int>(&TavnoParam::valueChanged), self, &BrushTool::setRecovery);
    rec->addWidget(w.recoveryStrength);
    magic->addWidget(w.recoveryGroup);
    insert(w.magicFrame);
}

// The strength row of the restore brush shows without a data provider; the other rows need one.
// Under the eraser with a provider, strength and sampling are visible while blur and the magic
// frame are hidden.
void BrushTool::showForId(const Panel& w) const
{
    const bool prov = dataProv != nullptr;
    const int id = toolId;
    if (w.strength)
        w.strength->setVisible(id == DataUtils::ToolRestoreBrush || (id == DataUtils::ToolEraseOpacityBrush && prov));
    if (w.blur)
        w.blur->setVisible(id == DataUtils::ToolBlurBrush && prov);
    if (w.samplingRow)
        w.samplingRow->setVisible(id == DataUtils::ToolEraseOpacityBrush && prov);
    if (w.magicFrame)
        w.magicFrame->setVisible(id == DataUtils::ToolMagicBrush && prov);
}

QWidget* BrushTool::MakeContextUI() const
{
    // Read before the base class call, which may create the panel; asked afterwards, the rows
    // would never be built.
    const bool made = contextUI;
    QWidget* panel = ThreadTool::MakeContextUI();
    if (!panel)
        return nullptr;
    if (!made)
        buildPanel(panel, ctx, true);
    auto* self = const_cast<BrushTool*>(this);
    self->Retranslate();
    // Taken at each opening, not just the first, so cancelling returns to the values from when the
    // panel was last opened.
    saved = params;
    showForId(ctx);
    return panel;
}

QWidget* BrushTool::MakePropertyUI() const
{
    const bool made = propertyUI;
    QWidget* panel = ThreadTool::MakePropertyUI();
    if (!panel)
        return nullptr;
    if (!made) {
        buildPanel(panel, prop, false);
        // Happens only when the rows are first built, so the frame must be set before then to get
        // its place at the top. The layout gives the frame a new parent within the panel.
        if (colorListFrame)
            static_cast<QVBoxLayout*>(panel->layout())->insertWidget(0, colorListFrame);
    }
    // Runs on each request, because the strength hint depends on the current tool. saved is left
    // alone, so a cancelled context panel is not affected.
    const_cast<BrushTool*>(this)->Retranslate();
    showForId(prop);
    if (colorListFrame)
        colorListFrame->setVisible(toolId == DataUtils::ToolMagicBrush && dataProv);
    return panel;
}

// Works on a panel that was never built, as each widget is checked for null first.
void BrushTool::retranslatePanel(const Panel& w)
{
    if (w.strength) {
        w.strength->setText(QCoreApplication::translate("Brushes", "Strength, %", "Common"));
        // Strength is one widget for two brushes, so its hint is chosen by tool id; under other
        // tools the earlier hint stays, with the row hidden.
        if (toolId == DataUtils::ToolRestoreBrush)
            w.strength->setStatusTip(QCoreApplication::translate("Brushes", "HistoryBrush_HINT_Strength"));
        else if (toolId == DataUtils::ToolEraseOpacityBrush)
            w.strength->setStatusTip(QCoreApplication::translate("Brushes", "Eraser_HINT_Strength"));
    }
    if (w.blur) {
        w.blur->setText(QCoreApplication::translate("Tools", "Bluring"));
        w.blur->setStatusTip(QCoreApplication::translate("Tools", "BLURING_PARAM_HINT"));
    }
    if (w.samplingRow)
        w.samplingRow->setStatusTip(QCoreApplication::translate("Tools", "ERASE_SAMPLING_HINT"));
    if (w.tolerance)
        w.tolerance->setText(QCoreApplication::translate("Tools", "Tolerance"));
    if (w.dual) {
        w.dual->setText(QCoreApplication::translate("Tools", "Keep Colors"), QCoreApplication::translate("Tools", "Drop Colors"), nullptr);
        w.dual->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_SENS_KEEPDROP_HINT"));
    }
    if (w.sensitivity) {
        w.sensitivity->setText(QCoreApplication::translate("Tools", "Sensitivity"));
        w.sensitivity->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_SENS_BRUSH_HINT"));
    }
    // Pairs each button with its texts so that one loop can set them and skip the null ones.
    const struct {
        QToolButton* b;
        QString tip;
        QString status;
    } buttons[] = {{w.clean, QCoreApplication::translate("Tools", "Clean"), QCoreApplication::translate("Tools", "COMPLEX_BRUSHMODECLEAN_HINT")},
                   {w.calculate, QCoreApplication::translate("Tools", "Calculate"), QCoreApplication::translate("Tools", "COMPLEX_BRUSHMODECALCULATE_HINT")},
                   {w.repair, QCoreApplication::translate("Tools", "Repair"), QCoreApplication::translate("Tools", "COMPLEX_BRUSHMODEREPAIR_HINT")}};
    for (const auto& e : buttons)
        if (e.b) {
            e.b->setToolTip(e.tip);
            e.b->setStatusTip(e.status);
        }
    if (w.fineTuning) {
        w.fineTuning->setTitle(QCoreApplication::translate("Tools", "Fine Tuning"));
        w.fineTuning->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_FINETUNING_HINT"));
    }
    if (w.recoveryGroup) {
        w.recoveryGroup->setTitle(QCoreApplication::translate("Tools", "Foreground Recovery"));
        w.recoveryGroup->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_FOREGROUNDRECOVERY_HINT"));
    }
    if (w.recoveryStrength) {
        w.recoveryStrength->setText(QCoreApplication::translate("Tools", "Strength"));
        w.recoveryStrength->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_FG_STRENGTH_HINT"));
    }
}

// Updates both panels whichever is open, so a hidden one has the right language when it is shown
// again.
void BrushTool::Retranslate()
{
    ThreadTool::Retranslate();
    retranslatePanel(ctx);
    retranslatePanel(prop);
}

} // namespace Tavno
