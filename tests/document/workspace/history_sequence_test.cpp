// Seeded sequences of the edits of a layered document (pixels, masks, selections, the layer
// commands, opacity and blend mode), then the history walked every way: undo of all gives the
// opening bytes, redo of all the final ones, a jump gives what the undos gave, a new step after
// undo drops the redo part and nothing else, and a size limit drops the oldest steps only.
// Each state's picture is taken when it is made and checked again later, so an edit that wrote
// into a state the history shares shows as a state that changed.
#include "workspace_support.h"

#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/commands/LayerMergeCommands.h"
#include "document/commands/LayerStateCommands.h"
#include "document/commands/LayerStructureCommands.h"
#include "document/commands/SelectionCommands.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

using namespace WSTest;
using namespace Tavno::Document;
namespace UC = Tavno::Document::UserCommands;

namespace {

// Writes a channel's place, size and a hash of its bytes. A missing channel gives "-", which keeps
// it apart from one that exists but is empty.
void hashChannel(std::ostringstream& os, const DS::DataChannel* c)
{
    if (!c) {
        os << "-";
        return;
    }
    // The width is widened first, so the product is not computed in int. Rows are packed without
    // gaps: a 10x4 channel of one-byte elements takes 40 bytes with a row step of 10.
    std::vector<std::uint8_t> v(std::size_t(c->width()) * c->height() * c->elementSize());
    // An empty vector may have a null data pointer, so nothing is read for a channel without area.
    if (!v.empty())
        DS::getData(*c, c->rect(), v.data(), unsigned(c->width()) * c->elementSize());
    std::uint64_t h = 1469598103934665603ull;
    // The multiplication wraps around, which is well defined for unsigned values. Because each
    // byte is mixed into the result so far, the order of the bytes counts as well as their values.
    for (std::uint8_t b : v)
        h = (h ^ b) * 1099511628211ull;
    os << c->rect().left << "," << c->rect().top << "," << c->width() << "x" << c->height() << ":" << h;
}

// Writes one layer and, for a group, its children in order by calling itself. A property left out
// here could change without any of the tests noticing.
void layerPicture(std::ostringstream& os, const Layer& l)
{
    os << "L" << l.Id() << "'" << l.Name().toStdString() << "' v" << l.IsCommonVisible() << " @" << l.Offset().x
       << "," << l.Offset().y;
    if (l.Combiner())
        os << " c" << int(l.Combiner()->Mode()) << "/" << l.Combiner()->OpacityCoeff();
    os << " m" << l.MaskOffset().x << "," << l.MaskOffset().y << " ";
    hashChannel(os, l.Mask().get());
    if (const auto* r = dynamic_cast<const RasterLayer*>(&l)) {
        const DS::PixelPlane& plane = r->RasterPlane();
        for (int ch : plane.channelSet(DS::CF_Color | DS::CF_AlphaMask)) {
            os << " ch" << ch << " ";
            hashChannel(os, plane.channelReadOnly(ch));
        }
    }
    if (const auto* g = dynamic_cast<const LayerGroup*>(&l)) {
        // The braces record nesting: a layer inside a group and the same layer right after the
        // group give different texts.
        os << "{";
        for (const auto& c : g->Children())
            if (c)
                layerPicture(os, *c);
        os << "}";
    }
    os << ";";
}

// Everything of a state that a user sees or a file keeps.
std::string pictureOf(const DocumentData& d)
{
    // Two states compare equal when their texts do, so states can be compared by content even when
    // they are different objects.
    std::ostringstream os;
    os << d.GetSize().width << "x" << d.GetSize().height << " ";
    layerPicture(os, *d.GetRootGroup());
    for (const auto& s : d.GetSelections()) {
        os << " S" << s->Id() << "@" << s->Offset().x << "," << s->Offset().y << " ";
        hashChannel(os, s->Raster().get());
    }
    os << " as" << d.GetActiveSelectionId() << " al";
    for (unsigned id : d.GetActiveLayers().layers)
        os << id << ",";
    return os.str();
}

// Looked up anew at each use, because the active group depends on the current state. The result is
// dereferenced unchecked, so the history must have an active group.
const UndoRedo& activeGroup(const WorkSpace& ws)
{
    return *ws.History().ActiveGroup(ws.History().CurrentState());
}

// A work space with a three-layer document and the generator that drives its edits. All choices
// come from the one seeded generator, so a seed repeats its sequence in the same build. Adding or
// removing a draw changes everything that follows it.
struct Sequence {
    explicit Sequence(unsigned seed) : rng(seed)
    {
        JobsTest::application();
        auto top = solid(3, "Top", {255, 0, 0, 160});
        // The only mask in the opening document; without it the mask edit in step would have
        // nothing to work on at first.
        giveMask(*top, kSize, 200);
        auto mid = solid(2, "Middle", {0, 255, 0, 255});
        doc = documentOf({top, mid, solid(1, "Bottom", {0, 0, 255, 255})});
        doc->rwActiveLayers().SetSingleActiveLayer(3);
        ws.SetGenerateThumbnail(false);
        open(ws, doc);
        // The opening state is recorded before any edit can touch it.
        remember();
    }
    // Gives 0 to n - 1, so n must be at least 1: pick(4) gives 0, 1, 2 or 3.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // Ids of the layers below the root, depth first.
    std::vector<unsigned> layerIds() const
    {
        std::vector<unsigned> ids;
        std::function<void(const LayerGroup&)> walk = [&](const LayerGroup& g) {
            for (const auto& c : g.Children()) {
                if (!c)
                    continue;
                ids.push_back(c->Id());
                if (const auto* sub = dynamic_cast<const LayerGroup*>(c.get()))
                    walk(*sub);
            }
        };
        walk(*ws.GetDocument()->GetRootGroup());
        return ids;
    }
    std::vector<unsigned> rasterIds() const
    {
        std::vector<unsigned> ids;
        for (unsigned id : layerIds())
            if (dynamic_cast<const RasterLayer*>(ws.GetDocument()->GetLayer(id).get()))
                ids.push_back(id);
        return ids;
    }
    RectT<int> someRect()
    {
        // Left and top are drawn first because the room for the other two edges depends on them.
        // For a width of 64 and l = 10, pick(50) gives 0 to 49 and the right edge lies from 14 to
        // 63. Each side is thus at least 4 long and stays inside the document. Both dimensions of
        // kSize must exceed 8.
        const int l = pick(kSize.width - 8), t = pick(kSize.height - 8);
        return RectT<int>(l, t, l + 4 + pick(kSize.width - l - 4), t + 4 + pick(kSize.height - t - 4));
    }

