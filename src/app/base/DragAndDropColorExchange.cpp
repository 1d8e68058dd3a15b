#include "app/base/DragAndDropColorExchange.h"

namespace Tavno::DataStorage {

const char DragAndDropColorExchange::kMimeType[] = "application/tavno-color-drag&drop";

DragAndDropColorExchange::DragAndDropColorExchange(const ColorExchange& value)
    : ColorExchange(value)
{
}

DragAndDropColorExchange::~DragAndDropColorExchange() = default;

bool DragAndDropColorExchange::hasFormat(const QString& mimeType) const
{
    return mimeType == QLatin1String(kMimeType) || QMimeData::hasFormat(mimeType);
}

QStringList DragAndDropColorExchange::formats() const
{
    QStringList list = QMimeData::formats();
    list << QString::fromLatin1(kMimeType);
    return list;
}

const ColorExchange* cast_to_ColorExchange(const QMimeData* data)
{
    const auto* carrier = qobject_cast<const DragAndDropColorExchange*>(data);
    return carrier ? static_cast<const ColorExchange*>(carrier) : nullptr;
}

} // namespace Tavno::DataStorage
