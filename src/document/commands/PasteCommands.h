#pragma once

#include <QString>

class QMimeData;

namespace Tavno::Document {

class WorkSpace;

// Paste: our own clipboard or drag-and-drop data (a data cursor) or another program's image,
// as a new raster layer, or with intoChannels into the working channel of the active layer,
// its mask or the active selection. Blocks are centred on the paste centre.
namespace UserCommands {

// Inside the caller's open edit. False (a refusal, shown in a message box for locked, hidden
// or unsuitable targets) leaves the caller to roll the edit back; nothing is written before.
bool PasteFromMimeData(WorkSpace* workspace, const QMimeData* data, bool intoChannels);
// One step (the text, default "Paste") from the application clipboard.
void PasteFromClipboard(WorkSpace* workspace, const QString& text);
// "New Layer By Copy": what the work space shows as working, as a new layer.
void NewLayerByCopy(WorkSpace* workspace);
// "New Layer By Cut": the same, the selected area cleared first; the new layer keeps the old
// pixels.
void NewLayerByCut(WorkSpace* workspace);

// The largest foreign image taken, in pixels and per side: larger data is refused unread.
constexpr long long kMaxForeignPixels = 1LL << 28;
constexpr int kMaxForeignSide = 1 << 17;

} // namespace UserCommands

} // namespace Tavno::Document
