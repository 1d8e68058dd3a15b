#pragma once

#include <QString>
#include <QVariant>

class QComboBox;

namespace Tavno {
class ISettings;
}

namespace Tavno::Filters {

// One wait step of a panel for its worker: 50 ms asleep, then the pending events except user
// input (the worker's queued end among them).
void waitStep();

// The application's settings store through the shell's seam, or null without a shell.
ISettings* settingsStore();

// An integer setting clamped to [min, max]; a missing or non-numeric value gives the default.
int readInt(ISettings& settings, const QString& key, int defaultValue, int min, int max);

// The seven view modes: the combo's items (texts of the context "DocumentFilters", data the
// index) and the extra draw mode of each mode above 0.
void fillViewModes(QComboBox* combo);
void retranslateViewModes(QComboBox* combo);
int extraDrawModeOfView(int mode);

} // namespace Tavno::Filters
