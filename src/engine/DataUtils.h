#pragma once

#include "core/geometry/Region.h"
#include "core/geometry/Size.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"

#include <QColor>
#include <QList>

namespace Tavno {

namespace DataStorage {
class ProgressData;
}
namespace Document {
class WorkSpace;
}

// The selection menu's actions (doSelectAction).
enum eSelectAction {
    Deselect = 1,
    SelectAll = 2,
    SelectInverse = 3,
    ClearInside = 4,
    ClearOutside = 5,
};

// What the tools, the engine, the matte filters and the view share about the open image: the
// source and stroke pyramids, the 8-bit Lab working plane, the ids of the three working layers
// and the keep and drop colour lists, with the operations on that data.
//
// Threads: the GUI thread owns it. While the calculation or the load thread runs, the GUI
// touches neither the provider nor the document; those threads then use it alone (the engine
// reads workSpace, the ids and the strokes through StrokesForRun, the load thread rebuilds
// srcLab). The one exception: the views keep drawing strokesPyramid's levels on the GUI
// thread, which is why the engine never goes through the pyramid's accessors. No lock.
class DataUtils {
public:
    // Roles a tool object plays, selected by its current id (the main window's tool table).
    enum eToolType : int {
        ToolNone = 0,
        ToolDropPencil = 1,
        ToolTransitionPencil = 2,
        ToolKeepPencil = 3,
        ToolStrokeEraser = 4,
        ToolQuickSelection = 5,
        ToolMagicBrush = 6,
        ToolRestoreBrush = 7,
        ToolEraseOpacityBrush = 8,
        ToolBlurBrush = 9,
        ToolDropEyeDropper = 10,
        ToolKeepEyeDropper = 11,
        ToolColorButtonPicker = 12,
        ToolRectangleSelection = 13,
        ToolEllipseSelection = 14,
        ToolFreelinesSelection = 15,
        ToolPolylinesSelection = 16,
        ToolHand = 17,
        ToolZoom = 18,
    };

    explicit DataUtils(Document::WorkSpace* workSpace);
    ~DataUtils();
    DataUtils(const DataUtils&) = delete;
    DataUtils& operator=(const DataUtils&) = delete;

    // ---- strokes (GUI thread) ----
    // Writes the stroke channel into the current document's "/Mattecore" "Strokes": only the
    // changed region when the stored channel has the stroke channel's size and type, else the
    // whole channel (shared). Precondition: a transaction of workSpace is open (else the program
    // ends with the work space's fatal message).
    void SaveStrokesToMeta(const Detail::tRegion<int>& changed);
    // The current document's stored strokes into strokesPyramid (tiles shared), or all codes 0
    // when there are none, or none of the stroke channel's size and type; then NotifyChanges.
    // Only the tiles that change are marked changed.
    void RestoreStrokesFromMeta();
    // A new stroke channel (strokes dropped) when the size differs; nothing when equal.
    void Resize(const Detail::SizeT<int>& size);

    // ---- engine helpers ----
    // The stroke channel for the calculation thread: the base level's own channel, which holds
    // the strokes as written, taken without the validation bookkeeping of channelReadOnly
    // (the GUI thread's views do theirs on the same pyramid meanwhile). Null without levels.
    const DataStorage::DataChannel* StrokesForRun() const;
    // Blurs every channel of an 8-bit plane in place (deviation 1 in x and y, clamped); false
    // when the progress object is cancelled.
    bool makeDenoise(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // srcLab anew from the source (DataUtilsLab.cpp): 8-bit RGB, the truncated average, 8-bit
    // Lab; false when cancelled. srcLab changes only when the new plane is complete: a cancel
    // or an exception leaves it as it was.
    bool makeSrcLab(const DataStorage::PixelPlane& source, DataStorage::ProgressData* progress);
    // The same from the base level of srcPyramid.
    bool makeSrcLab(DataStorage::ProgressData* progress);

    // ---- selection menu (GUI thread, DataUtilsSelection.cpp) ----
    void doSelectAction(eSelectAction action);
    // Clears the Foreground mask inside (false) or outside (true) the active selection as one
    // history step.
    void applySelect(bool outside);

    // The source image: the Original layer's plane with the document's profile.
    DataStorage::DataPyramid srcPyramid;
    // One 8-bit Indexed channel: 0 no stroke, 1 drop (red), 2 keep (blue), 3 transition (green).
    DataStorage::DataPyramid strokesPyramid;
    // Channels L, A, B, 8-bit, no profile; produced and kept.
    DataStorage::PixelPlane srcLab;
    Document::WorkSpace* const workSpace; // not owned
    unsigned idForeground = 0;
    unsigned idBackground = 0;
    unsigned idOriginal = 0;
    QList<QColor> keepColors;
    QList<QColor> dropColors;
};

} // namespace Tavno
