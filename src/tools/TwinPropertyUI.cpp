/*
 * Builds a popup that mirrors a tool's docked controls and keeps the two in step while it is open.
 * MakeContextUI fills three vectors with a shared index: the docked widget, its copy, and the
 * value it had on opening. A change in a copy arrives in ChangeContextUI, which writes it into the
 * docked widget with signals blocked and then announces it through PropertyUpdated.
 * AcceptContextUI ends the session: a cancel puts the saved values back, then the links are cut
 * and the popup is deleted.
 */
#include "tools/TwinPropertyUI.h"

#include "widgets/ContextUiEvent.h"
#include "widgets/PowerParam.h"
#include "widgets/TavnoParam.h"
#include "widgets/TavnoParamDouble.h"
#include "widgets/TavnoSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tavno {

namespace {

QFrame* sunkenLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

// An unsupported widget type gives an invalid QVariant, which writeValue ignores. A combo box is
// read by index, not text, so docked box and copy need the same item order.
QVariant valueOf(QWidget* w)
{
    if (auto* b = qobject_cast<QToolButton*>(w))
        return b->isChecked();
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->isChecked();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex();
    if (auto* p = qobject_cast<TavnoParam*>(w))
        return p->intValue();
    if (auto* p = qobject_cast<TavnoParamDouble*>(w))
        return p->doubleValue();
    if (auto* p = qobject_cast<PowerParam*>(w))
        return p->intValue();
    return {};
}

// Writes with the widget's signals blocked; the earlier blocking state comes back after.
void writeValue(QWidget* w, const QVariant& v)
{
    // Separator entries are null in the widget lists and unsupported types have no value; both end
    // here, so callers may loop without checking.
    if (!w || !v.isValid())
        return;
    const QSignalBlocker blocker(w);
    if (auto* b = qobject_cast<QToolButton*>(w))
        b->setChecked(v.toBool());
    else if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setChecked(v.toBool());
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(v.toInt());
    else if (auto* p = qobject_cast<TavnoParam*>(w))
        p->setIntValue(v.toInt());
    else if (auto* p = qobject_cast<TavnoParamDouble*>(w))
        p->setDoubleValue(v.toDouble());
    else if (auto* p = qobject_cast<PowerParam*>(w))
        p->setValue(v.toInt());
}

} // namespace

TwinPropertyUI::TwinPropertyUI() = default;

TwinPropertyUI::~TwinPropertyUI()
{
    // An object with a parent is left for that parent to delete; only a parentless one is disposed
    // of here.
    if (contextFilter && !contextFilter->parent())
        contextFilter->deleteLater();
    if (contextUI && !contextUI->parent())
        contextUI->deleteLater();
}

// Linear search by pointer; the first match wins if a widget is listed twice. The result is null
// for an unlisted widget and for one of a type that got no copy.
QWidget* TwinPropertyUI::CopyOf(QWidget* docked) const
{
    for (std::size_t i = 0; i < mainWidgets.size(); ++i)
        if (mainWidgets[i] == docked)
            return contextWidgets[i];
    return nullptr;
}

// Call this once the copy holds its starting value, or filling it would already count as a user
// change. The casts of docked rely on both widgets having the same class.
void TwinPropertyUI::connectCopy(QWidget* copy, QWidget* docked)
{
    if (auto* b = qobject_cast<QToolButton*>(copy))
        connect(b, &QToolButton::toggled, this, &TwinPropertyUI::ChangeContextUI);
    else if (auto* c = qobject_cast<QCheckBox*>(copy))
        connect(c, &QCheckBox::toggled, this, &TwinPropertyUI::ChangeContextUI);
    else if (auto* c = qobject_cast<QComboBox*>(copy))
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, &TwinPropertyUI::ChangeContextUI);
    else if (auto* p = qobject_cast<TavnoParam*>(copy)) {
        connect(p, qOverload<int>(&TavnoParam::valueChanged), this, &TwinPropertyUI::ChangeContextUI);
        // This link bypasses writeValue, so the docked widget's signals are not blocked when the
        // slider moves.
        connect(p, &TavnoParam::sliderChanged, static_cast<TavnoParam*>(docked), &TavnoParam::setIntValue);
    } else if (auto* p = qobject_cast<TavnoParamDouble*>(copy)) {
        connect(p, qOverload<double>(&TavnoParamDouble::valueChanged), this, &TwinPropertyUI::ChangeContextUI);
        connect(p, &TavnoParamDouble::sliderChanged, static_cast<TavnoParamDouble*>(docked),
                &TavnoParamDouble::setIntValue);
    } else if (auto* p = qobject_cast<PowerParam*>(copy)) {
        connect(p, &PowerParam::valueChanged, this, &TwinPropertyUI::ChangeContextUI);
        connect(p, &PowerParam::sliderChanged, static_cast<PowerParam*>(docked), &PowerParam::setValue);
    }
}

