// Masking runs on the photographic composites with a known alpha (composites-1mp of the shared
// cases): image = alpha * F + (1 - alpha) * B with a furry outline, and the strokes a user
// paints. Each run's alpha, as SAD / 1000 against the true alpha (alpha 0 to 1), stays at or
// below the figure the engine reaches on that composite, so a change to step 1's energy that
// gives back a part of the object or keeps a piece of background shows here. The three "hard"
// composites put the object on its own mirror image: the two sides share every colour.
#include "RunTestSupport.h"
#include "Watchdog.h"

#include "engine/step1/MattecoreStep1.h"
#include "engine/step2/MattecoreStep2.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

using namespace RunTest;

namespace {

struct Composite {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB
    std::vector<std::uint8_t> strokes; // 0 none, 1 drop, 2 keep
    std::vector<std::uint8_t> alpha;   // the true alpha, 0 to 255
};

// The folder's image, strokes (pure red drop, pure blue keep) and alpha; empty when one is
// missing or the sizes differ.
Composite loadComposite(const std::string& folder)
{
    const QString dir = QString::fromStdString(folder);
    const QImage image = QImage(dir + QStringLiteral("/image.png")).convertToFormat(QImage::Format_RGB32);
    const QImage strokes = QImage(dir + QStringLiteral("/strokes.png")).convertToFormat(QImage::Format_RGB32);
    const QImage alpha = QImage(dir + QStringLiteral("/alpha.png")).convertToFormat(QImage::Format_Grayscale8);
    Composite c;
    if (image.isNull() || strokes.size() != image.size() || alpha.size() != image.size())
        return c;
    c.width = image.width();
    c.height = image.height();
    const std::size_t n = std::size_t(c.width) * std::size_t(c.height);
    c.pixels.resize(n);
    c.strokes.resize(n);
    c.alpha.resize(n);
    for (int y = 0; y < c.height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* marks = reinterpret_cast<const QRgb*>(strokes.constScanLine(y));
        const uchar* a = alpha.constScanLine(y);
        for (int x = 0; x < c.width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(c.width) + std::size_t(x);
            c.pixels[i] = in[x] | 0xFF000000u;
            const QRgb m = marks[x] & 0xFFFFFFu;
            c.strokes[i] = m == 0xFF0000u ? 1 : m == 0x0000FFu ? 2 : 0;
            c.alpha[i] = a[x];
        }
    }
    return c;
}

// The Foreground's mask after a masking run, prepared as the main window does; empty when the
// run failed (the first message in `failure`).
std::vector<std::uint8_t> maskOfRun(const Composite& c, std::string* failure)
{
    return RunTest::maskOfRun(c.width, c.height, c.pixels, c.strokes, failure);
}

// Sum of |mask - alpha| over the pixels, alpha 0 to 1, divided by 1000.
double sadOf(const std::vector<std::uint8_t>& mask, const std::vector<std::uint8_t>& alpha)
{
    long long sum = 0;
    for (std::size_t i = 0; i < alpha.size(); ++i)
        sum += std::abs(int(mask[i]) - int(alpha[i]));
    return double(sum) / 255.0 / 1000.0;
}

struct FigureCase {
    const char* name;
    // The most SAD / 1000 the run may reach: the engine's figure on the composite, rounded up to
    // the next hundredth.
    double most;
};

void PrintTo(const FigureCase& c, std::ostream* os)
{
    *os << c.name << " within " << c.most;
}

const FigureCase kFigures[] = {
    {"astronaut-on-coffee-1mp", 19.29},
    {"chelsea-on-rocket-1mp", 17.51},
    {"coffee-on-hubble-1mp", 16.55},
    {"astronaut-on-astronaut-mirrored-1mp-hard", 80.84},
    {"chelsea-on-chelsea-mirrored-1mp-hard", 38.93},
    {"coffee-on-coffee-mirrored-1mp-hard", 30.33},
};

class CompositeFigures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(CompositeFigures, the_alpha_stays_within_the_figure)
{
    const FigureCase& f = GetParam();
    Watchdog watchdog(f.name);
    const Composite c = loadComposite(std::string(MATTECORE_CASES_DIR) + "/composites-1mp/" + f.name);
    ASSERT_GT(c.width, 0) << "the composite " << f.name << " is missing from " << MATTECORE_CASES_DIR;
    std::string failure;
    const std::vector<std::uint8_t> mask = maskOfRun(c, &failure);
    ASSERT_EQ(mask.size(), c.alpha.size()) << failure;
    EXPECT_LE(sadOf(mask, c.alpha), f.most);
    // Every stroke is obeyed.
    long long disobeyed = 0;
    for (std::size_t i = 0; i < mask.size(); ++i)
        disobeyed += (c.strokes[i] == 1 && mask[i] > 127) || (c.strokes[i] == 2 && mask[i] < 128);
    EXPECT_EQ(disobeyed, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, CompositeFigures, ::testing::ValuesIn(kFigures),
                         [](const ::testing::TestParamInfo<FigureCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

} // namespace