    // One edit of the kind; the name of what it did.
    std::string step()
    {
        const std::vector<unsigned> layers = layerIds();
        const std::vector<unsigned> rasters = rasterIds();
        // Targets are drawn before the kind of edit, so they use up random numbers even for kinds
        // that ignore them. An id of 0 stands for no layer.
        const unsigned any = layers.empty() ? 0u : layers[std::size_t(pick(int(layers.size())))];
        const unsigned raster = rasters.empty() ? 0u : rasters[std::size_t(pick(int(rasters.size())))];
        // Values run from 0 to 14. Painting (0 and 1) and blending (12 and 13) each take two of
        // the 15, the other kinds one; the default branch is reached only by 14.
        switch (pick(15)) {
        case 0:
        case 1: {
            if (!raster)
                return "none";
            ws.BeginTransaction(QStringLiteral("Paint"), QString(), bmEdit);
            if (DS::PixelPlane* p = ws.rwRasterLayerPlane(raster, 1))
                paint(*p, someRect(), {pick(256), pick(256), pick(256), 255});
            ws.Commit();
            return "paint " + std::to_string(raster);
        }
        case 2: {
            if (!raster || !ws.GetDocument()->GetLayer(raster)->Mask())
                return "none";
            ws.BeginTransaction(QStringLiteral("Mask"), QString(), bmEdit);
            // The generator also supplies the seed of the noise, so the written bytes are
            // repeatable too.
            if (DS::DataChannel* m = ws.rwLayerMask(raster))
                fillNoise(*m, someRect(), rng(), 0, 255);
            ws.Commit();
            return "mask " + std::to_string(raster);
        }
        case 3:
            UC::SelectAll(&ws);
            return "select all";
        case 4:
            UC::SelectInverse(&ws);
            return "invert";
        case 5:
            UC::Deselect(&ws);
            return "deselect";
        case 6: {
            const unsigned sel = ws.ActiveSelection();
            // Depends on earlier steps: without an active selection there is no raster to write.
            if (!sel)
                return "none";
            ws.BeginTransaction(QStringLiteral("Select"), QString(), bmEdit);
            if (DS::DataChannel* r = ws.rwSelectionRaster(sel))
                fillNoise(*r, someRect(), rng(), 0, 255);
            ws.Commit();
            return "selection paint";
        }
        case 7:
            UC::CreateRasterLayer(&ws, activeOf({any}), IM_Above);
            return "new layer";
        case 8:
            // layers holds groups as well as the layers inside them, so the limit counts all of
            // these ids and not just the top level.
            if (layers.size() < 3)
                return "none";
            UC::Delete(&ws, activeOf({any}), true, UC::dmLayers);
            return "delete " + std::to_string(any);
        case 9:
            UC::ArrangeLayers(&ws, activeOf({any}), UC::eLayerArrange(pick(4)));
            return "arrange " + std::to_string(any);
        case 10:
            if (layers.size() < 2)
                return "none";
            // These are the first two ids in depth-first order, so when the first is a group, the
            // second can be its own child.
            UC::CreateGroupLayer(&ws, activeOf({layers[0], layers[1]}), IM_Above, true);
            return "group";
        case 11: {
            // Takes the opposite of the present value, so the command has a real change to make.
            const bool visible = !ws.GetDocument()->GetLayer(any)->IsCommonVisible();
            UC::SetLayersCommonVisible(&ws, activeOf({any}), visible, QString());
            return "visibility " + std::to_string(any);
        }
        case 12:
        case 13: {
            static const LayerCombiner::eMode modes[] = {LayerCombiner::Normal, LayerCombiner::Multiply,
                                                         LayerCombiner::Screen, LayerCombiner::Overlay};
            ws.BeginTransaction(QStringLiteral("Blend Property"), QString(), bmEdit);
            if (LayerCombiner* c = ws.rwLayerCombiner(any)) {
                // pick(101) includes both ends, 0 and 100, so the opacity runs from 0.0 to 1.0 in
                // hundredths; 37 gives 0.37.
                c->SetOpacityCoeff(float(pick(101)) / 100.0f);
                c->SetMode(modes[pick(4)]);
            }
            ws.Commit();
            return "blend " + std::to_string(any);
        }
        default:
            if (!ws.ActiveSelection() || !raster)
                return "none";
            UC::ClearAtSelection(&ws, QString());
            return "clear";
        }
    }

