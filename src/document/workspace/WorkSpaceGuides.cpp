// The guides stored in the document and their push to the bound image window.
#include "document/workspace/WorkSpaceGuides.h"

#include "document/DocumentData.h"
#include "document/MetaDataSection.h"
#include "document/workspace/WorkSpace.h"

#include <QStringList>
#include <QVariant>

#include <cmath>

namespace Tavno::Document {

void _InvokeGuides(int orientation, const QVariant& value, GuideList& out)
{
    if (!value.isValid())
        return;
    const QStringList parts = value.toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const double position = part.toDouble(&ok);
        // Qt converts "inf" and "nan" too: no guide can stand there.
        if (ok && std::isfinite(position))
            out.emplace_back(position, orientation);
    }
}

QString AppendGuidePosition(const QString& text, double position)
{
    // A stored text need not end in a separator (another writer's, a hand edit): the new
    // position would run into its last one.
    const QString head = text.isEmpty() || text.endsWith(QLatin1Char(';')) ? text : text + QLatin1Char(';');
    // QString::arg's own form of a double: 'g' with 6 significant digits, as stored files have it.
    return head + QStringLiteral("%1;").arg(position);
}

void WorkSpace::GuidesToImageWindow()
{
    WorkSpaceView* view = WorkSpaceView::instance();
    if (!imageWindow_ || !view)
        return;
    GuideList guides;
    if (document_)
        if (const shared_ptr<MetaDataSection>& section = document_->MetaData_GetSection(kGuidesSection)) {
            _InvokeGuides(1, section->GetValue(kGuidesHorizontal), guides);
            _InvokeGuides(2, section->GetValue(kGuidesVertical), guides);
        }
    if (!guides.empty()) {
        view->SetGuidelines(imageWindow_, guides);
        return;
    }
    // An assistant without guides is left untouched.
    if (view->HasGuidelines(imageWindow_))
        view->SetGuidelines(imageWindow_, guides);
}

} // namespace Tavno::Document
