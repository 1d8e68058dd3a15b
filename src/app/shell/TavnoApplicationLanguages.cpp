// The interface languages of the application object: the offered list, switching, the
// translators and the preferences dialog's list.
#include "app/base/AppVars.h"
#include "app/shell/TavnoApplication.h"

#include <QComboBox>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QWidget>

namespace {

struct Language {
    const char* code;
    const char* name; // native, UTF-8
    QLocale::Language language;
    // The region whose forms the catalogue is written in (European Portuguese, for one).
    QLocale::Country country;
};

// In the order of the preferences dialog's list.
const Language kLanguages[] = {
    {"en", "English", QLocale::English, QLocale::UnitedStates},
    {"de", "Deutsch", QLocale::German, QLocale::Germany},
    {"fr", "Français", QLocale::French, QLocale::France},
    {"es", "Español", QLocale::Spanish, QLocale::Spain},
    {"it", "Italiano", QLocale::Italian, QLocale::Italy},
    {"pt", "Português", QLocale::Portuguese, QLocale::Portugal},
    {"jp", "日本語", QLocale::Japanese, QLocale::Japan},
    {"ru", "Русский", QLocale::Russian, QLocale::Russia},
};

// Dates and numbers in the interface language: the system's own forms when the system speaks
// that language (its region's dates), else the language's usual region.
QLocale LocaleOf(const QString& code)
{
    for (const Language& l : kLanguages) {
        if (code != QLatin1String(l.code))
            continue;
        const QLocale system = QLocale::system();
        return system.language() == l.language ? system : QLocale(l.language, l.country);
    }
    return QLocale::system();
}

// A one-digit code is a language number; 0, 8 and 9 mean English.
const char* const kDigitLanguages[10] = {"en", "de", "fr", "es", "ru", "it", "pt", "jp", "en", "en"};

const char* const kTranslations = ":/translate/Translations/";

// Texts of Qt's own dialogs that Qt's catalogues of some listed languages lack, Qt having
// reworded them after those were made; our catalogues, asked before Qt's, carry them.
[[maybe_unused]] const char* const kQtTextsOurCataloguesCarry[] = {
    // Qt's file dialog, a rename to a name that is taken or refused.
    QT_TRANSLATE_NOOP("QFileSystemModel", "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with "
                                          "fewer characters or no punctuation marks."),
};

// Codes are compared whole: a text search would let a fragment such as "e" through.
bool IsOffered(const QString& enabled, const QString& code)
{
    return enabled.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).contains(code);
}

} // namespace

void TavnoApplication::initEnabledLanguages()
{
    QFile list(QLatin1String(kTranslations) + QStringLiteral("lang.txt"));
    if (!list.exists() || !list.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromLatin1(list.readAll());
    if (!text.isEmpty())
        m_EnabledLanguages = text;
}

bool TavnoApplication::loadTranslator(QTranslator& translator, QString& lang, const QString& baseName)
{
    // load() discards what the translator held, also when the file is missing.
    return translator.load(QLatin1String(kTranslations) + baseName + QLatin1Char('_') + lang + QStringLiteral(".qm"));
}

void TavnoApplication::switchLanguage(const QString& code)
{
    // The argument as passed: the code in force in other letter case reloads.
    if (code == m_CurrentLanguage)
        return;
    QString lang = code.toLower();
    if (lang.size() == 1 && lang.at(0) >= QLatin1Char('0') && lang.at(0) <= QLatin1Char('9'))
        lang = QLatin1String(kDigitLanguages[lang.at(0).unicode() - '0']);
    if (lang == QLatin1String("sp"))
        lang = QStringLiteral("es");
    if (!IsOffered(m_EnabledLanguages, lang))
        lang = QStringLiteral("en");

    // Before the translators: what retranslates on their change asks QLocale() for dates and
    // numbers. Widgets made from now on take it too.
    QLocale::setDefault(LocaleOf(lang));
    // A widget takes the default locale when it is made, a child its parent's: the windows that
    // are up take the new one, their children with them, so that what is made under them from
    // now on (the print page's measures, say) writes numbers in this language too.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!window->testAttribute(Qt::WA_SetLocale))
            window->unsetLocale();
    // "Mattecore" gives "mattecore_<code>.qm"; blanks become "_" (the web path uses "-").
    const QString appBase = Tavno::AppVars::applicationName().toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
    loadTranslator(m_QtTranslator, lang, QStringLiteral("qt4"));
    loadTranslator(m_LibTranslator, lang, QStringLiteral("tavnolib"));
    loadTranslator(m_AppTranslator, lang, appBase);

    m_Settings.setValue(QStringLiteral("LangNo"), lang);
    m_CurrentLanguage = lang;
    m_Shell.announceLanguage(m_CurrentLanguage);
    emit languageChanged(m_CurrentLanguage);
}

void TavnoApplication::fillLangList(QComboBox* box)
{
    box->clear();
    box->setIconSize(QSize(0, 0));
    for (const Language& language : kLanguages) {
        const QString code = QLatin1String(language.code);
        if (IsOffered(m_EnabledLanguages, code))
            box->addItem(QIcon(), QString::fromUtf8(language.name), code);
    }
    int selected = 0;
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i, Qt::UserRole).toString() == m_CurrentLanguage) {
            selected = i;
            break;
        }
    }
    box->setCurrentIndex(box->count() ? selected : -1);
}
