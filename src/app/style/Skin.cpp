#include "app/style/Skin.h"

#include "app/style/TavnoStyle.h"

#include <QApplication>

namespace Tavno {
namespace Style {
namespace Skin {

QColor getColor(ColorId id, QColor defaultColor)
{
    // Every style of the family answers the cast except the old one, whose meta-object is
    // QWindowsStyle's; themes without a meta-object of their own answer as TavnoStyle.
    QObject* style = TavnoStyle::staticMetaObject.cast(QApplication::style());
    if (!style)
        return defaultColor;
    return static_cast<TavnoStyle*>(style)->extendedPalette().getColor(id, defaultColor);
}

} // namespace Skin
} // namespace Style
} // namespace Tavno
