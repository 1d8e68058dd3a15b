#pragma once

// Messages of the clustering library, on the standard output, each ended by a newline. The
// program name they print is "cluster" until clusterMessageInit replaces it.

namespace Tavno::Cluster {

void clusterMessageInit(const char* programName);
void clusterMessageTerm();
// "Warning: <name>: " and the formatted text.
void clusterWarning(const char* format, ...);
// The formatted text.
void clusterInfo(const char* format, ...);
// "Error <status>: <name>: " and the formatted text; then the process ends with the status.
[[noreturn]] void clusterError(int status, const char* format, ...);

} // namespace Tavno::Cluster
