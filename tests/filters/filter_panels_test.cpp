// The two matte-filter panels over masking documents made from PNG files, with their real
// worker threads, the test playing the main window (OnConnect, OnDisconnect, the eyedropper's
// colour). Expected masks come from a fresh worker run with the final values on its own.
#include "EventWaits.h"
#include "Gate.h"
#include "FilterTestSupport.h"

#include "document/Selection.h"
#include "filters/ChromaKeyUI.h"
#include "filters/RefineEdgeUI.h"
#include "widgets/GeneralSlider.h"
#include "widgets/TrueSpinBox.h"

#include "ui_ChromaKeyUI.h"
#include "ui_RefineEdgeUI.h"

#include "core/base/Locking.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <thread>

using namespace FilterTest;

namespace {

// The limit is in milliseconds, so a caller that names none waits up to two minutes. Callers wrap
// the result in ASSERT_TRUE where the rest of the test makes no sense after a wait that ran out.
bool processUntil(const std::function<bool()>& done, int ms = 120000)
{
    return TestSupport::waitUntil(done, ms);
}

// A hook that holds the worker until the test lets it go (only its first call).
struct Gate {
    // Written on the worker's thread and read by the test's wait on the main thread, hence atomic.
    std::atomic<bool> reached{false};
    // Counts every call, also those that are let through, so that a test can tell how many passes
    // came by the hook.
    std::atomic<int> calls{0};
    TestSupport::Gate door;
    // The returned function keeps a pointer to this Gate, so the Gate has to live until the worker
    // no longer calls the hook.
    std::function<void()> hook()
    {
        return [this] {
            // The count goes up before anything blocks: the first call sees 0 and is held, the
            // second sees 1 and returns at once. A pass started after the held one therefore runs
            // through without another open().
            if (calls++ > 0)
                return;
            // Has to be set before the wait. The tests open the door only after they have seen
            // this flag, so with the order turned round both sides would wait for each other.
            reached = true;
            door.wait();
        };
    }
    void open() { door.open(); }
};

// What the panels share for the protocol tests: the host's calls, one control change per step
// and the expected mask of the values shown, from a worker of its own.
struct Driver {
    // The fixture owns the driver through a pointer to this base, so deleting it has to reach the
    // panel held by the derived driver.
    virtual ~Driver() = default;
    // SetUp calls this when the panel is already constructed but not yet connected, so the tests
    // count on the panel taking the stored values up at the connection and not in its constructor.
    virtual void storeStartValues(TempSettings& settings) = 0;
    virtual void connectTo(TestSupport::Session& s) = 0;
    virtual void disconnect(bool ok) = 0;
    // The step is the value itself in tens and not an increment: change(5) sets 50, and change(0)
    // sets 0 whatever came before. The same step given twice changes nothing.
    virtual void change(int step) = 0;
    // Either hook may be null. The drivers assign them to the worker without a lock, so the tests
    // do it before connecting or while the panel is idle, when no pass can be calling the old
    // ones.
    virtual void setHooks(std::function<void()> atStart, std::function<void()> beforeEnd) = 0;
    virtual bool idle() const = 0;
    virtual bool requestedEqualsResult() = 0;
    // Reads the controls as they stand at the call, so it has to be called before a test moves
    // them on.
    virtual std::vector<std::uint8_t> expectedMask(TestSupport::Session& s) = 0;
    virtual QString stepName() const = 0;
    virtual QPushButton* okButton() const = 0;
};

struct ChromaDriver : Driver {
    ChromaKeyUI panel;
    DS::DataChannel maskAtConnect;

    void storeStartValues(TempSettings& settings) override
    {
        // A chroma key without any key colour starts no pass. This stored key makes the connection
        // itself start one, which the protocol tests wait for in their hooks.
        settings.store->setValue(QStringLiteral("ChromaKey/ChromaKey1"), QColor(20, 190, 30));
        settings.store->setValue(QStringLiteral("ChromaKey/Transition"), 55);
    }
    void connectTo(TestSupport::Session& s) override { panel.OnConnect(&s.du, nullptr, nullptr); }
    void disconnect(bool ok) override { panel.OnDisconnect(ok); }
    void change(int step) override { userSets(panel.form()->vDesaturate, 10 * step); }
    void setHooks(std::function<void()> atStart, std::function<void()> beforeEnd) override
    {
        panel.worker()->atPassStart = std::move(atStart);
        panel.worker()->beforeEnd = std::move(beforeEnd);
    }
    bool idle() const override { return panel.idle(); }
    bool requestedEqualsResult() override
    {
        // Both sets of values are read under one lock, because the worker may be replacing them,
        // and a comparison of values from two moments would mean nothing.
        Tavno::MutexLocker lock(&panel.worker()->paramsLock);
        return panel.worker()->requestParams == panel.worker()->resultParams;
    }
    std::vector<std::uint8_t> expectedMask(TestSupport::Session& s) override
    {
        ns_ChromaKey::calcThread t;
        t.dataUtils = &s.du;
        // The separate worker writes into a plane of its own with the size and element type of the
        // Foreground's mask, so its bytes can be compared one by one with the document's and the
        // document stays untouched.
        t.resultMask = DS::DataChannel(s.ws.GetDocument()->GetSize(), s.foreground().Mask()->type());
        t.state = 1;
        panel.fromScreenTo(t.requestParams);
        t.start();
        t.waitForEnd();
        // This is the keyed alpha alone. It equals the document's mask for an opaque source; for a
        // partly transparent one the panel also multiplies by the source's alpha, which the test
        // of that case does itself.
        return TestSupport::bytesOf(t.resultMask);
    }
    QString stepName() const override { return QStringLiteral("ChromaKey"); }
    QPushButton* okButton() const override { return panel.form()->btnBox->button(QDialogButtonBox::Ok); }
};

struct RefineDriver : Driver {
    RefineEdgeUI panel;
    DS::DataChannel maskAtConnect;

