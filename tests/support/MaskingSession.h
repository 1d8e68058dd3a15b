#pragma once

// The work space and data provider of the masking workflow over one loaded image, prepared as
// the main window does after a load, and a picture of a document's state to compare. The
// caller makes the application object (with colour management) first.

#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "document/history/UndoRedo.h"
#include "document/history/UndoRedoTree.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "engine/WorkingLayers.h"

#include "LoadedDocument.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;
using Tavno::Detail::RectT;

// The bytes of a channel (of any type), row-major.
inline std::vector<std::uint8_t> bytesOf(const DS::DataChannel& channel)
{
    std::vector<std::uint8_t> v(std::size_t(channel.width()) * channel.height() * channel.elementSize());
    DS::getData(channel, channel.rect(), v.data(), unsigned(channel.width()) * channel.elementSize());
    return v;
}


// The work space and data provider of the masking workflow over one loaded image, prepared as
// the main window does after a load.
struct Session {
    explicit Session(const DS::PixelPlane& plane)
    {
        Doc::shared_ptr<Doc::DocumentData> state = loadedState(plane);
        made = Tavno::MakeWorkingLayers(state, layers);
        Doc::snapshots_t list;
        list.snapshots.emplace_back(state, QString());
        ws.SetDocuments(list, QStringLiteral("test"), true);
        du.idOriginal = layers.originalId;
        du.idForeground = layers.foregroundId;
        du.idBackground = layers.backgroundId;
        du.srcPyramid = ws.GetDocument()->GetLayer(layers.originalId)->RasterPlane();
        du.srcPyramid.setProfile(ws.GetDocument()->GetProfile());
        du.Resize(ws.GetDocument()->GetSize());
        du.RestoreStrokesFromMeta();
        // Undo and redo bring back the strokes of a state, as in the main window.
        QObject::connect(&ws, &Doc::WorkSpace::WorkSpaceChanges, &ws, [this](int flags) {
            if (flags & Doc::wscHistory)
                du.RestoreStrokesFromMeta();
        });
    }

    // Paints codes into the stroke channel and stores them as one history step "Stroke".
    void paintStrokes(const std::vector<std::uint8_t>& codes, const RectT<int>& rect)
    {
        DS::setData(*du.strokesPyramid.channelReadWrite(DS::Indexed), rect, codes.data(), unsigned(rect.width()));
        ws.BeginTransaction(QStringLiteral("Stroke"), QString(), Doc::bmToolEdit);
        du.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(rect));
        ws.Commit();
    }

    const Doc::Layer& layer(unsigned id) const { return *ws.GetDocument()->GetLayer(id); }
    const Doc::Layer& foreground() const { return layer(layers.foregroundId); }

    std::vector<std::string> historyTexts() const
    {
        std::vector<std::string> texts;
        const Doc::UndoRedo* g = ws.History().ActiveGroup(ws.History().CurrentState());
        if (g)
            for (const Doc::UndoRedo::DataHolder& e : g->Entries())
                texts.push_back(e.undoText.toStdString());
        return texts;
    }

    Doc::WorkSpace ws;
    Tavno::DataUtils du{&ws};
    Tavno::WorkingLayers layers;
    bool made = false;
};

// What a document looked like: the state object and the Foreground's pixels.
struct DocumentPicture {
    explicit DocumentPicture(const Session& s)
        : state(s.ws.GetDocument().get()), history(s.historyTexts()), mask(bytesOf(*s.foreground().Mask()))
    {
        const DS::PixelPlane& plane = s.foreground().RasterPlane();
        for (int c : plane.channelSet(DS::CF_Color | DS::CF_AlphaMask))
            colours.push_back(bytesOf(*plane.channelReadOnly(c)));
    }
    bool operator==(const DocumentPicture& o) const
    {
        return state == o.state && history == o.history && mask == o.mask && colours == o.colours;
    }

    const Doc::DocumentData* state;
    std::vector<std::string> history;
    std::vector<std::uint8_t> mask;
    std::vector<std::vector<std::uint8_t>> colours;
};

} // namespace TestSupport
