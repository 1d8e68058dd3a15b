#pragma once

// Shared by the work space tests: documents of solid raster layers, a recorder of the work
// space's signals, and small readers of the layer tree.

#include "../scenegraph/scenegraph_support.h"

#include "core/datachannel/DataChannel.h"
#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "document/Snapshots.h"
#include "document/history/UndoRedo.h"
#include "document/workspace/DefaultProfile.h"
#include "document/workspace/WorkSpace.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace WSTest {

using namespace SGTest;
using Tavno::Document::ActiveLayers;
using Tavno::Document::MetaData;
using Tavno::Document::Selection;
using Tavno::Document::snapshots_t;
using Tavno::Document::UndoRedo;
using Tavno::Document::WorkSpace;
using Doc = shared_ptr<DocumentData>;

constexpr SizeT<int> kSize{128, 96};
const RectT<int> kWhole{0, 0, 128, 96};

// A raster layer of the whole document in one colour, with a name.
inline shared_ptr<RasterLayer> solid(unsigned id, const char* name, Rgba colour, bool visible = true)
{
    shared_ptr<RasterLayer> layer = rasterLayer(id, solidPlane(kSize, kWhole, colour));
    layer->SetName(QString::fromUtf8(name));
    layer->SetCommonVisible(visible);
    return layer;
}

inline shared_ptr<LayerGroup> groupOf(unsigned id, const char* name, std::initializer_list<shared_ptr<Layer>> topFirst,
                                      bool visible = true)
{
    shared_ptr<LayerGroup> g = group(id, LayerCombiner::Normal, 1.0f, topFirst);
    g->SetName(QString::fromUtf8(name));
    g->SetCommonVisible(visible);
    return g;
}

// An RGBA document of kSize whose root holds the layers (top first). It carries a profile
// and metadata, so that the work space takes it as it is.
inline Doc documentOf(std::initializer_list<shared_ptr<Layer>> topFirst)
{
    Doc d = document(kSize, topFirst);
    d->SetProfile(Tavno::Document::DefaultDocumentProfile(DS::CS_RGB));
    d->SetMetaData(shared_ptr<MetaData>(new MetaData));
    return d;
}

inline snapshots_t listOf(const Doc& d)
{
    snapshots_t list;
    list.snapshots.emplace_back(d, QString());
    return list;
}

// Gives the work space one document, cleanly.
inline void open(WorkSpace& ws, const Doc& d)
{
    ws.SetDocuments(listOf(d), QStringLiteral("test"), true);
}

inline ActiveLayers activeOf(std::initializer_list<unsigned> ids)
{
    ActiveLayers a;
    a.layers.assign(ids.begin(), ids.end());
    return a;
}

// The ids of a group's children, front to back.
inline std::vector<unsigned> childIds(const LayerGroup& g)
{
    std::vector<unsigned> ids;
    for (const shared_ptr<Layer>& child : g.Children())
        ids.push_back(child ? child->Id() : 0u);
    return ids;
}

inline std::vector<unsigned> rootIds(const WorkSpace& ws)
{
    return childIds(*ws.GetDocument()->GetRootGroup());
}

// The texts of the entries of the current history view's active group.
inline std::vector<std::string> historyTexts(const WorkSpace& ws)
{
    std::vector<std::string> texts;
    const UndoRedo* g = ws.History().ActiveGroup(ws.History().CurrentState());
    if (g)
        for (const UndoRedo::DataHolder& e : g->Entries())
            texts.push_back(e.undoText.toStdString());
    return texts;
}

// Records what the work space emits, and on which thread.
class Recorder : public QObject {
public:
    explicit Recorder(WorkSpace& ws)
    {
        // Direct: the slots run on the emitting thread, which is what is checked.
        QObject::connect(
            &ws, &WorkSpace::WorkSpaceChanges, this,
            [this](int flags) {
                changes.push_back(unsigned(flags));
                if (QThread::currentThread() != thread())
                    ++offThread;
            },
            Qt::DirectConnection);
        QObject::connect(
            &ws, &WorkSpace::WorkSpaceBusyChanged, this,
            [this, &ws] {
                busy.push_back(unsigned(ws.BusyMode()));
                if (QThread::currentThread() != thread())
                    ++offThread;
            },
            Qt::DirectConnection);
    }
    void clear()
    {
        changes.clear();
        busy.clear();
    }
    unsigned last() const { return changes.empty() ? 0u : changes.back(); }

    std::vector<unsigned> changes;
    std::vector<unsigned> busy;
    int offThread = 0;
};

inline std::uint8_t selectionValue(const Selection& s, int x, int y)
{
    return valueOf(*s.Raster(), x - s.Offset().x, y - s.Offset().y);
}

} // namespace WSTest
