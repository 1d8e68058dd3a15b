// Repainting a panel of 40 everyday widgets (buttons, check boxes, radio buttons, spin boxes,
// combo boxes, sliders with ticks, progress bars, scroll bars, line edits, tool buttons) under
// the skinned style with its pixmap cache on and off, beside Qt's Fusion style painting the same
// panel, 1000 repaints each, in one run. GUI thread only, offscreen.
#include "app/style/SkinValues.h"
#include "app/style/StyleManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times repaints of one fixed widget panel under three style set-ups. Each benchmark makes sure
// the single QApplication exists, installs its style and only then calls repaintPanel, which
// builds a new panel, so the widgets are created and polished under the style being measured.
// Painting goes into an in-memory image and no window is shown. The application style, the palette
// and skinUsePixmapCache are process-wide and outlive a benchmark, so a new variant has to set the
// ones it depends on before it paints.
constexpr int kWidgets = 40;
constexpr int kRepaints = 1000;

// Creates the application on the first call and returns the same one afterwards, as Qt allows one
// instance at a time. argc and argv are static because QApplication keeps referring to them for as
// long as it lives.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "style_paint_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // The platform plugin is chosen while QApplication is being constructed, so the variable
        // has to be in place before that. A value the user has set is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Takes effect only if called before the application object is constructed.
        QApplication::setDesktopSettingsAware(false);
        return new QApplication(argc, argv);
    }();
    return *app;
}

std::unique_ptr<QWidget> makePanel()
{
    auto panel = std::make_unique<QWidget>();
    auto* grid = new QGridLayout(panel.get());
    int count = 0;
    const auto add = [&](QWidget* widget) {
        // Fills four columns row by row: the eleventh widget has count 10 and goes to row 2,
        // column 2. Adding a widget to the layout also makes the panel its parent, so the panel
        // deletes it.
        grid->addWidget(widget, count / 4, count % 4);
        ++count;
    };
    // Four rounds of ten widgets give the forty of kWidgets; the two must change together.
    for (int i = 0; i < 4; ++i) {
        add(new QPushButton(QStringLiteral("Button %1").arg(i)));
        auto* check = new QCheckBox(QStringLiteral("Check %1").arg(i));
        check->setChecked(i % 2 == 0);
        add(check);
        auto* radio = new QRadioButton(QStringLiteral("Radio %1").arg(i));
        // Radio buttons under one parent exclude each other by default, so only one of the four is
        // checked.
        radio->setChecked(i == 1);
        add(radio);
        auto* spin = new QSpinBox;
        spin->setValue(i * 10);
        add(spin);
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("Normal"), QStringLiteral("Multiply")});
        combo->setEditable(i % 2 == 1);
        add(combo);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(i * 25);
        slider->setTickInterval(10);
        slider->setTickPosition(QSlider::TicksAbove);
        add(slider);
        auto* progress = new QProgressBar;
        progress->setValue(20 + i * 20);
        add(progress);
        auto* bar = new QScrollBar(Qt::Horizontal);
        bar->setRange(0, 100);
        bar->setValue(i * 30);
        add(bar);
        add(new QLineEdit(QStringLiteral("field %1").arg(i)));
        auto* tool = new QToolButton;
        tool->setText(QStringLiteral("T%1").arg(i));
        tool->setProperty("tavnoShape", QStringLiteral("ToolType"));
        tool->setCheckable(true);
        tool->setChecked(i % 2 == 0);
        add(tool);
    }
    panel->resize(900, 420);
    // Polishing and layout are forced here so that the first timed repaint does not pay for them.
    panel->ensurePolished();
    grid->activate();
    return panel;
}

void repaintPanel(benchmark::State& state)
{
    const std::unique_ptr<QWidget> panel = makePanel();
    // findChildren searches recursively and also counts inner widgets, such as a spin box's line
    // edit, so this is a lower bound and not an exact count.
    if (panel->findChildren<QWidget*>().size() < kWidgets)
        state.SkipWithError("the panel lost widgets");
    QImage target(panel->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        panel->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    // One iteration counts as 40 items, so the reported rate is widgets per second.
    state.SetItemsProcessed(state.iterations() * kWidgets);
}

void BM_Repaint_TavnoStyle_Cache(benchmark::State& state)
{
    application();
    Tavno::Style::StyleManager::applyStyle(Tavno::Style::StyleManager::createStyle(QStringLiteral("TavnoStyle")));
    Tavno::Style::skinUsePixmapCache = true;
    repaintPanel(state);
}

void BM_Repaint_TavnoStyle_NoCache(benchmark::State& state)
{
    application();
    Tavno::Style::StyleManager::applyStyle(Tavno::Style::StyleManager::createStyle(QStringLiteral("TavnoStyle")));
    // The switch the environment variable turns off, set directly to compare both in one run.
    Tavno::Style::skinUsePixmapCache = false;
    repaintPanel(state);
    // The flag is global, so it is put back for whatever paints later in the process.
    Tavno::Style::skinUsePixmapCache = true;
}

void BM_Repaint_QtFusion(benchmark::State& state)
{
    application();
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    QApplication::setPalette(fusion->standardPalette());
    // Empties the application-wide cache so that pixmaps left by the earlier styles take no room
    // in it during this run.
    QPixmapCache::clear();
    // The application takes ownership of the style, so fusion must not be deleted here.
    QApplication::setStyle(fusion);
    repaintPanel(state);
}

BENCHMARK(BM_Repaint_TavnoStyle_Cache)->Iterations(kRepaints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint_TavnoStyle_NoCache)->Iterations(kRepaints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint_QtFusion)->Iterations(kRepaints)->Unit(benchmark::kMicrosecond);

} // namespace
