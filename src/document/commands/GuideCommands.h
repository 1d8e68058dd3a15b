#pragma once

namespace Tavno::Document {

class WorkSpace;

// The drawing aids of the image window bound to a work space. Only clearing the guide lines
// is a document edit (they are stored in the document's metadata); the other commands set
// view state and do nothing without a window.
namespace UserCommands {

// "Clear Guidelines": the stored guide lines deleted as one step and the shown ones cleared.
// Nothing when none are stored or shown.
void ClearGuidelines(WorkSpace* workspace);
void SetGuidelinesLocked(WorkSpace* workspace, bool locked);
// The snap-mode bits of the view's assistant.
void SetSnapMode(WorkSpace* workspace, int mode);
void SetSnapEnabled(WorkSpace* workspace, bool enabled);
void SetGuidelinesEnabled(WorkSpace* workspace, bool enabled);
void SetGridEnabled(WorkSpace* workspace, bool enabled);
void SetRulersEnabled(WorkSpace* workspace, bool enabled);

} // namespace UserCommands

} // namespace Tavno::Document
