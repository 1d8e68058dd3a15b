/*
 * Looks up each menu text in the installed translators when it is called and caches nothing, so a
 * caller that wants the new language after a switch has to fetch the text and set it again. Texts
 * with the product's name are translated first and filled in afterwards.
 */
#include "app/shell/MacMenuStrings.h"

#include "app/base/AppVars.h"

#include <QCoreApplication>

namespace Tavno {

namespace {

// The trailing space in the literal separates the two words, as nothing else is put between them.
QString Product() { return QStringLiteral("TAVNO ") + AppVars::applicationName(); }

} // namespace

// A lookup needs both the context and the English source text to match the translation file;
// changing either here makes the menu fall back to English. The contexts differ between these
// methods, so they cannot be unified without moving the translations too.
QString MacMenuStrings::File() { return QCoreApplication::translate("MacMenuBar", "File"); }

QString MacMenuStrings::OpenRecent() { return QCoreApplication::translate("OptionsUIClass", "Recent Files"); }

QString MacMenuStrings::Open() { return QCoreApplication::translate("MacMenu", "&Open..."); }

QString MacMenuStrings::Save() { return QCoreApplication::translate("MacMenu", "&Save..."); }

QString MacMenuStrings::Print() { return QCoreApplication::translate("MacMenu", "&Print..."); }

QString MacMenuStrings::Run() { return QCoreApplication::translate("MacMenu", "&Run"); }

QString MacMenuStrings::Cancel() { return QCoreApplication::translate("MacMenu", "Cancel"); }

QString MacMenuStrings::Help_menu() { return QCoreApplication::translate("MacMenu", "&Help"); }

QString MacMenuStrings::Site() { return QCoreApplication::translate("MacMenu", "TAVNO web-site"); }

QString MacMenuStrings::Preferences() { return QCoreApplication::translate("MacMenu", "Preferences..."); }

QString MacMenuStrings::Help_item()
{
    // The name replaces %1 after the lookup, so one translation serves every application name.
    // Width 0 means no padding, and the fill character has no effect.
    return QCoreApplication::translate("MacMenu", "%1 &help...").arg(Product(), 0, QLatin1Char(' '));
}

QString MacMenuStrings::About()
{
    return QCoreApplication::translate("MacMenu", "About %1...").arg(Product(), 0, QLatin1Char(' '));
}

QString MacMenuStrings::Quit()
{
    return QCoreApplication::translate("MacMenu", "Quit %1").arg(Product(), 0, QLatin1Char(' '));
}

QString MacMenuStrings::ProductWebPage()
{
    return QCoreApplication::translate("MacMenu", "%1 home page...").arg(Product(), 0, QLatin1Char(' '));
}

QString MacMenuStrings::NewImg() { return QCoreApplication::translate("MacMenu", "&New..."); }

QString MacMenuStrings::Apply() { return QCoreApplication::translate("MacMenu", "Apply"); }

QString MacMenuStrings::ClearRecent() { return QCoreApplication::translate("MacMenu", "Clear Recent"); }

QString MacMenuStrings::BatchProcessing() { return QCoreApplication::translate("MacMenu", "Batch processing..."); }

QString MacMenuStrings::Presets() { return QCoreApplication::translate("MacMenuBar", "Presets"); }

QString MacMenuStrings::Presets_Load() { return QCoreApplication::translate("MacMenuBar", "Load preset..."); }

QString MacMenuStrings::Presets_Save() { return QCoreApplication::translate("MacMenuBar", "Save preset..."); }

} // namespace Tavno
