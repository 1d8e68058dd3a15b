// A panel of everyday controls under the built-in looks, as a user sees it: sizes from the skin,
// the look's window colour, and a picture kept in the build folder for a person to look at.
#include "StyleTestSupport.h"
#include "app/style/StyleManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using namespace Tavno::Style;

QSize skin(const char* name) { return QImage(QStringLiteral(":/style/") + QLatin1String(name)).size(); }

struct Look {
    const char* style;
    QColor window;
};

class StyleGallery : public ::testing::TestWithParam<Look> {};

TEST_P(StyleGallery, controls_take_their_sizes_from_the_skin_on_the_looks_window_colour)
{
    StyleTest::application();
    StyleManager::applyStyle(StyleManager::createStyle(QLatin1String(GetParam().style)));
    QWidget panel;
    auto* form = new QFormLayout(&panel);
    auto* push = new QPushButton(QStringLiteral("Apply"));
    auto* spin = new QSpinBox;
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    auto* slider = new QSlider(Qt::Horizontal);
    auto* progress = new QProgressBar;
    progress->setValue(60);
    auto* bar = new QToolBar;
    bar->setProperty("tavnoShape", QStringLiteral("TopBar"));
    bar->addAction(QStringLiteral("Tool"));
    form->addRow(QStringLiteral("Push"), push);
    form->addRow(QStringLiteral("Spin"), spin);
    form->addRow(QStringLiteral("Combo"), combo);
    form->addRow(QStringLiteral("Slider"), slider);
    form->addRow(QStringLiteral("Progress"), progress);
    form->addRow(QStringLiteral("Check"), new QCheckBox(QStringLiteral("check me")));
    form->addRow(QStringLiteral("Scroll"), new QScrollBar(Qt::Horizontal));
    form->addRow(QStringLiteral("Top bar"), bar);
    form->addRow(QStringLiteral("Line"), new QLineEdit(QStringLiteral("text")));
    panel.resize(360, 360);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    EXPECT_EQ(push->height(), skin("skin/palette-button-tint.png").height());
    EXPECT_EQ(spin->height(), skin("skin/palette-input-htint.png").height());
    EXPECT_EQ(combo->height(), skin("skin/palette-dropbox-htint.png").height());
    EXPECT_EQ(slider->height(), skin("skin/palette-slider-button.png").height());
    EXPECT_EQ(bar->height(), skin("skin/buttonbar-plate-htint.png").height());
    EXPECT_EQ(form->contentsMargins().left(), skin("skin/statusbar-resizeico.png").height() - 5);

    const QImage picture = panel.grab().toImage();
    picture.save(QStringLiteral(MATTECORE_STYLE_PICTURES "/style_gallery_%1.png").arg(QLatin1String(GetParam().style)));
    // The bottom-right corner is bare window.
    EXPECT_EQ(picture.pixelColor(picture.width() - 2, picture.height() - 2), GetParam().window);
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoStyle")));
}

INSTANTIATE_TEST_SUITE_P(Looks, StyleGallery,
                         ::testing::Values(Look{"TavnoStyle", QColor(224, 224, 224)}, Look{"DarkStyle", QColor(54, 58, 64)}),
                         [](const ::testing::TestParamInfo<Look>& info) { return std::string(info.param.style); });

} // namespace
