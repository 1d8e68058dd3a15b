/*
 * Connects the document commands to the application's clipboard and user name by overriding the
 * base services. initDocumentServices registers the one instance, and the clipboard calls then go
 * to the application's board whenever there is one.
 */
#include "app/shell/ShellDocumentServices.h"

#include "app/base/Locations.h"
#include "app/shell/TMacPasteboard.h"
#include "app/shell/TavnoApplication.h"
#include "document/workspace/DocumentServices.h"

namespace Tavno {

namespace {

class DocumentServicesOfShell final : public Document::DocumentServices {
public:
    const QMimeData* ClipboardMimeData() const override
    {
        TMacPasteboard* board = TavnoClipboard();
        // The board is asked for on each call, not kept, so the base class's clipboard serves
        // whenever there is none.
        return board ? board->mimeData(QClipboard::Clipboard) : Document::DocumentServices::ClipboardMimeData();
    }
    void SetClipboardMimeData(QMimeData* data) const override
    {
        if (TMacPasteboard* board = TavnoClipboard())
            board->setMimeData(data, QClipboard::Clipboard);
        else
            Document::DocumentServices::SetClipboardMimeData(data);
    }
    QString RealUserName() const override { return Locations::getRealUserName(); }
};

} // namespace

void initDocumentServices()
{
    // Static because only its address is registered: the object has to outlive this call.
    static DocumentServicesOfShell services;
    Document::DocumentServices::setInstance(&services);
}

} // namespace Tavno
