#pragma once

#include <QString>

namespace Tavno::Files {

// The system's reason for a failed file operation (an errno value), translated in the context
// "FileFormat" for every reason the system gives the calls of a save or an open (open, read,
// write, fsync, link, rename, unlink, and what a share or its network answers) and for an
// address handed over that names no file on this machine; any other value gives the C
// library's own text.
QString SystemErrorText(int error);

// The reason a pipe, socket or device is neither read nor replaced: "Not a regular file".
QString NotRegularFileText();

// "Could not save the file %1: %2" and "Could not open the file %1: %2": the file as the user
// named it and the reason, one translated sentence each.
QString SaveFailureText(const QString& path, const QString& reason);
QString OpenFailureText(const QString& path, const QString& reason);

} // namespace Tavno::Files
