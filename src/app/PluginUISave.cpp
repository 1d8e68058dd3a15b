// Saving the result image and projects.

#include "app/PluginUI.h"

bool PluginUI::saveImageAndWait()
{
    // Until the save command exists nothing is saved, and nothing saved is never a success:
    // the caller keeps the open document.
    return false;
}
