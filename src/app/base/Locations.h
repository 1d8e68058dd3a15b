#pragma once

#include <QString>

namespace Tavno {

// The standard folders of the program on Linux, each without a trailing separator. Nothing
// here creates or tests a folder.
class Locations {
public:
    // The home folder: $HOME, or the password database's entry of the real user; empty when
    // neither names one.
    static QString homeFolder();
    // The user's data folder: $XDG_DATA_HOME when it is an absolute path, else
    // home/.local/share; empty without a home folder.
    static QString userDataHome();
    // Where the per-run logs lie: userDataHome()/TAVNO/Logs (the crash reporter names it too).
    static QString logFolder();

    static QString commonDocuments();
    // userDataHome()/TAVNO/<application name>.
    static QString appSupportFolder();
    // userDataHome(): the base of the colour-preset folder.
    static QString currentUserAppDataFolder();
    static QString allUsersAppDataFolder();
    static QString userPicturesFolder();
    static QString userDesktopFolder();
    static QString userDocumentsFolder();
    // The user's full name: the password database's comment field up to its first comma.
    static QString getRealUserName();

    // Makes the environment name the folders these functions name, for Qt's settings store and
    // standard folders (and the libraries below Qt) too: an unset or empty HOME is set to
    // homeFolder(), and a relative XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME or
    // XDG_STATE_HOME, which the XDG base directory rules make invalid, is removed. Qt
    // took "/" for such a home and the working folder as the base of a relative one. To be
    // called before the application object and any thread.
    static void settleEnvironment();
};

} // namespace Tavno