    // Takes the picture of a state the first time it is met.
    void remember()
    {
        const Doc& d = ws.GetDocument();
        // Only the first picture is kept. Taking it again on a later visit would overwrite the
        // evidence of a state that was changed in between.
        if (!seen.count(d.get()))
            seen.emplace(d.get(), std::make_pair(d, pictureOf(*d)));
    }
    // States whose picture changed after it was taken.
    std::string changedStates() const
    {
        std::string out;
        // Covers states the history has already dropped as well, since the map still holds them.
        for (const auto& s : seen)
            if (pictureOf(*s.second.first) != s.second.second)
                out += "a state of the history changed; ";
        return out;
    }
    // The states of the active group, oldest first (-1: the group's start).
    std::vector<Doc> states() const
    {
        // The list holds its own pointers, so it can still be compared after the history has moved
        // or dropped entries. An index in it matches the group's Position().
        std::vector<Doc> out;
        for (const auto& e : activeGroup(ws).Entries())
            out.push_back(e.document);
        return out;
    }

    std::mt19937 rng;
    WorkSpace ws;
    Doc doc;
    // Keyed by address, with the document held beside its picture. Holding it keeps the state
    // alive, so its address cannot be taken over by a newer state that would then be mistaken for
    // it.
    std::map<const DocumentData*, std::pair<Doc, std::string>> seen;
};

// Runs n edits, each checked to add at most one step.
std::vector<std::string> edit(Sequence& q, int n)
{
    std::vector<std::string> log;
    for (int i = 0; i < n; ++i) {
        const std::size_t before = q.states().size();
        log.push_back(q.step());
        const std::size_t after = q.states().size();
        // An upper bound only: an edit may do nothing, and dropping redo entries or reaching a
        // size limit can leave the count equal or lower.
        EXPECT_LE(after, before + 1) << log.back();
        // Each edit must close what it opened, or the following one would start inside its
        // transaction.
        EXPECT_FALSE(q.ws.InTransaction()) << log.back();
        EXPECT_EQ(q.ws.GetDocument(), q.ws.History().ActualDocument()) << log.back();
        q.remember();
    }
    return log;
}

// Joins the names of the edits for failure messages, so that a failing seed shows what led there.
std::string trail(const std::vector<std::string>& log)
{
    std::string s;
    for (const auto& l : log)
        s += l + ", ";
    return s;
}

} // namespace

