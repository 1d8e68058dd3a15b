// Long seeded sequences of pencil and brush strokes made with the tools' real job threads,
// mixed with history moves and masking runs, checked after every step: a stroke is one new
// state (or none when it changes nothing), undo and redo come to states made before, no state
// of the history changes its picture, the shown strokes are those the current state stores,
// the shown picture is the state's composed anew, and the unsaved flag follows the saved
// state. Strokes reach past the edges now and then, and some pens are wider than the picture.
// With SEQ_SHRINK set to a failure's text, a failed run is cut down to the steps that give it.
#include "SequenceRuns.h"
#include "ShownPicture.h"
#include "TestBrush.h"
#include "TestPencil.h"
#include "ToolTestSupport.h"
#include "StateDigest.h"

#include "RunMessages.h"
#include "engine/CalcThread.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step2/MattecoreStep2.h"
#include "tools/BrushTool.h"
#include "tools/StrokeTool.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;
using RunTest::Session;
using ToolTest::Brush;
using ToolTest::Pencil;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

// Posts a press, moves and a release to a tool's job thread and waits for their reports.
template <typename Tool>
void strokeWith(Tool& tool, const std::vector<PointT<double>>& points)
{
    const auto post = [&](int kind, const PointT<double>& p) {
        typename Tool::NodeInfo n;
        n.toolId = tool.toolId;
        n.kind = kind;
        n.pos = p;
        tool.FillJobData(&n);
    };
    post(1, points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        post(2, points[i]);
    post(3, points.back());
    tool.WaitForPostedNodes();
}

int historyPosition(const Doc::WorkSpace& ws)
{
    const Doc::UndoRedo* g = ws.History().ActiveGroup(ws.History().CurrentState());
    return g ? g->Position() : -1;
}

RunTest::Image scene(int w, int h)
{
    RunTest::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at(x, y) = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < 400
                               ? RunTest::rgba(200, 40 + x, 30, 255)
                               : RunTest::rgba(20, 90, 200 - y, 255);
    return img;
}

struct Sequence {
    Sequence(unsigned seed, DS::ChannelType type)
        : rng(seed), s(RunTest::planeOf(scene(96, 64), type)), pencil(s), brush(s, 7)
    {
        s.ws.SetGenerateThumbnail(false);
        saved = record();
    }
    Doc::WorkSpace& ws() { return s.ws; }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    std::vector<PointT<double>> path()
    {
        std::vector<PointT<double>> p;
        const int n = 1 + pick(5);
        for (int i = 0; i < n; ++i)
            // Now and then past the edges: what falls outside is left out.
            p.push_back({double(pick(112 * 4)) / 4.0 - 8.0, double(pick(80 * 4)) / 4.0 - 8.0});
        return p;
    }

    // Mostly small, now and then wider than the picture.
    int penSize() { return pick(8) ? 1 + 2 * pick(8) : 1 + 2 * pick(60); }

    int record()
    {
        const Doc::shared_ptr<Doc::DocumentData>& d = ws().GetDocument();
        const auto it = known.find(d.get());
        if (it != known.end())
            return it->second.serial;
        known.emplace(d.get(), Known{d, TestSupport::pictureOf(*d), nextSerial});
        return nextSerial++;
    }

    std::string run()
    {
        CalcThread thread(&s.du);
        // The run's message names why it failed, in the trail and the counts.
        TestSupport::RunMessages messages(thread);
        MattecoreStep1::Preprocess(&s.du);
        MattecoreStep2::Preprocess(&s.du);
        thread.mode = 1;
        thread.progress.reset();
        thread.start();
        if (!ToolTest::processEventsUntil([&] { return thread.isFinished(); }))
            problems << "the run never ended; ";
        thread.wait();
        return thread.result.load() ? "run" : "run failed (" + messages.last.toStdString() + ")";
    }

    static constexpr int kKinds = 10;

    // A step of the kind, its choices made by its own seed.
    std::string step(int kind, unsigned seed)
    {
        rng.seed(seed);
        switch (kind) {
        case 0:
        case 1:
        case 2: {
            static const int ids[] = {1, 3, 4};
            pencil.toolId = ids[pick(3)];
            pencil.setPenSize(penSize());
            strokeWith(pencil, path());
            return "pencil " + std::to_string(pencil.toolId);
        }
        case 3:
        case 4: {
            brush.toolId = 7 + pick(3);
            brush.setPenSize(penSize());
            strokeWith(brush, path());
            return "brush " + std::to_string(brush.toolId);
        }
        case 5:
            ws().Undo();
            return "undo";
        case 6:
            ws().Redo();
            return "redo";
        case 7: {
            const Doc::UndoRedo* g = ws().History().ActiveGroup(ws().History().CurrentState());
            ws().SetUndoPosition(g->Id(), pick(int(g->Entries().size())));
            return "jump";
        }
        case 8:
            ws().ClearChangedStatus(QStringLiteral("scene"));
            saved = record();
            return "save";
        default:
            return run();
        }
    }

    std::string check(const std::string& what, const Doc::DocumentData* before, std::uint64_t pictureBefore,
                      int positionBefore, bool couldUndo, bool couldRedo)
    {
        std::ostringstream out;
        const Doc::DocumentData* d = ws().GetDocument().get();
        const std::uint64_t now = TestSupport::pictureOf(*d);
        const bool seen = known.count(d) != 0;
        if (seen && known.at(d).picture != now)
            out << "a state of the history has changed its picture; ";
        if (what == "undo" || what == "redo") {
            const bool could = what == "undo" ? couldUndo : couldRedo;
            if (could && !seen)
                out << what << " came to a state never made; ";
            if (could && historyPosition(ws()) != positionBefore + (what == "undo" ? -1 : 1))
                out << what << " moved from " << positionBefore << " to " << historyPosition(ws()) << "; ";
        } else if (d == before && now != pictureBefore) {
            out << what << " changed the current state in place; ";
        } else if (d != before && now == pictureBefore && what.find("pencil") == 0) {
            out << what << " that changed nothing made a state; ";
        }
        // The overlay shows what the state stores.
        const auto& section = d->MetaData_GetSection("/Mattecore");
        const std::vector<std::uint8_t> shown = RunTest::bytesOf(*s.du.strokesPyramid.channelReadOnly(DS::Indexed));
        std::vector<std::uint8_t> stored(shown.size(), 0);
        if (section && section->IsExistValue("Strokes"))
            if (const auto c = section->GetValue("Strokes").value<DS::DataChannel::shared_ptr_t>())
                stored = RunTest::bytesOf(*c);
        if (shown != stored)
            out << "the shown strokes are not those of the state; ";
        out << TestSupport::shownPictureDifference(ws());
        const int serial = record();
        if (ws().IsChangedStatus() != (serial != saved))
            out << "unsaved flag " << ws().IsChangedStatus() << " where the model says " << (serial != saved) << "; ";
        if (ws().InTransaction())
            out << "an edit was left open; ";
        for (int i = 0; i < 2 && !known.empty(); ++i) {
            auto it = known.begin();
            std::advance(it, pick(int(known.size())));
            if (TestSupport::pictureOf(*it->second.state) != it->second.picture)
                out << "state " << it->second.serial << " of the history has changed its picture; ";
        }
        out << problems.str();
        problems.str(std::string());
        return out.str();
    }

    struct Known {
        Doc::shared_ptr<Doc::DocumentData> state;
        std::uint64_t picture;
        int serial;
    };
    std::mt19937 rng;
    Session s;
    Pencil pencil;
    Brush brush;
    std::map<const Doc::DocumentData*, Known> known;
    int nextSerial = 0, saved = 0;
    std::ostringstream problems;
};

// Runs the steps on a new session; the first problem, with the step it came at, or empty.
std::string replay(unsigned seed, const TestSupport::SequenceSteps& steps, std::vector<std::string>* log = nullptr,
                   std::map<std::string, int>* counts = nullptr)
{
    Sequence q(seed, seed % 3 == 0 ? DS::CT_Float : seed % 2 ? DS::CT_UInt8 : DS::CT_UInt16);
    if (!q.s.made)
        return "the working layers were not made";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Doc::DocumentData* before = q.ws().GetDocument().get();
        const std::uint64_t pictureBefore = TestSupport::pictureOf(*before);
        const int positionBefore = historyPosition(q.ws());
        const bool couldUndo = q.ws().CanUndo(), couldRedo = q.ws().CanRedo();
        const std::string what = q.step(steps[i].first, steps[i].second);
        if (log)
            log->push_back(what);
        if (counts)
            ++(*counts)[what];
        const std::string problem = q.check(what, before, pictureBefore, positionBefore, couldUndo, couldRedo);
        if (!problem.empty())
            return "step " + std::to_string(i) + " (" + what + "): " + problem;
    }
    return std::string();
}

TEST(ToolSequence, strokes_brushes_runs_and_history_moves_keep_every_state_and_the_shown_strokes)
{
    ToolTest::application();
    TestSupport::runSequenceSeeds(80, Sequence::kKinds,
                                  [](unsigned seed, const TestSupport::SequenceSteps& steps, std::vector<std::string>* log,
                                     std::map<std::string, int>* counts) { return replay(seed, steps, log, counts); });
}

} // namespace
