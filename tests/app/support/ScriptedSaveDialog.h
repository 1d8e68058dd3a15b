#pragma once

// The save dialog as a script for window tests: each exec records what it was offered (the
// proposed folder and name) and answers with the scripted target, its format chosen by the
// target's extension, or cancels when no target is scripted. `whileShown` runs first, as the
// dialog's own event loop would serve what is posted meanwhile.

#include "core/pixel/PixelPlane.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/FormatUiHooks.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <functional>

namespace ShellTest {

class ScriptedSaveDialog : public Tavno::Document::FileFormat::ISaveFileDialog {
public:
    // What the next dialog answers with; empty: cancel.
    static inline QString target;
    // What the last dialog was offered.
    static inline QString proposed;
    static inline int shown = 0;
    static inline std::function<void()> whileShown;

    static void install()
    {
        target.clear();
        proposed.clear();
        whileShown = nullptr;
        shown = 0;
        Tavno::Document::FileFormat::SetFileDialogFactories(nullptr, &make);
    }
    static void uninstall() { Tavno::Document::FileFormat::SetFileDialogFactories(nullptr, nullptr); }

    explicit ScriptedSaveDialog(const Tavno::Document::FileFormat::SaveDialogRequest& request) : request_(request) {}
    bool exec() override
    {
        ++shown;
        proposed = request_.folder + QLatin1Char('/') + request_.name;
        if (whileShown)
            whileShown();
        if (target.isEmpty())
            return false;
        namespace FF = Tavno::Document::FileFormat;
        const int side = std::max(request_.plane->width(), request_.plane->height());
        const FF::FileFormatBase* format =
            request_.manager->GetCodec(QFileInfo(target).suffix(), FF::FileFormatManager::eSave, unsigned(side), true);
        if (!format)
            return false;
        options_ = request_.manager->MakeSaveOptions(format, request_.states, *request_.plane, request_.metaData, false);
        if (options_)
            options_->fileName = target;
        return bool(options_);
    }
    Tavno::SmartPtr<Tavno::Document::FileFormat::FileSaveOptionsBase> options() const override { return options_; }

private:
    static Tavno::Document::FileFormat::ISaveFileDialog* make(const Tavno::Document::FileFormat::SaveDialogRequest& r)
    {
        return new ScriptedSaveDialog(r);
    }
    Tavno::Document::FileFormat::SaveDialogRequest request_;
    Tavno::SmartPtr<Tavno::Document::FileFormat::FileSaveOptionsBase> options_;
};

} // namespace ShellTest
