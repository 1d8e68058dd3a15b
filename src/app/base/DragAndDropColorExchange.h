#pragma once

#include "colour/ColorExchange.h"

#include <QMimeData>
#include <QString>
#include <QStringList>

namespace Tavno::DataStorage {

// A colour value dragged between colour widgets, as "application/tavno-color-drag&drop".
// Only inside the process: the mime data carries the value itself and no bytes are stored
// under that type. Lives on the GUI thread until the drag ends.
class DragAndDropColorExchange : public QMimeData, public ColorExchange {
    Q_OBJECT

public:
    static const char kMimeType[];

    explicit DragAndDropColorExchange(const ColorExchange& value);
    ~DragAndDropColorExchange() override;

    bool hasFormat(const QString& mimeType) const override;
    QStringList formats() const override;
};

// The colour value a dragged mime data carries, or null for any other mime data.
const ColorExchange* cast_to_ColorExchange(const QMimeData* data);

} // namespace Tavno::DataStorage
