#pragma once

// Whether the picture a work space's compositor shows is that of its current state composed
// anew in a work space of its own: compared in 8 bits, alpha everywhere and colours where the
// shown picture is opaque.

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/Snapshots.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace TestSupport {

// Empty when they agree, else the worst difference and where it is.
inline std::string shownPictureDifference(Tavno::Document::WorkSpace& ws)
{
    namespace DS = Tavno::DataStorage;
    namespace Doc = Tavno::Document;
    ws.SceneGraph().Validate(false);
    DS::PixelPlane shown(ws.SG_DataPyramid());
    Doc::snapshots_t one;
    one.snapshots.emplace_back(ws.GetDocument(), QString());
    Doc::WorkSpace fresh;
    fresh.SetGenerateThumbnail(false);
    fresh.SetDocuments(one, QStringLiteral("fresh"), true);
    fresh.SceneGraph().Validate(false);
    DS::PixelPlane composed(fresh.SG_DataPyramid());
    shown.setDataType(DS::CT_UInt8, true);
    composed.setDataType(DS::CT_UInt8, true);
    if (shown.size() != composed.size())
        return "the shown picture has another size; ";
    const int w = shown.size().width, h = shown.size().height;
    const Tavno::Detail::RectT<int> whole(0, 0, w, h);
    const std::size_t n = std::size_t(w) * std::size_t(h);
    const auto bytes = [&](const DS::PixelPlane& plane, int id, std::uint8_t fallback) {
        std::vector<std::uint8_t> v(n, fallback);
        if (const DS::DataChannel* c = plane.channelReadOnly(id))
            DS::getData(*c, whole, v.data(), unsigned(w));
        return v;
    };
    const std::vector<std::uint8_t> as = bytes(shown, DS::Alpha, 255), ac = bytes(composed, DS::Alpha, 255);
    int worst = 0;
    std::string where;
    const auto note = [&](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::size_t i,
                          const std::string& what) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        if (d > worst) {
            worst = d;
            where = what + " at " + std::to_string(i % std::size_t(w)) + "," + std::to_string(i / std::size_t(w)) +
                    " shown " + std::to_string(a[i]) + " where composed anew " + std::to_string(b[i]);
        }
    };
    for (std::size_t i = 0; i < n; ++i)
        note(as, ac, i, "alpha");
    for (int c : composed.channelSet(DS::CF_Color)) {
        const std::vector<std::uint8_t> cs = bytes(shown, c, 0), cc = bytes(composed, c, 0);
        for (std::size_t i = 0; i < n; ++i)
            if (as[i] == 255)
                note(cs, cc, i, "channel " + std::to_string(c));
    }
    return worst ? "the shown picture differs by " + std::to_string(worst) + " (" + where + "); " : std::string();
}

} // namespace TestSupport
