#pragma once

#include "app/style/TavnoStyle.h"

#include <QPalette>

namespace Tavno {
namespace Style {

// The built-in dark look: the skinned style with its images and both palettes taken from
// ":/ExtraStyles/Styles/DarkStyle/".
class DarkStyle : public TavnoStyle {
    Q_OBJECT

public:
    DarkStyle();
    ~DarkStyle() override;

    QPalette standardPalette() const override;

    bool loadStdPalette();
    bool loadExtPalette();

private:
    QPalette m_Palette;
};

} // namespace Style
} // namespace Tavno
