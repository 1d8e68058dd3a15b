#pragma once

class QString;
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
// `folder` when it is a folder now, else the user's documents folder, else the home folder. A
// window asked for a folder that is gone stays where it was, or in its first run shows none,
// and a typed name then lands in the program's current folder.
QString StartFolder(const QString& folder);
// Registers the open and save dialogs with the format framework; at start-up, after the
// format panels' registration.
void initFileDialog();

} // namespace Tavno::Document::FileFormat
