#pragma once

// A shown main window whose save dialogs are scripted (ScriptedSaveDialog) for the test's length.

#include "ScriptedSaveDialog.h"
#include "WindowFixture.h"

namespace ShellTest {

class SaveDialogWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ScriptedSaveDialog::install();
    }
    void TearDown() override
    {
        ScriptedSaveDialog::uninstall();
        WindowFixture::TearDown();
    }
};

} // namespace ShellTest
