// Long seeded sequences that mix the matte-filter panels (opened, changed, accepted or
// cancelled) with strokes, mask brushes, masking runs and history moves, checked after every
// step against a model of the history: each position keeps the picture it had, a cancelled
// panel leaves everything as it was, the shown picture is the state's composed anew, and the
// unsaved flag follows the saved state. With SEQ_SHRINK set to a failure's text, a failed run
// is cut down to the steps that give it.
#include "FilterTestSupport.h"
#include "SequenceRuns.h"
#include "ShownPicture.h"
#include "StateDigest.h"

#include "document/commands/SelectionCommands.h"
#include "document/history/UndoRedoTree.h"
#include "RunMessages.h"
#include "engine/CalcThread.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step2/MattecoreStep2.h"
#include "filters/ChromaKeyUI.h"
#include "filters/RefineEdgeUI.h"

#include "ui_ChromaKeyUI.h"
#include "ui_RefineEdgeUI.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <functional>
#include <random>
#include <sstream>

using namespace FilterTest;
namespace UC = Tavno::Document::UserCommands;

namespace {

int historyPosition(const Doc::WorkSpace& ws)
{
    // There may be no active group, which gives -1 here and 0 in the two functions below, so
    // callers need no check of their own.
    const Doc::UndoRedo* g = ws.History().ActiveGroup(ws.History().CurrentState());
    return g ? g->Position() : -1;
}

int historyLength(const Doc::WorkSpace& ws)
{
    const Doc::UndoRedo* g = ws.History().ActiveGroup(ws.History().CurrentState());
    // Counts all entries of the group, including those after the current position that a redo can
    // still reach.
    return g ? int(g->Entries().size()) : 0;
}

unsigned historyGroup(const Doc::WorkSpace& ws)
{
    const Doc::UndoRedo* g = ws.History().ActiveGroup(ws.History().CurrentState());
    return g ? g->Id() : 0u;
}

// The model is three lists with one entry for each history position: the picture's digest, a
// serial number and the state object. Index 0 stands for the history position in base, and pos is
// the index the document is at. The three have to grow and shrink together.
struct Sequence {
    Sequence(unsigned seed, DS::ChannelType type) : rng(seed), png(96, 64, type)
    {
        settings.store->setValue(QStringLiteral("ChromaKey/ChromaKey1"), QColor(20, 190, 30));
        s().ws.SetGenerateThumbnail(false);
        // Read before the soft mask is painted, so the unpainted document is index 0 and the
        // painted one index 1, where the sequence starts.
        base = historyPosition(s().ws);
        states.push_back(TestSupport::pictureOf(*s().ws.GetDocument()));
        serials.push_back(nextSerial++);
        objects.push_back(ws().GetDocument().get());
        paintSoftMask(s());
        states.push_back(TestSupport::pictureOf(*s().ws.GetDocument()));
        serials.push_back(nextSerial++);
        objects.push_back(ws().GetDocument().get());
        pos = 1;
        // The work counts as saved here.
        s().ws.ClearChangedStatus(QStringLiteral("scene"));
        saved = serials[1];
    }
    TestSupport::Session& s() { return *png; }
    Doc::WorkSpace& ws() { return png->ws; }
    // Gives 0 to n - 1, so n has to be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    RectT<int> rect()
    {
        const SizeT<int> size = ws().GetDocument()->GetSize();
        const int x0 = pick(size.width), y0 = pick(size.height);
        // Has at least one pixel and stays inside the document: in a width of 96 with x0 = 95,
        // pick(1) gives 0 and the right edge is 96.
        return RectT<int>(x0, y0, x0 + 1 + pick(size.width - x0), y0 + 1 + pick(size.height - y0));
    }

    template <typename Panel>
    std::string panel(Panel& p, const char* name, const std::function<void(int)>& change)
    {
        const std::uint64_t before = TestSupport::pictureOf(*ws().GetDocument());
        const bool changedBefore = ws().IsChangedStatus();
        p.OnConnect(&s().du, nullptr, nullptr);
        const int changes = pick(3);
        for (int i = 0; i < changes; ++i) {
            change(i);
            // About half of the changes don't wait, so the next change, or a Cancel, can meet a
            // pass that is still running.
            if (pick(2) == 0 && !TestSupport::waitUntil([&] { return p.idle(); }, 120000))
                problems << name << " never came to rest; ";
        }
        if (pick(4) == 0) {
            // What a save from the open page writes: the states as last committed.
            Doc::snapshots_t list;
            ws().GetSnapshots(list, false);
            // A negative index stands for the last snapshot in the list. With an empty list it
            // stays negative, and that counts as a problem too.
            const int current = list.current < 0 ? int(list.snapshots.size()) - 1 : list.current;
            if (current < 0 || TestSupport::pictureOf(*list.snapshots[std::size_t(current)].document) != before)
                problems << name << " open: the states to save are not those last committed; ";
        }
        const bool ok = pick(3) != 0;
        if (ok && !TestSupport::waitUntil([&] { return p.idle(); }, 120000))
            problems << name << " never came to rest; ";
        p.OnDisconnect(ok);
        if (ws().InTransaction())
            problems << name << " left its edit open; ";
        // A Cancel comes without a wait for idle, so it may also stop a pass under way. Neither
        // the picture nor the unsaved flag may show that the panel was open.
        if (!ok) {
            if (TestSupport::pictureOf(*ws().GetDocument()) != before)
                problems << name << " cancelled changed the document; ";
            if (ws().IsChangedStatus() != changedBefore)
                problems << name << " cancelled changed the unsaved flag; ";
        }
        return std::string(name) + (ok ? " ok" : " cancel");
    }