TEST(HistorySequence, undo_all_and_redo_all_give_the_opening_and_final_bytes_every_time)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        Sequence q(seed);
        const std::string opening = pictureOf(*q.ws.GetDocument());
        const std::vector<std::string> log = edit(q, 30);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + trail(log));
        const std::string final = pictureOf(*q.ws.GetDocument());
        // Kept from before the walk as the reference for both rounds.
        const std::vector<Doc> states = q.states();
        // The second round shows that walking back and forth has itself altered nothing.
        for (int round = 0; round < 2; ++round) {
            // Each undo moves exactly one step back, onto the state made there.
            for (int k = int(states.size()) - 2; k >= 0; --k) {
                ASSERT_TRUE(q.ws.CanUndo()) << k;
                q.ws.Undo();
                ASSERT_EQ(activeGroup(q.ws).Position(), k);
                EXPECT_EQ(q.ws.GetDocument(), states[std::size_t(k)]);
                EXPECT_EQ(pictureOf(*q.ws.GetDocument()), q.seen.at(states[std::size_t(k)].get()).second) << k;
            }
            EXPECT_FALSE(q.ws.CanUndo());
            // One undo too many must be harmless and leave the position at 0; the extra redo after
            // the way forward is checked likewise.
            q.ws.Undo();
            EXPECT_EQ(activeGroup(q.ws).Position(), 0);
            EXPECT_EQ(pictureOf(*q.ws.GetDocument()), opening);
            for (std::size_t k = 1; k < states.size(); ++k) {
                ASSERT_TRUE(q.ws.CanRedo()) << k;
                q.ws.Redo();
                ASSERT_EQ(activeGroup(q.ws).Position(), int(k));
                // The same object is expected, so redo has to return the stored state and not
                // build it again.
                EXPECT_EQ(q.ws.GetDocument(), states[k]);
            }
            EXPECT_FALSE(q.ws.CanRedo());
            q.ws.Redo();
            EXPECT_EQ(pictureOf(*q.ws.GetDocument()), final);
        }
        EXPECT_EQ(q.changedStates(), "");
    }
}