QWidget* TwinPropertyUI::MakeContextUI(const std::vector<QWidget*>& widgets, QWidget* parent, QWidget* popup,
                                       const std::map<QWidget*, QWidget*>& premade)
{
    // While a popup exists it is returned as it stands, and the arguments of this call are
    // ignored.
    if (contextUI)
        return contextUI;
    if (!popup) {
        popup = new QWidget(parent, Qt::Popup | Qt::FramelessWindowHint);
        auto* layout = new QVBoxLayout(popup);
        layout->setObjectName(QStringLiteral("paramsLayout"));
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(2);
    }
    contextUI = popup;
    // Null if a popup passed in has no box layout; copies are then still made and connected, but
    // not placed, and no defaults button is added.
    auto* layout = qobject_cast<QBoxLayout*>(popup->layout());
    mainWidgets = widgets;
    // Sized up front so that skipped entries keep their slot: widgets {A, null, B} give copies
    // {A', null, B'}, and index 2 means B in each vector.
    contextWidgets.assign(widgets.size(), nullptr);
    savedValues.assign(widgets.size(), QVariant());
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        QWidget* w = widgets[i];
        if (!w) {
            if (layout)
                layout->addWidget(sunkenLine(popup));
            continue;
        }
        // Taken before the premade check, so a cancel restores widgets with premade copies too.
        savedValues[i] = valueOf(w);
        const auto made = premade.find(w);
        // A premade copy is only registered: placing and connecting it is left to the caller. It
        // still follows the defaults button and the enabled state.
        if (made != premade.end()) {
            contextWidgets[i] = made->second;
            continue;
        }
        QWidget* copy = nullptr;
        if (auto* b = qobject_cast<QToolButton*>(w)) {
            auto* c = new QToolButton(popup);
            c->setText(b->text());
            c->setCheckable(true);
            c->setChecked(b->isChecked());
            copy = c;
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            auto* c = new QCheckBox(b->text(), popup);
            c->setChecked(b->isChecked());
            c->setEnabled(b->isEnabled());
            copy = c;
        } else if (auto* b = qobject_cast<QComboBox*>(w)) {
            auto* row = new QHBoxLayout();
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(5);
            auto* label = new QLabel(b->windowTitle(), popup);
            label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            label->setStatusTip(b->statusTip());
            label->setEnabled(b->isEnabled());
            auto* c = new QComboBox(popup);
            c->setIconSize(QSize(0, 0));
            c->setEnabled(b->isEnabled());
            for (int k = 0; k < b->count(); ++k) {
                // An item without text becomes a separator, which also takes up an index. With
                // items "A", "", "B", index 2 is B in both boxes.
                if (b->itemText(k).isEmpty())
                    c->insertSeparator(c->count());
                else
                    c->addItem(b->itemText(k));
            }
            c->setCurrentIndex(b->currentIndex());
            row->addWidget(label);
            row->addWidget(c);
            if (layout)
                layout->addLayout(row);
            // The row layout has been added in place of the bare widget, so this branch registers
            // and connects the copy itself and skips the common tail.
            contextWidgets[i] = c;
            connectCopy(c, w);
            continue;
        } else if (auto* p = qobject_cast<TavnoParam*>(w)) {
            auto* c = new TavnoParam(popup);
            c->setText(p->getText());
            c->setEnabled(p->isEnabled());
            // The range goes in before the value, which would otherwise meet the copy's default
            // limits.
            if (p->sliderBox())
                c->setIntRange(p->sliderBox()->minimum(), p->sliderBox()->maximum());
            c->setIntValue(p->intValue());
            if (p->spinBox() && c->spinBox())
                c->spinBox()->setMinimumWidth(p->spinBox()->minimumWidth());
            copy = c;
        } else if (auto* p = qobject_cast<TavnoParamDouble*>(w)) {
            auto* c = new TavnoParamDouble(popup);
            c->setText(p->getText());
            c->setEnabled(p->isEnabled());
            if (p->sliderBox())
                c->setIntRange(p->sliderBox()->minimum(), p->sliderBox()->maximum());
            if (p->spinBox())
                c->setDoubleRange(p->spinBox()->minimum(), p->spinBox()->maximum(), p->spinBox()->decimals());
            c->setDoubleValue(p->doubleValue());
            if (p->spinBox() && c->spinBox())
                c->spinBox()->setMinimumWidth(p->spinBox()->minimumWidth());
            copy = c;
        } else if (auto* p = qobject_cast<PowerParam*>(w)) {
            auto* c = new PowerParam(popup);
            int lo = 0, hi = 0, mid = 0;
            p->getRange(lo, hi, mid);
            c->setRange(lo, hi, mid);
            c->setValue(p->intValue());
            c->setEnabled(p->isEnabled());
            c->setRepeatTime(500);
            copy = c;
        }
        if (!copy)
            continue;
        contextWidgets[i] = copy;
        if (layout)
            layout->addWidget(copy);
        connectCopy(copy, w);
    }
    if (layout) {
        layout->addWidget(sunkenLine(popup));
        layout->addSpacing(5);
        auto* defaults = new QPushButton(QCoreApplication::translate("Tools", "Set Defaults"), popup);
        // ChangeContextUI recognises the button by this object name, so the two strings must stay
        // equal.
        defaults->setObjectName(QStringLiteral("Defaults"));
        defaults->setStatusTip(QCoreApplication::translate("Tools", "SET_DEFAULTS_HINT"));
        connect(defaults, &QPushButton::clicked, this, &TwinPropertyUI::ChangeContextUI);
        layout->addWidget(defaults);
    }
    // The filter belongs to parent, not to the popup, so AcceptContextUI has to remove it
    // separately.
    contextFilter = new GUI::ContextUiEvent(parent);
    popup->installEventFilter(contextFilter);
    connect(contextFilter, &GUI::ContextUiEvent::accept, this, &TwinPropertyUI::AcceptContextUI);
    return popup;
}