    void storeStartValues(TempSettings& settings) override
    {
        // Feather is stored in tenths of a pixel, so 25 appears as 2.5 in the control.
        settings.store->setValue(QStringLiteral("RefineEdge/Feather"), 25);
        settings.store->setValue(QStringLiteral("RefineEdge/Shift"), 30);
    }
    void connectTo(TestSupport::Session& s) override
    {
        // Has to be copied before OnConnect. The panel writes its result into this very mask, and
        // refining that result once more would give another mask than refining the one the user
        // started with.
        maskAtConnect = *s.foreground().Mask();
        panel.OnConnect(&s.du, nullptr, nullptr);
    }
    void disconnect(bool ok) override { panel.OnDisconnect(ok); }
    void change(int step) override { userSets(panel.form()->vContrast, 10 * step); }
    void setHooks(std::function<void()> atStart, std::function<void()> beforeEnd) override
    {
        panel.worker()->atPassStart = std::move(atStart);
        panel.worker()->beforeEnd = std::move(beforeEnd);
    }
    bool idle() const override { return panel.idle(); }
    bool requestedEqualsResult() override
    {
        Tavno::MutexLocker lock(&panel.worker()->paramsLock);
        return panel.worker()->requestParams.sameParameters(panel.worker()->resultParams);
    }
    std::vector<std::uint8_t> expectedMask(TestSupport::Session& s) override
    {
        ns_RefineEdge::calcThread t;
        t.srcPlane = *s.ws.RasterLayerPlane(s.du.idForeground);
        // The panel refines from the mask as it was at the connection on every change, so the
        // separate worker starts from the same copy and not from the document's present mask.
        t.srcMask = maskAtConnect;
        panel.fromScreenTo(t.requestParams);
        t.start();
        t.waitForEnd();
        return TestSupport::bytesOf(t.resultMask);
    }
    QString stepName() const override { return QStringLiteral("Refine"); }
    QPushButton* okButton() const override { return panel.form()->btnBox->button(QDialogButtonBox::Ok); }
};

// Closes every message box that comes up, keeping its text.
struct MessageBoxes {
    QStringList texts;
    QTimer timer;
    // A modal box runs an event loop of its own inside the panel's call, so the test's code can't
    // go on to close it. The timer still fires in that inner loop and closes the box from there.
    // The connection ends with the timer, a member of the same object as the texts it fills.
    MessageBoxes()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // With no modal widget, or one that is no message box, the cast gives null and the
            // widget is left alone until the next tick.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The text is taken before reject(), which lets the blocked call return and
                // possibly destroy the box.
                texts << box->text();
                box->reject();
            }
        });
        timer.start(20);
    }
};

// What runs out of memory in a pass: the heap, or the tile store with nothing left to evict.
struct Exhaustion {
    const char* name;
    void (*fail)();
};

// The two shortages arrive as unrelated exception types, and the tile store's is a plain
// logic_error. The panel is expected to answer both with the same message.
const Exhaustion kExhaustions[] = {
    {"heap", [] { throw std::bad_alloc(); }},
    {"tile store", [] { throw std::logic_error("findPrey() failed"); }},
};

struct ProtocolCase {
    const char* name;
    bool chroma;
    DS::ChannelType type;
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the bytes of the struct.
void PrintTo(const ProtocolCase& c, std::ostream* os)
{
    *os << c.name;
}

class PanelProtocol : public ::testing::TestWithParam<ProtocolCase> {
protected:
    void SetUp() override
    {
        // The application object has to exist before the first widget is constructed, and the
        // drivers contain their panels.
        application();
        session.reset(new PngSession(150, 120, GetParam().type));
        paintSoftMask(**session);
        if (GetParam().chroma)
            driver.reset(new ChromaDriver);
        else
            driver.reset(new RefineDriver);
        // Comes after the settings object exists and before any test connects, so each test begins
        // with values that make the first pass start.
        driver->storeStartValues(settings);
    }
    void TearDown() override
    {
        // The panel goes first, since it was given a pointer into the session at the connection
        // and has a worker that may read the document.
        driver.reset();
        session.reset();
    }
    TestSupport::Session& s() { return **session; }
    std::vector<std::uint8_t> documentMask() { return TestSupport::bytesOf(*s().foreground().Mask()); }

