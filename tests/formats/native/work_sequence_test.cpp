// Long seeded sequences of edits, history moves, masking runs and project saves on the masking
// workflow, checked after every step against a model of the history: each position keeps the
// picture it had, the unsaved flag follows the saved state, and a saved project reopens as it was.
#include "TavnoTestSupport.h"

#include "MaskingSession.h"
#include "SequenceRuns.h"
#include "StateDigest.h"

#include "core/pixel/PixelPlane.h"
#include "core/tiles/MonotoneCache.h"
#include "core/tiles/StorageRuntime.h"
#include "core/tiles/TileDescriptorPool.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/MetaDataSection.h"
#include "document/Selection.h"
#include "document/commands/LayerMergeCommands.h"
#include "document/commands/LayerStateCommands.h"
#include "document/commands/LayerStructureCommands.h"
#include "document/commands/SelectionCommands.h"
#include "RunMessages.h"
#include "engine/CalcThread.h"
#include "engine/StrokesMetaType.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step2/MattecoreStep2.h"
#include "document/scenegraph/SceneGraph.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>

using namespace TavnoTest;
using TestSupport::differences;
using TestSupport::partsOf;
using TestSupport::pictureOf;
using Parts = TestSupport::StateParts;
namespace UC = Tavno::Document::UserCommands;

namespace {

constexpr int W = 96;
constexpr int H = 64;

// Tiles alive, the uniform ones kept for reuse left out.
std::uint32_t tilesInUse()
{
    // The cache has to let go of its unused tiles before the count is read, or tiles kept from an
    // earlier seed would show up as a leak in the comparison at the end of the test.
    DS::MonotoneCache::dropUnused();
    return DS::StorageRuntime::instance().pool().used();
}

// Counts the entries of the history group the current state belongs to, checkpoints included, or
// gives 0 when no group is active.
int historyLength(const Doc::WorkSpace& ws)
{
    const Doc::UndoRedo* g = ws.History().ActiveGroup(ws.History().CurrentState());
    return g ? int(g->Entries().size()) : 0;
}
// The index of the current entry in the same group, or -1 without an active group. The checks of
// undo and redo compare two of these, so a larger value has to mean a later entry.
int historyPosition(const Doc::WorkSpace& ws)
{
    const Doc::UndoRedo* g = ws.History().ActiveGroup(ws.History().CurrentState());
    return g ? g->Position() : -1;
}

// Outside the range of kindOf, which stays below 32, so a random kind can't be taken for a walk.
// step() does no work for it and replay() calls walk() instead.
constexpr int kWalk = 99;

// A working session together with the model it is checked against. Every state seen is kept in
// known with its picture digest and a serial, and saved holds the serial that the unsaved flag is
// measured from. Steps write problems to failures, which check() collects.
struct Runner {
    Runner(unsigned seed, DS::ChannelType type, bool layered) : rng(seed), session(photoPlane(W, H, seed, type))
    {
        this->layered = layered;
        ws().SetGenerateThumbnail(false);
        // A reader gives every layer a combiner; the fixture's loaded layer has none, and would
        // draw nothing. The state is taken anew, as an opened one.
        Doc::Layer& loaded = const_cast<Doc::Layer&>(session.foreground());
        // The state is altered in place here, which is allowed only because nothing has been
        // recorded yet. After record() the same change would be reported as a history state that
        // changed its picture.
        loaded.SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
        Doc::snapshots_t list;
        list.snapshots.emplace_back(ws().GetDocument(), QString());
        ws().SetDocuments(list, QStringLiteral("photo"), true);
        session.du.RestoreStrokesFromMeta();
        // The opening state gets serial 0 and counts as saved, so the unsaved flag is expected to
        // be clear until a step makes another state.
        saved = record();
    }
    Doc::WorkSpace& ws() { return session.ws; }
    // Gives 0 to n - 1, both included. n must be at least 1, since the distribution has no valid
    // range below that.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    RectT<int> rect()
    {
        // The far edges lie outside the rectangle, and the size is drawn from the room left, so it
        // is never empty and never leaves the canvas. With x0 = 10 the right edge falls in 11..96;
        // with x0 = 95 it can only be 96.
        const int x0 = pick(W), y0 = pick(H);
        return RectT<int>(x0, y0, x0 + 1 + pick(W - x0), y0 + 1 + pick(H - y0));
    }
    // Only the top level is listed. A layer moved into a group is no longer picked by itself, just
    // through its group.
    std::vector<unsigned> rootIds()
    {
        std::vector<unsigned> ids;
        for (const auto& c : ws().GetDocument()->GetRootGroup()->Children())
            ids.push_back(c->Id());
        return ids;
    }
    // Mostly one of the layers added to the working ones.
    unsigned anyLayer()
    {
        const std::vector<unsigned> ids = rootIds();
        std::vector<unsigned> added;
        for (unsigned id : ids)
            if (!working(id))
                added.push_back(id);
        // Three draws in four stay with the added layers, the fourth takes any root layer. With
        // three working layers and one added, the added one comes up in 3/4 + 1/4 * 1/4 = 13/16 of
        // the cases. Without added layers the draw of 4 is not made at all.
        if (!added.empty() && pick(4) != 0)
            return added[std::size_t(pick(int(added.size())))];
        return ids[std::size_t(pick(int(ids.size())))];
    }
    // A file keeps the working layers' names, not their ids: each state read from it numbers
    // its layers anew, in their order there.
    void findWorkingLayers()
    {
        // The ids are kept twice, in the session's layers and in du, and both must be set together
        // or the test and the calculation would work on different layers. A name that is not found
        // leaves the former id standing.
        for (const auto& child : ws().GetDocument()->GetRootGroup()->Children()) {
            if (child->Name() == QStringLiteral("[_TAVNO_Mattecore_Original_]"))
                session.layers.originalId = session.du.idOriginal = child->Id();
            else if (child->Name() == QStringLiteral("[_TAVNO_Mattecore_Foreground_]"))
                session.layers.foregroundId = session.du.idForeground = child->Id();
            else if (child->Name() == QStringLiteral("[_TAVNO_Mattecore_Background_]"))
                session.layers.backgroundId = session.du.idBackground = child->Id();
        }
    }
    bool working(unsigned id) const
    {
        return id == session.layers.originalId || id == session.layers.foregroundId || id == session.layers.backgroundId;
    }

