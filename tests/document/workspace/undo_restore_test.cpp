#include "workspace_support.h"

#include "document/LayerGroup.h"
#include "document/commands/LayerMergeCommands.h"
#include "document/commands/LayerStateCommands.h"
#include "document/commands/LayerStructureCommands.h"
#include "document/commands/SelectionCommands.h"

#include <functional>
#include <sstream>

#include <gtest/gtest.h>

using namespace WSTest;
using namespace Tavno::Document;
namespace UC = Tavno::Document::UserCommands;

namespace {

void dumpLayer(std::ostringstream& os, const Layer& l)
{
    os << "L" << l.Id() << "'" << l.Name().toStdString() << "'v" << l.IsCommonVisible() << "{";
    if (auto* r = dynamic_cast<const RasterLayer*>(&l)) {
        if (r->Plane()) {
            std::vector<std::uint8_t> buf(std::size_t(128 * 96 * 4));
            DS::getData(*r->Plane(), kWhole, buf.data(), unsigned(128 * 4), DS::PixelFormat(rgba(), DS::CT_UInt8));
            std::uint64_t h = 1469598103934665603ull;
            for (auto b : buf) h = (h ^ b) * 1099511628211ull;
            os << "p" << h;
        }
    }
    if (l.Mask()) {
        std::vector<std::uint8_t> buf(std::size_t(128 * 96));
        DS::getData(*l.Mask(), kWhole, buf.data(), unsigned(128));
        std::uint64_t h = 1469598103934665603ull;
        for (auto b : buf) h = (h ^ b) * 1099511628211ull;
        os << "m" << h;
    }
    if (auto* g = dynamic_cast<const LayerGroup*>(&l))
        for (const auto& c : g->Children())
            if (c) dumpLayer(os, *c);
    os << "}";
}

std::string fingerprint(const WorkSpace& ws)
{
    std::ostringstream os;
    const Doc& d = ws.GetDocument();
    dumpLayer(os, *d->GetRootGroup());
    for (const auto& s : d->GetSelections()) {
        os << "S" << s->Id() << "@" << s->Offset().x << "," << s->Offset().y;
        if (s->Raster()) {
            std::vector<std::uint8_t> buf(std::size_t(128 * 96));
            DS::getData(*s->Raster(), kWhole, buf.data(), unsigned(128));
            std::uint64_t h = 1469598103934665603ull;
            for (auto b : buf) h = (h ^ b) * 1099511628211ull;
            os << "r" << h;
        }
    }
    os << " as" << d->GetActiveSelectionId() << " al";
    for (unsigned id : d->GetActiveLayers().layers) os << id << ",";
    return os.str();
}

struct Case {
    const char* name;
    std::function<void(WorkSpace&)> run;
};

} // namespace

// Undo all returns the pixels, masks, selections and layer tree of the start, redo all those
// after the command, twice over: a command that wrote into a shared state would show here.
TEST(UndoRestore, every_command_undoes_and_redoes_byte_for_byte)
{
    const std::vector<Case> cases = {
        {"new layer", [](WorkSpace& ws) { UC::CreateRasterLayer(&ws, activeOf({2}), IM_Above); }},
        {"new group", [](WorkSpace& ws) { UC::CreateGroupLayer(&ws, activeOf({2}), IM_Above, true); }},
        {"delete layer", [](WorkSpace& ws) { UC::Delete(&ws, activeOf({2}), false, UC::dmLayers); }},
        {"delete mask", [](WorkSpace& ws) { UC::Delete(&ws, activeOf({2}), false, UC::dmMask); }},
        {"select all", [](WorkSpace& ws) { UC::SelectAll(&ws); }},
        {"select all+inverse", [](WorkSpace& ws) { UC::SelectAll(&ws); UC::SelectInverse(&ws); }},
        {"select all+clear", [](WorkSpace& ws) { UC::SelectAll(&ws); UC::ClearAtSelection(&ws, QString()); }},
        {"hide", [](WorkSpace& ws) { UC::SetLayersCommonVisible(&ws, activeOf({2}), false, QString()); }},
        {"apply mask", [](WorkSpace& ws) { UC::ApplyLayerMask(&ws, activeOf({2})); }},
        {"arrange", [](WorkSpace& ws) { UC::ArrangeLayers(&ws, activeOf({2}), UC::laSendToBack); }},
        {"merge all", [](WorkSpace& ws) { UC::MergeLayer(&ws, activeOf({1, 2}), UC::lmAll); }},
        {"merge layers", [](WorkSpace& ws) { UC::MergeLayer(&ws, activeOf({1, 2}), UC::lmLayers); }},
        {"new mask from sel", [](WorkSpace& ws) { UC::SelectAll(&ws); UC::CreateLayerMask(&ws, activeOf({1}), true, false, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobsTest::application();
        WorkSpace ws;
        auto top = solid(2, "Top", {255, 0, 0, 128});
        giveMask(*top, kSize, 200);
        Doc doc = documentOf({top, solid(1, "Bottom", {0, 0, 255, 255})});
        doc->rwActiveLayers().SetSingleActiveLayer(2);
        open(ws, doc);
        const std::string before = fingerprint(ws);
        const Doc beforeDoc = ws.GetDocument();
        c.run(ws);
        const std::string after = fingerprint(ws);
        int steps = 0;
        while (ws.CanUndo()) {
            ws.Undo();
            ++steps;
            ASSERT_LT(steps, 10);
        }
        EXPECT_EQ(fingerprint(ws), before);
        EXPECT_EQ(ws.GetDocument(), beforeDoc);
        while (ws.CanRedo())
            ws.Redo();
        EXPECT_EQ(fingerprint(ws), after);
        EXPECT_NE(after, before);
        // again, to catch edits that wrote into a state shared with the history
        while (ws.CanUndo())
            ws.Undo();
        EXPECT_EQ(fingerprint(ws), before);
    }
}
