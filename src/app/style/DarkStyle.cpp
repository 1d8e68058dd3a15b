/*
 * Names the style and sets its resource folder before both palettes are loaded; the constructor
 * ignores the results of the two loads, so a failed one raises no error here.
 */
#include "app/style/DarkStyle.h"

#include <QVariant>

namespace Tavno {
namespace Style {

DarkStyle::DarkStyle()
{
    setObjectName(QStringLiteral("DarkStyle"));
    setProperty("ResourcePath", QStringLiteral(":/ExtraStyles/Styles/DarkStyle/"));
    loadStdPalette();
    loadExtPalette();
}

DarkStyle::~DarkStyle() = default;

QPalette DarkStyle::standardPalette() const { return m_Palette; }

bool DarkStyle::loadStdPalette() { return loadStandardPaletteFile(m_Palette); }

bool DarkStyle::loadExtPalette() { return loadExtendedPaletteFile(); }

} // namespace Style
} // namespace Tavno
