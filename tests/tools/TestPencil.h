#pragma once

// The keep and drop pencils and the stroke eraser on a masking session, with the tool's real
// job thread.

#include "PostedStrokes.h"
#include "ToolTestSupport.h"

#include "tools/StrokeTool.h"

#include <QThread>

namespace ToolTest {

using RunTest::Session;
class Pencil : public PostedStrokes<Tavno::StrokeTool> {
public:
    explicit Pencil(Session& s) : PostedStrokes(nullptr)
    {
        setName(1, "PluginUIClass", "Drop Area Pencil");
        setIconName(1, ":/png/Resources/red_pen");
        setName(3, "PluginUIClass", "Keep Area Pencil");
        setIconName(3, ":/png/Resources/blue_pen");
        setName(4, "PluginUIClass", "Stroke Eraser");
        setIconName(4, "tools/erase");
        setDataProv(&s.du);
        InitJobContext(this, SLOT(SignalFromWorkThread(int,const void*)), false, QThread::LowPriority);
    }
    void UpdateCursor(Tavno::DataView::eCursorUpdateMode) override {}
};

} // namespace ToolTest
