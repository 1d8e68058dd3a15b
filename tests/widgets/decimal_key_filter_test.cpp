// Typing a number with a full stop in a box that writes a decimal comma: the value typed, not
// the digits run together; boxes that read the full stop otherwise keep Qt's reading.
#include "WidgetsTestSupport.h"
#include "widgets/DecimalKeyFilter.h"

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;
using Tavno::GUI::DecimalKeyFilter;

struct Typed {
    const char* locale;
    const char* keys;
    double value;
    bool groupsShown = false;
    int decimals = 2;
};

double typedValue(const Typed& c)
{
    QDoubleSpinBox box;
    box.setLocale(QLocale(QLatin1String(c.locale)));
    box.setRange(0.0, 100000.0);
    box.setDecimals(c.decimals);
    box.setGroupSeparatorShown(c.groupsShown);
    box.show();
    box.findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(&box, QLatin1String(c.keys));
    box.interpretText();
    return box.value();
}

class DecimalKeys : public ::testing::TestWithParam<Typed> {
protected:
    void SetUp() override
    {
        application();
        filter = new DecimalKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
    void TearDown() override { delete filter; }

    WithApplication app;
    DecimalKeyFilter* filter = nullptr;
};

TEST_P(DecimalKeys, a_typed_number_keeps_its_value)
{
    const Typed& c = GetParam();
    EXPECT_DOUBLE_EQ(typedValue(c), c.value) << c.locale << " \"" << c.keys << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Locales, DecimalKeys,
    ::testing::Values(
        // A full stop in a decimal-comma language is its decimal mark.
        Typed{"de_DE", "50.5", 50.5}, Typed{"de_DE", "0.25", 0.25}, Typed{"fr_FR", "50.5", 50.5},
        Typed{"es_ES", "12.75", 12.75}, Typed{"it_IT", "3.5", 3.5}, Typed{"pt_PT", "7.05", 7.05},
        Typed{"ru_RU", "50.5", 50.5},
        // The comma still works, and a second mark is refused as before.
        Typed{"de_DE", "50,5", 50.5}, Typed{"de_DE", "1.2.3", 1.23},
        // Full-stop languages read as they always did, the comma there being grouping.
        Typed{"en_US", "50.5", 50.5}, Typed{"en_US", "1,000", 1000.0},
        // A box that shows groups, or has no decimals, keeps Qt's reading of the full stop.
        Typed{"de_DE", "1.000", 1000.0, true}, Typed{"de_DE", "5.5", 55.0, false, 0}));

TEST(DecimalKeyCommands, keys_with_control_or_alt_are_left_to_their_commands)
{
    WithApplication app;
    QDoubleSpinBox box;
    box.setLocale(QLocale(QLocale::German, QLocale::Germany));
    DecimalKeyFilter filter;
    for (Qt::KeyboardModifiers modifiers : {Qt::ControlModifier, Qt::AltModifier}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Period, modifiers, QStringLiteral("."));
        EXPECT_FALSE(filter.eventFilter(&box, &key)) << int(modifiers);
    }
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    EXPECT_TRUE(filter.eventFilter(&box, &plain));
}

} // namespace
