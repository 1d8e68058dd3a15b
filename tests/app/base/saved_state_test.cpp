// The checks of state blobs read back from the settings: what Qt itself writes passes, every
// truncation fails, counts that would make Qt reserve or repeat without bound fail at once, and
// whatever a random damage lets through Qt restores without harm.
#include "app/base/SavedState.h"

#include "Watchdog.h"

#include <QApplication>
#include <QBitArray>
#include <QDataStream>
#include <QHash>
#include <QHeaderView>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVector>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

using Tavno::SavedState;

// A header's state in the fields Qt 5 writes, read and written with Qt's own stream operators;
// for building damaged states from sound ones.
struct HeaderFields {
    int marker = 0, version = 0, orientation = 0, order = 0, sortSection = 0;
    bool sortShown = false;
    QVector<int> visual, logical;
    QBitArray hidden;
    QHash<int, int> hiddenSizes;
    int length = 0, sectionCount = 0;
    bool flags[5] = {};
    int stretch = 0, contents = 0, defaultSize = 0, minimumSize = 0, alignment = 0, resizeMode = 0;
    quint32 recordCount = 0;
    std::vector<int> records; // size, repeat, mode for each record
    QByteArray tail;

    static HeaderFields read(const QByteArray& blob)
    {
        HeaderFields f;
        QDataStream in(blob);
        in >> f.marker >> f.version >> f.orientation >> f.order >> f.sortSection >> f.sortShown >> f.visual >>
            f.logical >> f.hidden >> f.hiddenSizes >> f.length >> f.sectionCount;
        for (bool& b : f.flags)
            in >> b;
        in >> f.stretch >> f.contents >> f.defaultSize >> f.minimumSize >> f.alignment >> f.resizeMode >>
            f.recordCount;
        for (quint32 i = 0; i < f.recordCount * 3; ++i) {
            int v = 0;
            in >> v;
            f.records.push_back(v);
        }
        f.tail = blob.mid(int(in.device()->pos()));
        return f;
    }
    QByteArray write() const
    {
        QByteArray blob;
        QDataStream out(&blob, QIODevice::WriteOnly);
        out << marker << version << orientation << order << sortSection << sortShown << visual << logical << hidden
            << hiddenSizes << length << sectionCount;
        for (bool b : flags)
            out << b;
        out << stretch << contents << defaultSize << minimumSize << alignment << resizeMode << recordCount;
        for (int v : records)
            out << v;
        out.writeRawData(tail.constData(), tail.size());
        return blob;
    }
};

class SavedStates : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "saved_state_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }

    // A detail view's header over five columns, arranged by `arrange`.
    QByteArray headerState(const std::function<void(QHeaderView&)>& arrange = nullptr)
    {
        m_Model.setColumnCount(5);
        m_Model.setRowCount(3);
        QTreeView view;
        view.setModel(&m_Model);
        view.resize(600, 300);
        if (arrange)
            arrange(*view.header());
        return view.header()->saveState();
    }
    QByteArray splitterState(int panes, Qt::Orientation orientation)
    {
        QSplitter splitter(orientation);
        for (int i = 0; i < panes; ++i)
            splitter.addWidget(new QWidget);
        splitter.resize(500, 400);
        splitter.setSizes(QList<int>{120, 200, 80, 40}.mid(0, panes));
        return splitter.saveState();
    }
    QByteArray geometry()
    {
        QWidget window;
        window.setGeometry(40, 60, 640, 480);
        window.show();
        return window.saveGeometry();
    }
    std::vector<QByteArray> soundHeaders()
    {
        return {headerState(),
                headerState([](QHeaderView& h) { h.moveSection(0, 3); }),
                headerState([](QHeaderView& h) { h.setSectionHidden(2, true); }),
                headerState([](QHeaderView& h) {
                    h.setSortIndicatorShown(true);
                    h.setSortIndicator(4, Qt::DescendingOrder);
                    h.resizeSection(1, 333);
                })};
    }

    QStandardItemModel m_Model;
};

TEST_F(SavedStates, what_qt_writes_passes)
{
    for (const QByteArray& state : soundHeaders()) {
        // The test's own reading of the form is Qt's: read and written again, the same bytes.
        EXPECT_EQ(HeaderFields::read(state).write(), state);
        EXPECT_TRUE(SavedState::isHeaderState(state, 8));
    }
    for (int panes : {1, 2, 3})
        for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
            EXPECT_TRUE(SavedState::isSplitterState(splitterState(panes, o), 4)) << panes << " " << o;
    EXPECT_TRUE(SavedState::isWidgetGeometry(geometry()));
}

TEST_F(SavedStates, every_truncated_state_and_a_longer_one_fail)
{
    const std::vector<std::pair<const char*, QByteArray>> states = {
        {"header", headerState()}, {"splitter", splitterState(2, Qt::Horizontal)}, {"geometry", geometry()}};
    const std::vector<std::function<bool(const QByteArray&)>> checks = {
        [](const QByteArray& b) { return SavedState::isHeaderState(b, 8); },
        [](const QByteArray& b) { return SavedState::isSplitterState(b, 4); },
        [](const QByteArray& b) { return SavedState::isWidgetGeometry(b); }};
    for (std::size_t k = 0; k < states.size(); ++k) {
        const QByteArray& state = states[k].second;
        for (int n = 0; n < state.size(); ++n)
            EXPECT_FALSE(checks[k](state.left(n))) << states[k].first << " cut to " << n;
        EXPECT_FALSE(checks[k](state + QByteArray(100, '\0'))) << states[k].first;
    }
}

