/*
 * Keeps the flag words of a save record in step and disposes of its options panel. The setters
 * change usedOptions alone; lostFeatures follows when OptionsToLostFeatures is called afterwards.
 */
#include "formats/FileSaveOptionsBase.h"

#include "document/MetaData.h"

#include <QThread>

namespace Tavno::Document::FileFormat {

FileSaveOptionsBase::FileSaveOptionsBase(const FileFormatBase* format, BaseCapsFlags features, LostFeaturesFlags lost)
    : docFeatures(features), lostFeatures(lost), format(format)
{ }

FileSaveOptionsBase::~FileSaveOptionsBase()
{
    // A widget with a parent is left alone, since a QObject parent deletes its children and
    // deleting it here too would free it twice.
    QObject* widget = panel.data();
    if (widget && !widget->parent()) {
        // A save thread may hold the last reference: a widget dies on its own thread.
        if (widget->thread() == QThread::currentThread())
            delete widget;
        else
            widget->deleteLater();
    }
}

void FileSaveOptionsBase::OptionsToLostFeatures()
{
    // The flag is cleared as well as set, so switching an option back on undoes the loss. Layers
    // in docFeatures (32) but not in usedOptions raise eLostLayers (64). Flags not handled below,
    // such as eLostBitDepth, keep their value.
    auto lostWhen = [this](eBaseCaps feature, eLostFeatures lost) {
        if ((docFeatures & feature) && !(usedOptions & feature))
            lostFeatures |= lost;
        else
            lostFeatures &= ~LostFeaturesFlags(lost);
    };
    lostWhen(eCapAlpha, eLostAlpha);
    lostWhen(eCapProfile, eLostProfile);
    lostWhen(eCapExif, eLostExif);
    lostWhen(eCapLayers, eLostLayers);
    lostWhen(eCapTavnoSpecific, eLostTavnoSpecific);
}

void FileSaveOptionsBase::setUsed(eBaseCaps bit, bool used)
{
    if (used)
        usedOptions |= bit;
    else
        usedOptions &= ~BaseCapsFlags(bit);
}

void FileSaveOptionsBase::SetUsedAlpha(bool used)
{
    setUsed(eCapAlpha, used);
}

void FileSaveOptionsBase::SetUsedProfile(bool used)
{
    setUsed(eCapProfile, used);
}

void FileSaveOptionsBase::SetUsedExif(bool used)
{
    setUsed(eCapExif, used);
}

void FileSaveOptionsBase::SetUsedSnapshots(bool used)
{
    setUsed(eCapSnapshots, used);
}

void FileSaveOptionsBase::SetUsedLayers(bool used)
{
    setUsed(eCapLayers, used);
}

void FileSaveOptionsBase::SetUsedTavnoSpecific(bool used)
{
    setUsed(eCapTavnoSpecific, used);
}

} // namespace Tavno::Document::FileFormat
