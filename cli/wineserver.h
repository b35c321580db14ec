// Whether a Wine server holds a machine image: it keeps its own copy of the
// registry and writes it back over the hives when it exits, so the image
// must not be changed while one runs.
#ifndef QUARN_CLI_WINESERVER_H
#define QUARN_CLI_WINESERVER_H

#include <string>

namespace cli {

// The socket a Wine server for this prefix listens on:
// /tmp/.wine-<uid>/server-<device>-<inode>/socket, in hexadecimal.
std::string WineServerSocket(const std::string& prefix);

// True when a server answers on that socket.
bool WineServerRuns(const std::string& prefix);

}  // namespace cli

#endif
