// Whether a Wine server holds a machine image: it keeps its own copy of the
// registry and writes it back over the hives when it exits, so the image
// must not be changed while one runs.
#ifndef QUARN_CLI_WINESERVER_H
#define QUARN_CLI_WINESERVER_H

#include <string>
#include <vector>

namespace cli {

// The sockets a Wine server for this prefix may listen on, in hexadecimal
// device and inode of the prefix directory:
//   /tmp/.wine-<uid>/server-<device>-<inode>/socket      (upstream Wine)
//   <tmp>/<name>/server-<device>-<inode>/socket          (Debian's Wine)
// where Debian's server writes <name> ("wine-XXXXXX") into the prefix's file
// "wineserver" and <tmp> is the server's $TMPDIR: ours, /tmp and /var/tmp
// are tried.
std::vector<std::string> WineServerSockets(const std::string& prefix);

// True when a server answers on one of those sockets.
bool WineServerRuns(const std::string& prefix);

// The command that stops the prefix's server, ready to paste into a shell;
// with the server's TMPDIR when it is not this process's.
std::string WineServerStopCommand(const std::string& prefix);

}  // namespace cli

#endif