    // One random step; its name goes to the log.
    // The kind of a random step (the document without added layers takes fewer kinds).
    static int kindOf(std::mt19937& chooser, bool layered)
    {
        // With layers the kinds are 0..31. Without them 20 values are drawn: 0..15 stay as they
        // are, 16 becomes 21 (image save), and 17, 18, 19 become 23, 24, 25 (flip, delete states,
        // snapshot). The kinds that add, merge or rearrange layers are thus left out.
        int k = std::uniform_int_distribution<int>(0, (layered ? 32 : 20) - 1)(chooser);
        if (!layered && k >= 16)
            k = k == 16 ? 21 : k + 6;
        return k;
    }

    // One step of the kind, its details drawn from the step's own seed.
    std::string step(int k, unsigned seed)
    {
        // Reseeding makes the draws of a step independent of how many numbers the earlier steps
        // used. That is what lets shrink() drop steps from a sequence while the remaining ones
        // keep their own random numbers.
        rng.seed(seed);
        // Undo, jumps and reopening can all bring in a state with other ids, so they are looked up
        // before any case uses them.
        findWorkingLayers();
        if (k == kWalk)
            return "walk";
        const unsigned fg = session.layers.foregroundId;
        switch (k) {
        case 0:
        case 1: {
            const RectT<int> r = rect();
            // A stroke code from 1 to 3, filled over the whole rectangle. The buffer must hold
            // exactly one byte for each pixel of r.
            const std::uint8_t code = std::uint8_t(1 + pick(3));
            session.paintStrokes(std::vector<std::uint8_t>(std::size_t(r.width()) * r.height(), code), r);
            return "stroke";
        }
        case 2:
        case 3: {
            // A brush or eraser on the mask.
            ws().BeginTransaction(QStringLiteral("Brush"), QString(), Doc::bmToolEdit);
            // Full or empty mask, given as a 16-bit value for the 8-bit documents too.
            const std::uint16_t v = k == 2 ? 0xFFFF : 0;
            const RectT<int> r = rect();
            DS::DataChannel* mask = ws().rwLayerMask(fg);
            if (!mask) {
                // The Foreground must have a mask in every state the sequence reaches, so a
                // missing one is reported as a problem. The message lists each root layer's id and
                // name, with +m for those that have a mask. The transaction is rolled back so that
                // the next step can begin its own.
                failures << "the Foreground (" << fg << ") has no mask:";
                for (const auto& c : ws().GetDocument()->GetRootGroup()->Children())
                    failures << " " << c->Id() << "=" << c->Name().toStdString() << (c->Mask() ? "+m" : "");
                failures << "; ";
                ws().Rollback();
                return "brush failed";
            }
            mask->fillRect(r, &v);
            // Comes after the pixels are written and before the commit, so that the composed
            // picture is brought up to date for the area that changed.
            ws().InvalidateLayer(fg, DS::ChannelSet(1, DS::Mask), true);
            ws().Commit();
            return k == 2 ? "brush" : "erase";
        }
        case 4: {
            const unsigned id = anyLayer();
            ws().BeginTransaction(QStringLiteral("Fill"), QString(), Doc::bmToolEdit);
            DS::PixelPlane* plane = ws().rwRasterLayerPlane(id, -1);
            // A layer that yields no plane to write leaves the transaction without changes, and it
            // is still committed so that none stays open.
            if (plane) {
                const RectT<int> r = rect();
                for (int c : plane->channelSet(DS::CF_Color)) {
                    const std::uint16_t v = std::uint16_t(pick(65536));
                    // Each colour channel gets its own random value, and alpha is left alone. The
                    // rectangle is cut to the plane, because it was drawn for the canvas and a
                    // layer's plane need not cover that.
                    plane->channelReadWrite(c)->fillRect(r & plane->rect(), &v);
                }
                // The channels written, whichever are edited.
                ws().InvalidateLayer(id, plane->channelSet(DS::CF_Color), true);
            }
            ws().Commit();
            return "fill";
        }
        case 5:
            // Called even when there is nothing to undo. check() then expects the state to stay
            // the same object.
            ws().Undo();
            return "undo";
        case 6:
            ws().Redo();
            return "redo";
        case 7: {
            const int n = historyLength(ws());
            // Any entry of the group can be the target, the current one too.
            ws().SetUndoPosition(ws().History().ActiveGroup(ws().History().CurrentState())->Id(), pick(n));
            return "jump";
        }
        case 23:
            ws().FlipUndoRedoState();
            return "flip";
        case 26: {
            // Copies keep their names: a copy of a working layer would pass for it in a project.
            const unsigned id = anyLayer();
            if (working(id))
                return "duplicate skipped";
            Doc::ActiveLayers a;
            a.layers.push_back(id);
            // The copy is moved by -4 to 4 pixels each way: pick(9) gives 0..8, less 4.
            UC::Duplicate(&ws(), ws().GetDocument(), a, {pick(9) - 4, pick(9) - 4}, QString(), QString());
            return "duplicate";
        }
        case 27: {
            const unsigned id = anyLayer();
            // The working layers have to stay at the top level, since findWorkingLayers() searches
            // only the children of the root group.
            if (working(id))
                return "group skipped";
            Doc::ActiveLayers a;
            a.layers.push_back(id);
            UC::CreateGroupLayer(&ws(), a, Doc::IM_Above, true);
            return "group";
        }
        case 28: {
            const unsigned id = anyLayer();
            if (working(id))
                return "mask skipped";
            Doc::ActiveLayers a;
            a.layers.push_back(id);
            UC::CreateLayerMask(&ws(), a, pick(2) == 0, pick(2) == 0, false);
            return "add mask";
        }
        case 29: {
            const unsigned id = anyLayer();
            // The brush steps rely on the Foreground's mask, so the working layers never have
            // theirs applied.
            if (working(id))
                return "apply skipped";
            Doc::ActiveLayers a;
            a.layers.push_back(id);
            UC::ApplyLayerMask(&ws(), a);
            return "apply mask";
        }
        case 30: {
            Doc::ActiveLayers a;
            for (unsigned id : rootIds())
                if (!working(id) && pick(2) == 0)
                    a.layers.push_back(id);
            // Each added layer is in the selection with a chance of one half. Exactly one chosen
            // layer that is a group is merged into a single layer; the size is tested first, so
            // layers[0] exists when it is read.
            if (a.layers.size() == 1 && dynamic_cast<const Doc::LayerGroup*>(ws().GetDocument()->GetLayer(a.layers[0]).get()) &&
                (UC::MergeFlags(&ws(), a) & UC::lmGroup)) {
                UC::MergeLayer(&ws(), a, UC::lmGroup);
                return "merge group";
            }
            // An ordinary merge takes at least two layers, and MergeFlags has to allow it for this
            // very selection. None or one plain layer ends as a skipped step.
            if (a.layers.size() < 2 || !(UC::MergeFlags(&ws(), a) & UC::lmLayers))
                return "merge skipped";
            UC::MergeLayer(&ws(), a, UC::lmLayers);
            return "merge";
        }
        case 31:
            ws().SetMaskActivated(pick(2));
            return "mask target";
        case 24: {
            // The history panel's delete: the current state and all after it.
            const int p = historyPosition(ws());
            // The deleted states leave the history but not the model, which still holds them and
            // goes on comparing their pictures.
            ws().UndoDelete(p, -1);
            return "delete states";
        }
        case 25: {
            const int n = historyLength(ws());
            ws().CreateSnapshot(ws().NextSnapshotName(), false);
            // A checkpoint is work the saved file does not hold.
            if (historyLength(ws()) != n)
                saved = -1;
            return "snapshot";
        }
        case 8:
            UC::SelectAll(&ws());
            return "select all";
        case 9:
            UC::SelectInverse(&ws());
            return "invert";
        case 10:
            UC::Deselect(&ws());
            return "deselect";
        case 11: {
            ws().BeginTransaction(QStringLiteral("Rectangle"), QString(), Doc::bmToolEdit);
            Doc::shared_ptr<Doc::Selection> s;
            DS::DataChannel* raster = ws().CreateSelectionRaster(s, true, false);
            if (raster) {
                const std::uint16_t full = 0xFFFF;
                // s is filled in by the call that makes the raster, so it is used only when there
                // is one.
                raster->fillRect(rect() & raster->rect(), &full);
                ws().InvalidateSelection(s->Id(), true);
            }
            ws().Commit();
            return "rectangle";
        }
        case 12:
            UC::ClearAtSelection(&ws(), QString());
            return "clear";
        case 13:
            return save() ? "save" : "save failed";
        case 14:
            // Before the first project save there is no file to open. The step is then logged as
            // failed, but nothing is added to failures.
            return reopen() ? "reopen" : "reopen failed";
        case 15:
            return run();
        case 21:
            return saveImage(pick(3));
        case 16: {
            const Doc::ActiveLayers active = ws().GetActiveLayers();
            UC::CreateRasterLayer(&ws(), active, Doc::IM_Above);
            return "add layer";
        }
        case 17: {
            const unsigned id = anyLayer();
            // The working layers are never deleted, as most later steps look them up by id without
            // a further test.
            if (working(id))
                return "delete skipped";
            Doc::ActiveLayers a;
            a.layers.push_back(id);
            UC::Delete(&ws(), a, true, UC::dmLayers);
            return "delete layer";
        }
        case 18: {
            Doc::ActiveLayers a;
            a.layers.push_back(anyLayer());
            UC::ArrangeLayers(&ws(), a, UC::eLayerArrange(pick(4)));
            return "arrange";
        }
        case 19: {
            Doc::ActiveLayers a;
            a.layers.push_back(anyLayer());
            UC::SetLayersCommonVisible(&ws(), a, pick(2) == 0, QString());
            return "visible";
        }
        case 20: {
            // The number of modes here and the 5 in pick(5) below must be changed together.
            static const Doc::LayerCombiner::eMode modes[] = {Doc::LayerCombiner::Normal, Doc::LayerCombiner::Multiply,
                                                             Doc::LayerCombiner::Screen, Doc::LayerCombiner::Difference,
                                                             Doc::LayerCombiner::Overlay};
            const unsigned id = anyLayer();
            Doc::shared_ptr<Doc::LayerCombiner> c(new Doc::LayerCombiner);
            c->SetMode(modes[pick(5)]);
            // Opacity in tenths from 0.0 to 1.0, both ends included: a draw of 7 gives 0.7.
            c->SetOpacityCoeff(float(pick(11)) / 10.0f);
            ws().BeginTransaction(QStringLiteral("Blend"), QString(), Doc::bmEdit);
            ws().SetLayerCombiner(id, c);
            ws().Commit();
            return "blend";
        }
        // Kind 22 has no case of its own and ends here, so layered sequences change the active
        // layer now and then.
        default: {
            ws().SetSingleActiveLayer(anyLayer());
            return "activate";
        }
        }
    }