    TempSettings settings;
    std::unique_ptr<PngSession> session;
    std::unique_ptr<Driver> driver;
};

} // namespace

TEST_P(PanelProtocol, QuickChangesLeadToOneComputationWithTheLastValues)
{
    // The first pass is held at its start, so all three changes fall within it. They set 10, 20
    // and 30, and only 30 may be computed afterwards.
    Gate gate;
    std::atomic<int> results{0};
    driver->setHooks(gate.hook(), [&] { ++results; });
    driver->connectTo(s());
    ASSERT_TRUE(processUntil([&] { return gate.reached.load(); }));
    for (int step = 1; step <= 3; ++step)
        driver->change(step);
    gate.open();
    ASSERT_TRUE(processUntil([&] { return driver->idle(); }));
    // The hook before the end counts passes that came through. The held pass was outdated by the
    // changes and has to stop before that point, which leaves one result out of two passes.
    EXPECT_EQ(results.load(), 1);
    EXPECT_EQ(gate.calls.load(), 2) << "the held pass and one with the last values";
    EXPECT_TRUE(driver->requestedEqualsResult());
    EXPECT_EQ(documentMask(), driver->expectedMask(s()));
    driver->disconnect(true);
}

TEST_P(PanelProtocol, AChangeAfterTheWorkersLastCheckIsStillComputedAndWritten)
{
    Gate gate;
    // Holds the worker at the end of its pass, where it no longer looks at the stop flag. The
    // change made now can't interrupt the pass, so the panel has to notice by itself that the
    // result is older than the request; otherwise the value 50 would be lost.
    driver->setHooks(nullptr, gate.hook());
    driver->connectTo(s());
    ASSERT_TRUE(processUntil([&] { return gate.reached.load(); }));
    driver->change(5);
    gate.open();
    ASSERT_TRUE(processUntil([&] { return driver->idle(); }));
    EXPECT_TRUE(driver->requestedEqualsResult());
    EXPECT_EQ(documentMask(), driver->expectedMask(s()));
    driver->disconnect(true);
}

TEST_P(PanelProtocol, AChangeTakenBackAfterTheWorkersLastCheckStillLeavesItsResultWritten)
{
    const std::vector<std::uint8_t> before = documentMask();
    Gate gate;
    driver->setHooks(nullptr, gate.hook());
    driver->connectTo(s());
    ASSERT_TRUE(processUntil([&] { return gate.reached.load(); }));
    // The change raises the stop flag of a pass that has already passed its last check; taking
    // it back makes that pass's result the one asked for again.
    driver->change(5);
    // Step 0 is the value the control had at the connection, so the request again equals what the
    // held pass has computed.
    driver->change(0);
    gate.open();
    ASSERT_TRUE(processUntil([&] { return driver->idle(); }));
    EXPECT_TRUE(driver->requestedEqualsResult());
    const std::vector<std::uint8_t> expected = driver->expectedMask(s());
    // Were the expected mask the same as the first one, the comparison below would also succeed if
    // the panel had written nothing.
    ASSERT_NE(expected, before);
    EXPECT_EQ(documentMask(), expected);
    driver->disconnect(true);
}

TEST_P(PanelProtocol, AMaskOfUnsupportedElementsEndsThePassWithoutStartingItAgain)
{
    // A project file may give the Foreground a mask of 64-bit floats, which neither filter
    // computes.
    s().ws.BeginTransaction(QStringLiteral("Load"), QString(), Doc::bmEdit);
    // The type is changed in a committed transaction of its own, so the panel's edit starts from a
    // document that already holds the unsupported mask.
    DS::DataChannel* mask = s().ws.rwLayerMask(s().du.idForeground);
    *mask = DS::DataChannel(DS::DataChannel(*mask, DS::CT_Float), DS::CT_Double);
    s().ws.InvalidateLayer(s().du.idForeground, DS::ChannelSet(1, DS::Mask), true);
    s().ws.Commit();
    ASSERT_EQ(s().foreground().Mask()->type(), DS::CT_Double);
    const std::vector<std::uint8_t> before = documentMask();
    std::atomic<int> passes{0};
    driver->setHooks([&] { ++passes; }, nullptr);
    driver->connectTo(s());
    // The second condition ends the wait early if the panel keeps starting the same pass over and
    // over. The count below then reports it, instead of a wait of two minutes.
    ASSERT_TRUE(processUntil([&] { return driver->idle() || passes.load() > 2; }));
    EXPECT_EQ(passes.load(), 1);
    // Has to hold before the OK below, because OK waits for a pass that is still running.
    ASSERT_TRUE(driver->idle());
    EXPECT_EQ(documentMask(), before);
    // OK has no pass to wait for.
    driver->disconnect(true);
    EXPECT_FALSE(s().ws.InTransaction());
}