void TwinPropertyUI::ChangeContextUI()
{
    // Set only when a signal triggered the call. After a direct call it is null: no value is
    // copied, but PropertyUpdated is still emitted.
    QObject* from = sender();
    auto* push = qobject_cast<QPushButton*>(from);
    if (push && push->objectName() == QLatin1String("Defaults")) {
        // The docked widgets are read right after this, so the receiver must reset them within the
        // emit; through a queued connection the copies would take the old values.
        emit SetDefaults();
        for (std::size_t i = 0; i < mainWidgets.size(); ++i)
            if (mainWidgets[i] && contextWidgets[i])
                writeValue(contextWidgets[i], valueOf(mainWidgets[i]));
    } else {
        for (std::size_t i = 0; i < contextWidgets.size(); ++i)
            if (contextWidgets[i] && contextWidgets[i] == from && mainWidgets[i]) {
                // The docked widget stays silent during this write, so listeners learn of it from
                // PropertyUpdated below, when the new value is in place.
                writeValue(mainWidgets[i], valueOf(contextWidgets[i]));
                break;
            }
        emit PropertyUpdated();
    }
    // Controls the tool enables or disables after a change follow in the popup.
    for (std::size_t i = 0; i < mainWidgets.size(); ++i)
        if (mainWidgets[i] && contextWidgets[i] && contextWidgets[i]->isEnabled() != mainWidgets[i]->isEnabled())
            contextWidgets[i]->setEnabled(mainWidgets[i]->isEnabled());
}

// With ok true nothing needs writing, as the docked widgets already took each change while the
// popup was open.
void TwinPropertyUI::AcceptContextUI(bool ok)
{
    if (!contextUI)
        return;
    // On a cancel, receivers called directly still find the edited values in the docked widgets;
    // the restored ones are announced by PropertyUpdated.
    emit AcceptContext(ok);
    if (!ok) {
        for (std::size_t i = 0; i < mainWidgets.size(); ++i)
            writeValue(mainWidgets[i], savedValues[i]);
        emit PropertyUpdated();
    }
    for (QWidget* c : contextWidgets)
        if (c)
            disconnect(c, nullptr, this, nullptr);
    // Cuts the direct slider links. The popup lives until the event loop deletes it, and a late
    // slider move would otherwise still alter the docked widget. Both loops need contextWidgets,
    // so they run before it is cleared.
    for (std::size_t i = 0; i < contextWidgets.size(); ++i)
        if (contextWidgets[i] && mainWidgets[i])
            disconnect(contextWidgets[i], nullptr, mainWidgets[i], nullptr);
    contextWidgets.clear();
    savedValues.clear();
    if (contextFilter) {
        contextUI->removeEventFilter(contextFilter);
        contextFilter->setParent(nullptr);
        // Deletion is deferred because this slot may be running inside the filter's own accept
        // signal.
        contextFilter->deleteLater();
    }
    contextUI->deleteLater();
}

} // namespace Tavno