    bool save()
    {
        Doc::snapshots_t list;
        ws().GetSnapshots(list, true);
        const DS::PixelPlane composite = session.foreground().RasterPlane();
        // Three file names are used in turn: the first save writes p0, the fourth writes p0 again.
        // Saving over an existing project is thereby covered too.
        const QString file = dir.filePath(QStringLiteral("p%1.tavno").arg(saves++ % 3));
        QString error;
        if (!saveThroughRegistry(file, list, composite, &error)) {
            failures << "save: " << error.toStdString() << "; ";
            return false;
        }
        // Only a successful save clears the flag and moves the model's saved state. After a
        // failure both keep their former values and still agree.
        ws().ClearChangedStatus(file);
        saved = record();
        lastFile = file;
        lastSaved = pictureOf(*ws().GetDocument());
        lastSavedParts = partsOf(*ws().GetDocument());
        // One entry for each state handed to the writer, in the same order, because reopen()
        // compares them by index.
        savedStates.clear();
        for (const auto& snapshot : list.snapshots)
            savedStates.emplace_back(snapshot.name, pictureOf(*snapshot.document));
        return true;
    }
    bool reopen()
    {
        if (lastFile.isEmpty())
            return false;
        Doc::snapshots_t loaded;
        QString error;
        if (!loadThroughRegistry(lastFile, loaded, &error)) {
            failures << "load: " << error.toStdString() << "; ";
            return false;
        }
        // Every state of the file, checkpoints too, as it was saved.
        if (loaded.snapshots.size() != savedStates.size())
            failures << "the project holds " << loaded.snapshots.size() << " states of " << savedStates.size() << "; ";
        else
            for (std::size_t i = 0; i < savedStates.size(); ++i)
                if (loaded.snapshots[i].name != savedStates[i].first ||
                    pictureOf(*loaded.snapshots[i].document) != savedStates[i].second)
                    failures << "state " << i << " (" << savedStates[i].first.toStdString() << ") of the project differs; ";
        // The history is replaced as a whole. The ids must be found again before the next lines,
        // which look up the Original by its new id to give the calculation its source, and the
        // strokes are then restored from the opened document.
        ws().SetDocuments(loaded, lastFile, true);
        findWorkingLayers();
        session.du.srcPyramid = ws().GetDocument()->GetLayer(session.layers.originalId)->RasterPlane();
        session.du.srcPyramid.setProfile(ws().GetDocument()->GetProfile());
        session.du.RestoreStrokesFromMeta();
        const std::uint64_t now = pictureOf(*ws().GetDocument());
        if (now != lastSaved)
            failures << "reopened project differs: " << differences(lastSavedParts, partsOf(*ws().GetDocument()))
                     << "; ";
        // The former states are no longer in the history, so the model forgets them and stops
        // holding their tiles. nextSerial goes on counting, so a new state can't get a serial that
        // was used before.
        known.clear();
        saved = record();
        return true;
    }
    // The two pictures compared in 8 bits (colours where the first is opaque); a failure when
    // they differ by more than the tolerance.
    void compare(const DS::PixelPlane& first, const DS::PixelPlane& second, const char* what, int tolerance)
    {
        // Copies are converted, so the planes of the caller keep their depth.
        DS::PixelPlane want(first), got(second);
        want.setDataType(DS::CT_UInt8, true);
        got.setDataType(DS::CT_UInt8, true);
        if (got.size() != want.size()) {
            failures << what << " size; ";
            return;
        }
        const RectT<int> whole(0, 0, W, H);
        // A plane without an alpha channel counts as fully opaque, so a picture stored without
        // alpha can match one whose alpha is 255 everywhere.
        std::vector<std::uint8_t> aw(W * H, 255), ag(W * H, 255);
        if (want.channelReadOnly(DS::Alpha))
            DS::getData(*want.channelReadOnly(DS::Alpha), whole, aw.data(), W);
        if (got.channelReadOnly(DS::Alpha))
            DS::getData(*got.channelReadOnly(DS::Alpha), whole, ag.data(), W);
        // One maximum serves for colour and alpha alike, and the text names the place where it was
        // found. Pixel 200 is reported as 8,2, since 200 % 96 = 8 and 200 / 96 = 2. A difference
        // equal to the tolerance still passes.
        int worst = 0;
        std::string where;
        for (int c : want.channelSet(DS::CF_Color)) {
            std::vector<std::uint8_t> cw(W * H), cg(W * H);
            DS::getData(*want.channelReadOnly(c), whole, cw.data(), W);
            DS::getData(*got.channelReadOnly(c), whole, cg.data(), W);
            for (int i = 0; i < W * H; ++i)
                if (aw[std::size_t(i)] == 255 && std::abs(int(cw[std::size_t(i)]) - int(cg[std::size_t(i)])) > worst) {
                    worst = std::abs(int(cw[std::size_t(i)]) - int(cg[std::size_t(i)]));
                    where = "channel " + std::to_string(c) + " at " + std::to_string(i % W) + "," + std::to_string(i / W) +
                            " " + std::to_string(cw[std::size_t(i)]) + " read as " + std::to_string(cg[std::size_t(i)]);
                }
        }
        for (int i = 0; i < W * H; ++i)
            if (std::abs(int(aw[std::size_t(i)]) - int(ag[std::size_t(i)])) > worst) {
                worst = std::abs(int(aw[std::size_t(i)]) - int(ag[std::size_t(i)]));
                where = "alpha at " + std::to_string(i % W) + "," + std::to_string(i / W) + " " +
                        std::to_string(aw[std::size_t(i)]) + " read as " + std::to_string(ag[std::size_t(i)]);
            }
        if (worst > tolerance)
            failures << what << " differs by " << worst << " (" << where << "); ";
    }

