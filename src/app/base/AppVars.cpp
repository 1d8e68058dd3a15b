#include "app/base/AppVars.h"

#include "app/base/ShellServices.h"

#ifndef MATTECORE_MAKER_SITE
#define MATTECORE_MAKER_SITE "https://www.tavno.com"
#endif
#ifndef MATTECORE_MAKER_DOMAIN
#define MATTECORE_MAKER_DOMAIN "tavno.com"
#endif

namespace Tavno {

QString AppVars::applicationName() { return QStringLiteral("Mattecore"); }

QString AppVars::companyName() { return QStringLiteral("TAVNO"); }

QString AppVars::applicationVersion() { return QStringLiteral("7.0"); }

QString AppVars::applicationBuildRev()
{
    if (sizeof(void*) == 8)
        return QStringLiteral("7.0.1924.11865 (64bit)");
    return QStringLiteral("7.0.1924.11865");
}

QString AppVars::makerSite() { return QStringLiteral(MATTECORE_MAKER_SITE); }

QString AppVars::makerDomain() { return QStringLiteral(MATTECORE_MAKER_DOMAIN); }

QString AppVars::makerSiteLink() { return makerSite() + QStringLiteral("/?ref=9jn"); }

QString AppVars::productUrl()
{
    // The web path spells blanks as "-" (the translation files use "_").
    const QString name = applicationName().toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
    QString url = makerSite() + QStringLiteral("/en/%1/index.php").arg(name);
    QString code = ShellServices::currentLanguage();
    // Before the first switch the language is empty; "//" would break the link.
    if (code.isEmpty())
        code = QStringLiteral("en");
    url.replace(QStringLiteral("/en/"), QLatin1Char('/') + code + QLatin1Char('/'));
    if (!url.contains(QLatin1Char('?')))
        url += QStringLiteral("?ref=btn");
    return url;
}

} // namespace Tavno
