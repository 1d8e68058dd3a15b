#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

class QToolButton;

namespace Tavno::GUI {

// ":/png/Resources/" + name, else ":/png/" + name; null when neither exists.
QPixmap loadPixmapForButton(const QString& name);
// A multi-state icon from the images named prefix + "-normal.png" (Normal Off),
// "-pressed.png" (Normal and Active On), "-hot.png" (Active Off), "-disabled.png"
// (Disabled Off) and "-pressed-disabled.png" (Disabled On); missing images leave their
// state empty. Not the style's icons: these come from the program's own image bundles.
QIcon iconByPrefix(const QString& prefix);
// The prefix's icon and the flat tool-button style shared by every button so made.
void initButton(QToolButton* button, const char* prefix);

} // namespace Tavno::GUI
