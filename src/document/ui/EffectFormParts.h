#pragma once

#include <QSize>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

namespace Tavno::GUI {
class ColorWidget;
class Param;
} // namespace Tavno::GUI

// The pieces the nine effect-panel forms are made of: the panel's names and size, the outer
// layout around one group box, the group's three-column grid with the blend mode row, colour
// widgets, sliders and the closing spacer. Each piece gets the object name the form gives it.
namespace Tavno::Document::EffectForm {

// The panel's object name (the form's context, only when it has none) and its window title
// (not translated), then its initial size.
void namePanel(QWidget* panel, const char* context, const char* title, QSize size);
// "verticalLayout" on the panel: spacing 4, margins 4.
QVBoxLayout* outerLayout(QWidget* panel);
// The group box, at least minimumWidth wide (0: no minimum).
QGroupBox* groupBox(QWidget* panel, const char* name, int minimumWidth);
// "gridLayout_2" on the group: spacing 4, margins 4.
QGridLayout* innerGrid(QGroupBox* group);
QLabel* label(QGroupBox* group, QGridLayout* grid, const char* name, int row, int column);
// "cbBlendMode" in row 0 from column 1, expanding horizontally, without icons.
QComboBox* blendMode(QGroupBox* group, QGridLayout* grid, int columns);
// A combo box without icons (the position rows).
QComboBox* comboBox(QGroupBox* group, QGridLayout* grid, const char* name, int row, int column, int columns);
// A colour square in column 2: at least 40 x 20, fixed, with the pointing hand.
Tavno::GUI::ColorWidget* colourWidget(QGroupBox* group, QGridLayout* grid, const char* name, int row);
// A slider from column 0 over the given columns.
Tavno::GUI::Param* slider(QGroupBox* group, QGridLayout* grid, const char* name, int row, int columns);
// The vertical spacer (20 x 40, expanding) that closes the grid in the row.
QSpacerItem* closeGrid(QGridLayout* grid, int row);

} // namespace Tavno::Document::EffectForm
