// What the window leaves in the settings store when it goes: its geometry and look, the
// mode, the panels' expansion, the engine options, both tool lists, the colour lists and the
// split view. The constructor and the first show read these back.

#include "app/PluginUI.h"
#include "app/SettingsStore.h"
#include "app/shell/TavnoApplication.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/Step1Options.h"
#include "engine/step2/MattecoreStep2.h"
#include "engine/step2/Step2Options.h"
#include "widgets/RollupBar.h"
#include "widgets/RollupBox.h"
#include "widgets/splitview/SplitPanel.h"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>

void PluginUI::storeWindowState()
{
    auto* application = qobject_cast<TavnoApplication*>(QCoreApplication::instance());
    if (!application)
        return;
    {
        SettingsStore store;
        store->setValue(QStringLiteral("geometry"), saveGeometry());
        store->setValue(QStringLiteral("BackgroundColor"), backgroundColor);
        store->setValue(QStringLiteral("Topbar/isExpanded"), topRollup->isExpanded());
        store->setValue(QStringLiteral("isExpress"), isExpress);
        store->setValue(QStringLiteral("boxNavgExpanded"), boxNavigator->isExpanded());
        // The modal mode folds these two for its own page; the user's choice is what it saved.
        store->setValue(QStringLiteral("boxHistExpanded"), modalMode() ? savedHistoryExpanded : boxHistory->isExpanded());
        store->setValue(QStringLiteral("boxToolExpanded"),
                        modalMode() ? savedToolParamsExpanded : boxToolParams->isExpanded());
        store->setValue(QStringLiteral("boxRunpExpanded"), boxRunOptions->isExpanded());

        optionFromScreen();
        MattecoreStep1::Options.Save(*store);
        MattecoreStep2::Options.Save(*store);

        for (int i = 0; i < 2; ++i) {
            sToolList& list = toolLists[i];
            store->beginGroup(QStringLiteral("Mode%1").arg(i + 1));
            // Entries of an earlier, longer list must not linger.
            store->remove(QString());
            for (int j = 0; j < std::min(list.count, sToolList::kSlots); ++j) {
                sToolPanelEntry& e = list.entries[j];
                store->beginGroup(QStringLiteral("Tool%1").arg(j + 1));
                if (e.tool && !e.params.empty()) {
                    // The active entry's tool holds its newest values.
                    if (e.active) {
                        e.tool->toolId = e.type;
                        e.tool->getToolParameters(e.params);
                    }
                    for (const auto& [key, value] : e.params)
                        store->setValue(key, value);
                }
                store->setValue(QStringLiteral("active"), e.active);
                store->endGroup();
            }
            store->endGroup();
        }
    }
    saveColorTree(application, false);
    saveColorTree(application, true);
    if (splitPanel)
        splitPanel->saveSettings();
}
