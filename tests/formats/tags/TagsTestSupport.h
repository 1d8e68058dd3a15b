/*
 * Parses a byte array with TagsFileStruct and flattens the resulting tree depth first, one line
 * for each container and data node. dump() starts the recursion in dumpInto(), which prints data
 * nodes through nodeText() and values through variantText(). The order of nodes is part of the
 * text, so the same nodes in another order compare as different.
 */
#pragma once

// Helpers of the metadata tag tests: reading bytes into a node tree and printing a tree so
// that two trees compare as text.

#include "formats/MetaDataNodes.h"
#include "formats/tags/TagsFileStruct.h"

#include <QBuffer>
#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace TagsTest {

namespace FF = Tavno::Document::FileFormat;

struct ReadResult {
    bool ok = false;
    FF::PContainerNode root;
};

// The bytes are taken by value because QBuffer needs a modifiable array that outlives the reading.
inline ReadResult readTree(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FF::TagsFileStruct tags(&buffer, 0);
    ReadResult r;
    r.ok = tags.ReadMetaData(r.root);
    return r;
}

// The type name goes in front of the value, so an int 1 and a uint 1 differ in a dump.
// Floating-point values get 17 significant digits, enough to tell any two doubles apart.
inline QString variantText(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::QByteArray:
        return QStringLiteral("bytes:") + QString::fromLatin1(v.toByteArray().toHex());
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("%1:%2").arg(QLatin1String(v.typeName())).arg(v.toDouble(), 0, 'g', 17);
    case QMetaType::QDateTime:
        return QStringLiteral("datetime:") + v.toDateTime().toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    default:
        return QStringLiteral("%1:%2").arg(QLatin1String(v.typeName() ? v.typeName() : "invalid")).arg(v.toString());
    }
}

inline QString nodeText(const FF::PDataNode& n)
{
    QStringList parts;
    parts << QString::fromLatin1(n->name);
    for (auto it = n->attributes.constBegin(); it != n->attributes.constEnd(); ++it)
        parts << QString::fromLatin1(it.key()) + "=" + variantText(it.value());
    for (const QVariant& v : n->values)
        parts << variantText(v);
    return parts.join(QLatin1Char(' '));
}

// A container's own data nodes come before its sub-containers, each level indented by two more
// spaces.
inline void dumpInto(const FF::PContainerNode& c, const QString& indent, QStringList& out)
{
    QString head = indent + "[" + QString::fromLatin1(c->name) + "]";
    for (auto it = c->attributes.constBegin(); it != c->attributes.constEnd(); ++it)
        head += " " + QString::fromLatin1(it.key()) + "=" + variantText(it.value());
    out << head;
    for (const FF::PDataNode& n : c->dataNodes)
        out << indent + "  " + nodeText(n);
    for (const FF::PContainerNode& s : c->containers)
        dumpInto(s, indent + "  ", out);
}

inline QString dump(const FF::PContainerNode& c)
{
    QStringList out;
    dumpInto(c, QString(), out);
    return out.join(QLatin1Char('\n'));
}

// Direct children only, in tree order, with repeated names kept.
inline QStringList childNames(const FF::PContainerNode& c)
{
    QStringList out;
    for (const FF::PContainerNode& s : c->containers)
        out << QString::fromLatin1(s->name);
    return out;
}

inline QStringList dataNames(const FF::PContainerNode& c)
{
    QStringList out;
    for (const FF::PDataNode& n : c->dataNodes)
        out << QString::fromLatin1(n->name);
    return out;
}

} // namespace TagsTest
