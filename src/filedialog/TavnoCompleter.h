#pragma once

#include <QCompleter>

namespace Tavno::Document::FileFormat {

// Completes the typed file name against the display names of the shown folder's entries, as
// one string (never split at "/").
class TavnoCompleter : public QCompleter {
public:
    TavnoCompleter(QAbstractItemModel* model, QObject* parent);
    ~TavnoCompleter() override;

    QString pathFromIndex(const QModelIndex& index) const override;
    QStringList splitPath(const QString& path) const override;
};

} // namespace Tavno::Document::FileFormat
