/*
 * Builds the widgets and layouts of the effect forms, each with its object name, spacing and place
 * in the grid. A form calls outerLayout and groupBox on the panel, innerGrid on the group, then
 * the row functions, and closeGrid last. Widgets get the panel or group as parent, which deletes
 * them, so the returned pointers are only borrowed.
 */
#include "document/ui/EffectFormParts.h"

#include "widgets/ColorWidget.h"
#include "widgets/Param.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

namespace Tavno::Document::EffectForm {

namespace {

// Returns the same pointer with its own type, so creating and naming fit in one expression; it
// serves layouts as well as widgets.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

void spaced(QLayout* layout)
{
    layout->setSpacing(4);
    layout->setContentsMargins(4, 4, 4, 4);
}

} // namespace

void namePanel(QWidget* panel, const char* context, const char* title, QSize size)
{
    if (panel->objectName().isEmpty())
        panel->setObjectName(QString::fromLatin1(context));
    panel->setWindowTitle(QString::fromLatin1(title));
    panel->resize(size);
}

QVBoxLayout* outerLayout(QWidget* panel)
{
    auto* layout = named(new QVBoxLayout(panel), "verticalLayout");
    spaced(layout);
    return layout;
}

// The box is only parented to the panel; the caller must still add it to the outer layout.
QGroupBox* groupBox(QWidget* panel, const char* name, int minimumWidth)
{
    auto* group = named(new QGroupBox(panel), name);
    if (minimumWidth > 0)
        group->setMinimumWidth(minimumWidth);
    return group;
}

QGridLayout* innerGrid(QGroupBox* group)
{
    auto* grid = named(new QGridLayout(group), "gridLayout_2");
    spaced(grid);
    return grid;
}

// The text is left empty for the caller to set.
QLabel* label(QGroupBox* group, QGridLayout* grid, const char* name, int row, int column)
{
    auto* l = named(new QLabel(group), name);
    grid->addWidget(l, row, column);
    return l;
}

QComboBox* comboBox(QGroupBox* group, QGridLayout* grid, const char* name, int row, int column, int columns)
{
    auto* box = named(new QComboBox(group), name);
    box->setIconSize(QSize(0, 0));
    grid->addWidget(box, row, column, 1, columns);
    return box;
}

QComboBox* blendMode(QGroupBox* group, QGridLayout* grid, int columns)
{
    QComboBox* box = comboBox(group, grid, "cbBlendMode", 0, 1, columns);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

Tavno::GUI::ColorWidget* colourWidget(QGroupBox* group, QGridLayout* grid, const char* name, int row)
{
    auto* w = named(new Tavno::GUI::ColorWidget(group), name);
    w->setMinimumSize(40, 20);
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    w->setCursor(Qt::PointingHandCursor);
    grid->addWidget(w, row, 2);
    return w;
}

Tavno::GUI::Param* slider(QGroupBox* group, QGridLayout* grid, const char* name, int row, int columns)
{
    auto* p = named(new Tavno::GUI::Param(group), name);
    grid->addWidget(p, row, 0, 1, columns);
    return p;
}

// The spacer takes up spare height, which keeps the rows above it together at the top. The grid
// owns it once added.
QSpacerItem* closeGrid(QGridLayout* grid, int row)
{
    auto* spacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    grid->addItem(spacer, row, 0);
    return spacer;
}

} // namespace Tavno::Document::EffectForm