    std::string run(bool cancel = false)
    {
        CalcThread thread(&s().du);
        // The run's message names why it failed, in the trail and the counts.
        TestSupport::RunMessages messages(thread);
        MattecoreStep1::Preprocess(&s().du);
        MattecoreStep2::Preprocess(&s().du);
        thread.mode = 1;
        thread.progress.reset();
        const Doc::DocumentData* before = ws().GetDocument().get();
        const std::uint64_t pictureBefore = TestSupport::pictureOf(*before);
        const bool changedBefore = ws().IsChangedStatus();
        // Cancelled after the reset and before the start, so the run meets the request from its
        // first moment and the outcome doesn't hang on timing.
        if (cancel)
            thread.progress.cancel();
        thread.start();
        if (!TestSupport::waitUntil([&] { return thread.isFinished(); }, 200000))
            problems << "the run never ended; ";
        thread.wait();
        // Delivers what the thread may still have queued for the main thread, so that the document
        // is compared in its final state.
        QCoreApplication::processEvents();
        if (cancel) {
            // Stricter than a comparison of pictures: the document also has to be the same object,
            // so a change that was made and then reversed by a new state would show.
            if (ws().InTransaction() || ws().GetDocument().get() != before ||
                TestSupport::pictureOf(*ws().GetDocument()) != pictureBefore || ws().IsChangedStatus() != changedBefore)
                problems << "a cancelled run left the document changed; ";
            return thread.result.load() ? "cancelled run succeeded" : "run cancelled";
        }
        return thread.result.load() ? "run" : "run failed (" + messages.last.toStdString() + ")";
    }

    // Kinds run from 0 to 11. Kinds 2 and 3 are both the refine panel, and 10 falls to the default
    // branch; a new kind needs a higher number here as well.
    static constexpr int kKinds = 12;

    // A step of the kind, its choices made by its own seed.
    std::string step(int kind, unsigned seed)
    {
        // Seeding anew for each step makes its choices independent of the steps before it, so
        // steps can be taken out of a failing sequence without changing what the others draw.
        rng.seed(seed);
        const unsigned fg = s().du.idForeground;
        switch (kind) {
        case 11:
            return run(true);
        case 0: {
            const RectT<int> r = rect();
            s().paintStrokes(std::vector<std::uint8_t>(std::size_t(r.width()) * r.height(), std::uint8_t(1 + pick(3))), r);
            return "stroke";
        }
        case 1: {
            ws().BeginTransaction(QStringLiteral("Brush"), QString(), Doc::bmToolEdit);
            // Both bytes of the value are equal, so the same two bytes serve masks of 8 and of 16
            // bits, as full or as empty.
            const std::uint16_t v = pick(2) ? 0xFFFF : 0;
            ws().rwLayerMask(fg)->fillRect(rect(), &v);
            ws().InvalidateLayer(fg, DS::ChannelSet(1, DS::Mask), true);
            ws().Commit();
            return "brush";
        }
        case 2:
        case 3: {
            RefineEdgeUI p;
            return panel(p, "refine", [&](int i) {
                switch (pick(4)) {
                case 0: userSets(p.form()->vContrast, pick(100)); break;
                case 1: userSets(p.form()->vShift, pick(201) - 100); break;
                case 2: userSets(p.form()->vDesaturate, pick(100)); break;
                // Gives 0 to 9.75 in quarters of a pixel.
                default: userSets(p.form()->vFeather, double(pick(40)) / 4.0); break;
                }
                (void)i;
            });
        }
        case 4: {
            ChromaKeyUI p;
            return panel(p, "chroma", [&](int) { userSets(p.form()->vDesaturate, pick(100)); });
        }
        case 5:
            ws().Undo();
            return "undo";
        case 6:
            ws().Redo();
            return "redo";
        case 7:
            // Aims only at positions the model knows, from base to the last state, including the
            // present one.
            ws().SetUndoPosition(historyGroup(ws()), base + pick(int(states.size())));
            return "jump";
        case 8:
            return run();
        case 9:
            ws().ClearChangedStatus(QStringLiteral("scene"));
            saved = serials[std::size_t(pos)];
            return "save";
        default: {
            UC::SelectAll(&ws());
            return "select all";
        }
        }
    }

