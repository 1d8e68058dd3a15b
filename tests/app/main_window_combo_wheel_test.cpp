// The program's lists under a touchpad: a combo box takes the next item for each wheel event
// whatever its delta, so the small deltas of one swipe ran through many items.
#include "WindowFixture.h"
#include "app/OptionsUI.h"
#include "app/PluginUI.h"
#include "filters/ChromaKeyUI.h"
#include "filters/RefineEdgeUI.h"
#include "publish/PublishDialog.h"
#include "view/window/Navigator.h"
#include "widgets/TavnoComboBox.h"

#include "ui_ChromaKeyUI.h"
#include "ui_RefineEdgeUI.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVector>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ComboWheel : public ShellTest::WindowFixture {};

// The index a box shows after wheel events with these vertical deltas over it, from `start`.
int chosenAfter(QComboBox* box, int start, const QVector<int>& deltas)
{
    box->setCurrentIndex(start);
    const QPoint at = box->rect().center();
    for (const int d : deltas) {
        QWheelEvent e(at, box->mapToGlobal(at), QPoint(), QPoint(0, d), Qt::NoButton, Qt::NoModifier,
                      Qt::ScrollUpdate, false);
        QCoreApplication::sendEvent(box, &e);
    }
    return box->currentIndex();
}

// The enabled item next to `from` that way (+1 down the list), as one notch chooses it.
int nextEnabled(const QComboBox* box, int from, int way)
{
    const auto* items = box->model();
    for (int i = from + way; i >= 0 && i < box->count(); i += way)
        if (items->flags(items->index(i, box->modelColumn())) & Qt::ItemIsEnabled)
            return i;
    return from;
}

TEST_F(ComboWheel, small_wheel_deltas_over_any_list_choose_as_far_as_the_same_turn_in_notches)
{
    QTemporaryDir dir;
    ASSERT_TRUE(openHalfPicture(dir.path(), 64, 48));
    OptionsUI preferences(&w());
    Tavno::Publish::PublishDialog publish(&w());
    auto* albums = publish.findChild<TavnoComboBox*>();
    ASSERT_NE(albums, nullptr);
    albums->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    const auto cancel = [](QDialogButtonBox* box) { box->button(QDialogButtonBox::Cancel)->click(); };
    struct Case {
        const char* name;
        // Opens the page that holds the list, when it has one, and answers the list.
        std::function<QComboBox*()> open;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"print page units",
         [&] {
             w().btnPrint->click();
             return w().printPanel ? w().printPanel->findChild<QComboBox*>(QStringLiteral("comboSizeUnits")) : nullptr;
         },
         [&] { w().printPanel->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click(); }},
        {"chroma key view",
         [&] {
             w().btnChroma->click();
             return w().chromaKeyPanel ? w().chromaKeyPanel->form()->cbViewMode : nullptr;
         },
         [&] { cancel(w().chromaKeyPanel->form()->btnBox); }},
        {"refine edge view",
         [&] {
             w().btnRefine->click();
             return w().refineEdgePanel ? w().refineEdgePanel->form()->cbViewMode : nullptr;
         },
         [&] { cancel(w().refineEdgePanel->form()->btnBox); }},
        {"preferences language", [&] { return preferences.langCombo; }, [] {}},
        {"preferences look", [&] { return preferences.themeCombo; }, [] {}},
        {"publish album", [&] { return albums; }, [] {}},
        // It had its own filter before: the deltas still count once.
        {"navigator zoom", [&] { return w().mainNavigator->ZoomEdit(); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox* box = c.open();
        ASSERT_NE(box, nullptr);
        ASSERT_GE(box->count(), 2);
        // Down the list from its first item, up from its last.
        for (const int sign : {-1, 1}) {
            const int start = sign < 0 ? 0 : box->count() - 1;
            const int notched = chosenAfter(box, start, {120 * sign});
            ASSERT_EQ(notched, nextEnabled(box, start, -sign)) << "a notch chooses the next item";
            ASSERT_NE(notched, start);
            EXPECT_EQ(chosenAfter(box, start, QVector<int>(8, 15 * sign)), notched);
            EXPECT_EQ(chosenAfter(box, start, {sign}), start) << "a delta of 1 chooses nothing";
        }
        c.close();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return w().stackedParams->currentWidget() == w().pageParams; }));
    }
}

} // namespace
