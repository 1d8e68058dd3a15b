#pragma once

namespace Tavno::Document {

// Change flags of WorkSpace::WorkSpaceChanges(int). Writers send them to the work space, which
// gathers them until one asks to emit; the dispatch acts on the bits that name an action and
// passes every bit to the listeners.
enum eWorkSpaceChanges : unsigned {
    wscLayerTree = 0x1,          // the compositor rebuilds its tree
    wscRebuildAll = 0x2,         // ... from scratch
    wscWorkingChannels = 0x4,    // the working channels or the mask target changed
    wscSelectionDisplay = 0x8,   // the shown selection must be reconnected
    wscWholeDocument = 0x10,     // the state was replaced; with wscHistory adds wscAspects
    wscLayerProperties = 0x20,   // some layer changed (visibility, effects, order)
    wscActiveLayers = 0x40,      // the active layers changed
    wscLayerAppearance = 0x80,   // the active layer's panel properties changed
    wscSelectionAdded = 0x100,   // a selection was added (or another one changed)
    wscSelectionContent = 0x200, // a selection's content changed
    wscSelectionList = 0x400,    // the list or the active selection changed
    wscAspects = 0x3FE0,         // every aspect bit: what a replaced state may have changed
    wscHistory = 0x4000,         // the history changed; always ends the gathering
    wscIsolationGroup = 0x8000,  // the active history group changed (set by the dispatch)
    wscDocument = 0x10000,       // the current state pointer changed (set by the dispatch)
    wscRemoveFilter = 0x20000,   // the current filter asks to be removed
    wscSmartRestore = 0x40000,   // a smart restore moved the history
    wscEmit = 0x80000,           // dispatch now
    wscRebuildNow = 0x100000,    // rebuild the compositor's tree now, keep gathering
    wscDpi = 0x400000,           // the resolution changed: pushed to the view, never gathered
    wscGuides = 0x800000,        // the guides changed: pushed to the view, never gathered
};

// Busy modes pushed by transactions and history moves; listeners read their bits: bit 2 an
// interactive edit is open, bit 8 a long operation runs.
enum eBusyMode : unsigned {
    bmNone = 0,
    bmEdit = 5,           // an ordinary edit, undo and redo
    bmToolEdit = 6,       // a painting or selecting tool
    bmLongOperation = 9,  // merge, snapshot, duplication of the document
    bmComputation = 10,   // an engine run or a smart-tool computation
    bmPropertyPanel = 18, // an open property panel
};

} // namespace Tavno::Document
