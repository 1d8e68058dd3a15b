#pragma once

// What the document commands need from the application shell above them: the application's
// clipboard and the user's full name. The shell registers its own at start-up; until then the
// defaults are Qt's clipboard and an empty name. Tests register stand-ins. GUI thread only.

#include <QString>

class QMimeData;

namespace Tavno::Document {

class DocumentServices {
public:
    virtual ~DocumentServices();
    // The clipboard's data in clipboard mode (not owned), or null.
    virtual const QMimeData* ClipboardMimeData() const;
    // Puts data on the clipboard, which takes ownership and drops its previous data.
    virtual void SetClipboardMimeData(QMimeData* data) const;
    // The user's full name; empty when unknown.
    virtual QString RealUserName() const;

    // The registered services, or the defaults.
    static const DocumentServices& instance();
    // Not owned; null restores the defaults.
    static void setInstance(const DocumentServices* services);
};

} // namespace Tavno::Document
