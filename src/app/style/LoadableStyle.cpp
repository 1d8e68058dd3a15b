/*
 * Builds a style from a theme folder on disk, found below a resource path that comes from the
 * settings or the executable's folder. The constructor and styleNames() list the same folder with
 * the same filter, so a listed name is one the constructor accepts while the folder stays
 * unchanged.
 */
#include "app/style/LoadableStyle.h"

#include "app/base/ShellServices.h"
#include "core/base/StoredSetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariant>

#include <exception>
#include <stdexcept>

namespace Tavno {
namespace Style {

LoadableStyle::LoadableStyle(const QString& name)
{
    setObjectName(name);
    const QString themes = ResourcePath() + QStringLiteral("/Styles");
    const QDir folder(themes);
    if (!folder.exists())
        throw std::runtime_error("Style entry not present!");
    // The name must equal a listed subfolder, so "..", or a name with a separator in it, is
    // refused.
    if (!folder.entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::NoSort).contains(name))
        throw std::runtime_error("Style entry not present!");
    setProperty("ResourcePath", themes + QLatin1Char('/') + name + QLatin1Char('/'));
    // The call is qualified because this class's own standardPalette() would return the m_Palette
    // that failed to load.
    if (!loadStdPalette())
        m_Palette = TavnoStyle::standardPalette();
    loadExtPalette();
}

LoadableStyle::~LoadableStyle() = default;

QPalette LoadableStyle::standardPalette() const { return m_Palette; }

QString LoadableStyle::ResourcePath()
{
    QString path;
    if (ShellServices* shell = ShellServices::instance())
        path = Tavno::StoredSetting::text(shell->settings(), QStringLiteral("ResourcePath"), QString());
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath();
    // Callers append "/Styles", so "D:/res/" becomes "D:/res" and then "D:/res/Styles".
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}

QStringList LoadableStyle::styleNames()
{
    const QDir folder(ResourcePath() + QStringLiteral("/Styles"));
    if (!folder.exists())
        return QStringList();
    return folder.entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::NoSort);
}

LoadableStyle* LoadableStyle::create(const QString& name)
{
    // Any exception becomes null; a style that is returned belongs to the caller.
    try {
        return new LoadableStyle(name);
    } catch (...) {
        return nullptr;
    }
}

bool LoadableStyle::loadStdPalette() { return loadStandardPaletteFile(m_Palette); }

bool LoadableStyle::loadExtPalette() { return loadExtendedPaletteFile(); }

} // namespace Style
} // namespace Tavno
