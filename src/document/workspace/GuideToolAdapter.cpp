// The document's headers come first: they name Tavno::Detail as Detail, which this header's
// Document::Detail would hide.
#include "document/DocumentData.h"
#include "document/MetaDataSection.h"
#include "document/workspace/WorkSpace.h"
#include "document/workspace/WorkSpaceGuides.h"

#include "document/workspace/GuideToolAdapter.h"

#include <QCoreApplication>
#include <QVariant>

namespace Tavno::Document::Detail {

namespace {

// Translated when the history shows it.
const char* const kNewGuidelinesText = QT_TRANSLATE_NOOP("UndoRedo", "New Guidelines");

} // namespace

GuideToolAdapter::~GuideToolAdapter() = default;

void GuideToolAdapter::BeginGuideTransaction()
{
    joinedTransaction = workspace->InTransaction();
    if (!joinedTransaction)
        workspace->BeginTransaction(QString::fromLatin1(kNewGuidelinesText), QString(), bmEdit);
}

void GuideToolAdapter::CommitGuideTransaction()
{
    if (!joinedTransaction)
        workspace->Commit();
    else
        joinedTransaction = false;
}

void GuideToolAdapter::RollbackGuideTransaction()
{
    if (!joinedTransaction)
        workspace->Rollback();
    else
        joinedTransaction = false;
}

void GuideToolAdapter::StoreGuideline(double position, int orientation)
{
    if (!workspace->InTransaction())
        qFatal("Attempt change document outside transaction\n");
    shared_ptr<DocumentData>& document = workspace->rwDocument();
    if (!document)
        return;
    document.ExclusiveData();
    shared_ptr<MetaDataSection>& section = workspace->MetaData_rwGetSection(kGuidesSection);
    if (!section)
        return;
    section.ExclusiveData();
    const char* key = orientation == 2 ? kGuidesVertical : kGuidesHorizontal;
    const QVariant value = section->GetValue(key);
    section->SetValue(key, AppendGuidePosition(value.isValid() ? value.toString() : QString(), position));
}

} // namespace Tavno::Document::Detail