TEST(HistorySequence, a_jump_gives_what_the_undos_gave_and_a_new_step_drops_only_the_redo_part)
{
    for (unsigned seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
        Sequence q(seed);
        const std::vector<std::string> log = edit(q, 24);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + trail(log));
        const std::vector<Doc> states = q.states();
        // The choice of k further down calls pick with size - 2, which needs at least three
        // states.
        ASSERT_GE(states.size(), 3u);
        // Jumps as the history panel makes them, to every entry in a seeded order.
        for (int j = 0; j < 20; ++j) {
            const int k = q.pick(int(states.size()));
            // The target may lie before or after the present position, or be the present one, so
            // jumps go both ways and over any distance.
            q.ws.SetUndoPosition(activeGroup(q.ws).Id(), k);
            ASSERT_EQ(activeGroup(q.ws).Position(), k);
            EXPECT_EQ(q.ws.GetDocument(), states[std::size_t(k)]);
            EXPECT_EQ(pictureOf(*q.ws.GetDocument()), q.seen.at(states[std::size_t(k)].get()).second) << k;
            // The work space's active layers have to follow the jump and match those of the state
            // it lands on.
            EXPECT_EQ(q.ws.GetActiveLayers(), q.ws.GetDocument()->GetActiveLayers()) << k;
        }
        // Back to k, then a new step: the entries up to k stay as they were, the rest go.
        const int k = 1 + q.pick(int(states.size()) - 2);
        q.ws.SetUndoPosition(activeGroup(q.ws).Id(), k);
        std::vector<Doc> after;
        for (int tries = 0; tries < 50 && q.states().size() != std::size_t(k) + 2; ++tries) {
            q.ws.SetUndoPosition(activeGroup(q.ws).Id(), k);
            edit(q, 1);
        }
        after = q.states();
        ASSERT_EQ(after.size(), std::size_t(k) + 2);
        // Compared by pointer: the kept entries must be the same states as before, not equal
        // copies.
        for (int j = 0; j <= k; ++j)
            EXPECT_EQ(after[std::size_t(j)], states[std::size_t(j)]) << j;
        EXPECT_FALSE(q.ws.CanRedo());
        q.ws.Undo();
        EXPECT_EQ(q.ws.GetDocument(), states[std::size_t(k)]);
        EXPECT_EQ(q.changedStates(), "");
    }
}

TEST(HistorySequence, a_size_limit_drops_the_oldest_steps_and_keeps_the_current_state)
{
    for (int limit : {1, 2, 3, 5}) {
        for (unsigned seed : {21u, 22u, 23u}) {
            Sequence q(seed);
            // Set before the first edit, so the limit applies to the whole sequence; 1 is the
            // tightest case, with a single step left to undo.
            q.ws.SetUndoMaxSize(limit);
            std::vector<std::string> log;
            for (int i = 0; i < 20; ++i) {
                const std::vector<std::string> one = edit(q, 1);
                log.push_back(one.front());
                SCOPED_TRACE("limit " + std::to_string(limit) + " seed " + std::to_string(seed) + ": " + trail(log));
                int steps = 0;
                // Counts only entries of type htStep, each adding 1; other entries do not count
                // towards the limit.
                for (const auto& e : activeGroup(q.ws).Entries())
                    steps += e.type == UndoRedo::htStep;
                ASSERT_LE(steps, limit);
                // The live entry is the shown state, whatever was dropped.
                EXPECT_EQ(q.ws.History().ActualDocument(), q.ws.GetDocument());
                // True after the 5th, 10th, 15th and 20th edit (i = 4, 9, 14, 19).
                if (i % 5 == 4) {
                    // Undo all and redo all come back to the same state.
                    const Doc now = q.ws.GetDocument();
                    int undos = 0;
                    // The bound of 100 ends the loop if CanUndo never turned false; the count
                    // check after it would then fail instead of the test hanging.
                    while (q.ws.CanUndo() && undos < 100) {
                        q.ws.Undo();
                        ++undos;
                    }
                    // Every step still in the history must be undoable: with three steps left,
                    // exactly three undos.
                    EXPECT_EQ(undos, steps);
                    while (q.ws.CanRedo())
                        q.ws.Redo();
                    EXPECT_EQ(q.ws.GetDocument(), now);
                }
            }
            // Includes the states the limit pushed out, so dropping them must not have written
            // into them either.
            EXPECT_EQ(q.changedStates(), "");
        }
    }
}
