// Where a process of the device listens for window requests from the others.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

namespace ce::window {

// The abstract socket name of process `pid`'s window listener on the current device (service
// "windows" of platform/kernel/device_address.h): every path to one folder (a symlink, a bind
// mount, a relative path) names one address, and a copy of the folder another.
std::string ListenerName(long pid);
sockaddr_un ListenerAddress(long pid, socklen_t& length);
// Whether process `pid` listens on this device's address (a connection is taken, or would be once
// the listener's queue has room); false only when nobody listens there (a process short of files
// or memory to look with takes the other for listening).
bool Listening(long pid);

}  // namespace ce::window
