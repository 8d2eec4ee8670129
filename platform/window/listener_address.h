// Where a process of the device listens for window requests from the others.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>
#include <string_view>

namespace ce::window {

// The abstract socket name of process `pid`'s window listener on the current device (service
// "windows" of platform/kernel/device_address.h): every path to one folder (a symlink, a bind
// mount, a relative path) names one address, and a copy of the folder another. `part` is the
// random part the listener drew, which its process's window records keep (empty in the records of
// earlier versions: their name has none).
std::string ListenerName(long pid, std::string_view part);
sockaddr_un ListenerAddress(long pid, std::string_view part, socklen_t& length);
// Whether the process at the other end of a connected socket runs as this process's user (the
// only one whose requests a listener serves, and whose listener a requester talks to).
bool PeerIsOwnUser(int fd);
// Whether process `pid` listens on this device's address with that part (a connection is taken,
// or would be once the listener's queue has room); false when nobody listens there, or a process
// of another user does. A process short of files or memory to look with takes the other for
// listening.
bool Listening(long pid, std::string_view part);

}  // namespace ce::window
