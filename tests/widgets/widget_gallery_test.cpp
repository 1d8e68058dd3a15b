// The kit's controls together under the program's own look, as a panel shows them; the picture
// is kept in the build folder for a person to look at.
#include "WidgetsTestSupport.h"
#include "widgets/ColorWidget.h"
#include "widgets/FlowLayout.h"
#include "widgets/PowerParam.h"
#include "widgets/TavnoDualParam.h"
#include "widgets/TavnoDualSlider.h"
#include "widgets/TavnoParam.h"
#include "widgets/TavnoParamDouble.h"
#include "widgets/TavnoStyledPushBTab.h"
#include "widgets/colorButton.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;

// Builds one panel that holds the kit's tabs, sliders and colour buttons, shows it and saves a
// grab of it for a person to look at. Most of the test is set-up: each control gets a plain,
// in-range state and joins one column from top to bottom. Only the colour row is checked by
// machine, from the empty button's pixels and from the positions the flow layout gave, so those
// checks need the panel shown and laid out first.
TEST(WidgetGallery, panel_of_the_kit_under_the_program_look)
{
    ProgramStyle style;
    QWidget panel;
    auto* column = new QVBoxLayout(&panel);

    // setStyle does not take ownership, so the style is a local that has to outlive the showing
    // and the grab.
    TavnoStyledPushBTab tabStyle;
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(0);
    for (const char* text : {"Keep", "Drop", "Edge"}) {
        auto* tab = new QPushButton(QLatin1String(text));
        tab->setCheckable(true);
        // Auto-exclusive buttons group by common parent, and these get theirs only when the row
        // joins the column. By then just "Drop", item 1, is checked.
        tab->setAutoExclusive(true);
        tab->setStyle(&tabStyle);
        tabs->addWidget(tab);
    }
    static_cast<QPushButton*>(tabs->itemAt(1)->widget())->setChecked(true);
    tabs->addStretch();
    column->addLayout(tabs);

    auto* size = new PowerParam;
    size->setText(QStringLiteral("Pen size"));
    size->setRange(1, 500, 100);
    size->setValue(150);
    column->addWidget(size);
    auto* hardness = new TavnoParam;
    hardness->setText(QStringLiteral("Hardness"));
    hardness->setIntRange(0, 100);
    hardness->setIntValue(70);
    column->addWidget(hardness);
    auto* opacity = new TavnoParamDouble;
    opacity->setText(QStringLiteral("Opacity"));
    opacity->setDoubleRange(0.0, 1.0, 2);
    opacity->setIntRange(0, 100);
    opacity->setIntValue(35);
    column->addWidget(opacity);
    auto* limits = new TavnoDualParam;
    const QString name = QStringLiteral("Threshold");
    limits->setText(QStringLiteral("low"), QStringLiteral("high"), &name);
    limits->setRange(0, 100, 0.0, 0.0);
    limits->setValues(25, 60);
    limits->slider()->setUseJumper(true);
    column->addWidget(limits);

    auto* colours = new QWidget;
    // The two -1 leave the gaps to the style, which the spacing check at the end relies on.
    auto* flow = new FlowLayout(colours, 0, -1, -1);
    auto* plain = new colorButton;
    plain->setFixedSize(40, 24);
    auto* empty = new colorButton;
    empty->setEmptyAllowed(true);
    empty->setColor(0);
    empty->setFixedSize(40, 24);
    auto* selected = new colorButton;
    selected->SetButtonColor(QColor(200, 60, 40));
    selected->setSelected(true);
    selected->setFixedSize(40, 24);
    auto* swatch = new Tavno::GUI::ColorWidget;
    swatch->setColor(Tavno::DataStorage::ColorExchange(QColor(40, 90, 200)));
    swatch->setFixedSize(40, 24);
    auto* rounded = new Tavno::GUI::ColorWidget;
    Tavno::GUI::ColorWidget::sBorderDef border;
    border.radius = 5;
    border.bevel = true;
    border.width = 2;
    rounded->setStyleOption(border);
    rounded->setColor(Tavno::DataStorage::ColorExchange(QColor(250, 200, 40)));
    rounded->setFixedSize(40, 24);
    // The casts give the list one element type; the mixed pointer types would not deduce.
    for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(empty), static_cast<QWidget*>(selected),
                       static_cast<QWidget*>(swatch), static_cast<QWidget*>(rounded)})
        flow->addWidget(w);
    column->addWidget(colours);

    panel.resize(300, 330);
    ASSERT_TRUE(showAndWait(&panel));
    const QImage picture = panel.grab().toImage();
    picture.save(picturePath(QStringLiteral("widget_gallery.png")));

    // The empty button shows the checker: white and light grey squares inside its swatch.
    const QImage emptyImage = empty->grab().toImage();
    bool white = false, grey = false;
    // Row 12 is the middle of the 24 high button, and x from 4 to 35 keeps 4 pixels away from
    // either edge. Both colours must turn up, so a swatch of one flat colour fails.
    for (int x = 4; x < 36; ++x) {
        white = white || emptyImage.pixel(x, 12) == qRgb(255, 255, 255);
        grey = grey || emptyImage.pixel(x, 12) == qRgb(204, 204, 204);
    }
    EXPECT_TRUE(white && grey);
    // The colour buttons sit in one row, the style's push-button spacing apart.
    EXPECT_EQ(empty->x() - plain->geometry().right() - 1,
              panel.style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal));
    // First and last share a top edge, so the row did not wrap. In the gap above, the extra 1 is
    // there because right() is x + width - 1.
    EXPECT_EQ(plain->y(), rounded->y());
}

} // namespace
