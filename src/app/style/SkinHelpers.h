#pragma once

class QAbstractButton;
class QComboBox;
class QFrame;
class QWidget;

namespace Tavno {
namespace Style {

// Marks a widget with a skin shape ("tavnoShape"); a button with an icon takes the icon's own
// size.
void setTavnoShape(QWidget* widget, const char* shape);
// Shape, icon name ("tavnoIcon") and the icon that follows the style; the icon size stays.
void setStyleIcon(QAbstractButton* button, const char* iconName, const char* shape);
// The icon name and, when its images exist, the icon (sized to itself on a shaped button).
void setTavnoIcon(QAbstractButton* button, const char* iconName);
// The look of a component panel: a sunken frame in the style's component colours.
void setComponentPalette(QFrame* frame);
// Makes a combo box editable or not without creating its popup. The box's own reaction to a
// finished edit is switched off. The last argument is not used.
void setEditable(QComboBox* box, bool editable, bool unused);

} // namespace Style
} // namespace Tavno
