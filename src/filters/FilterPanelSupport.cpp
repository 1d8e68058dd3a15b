/*
 * Small helpers for filter panels: a wait step, access to the settings, and the view mode list.
 * The two tables run in parallel, one index giving a mode's text and its drawing mode, so a new
 * mode needs an entry in both and a new count in the loops.
 */
#include "filters/FilterPanelSupport.h"

#include "app/base/ShellServices.h"
#include "core/base/ISettings.h"
#include "core/base/StoredSetting.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace Tavno::Filters {

namespace {
const char* const kViewModes[7] = {
    QT_TRANSLATE_NOOP("DocumentFilters", "Original"),      QT_TRANSLATE_NOOP("DocumentFilters", "Direct"),
    QT_TRANSLATE_NOOP("DocumentFilters", "Direct 3 Map"),  QT_TRANSLATE_NOOP("DocumentFilters", "Mask"),
    QT_TRANSLATE_NOOP("DocumentFilters", "Inverted Mask"), QT_TRANSLATE_NOOP("DocumentFilters", "On Black"),
    QT_TRANSLATE_NOOP("DocumentFilters", "On White"),
};
// Mode 3 gives 0, for example. Mode 0 has no extra drawing and shares -1 with indexes out of
// range.
const int kExtraDrawModes[7] = {-1, 4, 5, 0, 1, 2, 3};
} // namespace

void waitStep()
{
    QThread::msleep(50);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ISettings* settingsStore()
{
    ShellServices* shell = ShellServices::instance();
    return shell ? &shell->settings() : nullptr;
}

int readInt(ISettings& settings, const QString& key, int defaultValue, int min, int max)
{
    return StoredSetting::integer(settings, key, defaultValue, min, max);
}

void fillViewModes(QComboBox* combo)
{
    combo->clear();
    for (int i = 0; i < 7; ++i)
        combo->addItem(QCoreApplication::translate("DocumentFilters", kViewModes[i]), i);
    combo->setCurrentIndex(0);
}

void retranslateViewModes(QComboBox* combo)
{
    // Texts are changed in place, so the chosen mode stays selected. An unfilled combo is left
    // alone.
    for (int i = 0; i < std::min(7, combo->count()); ++i)
        combo->setItemText(i, QCoreApplication::translate("DocumentFilters", kViewModes[i]));
}

int extraDrawModeOfView(int mode)
{
    return mode >= 0 && mode < 7 ? kExtraDrawModes[mode] : -1;
}

} // namespace Tavno::Filters
