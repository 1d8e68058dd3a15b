#pragma once

#include "app/style/TavnoStyle.h"

#include <QPalette>
#include <QStringList>

#include <memory>

namespace Tavno {
namespace Style {

class ZipEngineHandler;

// A zip theme: the archive of that name + ".zip" in the themes folder, read through its own
// file engine under the prefix "$/" for as long as the theme exists. The archive must hold
// "Standard.palette" at its root; "Extended.palette" and skin images are optional. The
// constructor throws std::runtime_error when the archive is missing or unusable.
class ZipStyle : public TavnoStyle {
public:
    explicit ZipStyle(const QString& name);
    ~ZipStyle() override;

    QPalette standardPalette() const override;

    // The archives of the themes folder matching "*.zip" (any case), without that ending.
    static QStringList styleNames();
    // The theme, or null when it cannot be built.
    static ZipStyle* create(const QString& name);

    bool loadStdPalette();
    bool loadExtPalette();

private:
    QPalette m_Palette;
    // Declared last: withdrawn from Qt (and the archive released) before anything else goes.
    std::unique_ptr<ZipEngineHandler> m_Handler;
};

} // namespace Style
} // namespace Tavno
