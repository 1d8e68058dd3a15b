#pragma once

// The open dialog as a script for window tests: each exec is counted and records the folder it
// was started in; it answers with the scripted names, or cancels when there are none. `whileShown`
// runs first, as the dialog's own event loop would serve what is posted meanwhile.

#include "formats/registry/FileFormatManager.h"
#include "formats/FormatUiHooks.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ShellTest {

struct ScriptedOpenDialog {
    static inline QString start;
    static inline QStringList names;
    static inline int shown = 0;
    static inline std::function<void()> whileShown;

    class Dialog : public Tavno::Document::FileFormat::ILoadFileDialog {
    public:
        bool exec() override
        {
            ++shown;
            if (whileShown)
                whileShown();
            return !names.isEmpty();
        }
        QStringList fileNames() const override { return names; }
    };
    static Tavno::Document::FileFormat::ILoadFileDialog* make(QWidget*,
                                                              const Tavno::Document::FileFormat::FileFormatManager*,
                                                              const QString& folder, bool)
    {
        start = folder;
        return new Dialog;
    }
    static void reset()
    {
        start.clear();
        names.clear();
        shown = 0;
        whileShown = nullptr;
    }
};

} // namespace ShellTest
