#pragma once

class QWidget;

namespace Tavno::Document::FileFormat {

class SaveFileDialog;
class TavnoFileDialog;

// The one window of the run: made with `parent` on the first call (later parents are
// ignored); `owner` (null for an open request) is stored in it every time. It goes with its
// parent, never with a wrapper.
TavnoFileDialog* GetFileDialog(QWidget* parent, SaveFileDialog* owner);
// Whether the preference asks for the platform's dialog ("SystemFileDialog" in the
// organisation-wide store of "TAVNO").
bool UseSystemFileDialog();
// Registers the open and save dialogs with the format framework; at start-up, after the
// format panels' registration.
void initFileDialog();

} // namespace Tavno::Document::FileFormat
