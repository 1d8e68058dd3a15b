#include "widgets/CommonText.h"

#include "app/base/AppVars.h"

#include <QAbstractButton>
#include <QCoreApplication>

namespace Tavno::GUI {

namespace {

struct Tips {
    const char* toolTip;
    const char* statusTip;
};

// Context "CommonText"; the web page's tooltip is the menu's text and has no status tip.
const Tips kTips[] = {
    {"", ""},
    {QT_TRANSLATE_NOOP("CommonText", "Load image from file"), QT_TRANSLATE_NOOP("CommonText", "HINT_LoadImage")},
    {QT_TRANSLATE_NOOP("CommonText", "Save result image into file"), QT_TRANSLATE_NOOP("CommonText", "HINT_SaveImage")},
    {QT_TRANSLATE_NOOP("CommonText", "Print result image on printer"), QT_TRANSLATE_NOOP("CommonText", "HINT_Print")},
    {QT_TRANSLATE_NOOP("CommonText", "Help"), QT_TRANSLATE_NOOP("CommonText", "HINT_Help")},
    {QT_TRANSLATE_NOOP("CommonText", "About the program"), QT_TRANSLATE_NOOP("CommonText", "HINT_Info")},
    {QT_TRANSLATE_NOOP("CommonText", "Apply the result to the image"), QT_TRANSLATE_NOOP("CommonText", "HINT_Apply")},
    {QT_TRANSLATE_NOOP("CommonText", "Preferences"), QT_TRANSLATE_NOOP("CommonText", "BTN_OPTION_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Run"), QT_TRANSLATE_NOOP("CommonText", "HINT_Run")},
    {QT_TRANSLATE_NOOP("CommonText", "Undo"), QT_TRANSLATE_NOOP("CommonText", "BTN_UNDO_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Redo"), QT_TRANSLATE_NOOP("CommonText", "BTN_REDO_HINT")},
    {QT_TRANSLATE_NOOP("MacMenu", "%1 home page..."), ""},
    {QT_TRANSLATE_NOOP("CommonText", "Batch processing"), QT_TRANSLATE_NOOP("CommonText", "BTN_BATCH_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Share"), QT_TRANSLATE_NOOP("CommonText", "BTN_SHARE_HINT")},
};

QString commonText(const char* text)
{
    return *text ? QCoreApplication::translate("CommonText", text) : QString();
}

} // namespace

void setCommonText(QAbstractButton* button, CommonButton id)
{
    if (!button)
        return;
    button->setText(QString());
    QString toolTip, statusTip;
    if (id == WebPage) {
        toolTip = QCoreApplication::translate("MacMenu", kTips[WebPage].toolTip).arg(Tavno::AppVars::applicationName());
    } else if (id > NoText && id <= Share) {
        toolTip = commonText(kTips[id].toolTip);
        statusTip = commonText(kTips[id].statusTip);
    }
    button->setToolTip(toolTip);
    button->setStatusTip(statusTip);
}

} // namespace Tavno::GUI
