#pragma once

#include <QString>

namespace Tavno {

// The program's identity, spelled in one place: product and maker names (which also select
// the settings store and name the log folder), version, build revision and web pages.
class AppVars {
public:
    static QString applicationName();
    static QString companyName();
    static QString applicationVersion();
    // The revision, with " (64bit)" in a 64-bit build.
    static QString applicationBuildRev();
    // The maker's web site without a trailing "/", and its web domain (Qt's organisation domain).
    static QString makerSite();
    static QString makerDomain();
    // The maker's site as the "web-site" menu entry opens it.
    static QString makerSiteLink();
    // The product page in the interface language in force ("en" without a shell), e.g.
    // <site>/de/mattecore/index.php?ref=btn.
    static QString productUrl();

    // Resources are resolved against the style in force, and widgets use skin images.
    static constexpr bool usingTavnoStyle = true;
};

} // namespace Tavno
