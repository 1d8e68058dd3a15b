#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QXmlStreamWriter>

class QIODevice;

// Writes a preset document: root "Mattecore_Preset" version "1.0", one "group_def" per group and
// one empty "param_def" per parameter with its type and value attributes.
class XPresetWriter : public QXmlStreamWriter {
public:
    using QXmlStreamWriter::QXmlStreamWriter;

    // Writes the whole document to `device` from parallel lists (group names, the names and the
    // values of each group's parameters). True unless the device refused a write.
    bool writeFile(QIODevice* device, const QStringList& groups, const QList<QStringList>& names,
                   const QList<QList<QVariant>>& values);

private:
    void writeParameter(const QString& name, const QVariant& value);
};
