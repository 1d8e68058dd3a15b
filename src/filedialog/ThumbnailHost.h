#pragma once

class QString;

namespace Tavno::Document::FileFormat {

// What the thumbnail icon provider asks of the dialog that shows it: the size its view shows
// and the extended log. The dialog window implements it; tests fake it.
class ThumbnailHost {
public:
    virtual ~ThumbnailHost();
    // The thumbnail size of the view, in pixels of the larger side. GUI thread.
    virtual int ThumbnailSize() const = 0;
    // One line of the extended log. Called on the provider's worker: must touch no widget.
    virtual void SaveExtendedLog(const QString& text) = 0;
};

} // namespace Tavno::Document::FileFormat
