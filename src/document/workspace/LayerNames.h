#pragma once

// Numbered default names and copy names of layers, groups, selections and snapshots. The
// words are translated in the context "Document"; numbers continue from the largest number
// already present, so that deleting and creating never repeats a default name.

#include "document/LayerTypes.h"
#include "document/LayerVisitor.h"

#include <QString>

namespace Tavno::Document {

// " copy" in the interface language.
QString CopySuffix();

// The largest trailing number of names: the text after the last blank (the part before a
// copy suffix, trimmed), read as a whole decimal number.
struct sMaxNameProcessing {
    sMaxNameProcessing();
    void CalcMaxNameId(const QString& name);

    int maxId = 0;
    QString suffix;
    int suffixLength = 0;
};

// The largest copy number of names that are copies of one base name ("Sky copy" is copy 1,
// "Sky copy 3" copy 3). Built from the name being duplicated.
struct sMaxDuplicateNameProcessing {
    explicit sMaxDuplicateNameProcessing(const QString& source);
    // The copy number of a name, -1 when it is no copy of the base.
    int CopyNumber(const QString& name) const;
    void CalcMaxNameId(const QString& name);
    // The base name, numbered from 2 on when copies exist.
    QString Result() const;

    int maxId = 0;
    QString baseName;
    QString suffix;
    int suffixLength = 0;
};

// Reads the names of groups (the root included) for the group type, else of every other
// layer.
class FindMaxLayerNameId : public LayerVisitor {
public:
    explicit FindMaxLayerNameId(eLayerType type) : LayerVisitor(true, true), type(type) {}
    void VisitLayerGroup(const LayerGroup* group) override;
    void UnhandledVisit(const Layer* layer) override;

    sMaxNameProcessing processing;
    eLayerType type;
};

// Reads the name of every layer and group, the root included.
class FindNextDuplicateName : public LayerVisitor {
public:
    explicit FindNextDuplicateName(const QString& source) : LayerVisitor(true, true), processing(source) {}
    void UnhandledVisit(const Layer* layer) override;

    sMaxDuplicateNameProcessing processing;
};

} // namespace Tavno::Document