TEST_P(PanelProtocol, OkDuringAPassWaitsWritesAndCommitsOneStep)
{
    const std::vector<std::string> before = s().historyTexts();
    // Holds the worker in its pass so that the Ok meets it running; the outcome must be the same
    // if the pass is done first.
    driver->setHooks(nullptr, [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    driver->connectTo(s());
    // OK is given straight after the connection, with no wait for idle, so the waiting has to
    // happen inside OnDisconnect.
    driver->disconnect(true);
    EXPECT_FALSE(s().ws.InTransaction());
    std::vector<std::string> after = s().historyTexts();
    // The whole visit to the panel counts as one history step, named after the filter, however
    // many passes it took.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), driver->stepName().toStdString());
    EXPECT_EQ(documentMask(), driver->expectedMask(s()));
}

TEST_P(PanelProtocol, CancelLeavesTheDocumentAsBeforeTheConnection)
{
    // Taken before the connection, since connecting opens the edit and starts a pass that writes
    // to the document.
    const TestSupport::DocumentPicture before(s());
    Gate gate;
    driver->setHooks(gate.hook(), nullptr);
    driver->connectTo(s());
    ASSERT_TRUE(processUntil([&] { return gate.reached.load(); }));
    // Makes the held pass outdated, so Cancel meets a worker that has a newer request still to
    // answer.
    driver->change(2);
    gate.open();
    driver->disconnect(false);
    EXPECT_FALSE(s().ws.InTransaction());
    EXPECT_TRUE(TestSupport::DocumentPicture(s()) == before);
}

// Cancel stops the pass under way and starts none: the stop flag is also the worker's sign to
// begin again with the newest values, which after a Cancel are still ahead of its result.
TEST_P(PanelProtocol, CancelDuringAPassStartsNoOtherPass)
{
    const TestSupport::DocumentPicture before(s());
    Gate gate;
    std::atomic<int> results{0};
    driver->setHooks(gate.hook(), [&] { ++results; });
    driver->connectTo(s());
    ASSERT_TRUE(processUntil([&] { return gate.reached.load(); }));
    // Let go once the Cancel has raised the flag, while it waits for the worker.
    QTimer::singleShot(0, [&] { gate.open(); });
    // Has to let events run while it waits: the worker is still held, and only the timer set above
    // opens the gate.
    driver->disconnect(false);
    // Also lets the worker go if the call above came back before the timer fired; opening twice
    // does no harm here.
    gate.open();
    // One call at the start means that no second pass began, and no result means that the stopped
    // one didn't reach its end either.
    EXPECT_EQ(gate.calls.load(), 1);
    EXPECT_EQ(results.load(), 0);
    EXPECT_TRUE(driver->idle());
    EXPECT_FALSE(s().ws.InTransaction());
    EXPECT_TRUE(TestSupport::DocumentPicture(s()) == before);
}

TEST_P(PanelProtocol, WithoutADocumentOkIsDisabledAndNoEditOpens)
{
    Doc::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    // The panels are connected directly here because connectTo takes a whole session, and the
    // refine driver's would first copy a Foreground mask that an empty workspace doesn't have. The
    // casts hold because SetUp chose the driver by the same parameter.
    if (GetParam().chroma)
        static_cast<ChromaDriver&>(*driver).panel.OnConnect(&du, nullptr, nullptr);
    else
        static_cast<RefineDriver&>(*driver).panel.OnConnect(&du, nullptr, nullptr);
    EXPECT_FALSE(driver->okButton()->isEnabled());
    EXPECT_FALSE(ws.InTransaction());
    driver->change(4);
    // Checked at once, without a wait: with no document the change must not even start a pass.
    EXPECT_TRUE(driver->idle());
    // OK has to cope with a connection that opened no edit. It also has to come before the local
    // workspace goes out of scope, as the panel outlives it until TearDown.
    driver->disconnect(true);
    EXPECT_FALSE(ws.InTransaction());
}

TEST_P(PanelProtocol, RunningOutOfMemoryEndsThePassWithAMessageAndLeavesTheDocument)
{
    // Translated with the same context and source text, so the comparison holds whichever
    // translation is loaded.
    const QString text = QCoreApplication::translate(
        "TavnoApplication",
        "There is not enough memory to finish what was asked. Save your work and close other programs.");
    // The first pass runs without hooks, so every failure below meets a panel that has already
    // written a good result.
    driver->connectTo(s());
    ASSERT_TRUE(processUntil([&] { return driver->idle(); }));
    int step = 1;
    for (const Exhaustion& exhaustion : kExhaustions) {
        SCOPED_TRACE(exhaustion.name);
        // Taken anew in each round, because the round before ended with a successful pass that
        // changed the mask.
        const TestSupport::DocumentPicture before(s());
        std::atomic<int> passes{0};
        driver->setHooks(
            [&] {
                // Only the first pass of a round fails. The hook refers to this round's variables,
                // so the round has to end idle, and the next one sets its own hook before it
                // changes anything.
                if (passes++ == 0)
                    exhaustion.fail();
            },
            nullptr);
        MessageBoxes boxes;
        // The counter goes on across the rounds, with steps 2 and 3 for the heap and 4 and 5 for
        // the tile store. Each change thus sets a value not used before and asks for a new pass.
        driver->change(++step);
        ASSERT_TRUE(processUntil([&] { return !boxes.texts.isEmpty() && driver->idle(); }));
        EXPECT_EQ(boxes.texts, QStringList{text});
        // Nothing of the failed pass reached the document, and it was not tried again by itself.
        EXPECT_TRUE(TestSupport::DocumentPicture(s()) == before);
        // The failure ends the pass but not the visit: the panel's edit stays open, so the user
        // can go on or cancel.
        EXPECT_TRUE(s().ws.InTransaction());
        EXPECT_EQ(passes.load(), 1);
        // The next change computes and writes as before.
        driver->change(++step);
        // Waiting for the second pass as well keeps the idle state left by the failure from ending
        // the wait too early.
        ASSERT_TRUE(processUntil([&] { return passes.load() == 2 && driver->idle(); }));
        EXPECT_TRUE(driver->requestedEqualsResult());
        EXPECT_EQ(documentMask(), driver->expectedMask(s()));
        EXPECT_EQ(boxes.texts.size(), 1);
    }
    driver->disconnect(true);
    EXPECT_FALSE(s().ws.InTransaction());
}

// Both panels run every protocol test, each with 8-bit and float masks. The names become parts of
// the test names, where GoogleTest allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Panels, PanelProtocol,
                         ::testing::Values(ProtocolCase{"ChromaEightBit", true, DS::CT_UInt8},
                                           ProtocolCase{"ChromaFloat", true, DS::CT_Float},
                                           ProtocolCase{"RefineEightBit", false, DS::CT_UInt8},
                                           ProtocolCase{"RefineFloat", false, DS::CT_Float}),
                         [](const ::testing::TestParamInfo<ProtocolCase>& i) { return std::string(i.param.name); });

// ---- chroma key ----

TEST(ChromaPanel, StoredDefaultsStartNothingAndAPickedKeyComputes)
{
    application();
    TempSettings settings;
    PngSession session(120, 90, DS::CT_UInt8);
    TestSupport::Session& s = *session;
    const std::vector<std::uint8_t> before = TestSupport::bytesOf(*s.foreground().Mask());
    ChromaDriver d;
    std::atomic<int> starts{0};
    d.setHooks([&] { ++starts; }, nullptr);
    d.connectTo(s);
    // The result isn't asserted because nothing is expected to run; the count of starts below is
    // what matters.
    processUntil([&] { return d.idle(); });
    EXPECT_EQ(starts.load(), 0);
    EXPECT_EQ(TestSupport::bytesOf(*s.foreground().Mask()), before);
    // Uses the third key while the first two stay empty, so one key in any place has to be enough
    // to start a pass.
    d.panel.keyButtons[2]->SetButtonColor(QColor(20, 190, 30)); // as the eyedropper sets it
    ASSERT_TRUE(processUntil([&] { return d.idle(); }));
    EXPECT_EQ(starts.load(), 1);
    const std::vector<std::uint8_t> mask = TestSupport::bytesOf(*s.foreground().Mask());
    EXPECT_EQ(mask, d.expectedMask(s));
    // The picture's first pixel has the key colour, so it has to come out fully transparent.
    EXPECT_EQ(mask[0], 0);
    d.disconnect(true);
    EXPECT_EQ(s.historyTexts().back(), "ChromaKey");
}

TEST(ChromaPanel, APartlyTransparentSourceGetsItsAlphaTimesTheKeyedAlpha)
{
    application();
    TempSettings settings;
    settings.store->setValue(QStringLiteral("ChromaKey/ChromaKey0"), QColor(20, 190, 30));
    PngSession session(120, 100, DS::CT_UInt8, true);
    TestSupport::Session& s = *session;
    ChromaDriver d;
    d.connectTo(s);
    ASSERT_TRUE(processUntil([&] { return d.idle(); }));
    const std::vector<std::uint8_t> keyed = d.expectedMask(s);
    const std::vector<std::uint8_t> alpha = TestSupport::bytesOf(*s.du.srcPyramid.channelReadOnly(DS::Alpha));
    const std::vector<std::uint8_t> mask = TestSupport::bytesOf(*s.foreground().Mask());
    ASSERT_EQ(mask.size(), keyed.size());
    // For a source alpha of 128 and a keyed alpha of 200 the product is 128 * 200 / 255 = 100.4,
    // so 99 to 101 are accepted. The margin of one allows for another way of rounding in the
    // panel.
    for (std::size_t i = 0; i < mask.size(); ++i)
        ASSERT_LE(std::abs(int(mask[i]) - int(std::lround(alpha[i] * keyed[i] / 255.0))), 1) << i;
    // Makes sure the source really is partly transparent; with an alpha of 255 everywhere the loop
    // would prove nothing about the multiplication.
    EXPECT_EQ(alpha[0], 128);
    d.disconnect(false);
}

TEST(ChromaPanel, BlurAndSmartBlurExcludeEachOtherAndDefaultKeepsTheKeys)
{
    application();
    TempSettings settings;
    ChromaKeyUI panel;
    Ui_ChromaKeyUIClass* ui = panel.form();
    // The blur set next has to put this one back to 0, and the smart blur of 2 after that has to
    // do the same to the blur of 25.
    userSets(ui->vSmartBlur, 3);
    userSets(ui->vBlurRadius, 25);
    EXPECT_EQ(ui->vSmartBlur->intValue(), 0);
    EXPECT_EQ(ui->vBlurRadius->intValue(), 25);
    userSets(ui->vSmartBlur, 2);
    EXPECT_EQ(ui->vBlurRadius->intValue(), 0);
    EXPECT_EQ(ui->vSmartBlur->intValue(), 2);
    panel.keyButtons[1]->SetButtonColor(QColor(1, 2, 3));
    ui->vDecontame->setIntValue(40);
    ui->vUseLumen->setChecked(true);
    ui->btnDefault->click();
    ns_ChromaKey::sParams p;
    panel.fromScreenTo(p);
    // Default values with the one key added: Default has to reset the sliders and the check box
    // but leave the picked colours alone.
    ns_ChromaKey::sParams expected;
    expected.keyColors[1] = QColor(1, 2, 3);
    EXPECT_TRUE(p == expected);
    // The comparison above would follow any change of the struct's defaults, so two of them are
    // also pinned as numbers.
    EXPECT_EQ(p.threshold, 2);
    EXPECT_EQ(p.transition, 20);
}

TEST(ChromaPanel, ABadSettingsFileOpensWithClampedControls)
{
    application();
    TempSettings settings;
    settings.store->setValue(QStringLiteral("ChromaKey/ViewMode"), 99);
    settings.store->setValue(QStringLiteral("ChromaKey/SmartBlur"), 40);
    settings.store->setValue(QStringLiteral("ChromaKey/Threshold"), QStringLiteral("lots"));
    settings.store->setValue(QStringLiteral("ChromaKey/Decontame"), -7);
    settings.store->setValue(QStringLiteral("ChromaKey/ChromaKey0"), QStringLiteral("not a colour"));
    PngSession session(64, 64, DS::CT_UInt8);
    ChromaDriver d;
    d.connectTo(*session);
    ns_ChromaKey::sParams p;
    d.panel.fromScreenTo(p);
    // Numbers out of range go to the nearest end, 40 to 5 and -7 to 0, while text that is no
    // number gives the default, here 2 for the threshold.
    EXPECT_EQ(p.smartBlur, 5);
    EXPECT_EQ(p.threshold, 2);
    EXPECT_EQ(p.decontame, 0);
    EXPECT_EQ(d.panel.currentViewMode(), 6);
    EXPECT_EQ(d.panel.form()->cbViewMode->currentIndex(), 6);
    // An alpha of 0 marks a key as not set, which is what an unreadable colour has to become.
    EXPECT_EQ(p.keyColors[0].alpha(), 0);
    ASSERT_TRUE(processUntil([&] { return d.idle(); }));
    d.disconnect(false);
    // The settings are written at every close, also on Cancel.
    EXPECT_EQ(settings.stored(QStringLiteral("ChromaKey/SmartBlur")).toInt(), 5);
    EXPECT_EQ(settings.stored(QStringLiteral("ChromaKey/ViewMode")).toInt(), 6);
    EXPECT_EQ(settings.stored(QStringLiteral("ChromaKey/Threshold")).toInt(), 2);
}

TEST(ChromaPanel, StoredKeyColoursOutsideTheColourRangeAreNotKeys)
{
    application();
    const double inf = std::numeric_limits<double>::infinity();
    // Extended colours survive the settings file whole: components beyond 0..1, infinite ones.
    const QColor stored[3] = {QColor::fromRgbF(inf, 0.5, 0.5), QColor::fromRgbF(3.0, -2.0, 0.5),
                              QColor::fromRgbF(0.1, 0.7, -0.5)};
    TempSettings settings;
    for (int i = 0; i < 3; ++i) {
        // Qt itself counts these colours as valid, so a check with isValid() alone would let them
        // through as keys.
        ASSERT_TRUE(stored[i].isValid());
        settings.store->setValue(QStringLiteral("ChromaKey/ChromaKey%1").arg(i), stored[i]);
    }
    PngSession session(64, 64, DS::CT_UInt8);
    const std::vector<std::uint8_t> before = TestSupport::bytesOf(*session->foreground().Mask());
    ChromaDriver d;
    std::atomic<int> starts{0};
    d.setHooks([&] { ++starts; }, nullptr);
    d.connectTo(*session);
    ns_ChromaKey::sParams p;
    d.panel.fromScreenTo(p);
    EXPECT_TRUE(p.isNull());
    ASSERT_TRUE(processUntil([&] { return d.idle(); }));
    EXPECT_EQ(starts.load(), 0);
    EXPECT_EQ(TestSupport::bytesOf(*session->foreground().Mask()), before);
    d.disconnect(false);
    // Closing writes the rejected keys back as unset, so the odd values are gone from the
    // settings.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(settings.stored(QStringLiteral("ChromaKey/ChromaKey%1").arg(i)).value<QColor>().alpha(), 0) << i;
}

// ---- refine edge ----

namespace {

// Makes an active selection of a soft-edged rectangle as one history step.
void makeSelection(TestSupport::Session& s)
{
    s.ws.BeginTransaction(QStringLiteral("Select"), QString(), Doc::bmEdit);
    Doc::shared_ptr<Doc::Selection> out;
    DS::DataChannel* raster = s.ws.CreateSelectionRaster(out, true, false);
    ASSERT_NE(raster, nullptr);
    const std::uint8_t full = 255, half = 128;
    // The order matters: the outer rectangle is filled with 128 first, then one that is 4 pixels
    // smaller on each side with 255. That leaves a rim of half-selected pixels for the filter to
    // work on.
    raster->fillRect(RectT<int>(30, 20, 100, 80), &half);
    raster->fillRect(RectT<int>(34, 24, 96, 76), &full);
    s.ws.InvalidateSelection(s.ws.ActiveSelection(), true);
    s.ws.Commit();
}

} // namespace

TEST(RefinePanel, ASelectionIsTheTargetAndDesaturationIsDisabled)
{
    application();
    TempSettings settings;
    PngSession session(130, 100, DS::CT_UInt8);
    TestSupport::Session& s = *session;
    paintSoftMask(s);
    makeSelection(s);
    const std::vector<std::uint8_t> mask = TestSupport::bytesOf(*s.foreground().Mask());
    RefineDriver d;
    d.connectTo(s);
    EXPECT_TRUE(d.panel.form()->btnUseSelect->isChecked());
    EXPECT_TRUE(d.panel.form()->btnUseSelect->isEnabled());
    // Desaturation changes the Foreground's colours, which goes only with the mask as the target.
    EXPECT_FALSE(d.panel.form()->vDesaturate->isEnabled());
    const unsigned id = s.ws.ActiveSelection();
    const std::vector<std::uint8_t> selectionBefore =
        TestSupport::bytesOf(*s.ws.GetDocument()->GetSelection(id, false)->Raster());
    userSets(d.panel.form()->vShift, 60);
    ASSERT_TRUE(processUntil([&] { return d.idle(); }));
    EXPECT_NE(TestSupport::bytesOf(*s.ws.GetDocument()->GetSelection(id, false)->Raster()), selectionBefore);
    // With the selection as the target the Foreground's mask has to stay as it was.
    EXPECT_EQ(TestSupport::bytesOf(*s.foreground().Mask()), mask);
    d.disconnect(true);
    EXPECT_EQ(s.historyTexts().back(), "Refine");
}

TEST(RefinePanel, WithoutASelectionTheMaskIsTheTargetAndSelectionIsDisabled)
{
    application();
    TempSettings settings;
    PngSession session(100, 80, DS::CT_UInt8);
    RefineDriver d;
    d.connectTo(*session);
    EXPECT_TRUE(d.panel.form()->btnUseMask->isChecked());
    EXPECT_FALSE(d.panel.form()->btnUseSelect->isEnabled());
    EXPECT_TRUE(d.panel.form()->vDesaturate->isEnabled());
    ASSERT_TRUE(processUntil([&] { return d.idle(); }));
    d.disconnect(false);
}

TEST(RefinePanel, SwitchingFromMaskToSelectionRestoresTheMaskAndTheColours)
{
    application();
    TempSettings settings;
    PngSession session(130, 100, DS::CT_UInt8);
    TestSupport::Session& s = *session;
    paintSoftMask(s);
    makeSelection(s);
    const TestSupport::DocumentPicture before(s);
    RefineDriver d;
    d.connectTo(s);
    d.panel.form()->btnUseMask->click();
    // Desaturation changes the colours and contrast the mask, so the switch back has two separate
    // things to restore.
    userSets(d.panel.form()->vDesaturate, 70);
    userSets(d.panel.form()->vContrast, 50);
    ASSERT_TRUE(processUntil([&] { return d.idle(); }));
    const TestSupport::DocumentPicture refined(s);
    // Both must differ first, or the restoring checked below would be true without any work.
    ASSERT_NE(refined.mask, before.mask);
    ASSERT_NE(refined.colours, before.colours);
    d.panel.form()->btnUseSelect->click();
    ASSERT_TRUE(processUntil([&] { return d.idle(); }));
    const TestSupport::DocumentPicture back(s);
    // Only mask and colours are compared while the panel is open, since its target is now the
    // selection. The whole picture is compared after the Cancel.
    EXPECT_EQ(back.mask, before.mask);
    EXPECT_EQ(back.colours, before.colours);
    d.disconnect(false);
    EXPECT_TRUE(TestSupport::DocumentPicture(s) == before);
}

TEST(RefinePanel, FeatherIsStoredInTenthsAndShownAgain)
{
    application();
    TempSettings settings;
    PngSession session(80, 60, DS::CT_UInt8);
    {
        // The inner scope destroys the first panel, so the second can know the value only from the
        // settings.
        RefineDriver d;
        d.connectTo(*session);
        userSets(d.panel.form()->vFeather, 2.5);
        d.disconnect(true);
    }
    EXPECT_EQ(settings.stored(QStringLiteral("RefineEdge/Feather")).toInt(), 25);
    RefineDriver again;
    again.connectTo(*session);
    EXPECT_DOUBLE_EQ(again.panel.form()->vFeather->value(), 2.5);
    ASSERT_TRUE(processUntil([&] { return again.idle(); }));
    again.disconnect(false);
}

TEST(RefinePanel, AFeatherSteppedOrTypedInItsFieldIsTheOneRefinedAndStored)
{
    // A tenth of a pixel is finer than the slider's pixels: most steps leave the slider still.
    application();
    TempSettings settings;
    PngSession session(80, 60, DS::CT_UInt8);
    RefineDriver d;
    d.connectTo(*session);
    ASSERT_TRUE(processUntil([&] { return d.idle(); }));
    Tavno::GUI::ParamDbl* feather = d.panel.form()->vFeather;
    // Feather goes from 0 to 1000 tenths, which is 1001 values. A slider with fewer pixels can't
    // give each one a place, and that is the case this test needs.
    ASSERT_LT(feather->slider()->WorkingWidth(), 1001);
    auto refined = [&] {
        Tavno::MutexLocker lock(&d.panel.worker()->paramsLock);
        return d.panel.worker()->requestParams.feather;
    };
    for (int i = 1; i <= 8; ++i) {
        QTest::keyClick(feather->spinBox(), Qt::Key_Up);
        ASSERT_TRUE(processUntil([&] { return d.idle(); }));
        // Rounded and not cut off, because a tenth has no exact binary form and a product could
        // come out just under the whole number.
        EXPECT_EQ(refined(), int(std::lround(feather->value() * 10.0))) << "after " << i << " steps";
        EXPECT_TRUE(d.requestedEqualsResult());
    }
    // The two values lie one tenth apart, so the second may leave the slider where it is and still
    // has to reach the worker.
    for (const char* typed : {"2.3", "2.4"}) {
        feather->spinBox()->setFocus();
        // Selecting the old text makes the keys replace it instead of adding to it.
        feather->spinBox()->selectAll();
        QTest::keyClicks(feather->spinBox(), QString::fromLatin1(typed));
        QTest::keyClick(feather->spinBox(), Qt::Key_Return);
        ASSERT_TRUE(processUntil([&] { return d.idle(); }));
        EXPECT_EQ(refined(), int(std::lround(feather->value() * 10.0))) << "typed " << typed;
    }
    d.disconnect(true);
    EXPECT_EQ(settings.stored(QStringLiteral("RefineEdge/Feather")).toInt(), 24);
}

TEST(RefinePanel, StoredViewModeSixOpensOnWhiteAndClosingRestoresTheChannels)
{
    application();
    TempSettings settings;
    settings.store->setValue(QStringLiteral("RefineEdge/ViewMode"), 6);
    PngSession session(80, 60, DS::CT_UInt8);
    TestSupport::Session& s = *session;
    RefineDriver d;
    d.connectTo(s);
    EXPECT_EQ(d.panel.form()->cbViewMode->currentIndex(), 6);
    EXPECT_EQ(int(s.ws.DrawExtraMode_Mask()), 3);
    // In this view mode only the mask channel is worked on, so closing has to give back the
    // document's whole set, as checked at the end.
    EXPECT_TRUE(s.ws.WorkingChannels() == DS::ChannelSet(1, DS::Mask));
    ASSERT_TRUE(processUntil([&] { return d.idle(); }));
    d.disconnect(true);
    EXPECT_TRUE(s.ws.WorkingChannels() == s.ws.GetDocument()->GetChannelSet());
}

TEST(RefinePanel, ABadSettingsFileOpensWithClampedControls)
{
    application();
    TempSettings settings;
    settings.store->setValue(QStringLiteral("RefineEdge/ViewMode"), 99);
    settings.store->setValue(QStringLiteral("RefineEdge/Feather"), 5000);
    settings.store->setValue(QStringLiteral("RefineEdge/Shift"), QStringLiteral("up"));
    settings.store->setValue(QStringLiteral("RefineEdge/Contrast"), 400);
    PngSession session(64, 64, DS::CT_UInt8);
    RefineDriver d;
    d.connectTo(*session);
    ns_RefineEdge::sParams p;
    d.panel.fromScreenTo(p);
    // 5000 and 400 are cut to the upper ends 1000 and 100, and the text for Shift gives 0.
    EXPECT_EQ(p.feather, 1000);
    EXPECT_EQ(p.shift, 0);
    EXPECT_EQ(p.contrast, 100);
    EXPECT_EQ(d.panel.currentViewMode(), 6);
    ASSERT_TRUE(processUntil([&] { return d.idle(); }));
    d.disconnect(false);
}
