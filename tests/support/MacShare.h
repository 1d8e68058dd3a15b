#pragma once

// A disk as a Mac keeps it, seen from here (an HFS+ stick, a Mac's share): names are stored as
// given, and a look-up finds a name whatever its case and Unicode normalisation, so "école.png"
// typed (one composed letter) opens the file the folder lists as "e" + U+0301 + "cole.png". Its
// root holds one folder, "pictures", with the files given.

#include "FuseTree.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace TestSupport {

class MacShare : public FuseTree {
public:
    struct File {
        QString name;
        QByteArray bytes;
    };

    MacShare(const QString& folder, std::vector<File> files)
        : FuseTree(folder, QStringLiteral("//mac/pictures"), tree(std::move(files)))
    {
        start();
    }

    ~MacShare() override { stop(); }

private:
    static std::vector<Node> tree(std::vector<File> files)
    {
        std::vector<Node> nodes{{QByteArray(), 0, true, {}}, {QByteArrayLiteral("pictures"), 1, true, {}}};
        for (File& file : files)
            nodes.push_back({file.name.toUtf8(), 2, false, std::move(file.bytes)});
        return nodes;
    }

    static QString matchable(const QByteArray& name)
    {
        return QString::fromUtf8(name).normalized(QString::NormalizationForm_C).toCaseFolded();
    }

    bool finds(const QByteArray& stored, const QByteArray& asked) const override
    {
        return matchable(stored) == matchable(asked);
    }
};

} // namespace TestSupport
