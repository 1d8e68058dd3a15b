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
};

} // namespace Tavno
