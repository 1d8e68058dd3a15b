#include "app/style/ZipStyle.h"

#include "app/style/LoadableStyle.h"
#include "app/style/ZipEngine.h"

#include <QDir>
#include <QVariant>

#include <stdexcept>

namespace Tavno {
namespace Style {

namespace {

QString themesFolder() { return LoadableStyle::ResourcePath() + QStringLiteral("/Styles"); }

QStringList archiveFiles()
{
    const QDir folder(themesFolder());
    if (!folder.exists())
        return QStringList();
    return folder.entryList(QStringList{QStringLiteral("*.zip")}, QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
}

QString withoutZipEnding(const QString& file) { return file.left(file.size() - 4); }

} // namespace

ZipStyle::ZipStyle(const QString& name)
{
    setObjectName(name);
    // The archive as the folder lists it: on a case-sensitive file system "Blue.ZIP" is only
    // found by its own spelling. A file of exactly name + ".zip" is preferred; among other
    // spellings the first by code units, not the first listed, which is the file system's order.
    QString archive;
    for (const QString& file : archiveFiles()) {
        if (withoutZipEnding(file) != name || archive.endsWith(QLatin1String(".zip")))
            continue;
        if (archive.isEmpty() || file.endsWith(QLatin1String(".zip")) || file < archive)
            archive = file;
    }
    if (archive.isEmpty())
        throw std::runtime_error("Style entry not present!");
    m_Handler = std::make_unique<ZipEngineHandler>(themesFolder() + QLatin1Char('/') + archive);
    setProperty("ResourcePath", QStringLiteral("$/"));
    if (!loadStdPalette())
        m_Palette = TavnoStyle::standardPalette();
    loadExtPalette();
}

ZipStyle::~ZipStyle() = default;

QPalette ZipStyle::standardPalette() const { return m_Palette; }

QStringList ZipStyle::styleNames()
{
    QStringList names;
    for (const QString& file : archiveFiles())
        names.append(withoutZipEnding(file));
    return names;
}

ZipStyle* ZipStyle::create(const QString& name)
{
    try {
        return new ZipStyle(name);
    } catch (...) {
        return nullptr;
    }
}

bool ZipStyle::loadStdPalette() { return loadStandardPaletteFile(m_Palette); }

bool ZipStyle::loadExtPalette() { return loadExtendedPaletteFile(); }

} // namespace Style
} // namespace Tavno
