// The keep and drop colour lists across runs: a new window shows what the store holds, and
// a window that goes writes both lists back, each to its own side.
#include "WindowFixture.h"
#include "app/PluginUI.h"
#include "colour/ProcessingCMM.h"
#include "view/window/WorkSpaceViewLink.h"

#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// One row of a colour list. Colour and check must both match for two rows to be equal, so
// comparing whole vectors also covers the order and the number of rows.
struct Entry {
    QColor colour;
    bool checked;
    bool operator==(const Entry& o) const { return colour == o.colour && checked == o.checked; }
};
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << e.colour.name().toStdString() << (e.checked ? "+" : "-");
}

class StoredLists : public ShellTest::WindowFixture {
protected:
    void SetUp() override
    {
        startSession();
    }
    QSettings& store() { return m_Session->app().settings(); }
    PluginUI& start()
    {
        // The new window is built before the assignment destroys an old one, so a test that needs
        // the old window's write-back to come first resets m_Window itself.
        m_Window = std::make_unique<PluginUI>(nullptr);
        return *m_Window;
    }
    // Writes one side as two parallel values: the colours, and one byte per colour for its check.
    // kKeep gives the bytes 1, 0, 1. It must run before start() for the window to find the lists.
    void store(const char* side, const std::vector<Entry>& entries)
    {
        QVariantList colours;
        QByteArray stats;
        for (const Entry& e : entries) {
            colours << e.colour;
            stats.append(char(e.checked ? 1 : 0));
        }
        store().beginGroup(QStringLiteral("Step3/") + QLatin1String(side));
        store().setValue(QStringLiteral("(value)"), colours);
        store().setValue(QStringLiteral("(stats)"), stats);
        // This is the application's own settings object, so a group left open would prefix the
        // keys of whatever uses it next.
        store().endGroup();
    }
    std::vector<Entry> stored(const char* side)
    {
        store().beginGroup(QStringLiteral("Step3/") + QLatin1String(side));
        const QVariantList colours = store().value(QStringLiteral("(value)")).toList();
        const QByteArray stats = store().value(QStringLiteral("(stats)")).toByteArray();
        store().endGroup();
        std::vector<Entry> v;
        // A colour without a check byte reads as unchecked, and an absent key gives an empty
        // vector.
        for (int i = 0; i < colours.size(); ++i)
            v.push_back({colours.at(i).value<QColor>(), i < stats.size() && stats.at(i) != 0});
        return v;
    }
    static std::vector<Entry> shown(const QTreeWidget* tree)
    {
        std::vector<Entry> v;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
            v.push_back({item->data(0, Qt::UserRole).value<QColor>(), item->checkState(0) == Qt::Checked});
        }
        return v;
    }
    static std::vector<QColor> checkedOf(const std::vector<Entry>& entries)
    {
        std::vector<QColor> v;
        for (const Entry& e : entries)
            if (e.checked)
                v.push_back(e.colour);
        return v;
    }
    static std::vector<QColor> list(const QList<QColor>& colours) { return {colours.begin(), colours.end()}; }

};

// The two sides differ in length and colours, so lists that changed places would fail. The
// unchecked row in the middle of kKeep exposes a check that moved to a neighbour.
const std::vector<Entry> kKeep = {{QColor(255, 0, 0), true}, {QColor(0, 0, 255), false}, {QColor(0, 255, 0), true}};
const std::vector<Entry> kDrop = {{QColor(10, 20, 30), true}, {QColor(40, 50, 60), false}};

TEST_F(StoredLists, a_new_window_shows_the_stored_lists_on_their_sides_with_their_checks)
{
    store("Keep", kKeep);
    store("Drop", kDrop);
    PluginUI& w = start();
    EXPECT_EQ(shown(w.treeKeep), kKeep);
    EXPECT_EQ(shown(w.treeDrop), kDrop);
    // The trees show the full lists, while dataUtils gets the checked colours: red and green for
    // keep, and the single 10/20/30 for drop.
    EXPECT_EQ(list(w.dataUtils.keepColors), checkedOf(kKeep));
    EXPECT_EQ(list(w.dataUtils.dropColors), checkedOf(kDrop));
}

TEST_F(StoredLists, a_window_that_goes_stores_both_lists_and_the_next_one_shows_them)
{
    {
        PluginUI& w = start();
        // The explicit length 3 matters: the check bytes contain a zero, at which a plain C string
        // would end. The last argument picks the side, true for keep and false for drop.
        w.setColorTree({QStringLiteral("(value)"), QStringLiteral("(stats)")},
                       {QVariant(QStringLiteral("255/0/0;0/0/255;0/255/0")), QVariant(QByteArray("\x01\x00\x01", 3))},
                       true);
        w.setColorTree({QStringLiteral("(value)"), QStringLiteral("(stats)")},
                       {QVariant(QStringLiteral("10/20/30;40/50/60")), QVariant(QByteArray("\x01\x00", 2))}, false);
        // Nothing is written while the window lives.
        EXPECT_TRUE(stored("Keep").empty());
        EXPECT_TRUE(stored("Drop").empty());
        // Destroying the window triggers the write, so the store is compared after this line, and
        // w must not be used past it.
        m_Window.reset();
    }
    EXPECT_EQ(stored("Keep"), kKeep);
    EXPECT_EQ(stored("Drop"), kDrop);

    PluginUI& next = start();
    EXPECT_EQ(shown(next.treeKeep), kKeep);
    EXPECT_EQ(shown(next.treeDrop), kDrop);
    // Emptied lists are stored empty, not left as they were.
    next.setColorTree({QStringLiteral("(value)"), QStringLiteral("(stats)")}, {QVariant(QString()), QVariant(QByteArray())},
                      true);
    m_Window.reset();
    EXPECT_TRUE(stored("Keep").empty());
    EXPECT_EQ(stored("Drop"), kDrop);
}

} // namespace
