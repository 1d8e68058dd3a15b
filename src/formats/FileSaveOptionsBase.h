#pragma once

#include "core/base/RefCounted.h"
#include "core/base/SmartPtr.h"
#include "core/pixel/PixelPlane.h"
#include "document/ScriptablePtr.h"
#include "formats/FileFormatTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QIODevice;

namespace Tavno::Document {
class MetaData;
}

namespace Tavno::Document::FileFormat {

class FileFormatBase;

// The common part of every save-options record: which features the document uses, which of
// them the options keep, which a save would lose, and what is saved where. A format creates
// the record, the registry finalises it, converts its plane and hands it to the format's Save.
// The record holds counted references to copy-on-write data, so the file shows the document
// as it was when the record was finalised. Reference counted (atomic); not shared between
// threads while it changes.
class FileSaveOptionsBase : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
public:
    using ptr_t = Tavno::SmartPtr<FileSaveOptionsBase>;

    FileSaveOptionsBase(const FileFormatBase* format, BaseCapsFlags features, LostFeaturesFlags lost);
    // Deletes a panel that has no parent widget (on its own thread; from another thread
    // through its event loop).
    ~FileSaveOptionsBase() override;

    // Recomputes the lost bits of transparency, profile, EXIF/IPTC, layers and own
    // information from the document features and the used options; the others stay.
    virtual void OptionsToLostFeatures();

    void SetUsedAlpha(bool used);
    void SetUsedProfile(bool used);
    void SetUsedExif(bool used);
    void SetUsedSnapshots(bool used);
    void SetUsedLayers(bool used);
    void SetUsedTavnoSpecific(bool used);

    // A feature is written from the document only when both words have its bit.
    bool Keeps(eBaseCaps feature) const { return (docFeatures & feature) && (usedOptions & feature); }

    // The options panel, when the record was made with one (a QWidget of the ui library).
    QObject* Panel() const { return panel.data(); }
    void SetPanel(QObject* widget) { panel = widget; }

    BaseCapsFlags docFeatures;
    BaseCapsFlags usedOptions;
    LostFeaturesFlags lostFeatures;
    Tavno::DataStorage::PixelPlane plane;
    Tavno::Document::shared_ptr<Tavno::Document::MetaData> metaData;
    QPointer<QObject> panel;
    const FileFormatBase* format;
    QString fileName;
    QIODevice* device = nullptr;

private:
    void setUsed(eBaseCaps bit, bool used);
};

} // namespace Tavno::Document::FileFormat
