#pragma once

#include <QString>

namespace Tavno {

// The texts of the application menu, translated for the language in force at each call, so
// that the menu is built and retranslated from one source. The maker word "TAVNO" and the
// application name are put in at run time and never translated.
class MacMenuStrings {
public:
    static QString File();
    // Looked up with the preferences dialog's "Recent Files" label.
    static QString OpenRecent();
    static QString Open();
    static QString Save();
    static QString Print();
    static QString Run();
    static QString Cancel();
    static QString Help_menu();
    static QString Site();
    static QString Preferences();
    // The four texts with the product's name are whole sentences with "TAVNO <application>" for
    // %1, so that each language puts the name where its grammar wants it.
    static QString Help_item();
    static QString About();
    static QString Quit();
    static QString ProductWebPage();
    static QString NewImg();
    static QString Apply();
    static QString ClearRecent();
    static QString BatchProcessing();
    static QString Presets();
    static QString Presets_Load();
    static QString Presets_Save();
};

} // namespace Tavno
