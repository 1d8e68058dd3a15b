/*
 * Reads texts and names from an object's Qt meta-object; the object must not be null.
 */
#include "document/workspace/ClassTexts.h"

#include "document/history/UndoRedo.h"

#include <QCoreApplication>
#include <QMetaClassInfo>
#include <QMetaObject>
#include <QObject>

namespace Tavno::Document::Detail {

QString ClassInfoText(const QObject* object, const char* key)
{
    const QMetaObject* m = object->metaObject();
    // The search goes on into base classes, nearest first, so an inherited entry counts.
    const int i = m->indexOfClassInfo(key);
    return i >= 0 ? QString::fromUtf8(m->classInfo(i).value()) : QString();
}

QString TranslatedMarkedText(const QString& marked)
{
    QString context, source;
    if (UndoRedo::ParseTranslate(marked, context, source, 0))
        return QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData());
    // Text that does not parse as markup comes back unchanged.
    return marked;
}

QString ClassGroupName(const QObject* object)
{
    const QString name = QString::fromLatin1(object->metaObject()->className());
    // "A::B" gives "B"; without a colon, -1 + 1 keeps the whole name.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace Tavno::Document::Detail