    std::string check(const std::string& what, int positionBefore)
    {
        std::ostringstream out;
        const std::uint64_t now = TestSupport::pictureOf(*ws().GetDocument());
        const int position = historyPosition(ws()) - base;
        if (what == "undo" || what == "redo" || what == "jump") {
            if (position < 0 || position >= int(states.size()))
                out << "position " << position << " outside " << states.size() << "; ";
            else {
                // The model follows the history here and then checks what it finds there. An undo
                // or redo with nowhere to go leaves the position alone and passes as well.
                pos = position;
                if (states[std::size_t(pos)] != now)
                    out << "the picture at position " << pos << " is not the one it had; ";
                if (objects[std::size_t(pos)] != ws().GetDocument().get())
                    out << "position " << pos << " holds another state object; ";
            }
        } else if (position != positionBefore && std::abs(position - positionBefore) == 1 &&
                   historyLength(ws()) - base == int(states.size()) && position >= 0 &&
                   position < int(states.size()) && states[std::size_t(position)] == now &&
                   objects[std::size_t(position)] == ws().GetDocument().get()) {
            // A toggle given again goes back (or forward) in the history instead of a new step.
            pos = position;
        } else if (position != positionBefore) {
            if (position != positionBefore + 1)
                out << "a step moved the position from " << positionBefore << " to " << position << "; ";
            // A new step drops everything that could have been redone. With five states and pos at
            // 2, the lists are cut to three and the new state becomes index 3. pos still has its
            // old value here, so it may be moved only after the cut.
            states.resize(std::size_t(pos) + 1);
            serials.resize(std::size_t(pos) + 1);
            objects.resize(std::size_t(pos) + 1);
            objects.push_back(ws().GetDocument().get());
            states.push_back(now);
            // Serials are not used twice. If the saved state is cut off and a new one takes its
            // position, the numbers differ and the document rightly counts as unsaved.
            serials.push_back(nextSerial++);
            pos = position;
        } else if (now != states[std::size_t(pos)]) {
            // The position didn't move, so the picture must not have changed either; an edit
            // without a history step couldn't be undone.
            out << what << " changed the picture without a step; ";
        }
        if (ws().IsChangedStatus() != (serials[std::size_t(pos)] != saved))
            out << "unsaved flag " << ws().IsChangedStatus() << " where the model says "
                << (serials[std::size_t(pos)] != saved) << "; ";
        out << TestSupport::shownPictureDifference(ws());
        out << problems.str();
        // Emptied so that a problem is reported only with the step that caused it.
        problems.str(std::string());
        return out.str();
    }

    std::mt19937 rng;
    TempSettings settings;
    PngSession png;
    std::vector<std::uint64_t> states;
    std::vector<int> serials;
    // The history keeps its states alive: a move comes back to the same object.
    std::vector<const Doc::DocumentData*> objects;
    // saved holds a serial and not a position, since the state at a position can be replaced.
    int nextSerial = 0, saved = 0, pos = 0, base = 0;
    std::ostringstream problems;
};

// Runs the steps on a new session; the first problem, with the step it came at, or empty.
std::string replay(unsigned seed, const TestSupport::SequenceSteps& steps, std::vector<std::string>* log = nullptr,
                   std::map<std::string, int>* counts = nullptr)
{
    // Odd seeds run on 8-bit documents and even ones on 16-bit, so the seed alone fixes the whole
    // run.
    Sequence q(seed, seed % 2 ? DS::CT_UInt8 : DS::CT_UInt16);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Read before the step, because check() tells a new step from a move by how far the
        // position went.
        const int before = historyPosition(q.ws()) - q.base;
        const std::string what = q.step(steps[i].first, steps[i].second);
        // Logged before the check, so the failing step is in the trail too.
        if (log)
            log->push_back(what);
        if (counts)
            ++(*counts)[what];
        const std::string problem = q.check(what, before);
        if (!problem.empty())
            return "step " + std::to_string(i) + " (" + what + "): " + problem;
    }
    return std::string();
}

TEST(FilterSequence, panels_strokes_runs_and_history_moves_keep_every_state_and_the_saved_flag)
{
    application();
    // Each replay builds a new session from the seed and the list of steps, so a shortened list
    // can be run again without anything left over from the run before.
    TestSupport::runSequenceSeeds(60, Sequence::kKinds,
                                  [](unsigned seed, const TestSupport::SequenceSteps& steps, std::vector<std::string>* log,
                                     std::map<std::string, int>* counts) { return replay(seed, steps, log, counts); });
}

} // namespace
