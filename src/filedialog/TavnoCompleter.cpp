/*
 * Gives QCompleter the text of a chosen row and the key to match.
 */
#include "filedialog/TavnoCompleter.h"

#include "filedialog/TavnoFileSystemModel.h"

namespace Tavno::Document::FileFormat {

TavnoCompleter::TavnoCompleter(QAbstractItemModel* model, QObject* parent) : QCompleter(model, parent)
{ }

TavnoCompleter::~TavnoCompleter() = default;

QString TavnoCompleter::pathFromIndex(const QModelIndex& index) const
{
    if (!index.model())
        return QString();
    // Same role as the dialog's setCompletionRole, so the text filled in is the text matched.
    return index.data(TavnoFileSystemModel::RelativePathRole).toString();
}

QStringList TavnoCompleter::splitPath(const QString& path) const
{
    // One element: "a/b" is sought among top-level rows, not as "b" under "a".
    return QStringList(path);
}

} // namespace Tavno::Document::FileFormat
