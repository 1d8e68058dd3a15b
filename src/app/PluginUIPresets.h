#pragma once

#include <QString>

class QWidget;

// The file dialogs of the colour-list preset commands: parent, caption, start path, filter;
// the chosen path, empty when cancelled. Qt's standard static dialogs unless replaced (tests
// script them); null restores them.
using PresetFileDialog = QString (*)(QWidget* parent, const QString& caption, const QString& start,
                                     const QString& filter);
void setPresetFileDialogs(PresetFileDialog save, PresetFileDialog open);

// The folder the preset dialogs start in until one was used: the user's application-data
// folder, "TAVNO/" and the product name, without a trailing slash.
QString defaultPresetFolder();