    // The picture the compositor shows is that of the current state, composed anew.
    void checkShown(const DS::PixelPlane& composite)
    {
        Doc::snapshots_t one;
        one.snapshots.emplace_back(ws().GetDocument(), QString());
        // A work space of its own has nothing composed earlier to draw on, so an area the session
        // failed to redraw shows up as a difference. No tolerance is given, as both sides come
        // from the same layers.
        Doc::WorkSpace fresh;
        fresh.SetGenerateThumbnail(false);
        fresh.SetDocuments(one, QStringLiteral("fresh"), true);
        fresh.SceneGraph().Validate(false);
        compare(DS::PixelPlane(fresh.SG_DataPyramid()), composite, "the shown picture", 0);
    }

    // The composed picture to PNG or TIFF (kind 0, 1), or the states to PSD (2), read back.
    std::string saveImage(int kind)
    {
        static const char* const names[] = {"i.png", "i.tiff", "i.psd"};
        const QString file = dir.filePath(QString::fromLatin1(names[kind]));
        FF::FileFormatManager registry(false, kind == 2, false, kind != 2, false);
        registry.SetSilentMode(true);
        // The composed picture is brought up to date before it is read, or the file would get the
        // one from before the last steps.
        ws().SceneGraph().Validate(false);
        const DS::PixelPlane composite(ws().SG_DataPyramid());
        Doc::snapshots_t list;
        ws().GetSnapshots(list, false);
        checkShown(composite);
        // PSD takes the list of states with their layers, while PNG and TIFF take the flat
        // composite and the document's metadata.
        FF::FileSaveOptionsBase::ptr_t options =
            kind == 2 ? registry.GetNativeSaveOptions(file, list, composite)
                      : registry.GetNativeSaveOptions(file, composite, ws().GetDocument()->GetMetaData());
        if (!options || !registry.Save(options, nullptr)) {
            failures << names[kind] << " save: " << registry.LastError().toStdString() << "; ";
            return "image save failed";
        }
        ws().ClearChangedStatus(file);
        // An image save clears the unsaved flag just as a project save does, so the model follows.
        // lastFile is not touched: a later reopen still reads the last project.
        saved = record();
        Doc::snapshots_t loaded;
        if (!registry.LoadData(file, loaded, nullptr) || loaded.snapshots.empty()) {
            failures << names[kind] << " load: " << registry.LastError().toStdString() << "; ";
            return "image load failed";
        }
        // A negative index means that the file names no current state, and the last one is taken:
        // with three states, index 2.
        const int current = loaded.current < 0 ? int(loaded.snapshots.size()) - 1 : loaded.current;
        const Doc::DocumentData& back = *loaded.snapshots[std::size_t(current)].document;
        if (kind == 2) {
            const auto& a = ws().GetDocument()->GetRootGroup()->Children();
            const auto& b = back.GetRootGroup()->Children();
            if (a.size() != b.size()) {
                failures << "PSD layers " << b.size() << " instead of " << a.size() << "; ";
                return "psd";
            }
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (a[i]->Name() != b[i]->Name() || a[i]->IsCommonVisible() != b[i]->IsCommonVisible())
                    failures << "PSD layer " << i << " name or visibility; ";
                // A layer without a combiner is taken as mode 2 at full opacity on both sides, so
                // it equals one whose combiner states those values.
                const int ma = a[i]->Combiner() ? int(a[i]->Combiner()->Mode()) : 2;
                const int mb = b[i]->Combiner() ? int(b[i]->Combiner()->Mode()) : 2;
                const float oa = a[i]->Combiner() ? a[i]->Combiner()->OpacityCoeff() : 1.0f;
                const float ob = b[i]->Combiner() ? b[i]->Combiner()->OpacityCoeff() : 1.0f;
                // Half a step of 1/255 is allowed, about 0.002. An opacity of 0.4 read back as
                // 102/255 passes, while 103/255, about 0.404, does not.
                if (ma != mb || std::abs(oa - ob) > 0.5f / 255.0f)
                    failures << "PSD layer " << i << " blend " << ma << "/" << oa << " read as " << mb << "/" << ob
                             << "; ";
            }
            // The layers read back compose to the same picture, within the rounding of the stored
            // opacities.
            Doc::WorkSpace other;
            other.SetGenerateThumbnail(false);
            other.SetDocuments(loaded, QStringLiteral("i.psd"), true);
            other.SceneGraph().Validate(false);
            compare(composite, DS::PixelPlane(other.SG_DataPyramid()), "PSD", 2);
            return "psd";
        }
        // These files hold one flat picture, so the first layer is compared with the composite,
        // with one level of 8-bit rounding allowed.
        compare(composite, back.GetRootGroup()->Children().front()->RasterPlane(), names[kind], 1);
        return names[kind];
    }

