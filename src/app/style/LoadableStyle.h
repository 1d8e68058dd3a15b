#pragma once

#include "app/style/TavnoStyle.h"

#include <QPalette>
#include <QStringList>

namespace Tavno {
namespace Style {

// A folder theme: the subfolder of that name in the themes folder "Styles" below the resource
// folder, with optional "Standard.palette" and "Extended.palette" and skin images under the
// built-in names. The constructor throws std::runtime_error when the folder is missing.
class LoadableStyle : public TavnoStyle {
public:
    explicit LoadableStyle(const QString& name);
    ~LoadableStyle() override;

    QPalette standardPalette() const override;

    // The resource folder: "ResourcePath" of the settings store, else the executable's folder;
    // one trailing separator dropped. Read on every call.
    static QString ResourcePath();
    // The theme folders, in the order the directory lists them.
    static QStringList styleNames();
    // The theme, or null when it cannot be built.
    static LoadableStyle* create(const QString& name);

    bool loadStdPalette();
    bool loadExtPalette();

private:
    QPalette m_Palette;
};

} // namespace Style
} // namespace Tavno
