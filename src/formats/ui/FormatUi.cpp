/*
 * Connects the save-option panels to the format framework: a factory function, handed over at
 * start-up, turns an options kind and its record into the matching widget. The panels keep the
 * record pointer and work on it directly, so the record has to outlive the panel.
 */
#include "formats/ui/FormatUi.h"

#include "formats/bmp/FileSaveOptionsBMP.h"
#include "formats/hdr/FileSaveOptionsHDR.h"
#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/png/FileSaveOptionsPNG.h"
#include "formats/psd/FileSaveOptionsPSD.h"
#include "formats/native/FileSaveOptionsTavno.h"
#include "formats/tiff/FileSaveOptionsTiff.h"
#include "formats/FormatUiHooks.h"
#include "formats/ui/SaveOptionsBMP.h"
#include "formats/ui/SaveOptionsHDR.h"
#include "formats/ui/SaveOptionsJpeg.h"
#include "formats/ui/SaveOptionsPNG.h"
#include "formats/ui/SaveOptionsPSD.h"
#include "formats/ui/SaveOptionsTavno.h"
#include "formats/ui/SaveOptionsTiff.h"

#include <QApplication>
#include <QThread>

// The resource bundle's initialiser lives in the global namespace.
static void initFormatUiResources()
{
    Q_INIT_RESOURCE(formats_ui);
}

namespace Tavno::Document::FileFormat {

namespace {

// The casts below are unchecked, so kind must name the record's real class. The panel is created
// without a parent; whoever receives it has to own or reparent it.
QObject* makePanel(eSaveOptionsKind kind, FileSaveOptionsBase* record)
{
    // Widgets exist only on the GUI thread of a widget application.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The cast gives null for a plain QCoreApplication or for none, so a console program gets no
    // panel.
    if (!app || QThread::currentThread() != app->thread() || !record)
        return nullptr;
    switch (kind) {
    case eOptionsTavno:
        return new SaveOptionsTavno(static_cast<FileSaveOptionsTavno*>(record));
    case eOptionsBMP:
        return new SaveOptionsBMP(static_cast<FileSaveOptionsBMP*>(record));
    case eOptionsJpeg:
        return new SaveOptionsJpeg(static_cast<FileSaveOptionsJpeg*>(record));
    case eOptionsPNG:
        return new SaveOptionsPNG(static_cast<FileSaveOptionsPNG*>(record));
    case eOptionsTiff:
        return new SaveOptionsTiff(static_cast<FileSaveOptionsTiff*>(record));
    case eOptionsPSD:
        return new SaveOptionsPSD(static_cast<FileSaveOptionsPSD*>(record));
    case eOptionsHDR:
        return new SaveOptionsHDR(static_cast<FileSaveOptionsHDR*>(record));
    }
    return nullptr;
}

} // namespace

void initFormatUi()
{
    // Resources come first, so that they are in place before a panel can be requested.
    initFormatUiResources();
    SetSaveOptionsPanelFactory(&makePanel);
}

} // namespace Tavno::Document::FileFormat