    std::string run()
    {
        CalcThread thread(&session.du);
        // Declared after the thread it refers to, and so destroyed before it.
        TestSupport::RunMessages answer(thread);
        MattecoreStep1::Preprocess(&session.du);
        MattecoreStep2::Preprocess(&session.du);
        thread.mode = 1;
        thread.progress.reset();
        thread.start();
        // The main thread keeps handling events while it waits, at most 50 ms at a time, because a
        // plain wait() would leave unanswered whatever the calculation sends to this thread.
        while (!thread.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        thread.wait();
        // Handles what was posted just before the thread ended, so that its effects belong to this
        // step and not to the next.
        QCoreApplication::processEvents();
        return thread.result.load() ? "run" : "run failed";
    }

    // The serial of the current state: its own when the model has seen the object, else a new
    // one. The model holds every state it has seen, so that no other state takes its address.
    int record()
    {
        const Doc::shared_ptr<Doc::DocumentData>& d = ws().GetDocument();
        const auto it = known.find(d.get());
        if (it != known.end())
            return it->second.serial;
        // Serials go by object, not by picture: two states that look the same still get different
        // ones, as the unsaved flag tells them apart too.
        known.emplace(d.get(), Known{d, pictureOf(*d), nextSerial});
        return nextSerial++;
    }

    // Checks the step just made; an empty text when everything holds.
    std::string check(const std::string& what, const Doc::DocumentData* before, std::uint64_t pictureBefore,
                      int positionBefore, bool couldUndo, bool couldRedo)
    {
        std::ostringstream out;
        const Doc::DocumentData* d = ws().GetDocument().get();
        const std::uint64_t now = pictureOf(*d);
        const bool seen = known.count(d) != 0;
        if (seen && known.at(d).picture != now)
            out << "a state of the history has changed its picture; ";
        // An undo must lower the position and a redo must raise it, by one or more: from 5 to 3 is
        // right when 4 is a checkpoint, from 5 to 5 is a fault. Any other step may make a new
        // state or leave the old one, but may not alter the old one's picture.
        if (what == "undo" || what == "redo") {
            const bool could = what == "undo" ? couldUndo : couldRedo;
            if (could && !seen)
                out << what << " came to a state never made; ";
            // Checkpoints are passed over.
            if (could && (what == "undo" ? historyPosition(ws()) >= positionBefore : historyPosition(ws()) <= positionBefore))
                out << what << " moved from " << positionBefore << " to " << historyPosition(ws()) << "; ";
            if (!could && d != before)
                out << what << " with nothing to do changed the state; ";
        } else if (d == before && now != pictureBefore) {
            out << what << " changed the current state in place; ";
        }
        // Now and then (each costs a work space of its own), and at every image save.
        if (++checks % 5 == 0) {
            ws().SceneGraph().Validate(false);
            checkShown(DS::PixelPlane(ws().SG_DataPyramid()));
        }
        // Recorded only after the tests above, which need to know whether the state was there
        // before this step.
        const int serial = record();
        // If state 4 was saved, the flag is expected to be clear at 4, set after an undo to 3, and
        // clear again after the redo.
        if (ws().IsChangedStatus() != (serial != saved))
            out << "unsaved flag " << ws().IsChangedStatus() << " where the model says " << (serial != saved) << "; ";
        // A few states the history holds, anywhere in it: none may have changed.
        for (int i = 0; i < 3 && !known.empty(); ++i) {
            auto it = known.begin();
            std::advance(it, pick(int(known.size())));
            if (pictureOf(*it->second.state) != it->second.picture)
                out << "state " << it->second.serial << " of the history has changed its picture; ";
        }
        // Problems noted during the step itself are added, and the stream is emptied so that they
        // are not reported a second time.
        out << failures.str();
        failures.str(std::string());
        return out.str();
    }

    // Undo to the first state and redo to the last, each a state made before, then back.
    std::string walk()
    {
        std::ostringstream out;
        const Doc::DocumentData* here = ws().GetDocument().get();
        const int position = historyPosition(ws());
        // True when the model knows the current object and its picture is still the one recorded.
        const auto seen = [&] {
            const auto it = known.find(ws().GetDocument().get());
            return it != known.end() && pictureOf(*ws().GetDocument()) == it->second.picture;
        };
        // Ends the loops should CanUndo or CanRedo never turn false. The count runs on from the
        // first loop into the second, hence the higher limit there.
        int guard = 0;
        while (ws().CanUndo() && ++guard < 5000) {
            ws().Undo();
            if (!seen()) {
                out << "undo walk came to a state never made at " << historyPosition(ws()) << "; ";
                break;
            }
        }
        const Doc::UndoRedo* g = ws().History().ActiveGroup(ws().History().CurrentState());
        while (ws().CanRedo() && ++guard < 10000) {
            ws().Redo();
            if (!seen()) {
                out << "redo walk came to a state never made at " << historyPosition(ws()) << "; ";
                break;
            }
        }
        g = ws().History().ActiveGroup(ws().History().CurrentState());
        // Goes back to the entry the walk began at, so that the following steps start from the
        // same place as without a walk.
        ws().SetUndoPosition(g ? g->Id() : 0, position);
        // A checkpoint's entry holds a copy of the state it was made of.
        if (historyPosition(ws()) != position || pictureOf(*ws().GetDocument()) != pictureOf(*here)) {
            out << "could not come back to position " << position << " (now " << historyPosition(ws()) << "); ";
            // Lists the entries to help find the cause: the type of each, a star at the state the
            // walk began from, and k where the model knows the state.
            for (const auto& e : g->Entries())
                out << int(e.type) << (e.document.get() == here ? "*" : "") << (known.count(e.document.get()) ? "k" : "") << " ";
        }
        return out.str();
    }

    std::mt19937 rng;
    TestSupport::Session session;
    bool layered = false;
    // The pointer keeps the state alive, so its address stays a valid key of the map, and the
    // picture is the digest from when it was first seen.
    struct Known {
        Doc::shared_ptr<Doc::DocumentData> state;
        std::uint64_t picture;
        int serial;
    };
    std::map<const Doc::DocumentData*, Known> known;
    int nextSerial = 0;
    // The serial the unsaved flag is compared with, or -1 when no state counts as saved.
    int saved = 0;
    int checks = 0;
    int saves = 0;
    QString lastFile;
    std::uint64_t lastSaved = 0;
    Parts lastSavedParts;
    std::vector<std::pair<QString, std::uint64_t>> savedStates;
    std::ostringstream failures;

    QTemporaryDir dir;
};

class WorkSequence : public FormatsTestBase {};

using Steps = std::vector<std::pair<int, unsigned>>;

// Runs the steps on a new session; the first problem, with the step it came at, or empty.
std::string replay(unsigned seed, const Steps& steps, std::vector<std::string>* log = nullptr,
                   std::map<std::string, int>* counts = nullptr)
{
    // Odd seeds work in 8 bits and even ones in 16, and seeds divisible by 3 go without added
    // layers. Six seeds in a row therefore cover every combination. stepsOf() uses the same test
    // for layers, and the two must agree.
    const DS::ChannelType type = seed % 2 ? DS::CT_UInt8 : DS::CT_UInt16;
    Runner r(seed, type, seed % 3 != 0);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Everything the check compares with has to be read before the step is made.
        const Doc::DocumentData* before = r.ws().GetDocument().get();
        const std::uint64_t pictureBefore = pictureOf(*before);
        const int positionBefore = historyPosition(r.ws());
        const bool couldUndo = r.ws().CanUndo(), couldRedo = r.ws().CanRedo();
        const std::string what = r.step(steps[i].first, steps[i].second);
        // Logged before the check, so the last name in the log is that of the step that failed.
        if (log)
            log->push_back(what);
        if (counts)
            ++(*counts)[what];
        std::string problem = what == "walk" ? r.walk()
                                             : r.check(what, before, pictureBefore, positionBefore, couldUndo, couldRedo);
        if (!problem.empty())
            return "step " + std::to_string(i) + " (" + what + "): " + problem;
    }
    return std::string();
}

