#include "document/workspace/LayerNames.h"

#include "document/Layer.h"
#include "document/LayerGroup.h"

#include <QCoreApplication>

namespace Tavno::Document {

QString CopySuffix()
{
    return QLatin1Char(' ') + QCoreApplication::translate("Document", "copy");
}

// ---- sMaxNameProcessing -----------------------------------------------------------------------

sMaxNameProcessing::sMaxNameProcessing() : suffix(CopySuffix()), suffixLength(suffix.size()) {}

void sMaxNameProcessing::CalcMaxNameId(const QString& name)
{
    QString n = name;
    const int copyAt = n.lastIndexOf(suffix, -1, Qt::CaseSensitive);
    if (copyAt >= 0)
        n.truncate(copyAt);
    n = n.trimmed();
    const int blank = n.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return;
    bool ok = false;
    const int number = n.mid(blank + 1).toInt(&ok, 10);
    if (ok && number > maxId)
        maxId = number;
}

// ---- sMaxDuplicateNameProcessing --------------------------------------------------------------

sMaxDuplicateNameProcessing::sMaxDuplicateNameProcessing(const QString& source)
    : suffix(CopySuffix()), suffixLength(suffix.size())
{
    maxId = CopyNumber(source);
    if (maxId < 0) {
        maxId = 0;
        baseName = source + suffix;
    } else {
        baseName = source.left(source.lastIndexOf(suffix, -1, Qt::CaseSensitive) + suffixLength);
    }
}

int sMaxDuplicateNameProcessing::CopyNumber(const QString& name) const
{
    const int at = name.lastIndexOf(suffix, -1, Qt::CaseSensitive);
    if (at < 0)
        return -1;
    const int end = at + suffixLength;
    if (!baseName.isEmpty() && name.left(end) != baseName)
        return -1;
    if (end == name.size())
        return 1;
    if (name.at(end) != QLatin1Char(' '))
        return -1;
    bool ok = false;
    const int number = name.mid(end + 1).toInt(&ok, 10);
    return ok ? number : 1;
}

void sMaxDuplicateNameProcessing::CalcMaxNameId(const QString& name)
{
    const int number = CopyNumber(name);
    if (number > maxId)
        maxId = number;
}

QString sMaxDuplicateNameProcessing::Result() const
{
    const int next = maxId + 1;
    if (next < 2)
        return baseName;
    // The joining pattern is not translated.
    // One pass: a "%" in the name is the name's own.
    return QStringLiteral("%1 %2").arg(baseName, QString::number(next));
}

// ---- visitors ---------------------------------------------------------------------------------

void FindMaxLayerNameId::VisitLayerGroup(const LayerGroup* group)
{
    if (type == LT_Group)
        processing.CalcMaxNameId(group->Name());
}

void FindMaxLayerNameId::UnhandledVisit(const Layer* layer)
{
    if (type != LT_Group)
        processing.CalcMaxNameId(layer->Name());
}

void FindNextDuplicateName::UnhandledVisit(const Layer* layer)
{
    processing.CalcMaxNameId(layer->Name());
}

} // namespace Tavno::Document
