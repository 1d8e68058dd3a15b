#pragma once

#include <QBrush>
#include <QStyleOptionSlider>

namespace Tavno {
namespace GUI {

// The option the parameter slider paints itself with: a slider option of version 2 that carries
// the brush for the inside of the groove. The skinned style fills the groove, shrunk by 2 pixels
// on every side, with it when the option's version is 2 or more.
struct StyleOptionGeneralSlider : public QStyleOptionSlider {
    enum StyleOptionVersion { Version = 2 };

    StyleOptionGeneralSlider() { version = Version; }

    QBrush backgroundBrush;
};

} // namespace GUI
} // namespace Tavno