TEST_F(SavedStates, counts_that_would_make_qt_reserve_or_repeat_without_bound_fail_at_once)
{
    const HeaderFields sound = HeaderFields::read(headerState());
    ASSERT_EQ(sound.recordCount, 5u);
    struct Case {
        const char* what;
        std::function<void(HeaderFields&)> damage;
    };
    const Case cases[] = {
        // One record repeated a billion times: Qt appends them one by one (minutes, gigabytes).
        {"record repeated 2^30 times", [](HeaderFields& f) { f.records[1] = 1 << 30; }},
        {"records repeated 2^31 - 1 times", [](HeaderFields& f) { f.records[1] = f.records[4] = 0x7fffffff; }},
        {"negative repeat", [](HeaderFields& f) { f.records[1] = -1; }},
        // A record count the blob cannot hold.
        {"record count 2^31", [](HeaderFields& f) { f.recordCount = 0x80000000u; }},
        {"more sections than allowed",
         [](HeaderFields& f) {
             f.recordCount = 9;
             for (int i = 0; i < 4; ++i)
                 f.records.insert(f.records.end(), {0, 1, 0});
         }},
        {"visual index out of range", [](HeaderFields& f) { f.visual = {0, 1, 2, 3, 7}; }},
        {"visual index twice", [](HeaderFields& f) { f.visual = {0, 1, 2, 2, 4}; }},
        {"logical list of another length", [](HeaderFields& f) { f.logical = {0, 1}; }},
        {"lengths that do not add up", [](HeaderFields& f) { f.length += 17; }},
        {"unknown resize mode", [](HeaderFields& f) { f.resizeMode = 9; }},
        {"unknown orientation", [](HeaderFields& f) { f.orientation = 3; }},
        {"section wider than Qt stores", [](HeaderFields& f) {
             f.length += (1 << 21) - f.records[0];
             f.records[0] = 1 << 21;
         }},
    };
    // Refused from what the blob says, not by doing what it asks: a check that repeated or
    // reserved as told would take minutes and gigabytes, and the watchdog ends it.
    TestSupport::Watchdog watchdog("checks of blobs with counts without bound", std::chrono::seconds(120));
    for (const Case& c : cases) {
        HeaderFields f = sound;
        c.damage(f);
        EXPECT_FALSE(SavedState::isHeaderState(f.write(), 8)) << c.what;
    }

    // A splitter whose size list claims four billion entries (Qt reserves them all).
    QByteArray splitter = splitterState(2, Qt::Horizontal);
    splitter.replace(8, 4, QByteArray::fromHex("ffffffff"));
    EXPECT_FALSE(SavedState::isSplitterState(splitter, 4));
    QByteArray wideHandle = splitterState(2, Qt::Horizontal);
    // The handle width follows the two sizes and the collapsible flag.
    wideHandle.replace(8 + 4 + 8 + 1, 4, QByteArray::fromHex("00100000"));
    EXPECT_FALSE(SavedState::isSplitterState(wideHandle, 4));

    // A window four million pixels wide.
    QByteArray wide = geometry();
    wide.replace(8 + 8, 4, QByteArray::fromHex("00400000"));
    EXPECT_FALSE(SavedState::isWidgetGeometry(wide));
}

TEST_F(SavedStates, whatever_random_damage_lets_through_qt_restores)
{
    std::mt19937 random(125);
    const std::vector<QByteArray> headers = soundHeaders();
    const QByteArray splitter = splitterState(3, Qt::Horizontal);
    QTreeView view;
    view.setModel(&m_Model);
    QSplitter target;
    for (int i = 0; i < 3; ++i)
        target.addWidget(new QWidget);
    int passed = 0, refused = 0;
    // A restore that did harm would repeat or reserve without bound: the watchdog ends it.
    TestSupport::Watchdog watchdog("restores of randomly damaged blobs", std::chrono::seconds(120));
    for (int round = 0; round < 3000; ++round) {
        const bool isHeader = round % 3 != 0;
        QByteArray blob = isHeader ? headers[std::size_t(round) % headers.size()] : splitter;
        // One to four bytes set to values that make small and huge integers alike.
        const int changes = 1 + int(random() % 4);
        for (int c = 0; c < changes; ++c) {
            const unsigned char values[] = {0x00, 0x01, 0x02, 0x7f, 0x80, 0xff};
            blob[int(random() % unsigned(blob.size()))] = char(values[random() % 6]);
        }
        const bool ok = isHeader ? SavedState::isHeaderState(blob, 8) : SavedState::isSplitterState(blob, 4);
        if (!ok) {
            ++refused;
            continue;
        }
        ++passed;
        if (isHeader)
            view.header()->restoreState(blob);
        else
            target.restoreState(blob);
    }
    // Both outcomes occur, or the damage proved nothing.
    EXPECT_GT(passed, 100);
    EXPECT_GT(refused, 100);
}

} // namespace
