/*
 * Keeps the user interface's factories in three process-wide atomic pointers: the Set functions
 * store them, and the Create functions load and call them. Until a factory is stored, and again
 * after a null one is, the matching Create function returns null.
 */
#include "formats/FormatUiHooks.h"

#include <atomic>

namespace Tavno::Document::FileFormat {

namespace {
std::atomic<SaveOptionsPanelFactory> g_panels{nullptr};
std::atomic<LoadFileDialogFactory> g_loadDialog{nullptr};
std::atomic<SaveFileDialogFactory> g_saveDialog{nullptr};
} // namespace

ILoadFileDialog::~ILoadFileDialog() = default;
ISaveFileDialog::~ISaveFileDialog() = default;

void SetSaveOptionsPanelFactory(SaveOptionsPanelFactory factory)
{
    g_panels.store(factory);
}

void SetFileDialogFactories(LoadFileDialogFactory load, SaveFileDialogFactory save)
{
    g_loadDialog.store(load);
    g_saveDialog.store(save);
}

QObject* CreateSaveOptionsPanel(eSaveOptionsKind kind, FileSaveOptionsBase* record)
{
    // Loaded once into a local, so the pointer tested is the pointer called even when another
    // thread stores a new one in between.
    const SaveOptionsPanelFactory f = g_panels.load();
    return f ? f(kind, record) : nullptr;
}

ILoadFileDialog* CreateLoadFileDialog(QWidget* parent, const FileFormatManager* manager, const QString& folder,
                                      bool single)
{
    const LoadFileDialogFactory f = g_loadDialog.load();
    return f ? f(parent, manager, folder, single) : nullptr;
}

ISaveFileDialog* CreateSaveFileDialog(const SaveDialogRequest& request)
{
    const SaveFileDialogFactory f = g_saveDialog.load();
    return f ? f(request) : nullptr;
}

} // namespace Tavno::Document::FileFormat