// The seed's steps: their kinds and their own seeds, with a walk through the history now and then.
Steps stepsOf(unsigned seed, int count)
{
    std::mt19937 chooser(seed);
    Steps steps;
    for (int i = 0; i < count; ++i) {
        // Steps 24, 49, 74 and so on are walks, which makes eight in a run of 200. The seed below
        // is drawn for them as well.
        const int k = i % 25 == 24 ? kWalk : Runner::kindOf(chooser, seed % 3 != 0);
        steps.emplace_back(k, unsigned(chooser()));
    }
    return steps;
}

// Drops steps while the problem (its text from the first fault on) still comes.
Steps shrink(unsigned seed, Steps steps, const std::string& fault)
{
    // A shorter sequence counts only if its problem contains the given text, so one that fails for
    // another reason is not accepted. Step numbers shift as steps are dropped and don't belong in
    // that text.
    return TestSupport::shrinkSequence(std::move(steps), [&](const Steps& candidate) {
        return replay(seed, candidate).find(fault) != std::string::npos;
    });
}

TEST_F(WorkSequence, random_sequences_keep_every_history_state_and_the_saved_flag)
{
    const TestSupport::SequenceRuns runs = TestSupport::SequenceRuns::fromEnvironment(200);
    const int seeds = runs.seeds, steps = runs.steps, first = runs.first;
    std::map<std::string, int> counts;
    for (int seed = first; seed < first + seeds; ++seed) {
        // Taken before the session exists. replay() destroys it on return, so the count afterwards
        // has to be the same.
        const std::uint32_t tilesBefore = tilesInUse();
        const Steps all = stepsOf(unsigned(seed), steps);
        std::vector<std::string> log;
        const std::string problem = replay(unsigned(seed), all, &log, &counts);
        if (!problem.empty()) {
            ADD_FAILURE() << "seed " << seed << " " << problem << "\n" << TestSupport::sequenceTrail(log);
            if (const char* fault = std::getenv("SEQ_SHRINK")) {
                // The log has one name for each step made, so this keeps the steps up to and
                // including the one that failed.
                const Steps few = shrink(unsigned(seed), Steps(all.begin(), all.begin() + long(log.size())), fault);
                std::vector<std::string> names;
                const std::string again = replay(unsigned(seed), few, &names);
                std::printf("seed %d shrunk to %zu steps: %s\n", seed, few.size(), again.c_str());
                // Printed in the form of a Steps initialiser, ready to be replayed. The replay can
                // stop before the last step, which then has no name.
                for (std::size_t j = 0; j < few.size(); ++j)
                    std::printf("  {%d, %uu}, // %s\n", few[j].first, few[j].second, j < names.size() ? names[j].c_str() : "");
            }
        }
        // Work still waiting in the event queue may hold tiles, so it is handled before they are
        // counted.
        QCoreApplication::processEvents();
        // The whole session's tiles go with it.
        EXPECT_EQ(tilesInUse(), tilesBefore) << "seed " << seed;
    }
    TestSupport::printSequenceCounts(counts);
}

} // namespace
