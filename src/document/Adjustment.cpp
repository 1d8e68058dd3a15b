/*
 * Supplies the names, icons and menu of the adjustment kinds and carries out the invert adjustment
 * on a pixel plane. A kind's number ties the menu together: it indexes the name table, and Fill
 * stores it in each action so that Retranslate can find the text again after a language change.
 * Names and icons of adjustment objects come from their Qt class info instead.
 */
#include "document/Adjustment.h"

#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/pyramid/ChannelsDirty.h"
#include "processing/DataProcessing.h"
#include "processing/Invert.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMetaClassInfo>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;

namespace {

// Source texts in the context "Adjustments", indexed by type ("Brigtness" is the stored key).
const char* const kAdjustmentNames[Adjustment::AT_Count] = {
    QT_TRANSLATE_NOOP("Adjustments", "Levels"),
    QT_TRANSLATE_NOOP("Adjustments", "Curves"),
    QT_TRANSLATE_NOOP("Adjustments", "Color Balance"),
    QT_TRANSLATE_NOOP("Adjustments", "Brigtness/Contrast"),
    QT_TRANSLATE_NOOP("Adjustments", "Hue/Saturation"),
    QT_TRANSLATE_NOOP("Adjustments", "Invert"),
    QT_TRANSLATE_NOOP("Adjustments", "Threshold"),
    QT_TRANSLATE_NOOP("Adjustments", "Posterize"),
};

// Menu order; -1 is a separator.
const int kMenuOrder[] = {0, 1, 3, -1, 4, 2, -1, 5, 6, 7};

QString classInfo(const QObject* object, const char* key)
{
    const QMetaObject* meta = object->metaObject();
    // The lookup also searches base classes, so a subclass that declares no entry of its own gets
    // the inherited one.
    const int index = meta->indexOfClassInfo(key);
    return index < 0 ? QString() : QString::fromLatin1(meta->classInfo(index).value());
}

} // namespace

Adjustment::Adjustment() = default;

Adjustment::Adjustment(const Adjustment& other) : Scriptable(other) {}

Adjustment::~Adjustment() = default;

bool Adjustment::IsEqualParameters(const Adjustment*) const
{
    return true;
}

QString Adjustment::Name() const
{
    const QString name = classInfo(this, "AdjustmentName");
    if (name.isEmpty())
        return name;
    return QCoreApplication::translate("Adjustments", name.toLatin1().constData());
}

QString Adjustment::IconName() const
{
    return classInfo(this, "AdjustmentIcon");
}

void Adjustment::swap(Adjustment&) {}

QString Adjustment::MenuText(int type)
{
    if (type < 0 || type >= AT_Count)
        return QString();
    QString text = QCoreApplication::translate("Adjustments", kAdjustmentNames[type]);
    // Invert has no parameters to ask for, so it alone goes without the dots.
    if (type != AT_Invert)
        text += QStringLiteral("...");
    return text;
}

void Adjustment::Fill(QMenu* menu)
{
    if (!menu)
        return;
    menu->clear();
    // The entries are type numbers, not positions: the third one, 3, puts Brightness/Contrast
    // ahead of the first separator, and Hue/Saturation (4) follows it.
    for (int type : kMenuOrder) {
        if (type < 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(MenuText(type));
        action->setData(type);
        action->setEnabled(type == AT_Invert);
    }
}

void Adjustment::Retranslate(QMenu* menu)
{
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        bool ok = false;
        const int type = action->data().toInt(&ok);
        // toInt would also accept a string such as "5", so the stored type is checked too; actions
        // carrying other data keep their text. The range check covers numbers that are no kind.
        if (!ok || action->data().type() != QVariant::Int || type < 0 || type >= AT_Count)
            continue;
        // Changes the text alone, so the action keeps its data, enabled state and connections.
        action->setText(MenuText(type));
    }
}

Adjustment_Invert::Adjustment_Invert()
{
    setObjectName(QStringLiteral("Adjustment_Invert"));
}

Adjustment_Invert::Adjustment_Invert(const Adjustment_Invert& other) : Adjustment(other) {}

Adjustment_Invert::~Adjustment_Invert() = default;

Scriptable* Adjustment_Invert::Clone() const
{
    return new Adjustment_Invert(*this);
}

void Adjustment_Invert::swap(Adjustment_Invert&) {}

void Adjustment_Invert::Apply(const DS::ChannelsDirty& dirty, DS::PixelPlane& plane,
                              Scriptable::tBufferMgr<DS::PixelPlane>&, DS::ProgressData* progress) const
{
    const DS::ChannelSet& channels = dirty.channels();
    if (channels.isEmpty())
        return;
    // Each channel gets an equal share of the progress: 0.25 with four channels. The return above
    // for an empty set prevents a division by zero.
    const double weight = 1.0 / channels.count();
    const DS::ProgressStage stage(progress);
    const int type = plane.dataType();
    // Source and result types are the same because the plane is inverted in place. Without an
    // operation for the type the plane stays unchanged.
    const Tavno::SmartPtr<DS::BaseDataProcessing> op = DS::GetDataProcessing_invert(type, type);
    if (op) {
        for (int id : channels) {
            if (progress) {
                progress->setComplexity(weight);
                progress->setEstimate(1);
            }
            // Ends the loop instead of skipping one id, which relies on the set giving its ids in
            // ascending order.
            if (id > DS::Indexed)
                break;
            // A channel the plane lacks is not requested for writing, but still counts as a
            // progress step.
            DS::DataChannel* channel = plane.hasChannel(id) ? plane.channelReadWrite(id) : nullptr;
            if (channel && !dirty.colorRegion.isEmpty()) {
                DS::DataProcessingResult result;
                result.channel = channel;
                result.region = dirty.colorRegion;
                DS::DataProcessing(*op, result, DS::DataProcessingArgument{channel, {0, 0}});
            }
            if (progress) {
                // Cancelling takes effect between channels: those already inverted stay inverted,
                // so the plane may be left partly processed.
                if (progress->isCancelled())
                    break;
                progress->incStep();
            }
        }
    }
}

} // namespace Tavno::Document
