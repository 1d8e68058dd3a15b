#pragma once

#include "app/style/Skin.h"

#include <QColor>
#include <QMap>
#include <QRgb>
#include <QString>

#include <memory>

namespace Tavno {
namespace Style {

// The program colours of a style: an ordered map from role to an ARGB value. Copies share the
// values, which are never changed once made (setColor puts a new one in place), so a copy
// behaves as an independent palette.
class ExtendedPalette {
public:
    ExtendedPalette() = default;

    // The stored colour with its alpha, or `defaultColor` when the role is absent.
    QColor getColor(Skin::ColorId id, QColor defaultColor) const;
    void setColor(Skin::ColorId id, QColor color);
    void setColor(Skin::ColorId id, unsigned int argb);
    bool contains(Skin::ColorId id) const { return m_Colors.contains(id); }

    // The role's name in palette files; a null string above the last role.
    static QString NameByColorId(Skin::ColorId id);
    // The role of a name (exact, case-sensitive), or None.
    static Skin::ColorId ColorIdByName(const QString& name);

private:
    QMap<Skin::ColorId, std::shared_ptr<const QRgb>> m_Colors;
};

} // namespace Style
} // namespace Tavno
