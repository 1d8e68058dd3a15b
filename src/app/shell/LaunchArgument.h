#pragma once

#include <QByteArray>
#include <QString>

namespace Tavno {

// A file named on the command line, as a desktop hands files over: a path (%F) or a URL (%U,
// "file:///home/u/My%20Pictures/a.png"). Nothing is fetched: a URL that names no file on this
// machine is refused.
struct LaunchArgument {
    // The file's full path; for a refusal, the name to show.
    QString name;
    // Why it is not opened (an errno value), 0 when it is to be opened.
    int refusal = 0;
};

// What one argument names. `argument` is the argument's bytes; a relative path is taken against
// the working folder.
LaunchArgument launchArgument(const QByteArray& argument);

} // namespace Tavno
