#include "app/HotkeyDefinitions.h"

// Placeholders until the definition list is built: no command has keys yet.

void switchHotkeysContext(int) {}

void setEnableHotkeys(bool, QStringList) {}

QString makeHotkeyText(const QString& text, const QList<QKeySequence>&)
{
    return text;
}

void initTooltipHotkeys() {}

bool initTooltipHotkey(QAction*)
{
    return false;
}
